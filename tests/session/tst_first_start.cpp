// The first start without a catalog: what is offered, what each choice makes, and when nothing is
// offered at all. The boxes and prompts are scripted; the catalogs are real files.
#include "FirstStart.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <optional>

namespace {

const QString Offer = u"还没有可以登录的数据库。\n可以在这台电脑上建立数据库（保存为 %1），或者登录数据库服务器。"_qs;
const QString Made = u"数据库已经建立。请以超级管理员 admin 和刚才设定的密码登录。"_qs;

// The count of rows of `table` in the catalog file, -1 when it cannot be read.
int rows(const QString &catalog, const QString &table)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"first-start-check"_qs);
        db.setDatabaseName(catalog);
        if (db.open()) {
            QSqlQuery query(u"select count(*) from "_qs + table, db);
            if (query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(u"first-start-check"_qs);
    return count;
}

} // namespace

class TstFirstStart : public QObject {
    Q_OBJECT

    std::optional<SettingsFolder> m_folder;
    std::optional<ScriptedDialogs> m_dialogs;

    QString at(const QString &name) const { return m_folder->filePath(name); }
    void writeSettings(const QByteArray &lines)
    {
        QFile file(at(u"UserDefault.ini"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[UserDefault]\r\n" + lines);
    }

private slots:
    void init()
    {
        m_folder.emplace();
        m_dialogs.emplace();
    }
    void cleanup()
    {
        m_dialogs.reset();
        m_folder.reset();
    }

    void eachChoice_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("catalog"); // the file the choice makes, relative to the folder
        QTest::addColumn<int>("employees");   // in the catalog made, -1 for none made
        QTest::addColumn<QString>("named");   // what the settings then name

        QTest::newRow("no settings, an empty catalog")
            << QByteArray() << 0 << u"db_rlgl.sqlite"_qs << 0 << u"db_rlgl.sqlite"_qs;
        QTest::newRow("no settings, the demo")
            << QByteArray() << 1 << u"db_rlgl.sqlite"_qs << 20 << u"db_rlgl.sqlite"_qs;
        QTest::newRow("settings without a catalog, the demo")
            << QByteArray("UserName=admin\r\n") << 1 << u"db_rlgl.sqlite"_qs << 20 << u"db_rlgl.sqlite"_qs;
        QTest::newRow("the settings' catalog is gone: made where they name it")
            << QByteArray("SqlEngine=sqlite\r\nSqlServer=payroll/karvelin.sqlite\r\n") << 0
            << u"payroll/karvelin.sqlite"_qs << 0 << u"payroll/karvelin.sqlite"_qs;
        QTest::newRow("no settings, a server") << QByteArray() << 2 << QString() << -1 << QString();
    }
    void eachChoice()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, choice);
        QFETCH(QString, catalog);
        QFETCH(int, employees);
        QFETCH(QString, named);
        if (!settings.isEmpty())
            writeSettings(settings);
        m_dialogs->chosen.enqueue(choice);
        m_dialogs->inputs << u"Secret-1"_qs << u"Secret-1"_qs;

        QCOMPARE(OfferCatalogAtFirstStart(), FirstStartOutcome::LogIn);

        const QString expectedPath = at(catalog.isEmpty() ? u"db_rlgl.sqlite"_qs : catalog);
        QCOMPARE(m_dialogs->choices.size(), 1);
        QCOMPARE(m_dialogs->choices[0].text, Offer.arg(QDir::toNativeSeparators(expectedPath)));
        QCOMPARE(m_dialogs->choices[0].choices,
                 (QStringList{u"建立空数据库"_qs, u"建立演示数据库"_qs, u"登录数据库服务器"_qs}));
        if (employees < 0) {
            QVERIFY(!QFile::exists(expectedPath));
            QCOMPARE(m_dialogs->prompts.size(), 0);
            QCOMPARE(ReadIniWhole(u"SqlServer"_qs), QString());
            return;
        }
        QCOMPARE(m_dialogs->prompts.size(), 2);
        QVERIFY(m_dialogs->prompts[0].masked && m_dialogs->prompts[1].masked);
        QCOMPARE(m_dialogs->messageTexts(), QStringList{Made});
        QCOMPARE(rows(expectedPath, u"员工基本信息表"_qs), employees);
        QCOMPARE(rows(expectedPath, u"tblUser"_qs), 1);
        QCOMPARE(ReadIni(u"SqlEngine"_qs), u"sqlite"_qs);
        QCOMPARE(ReadIniWhole(u"SqlServer"_qs), named);
    }

    // Cancelling the choice ends the start; cancelling a password prompt goes back to the choice;
    // two passwords that differ are asked again. Nothing is made until both agree.
    void cancelsAndRetypes()
    {
        m_dialogs->chosen << 0 << 0;
        m_dialogs->inputs << QString()                           // the first prompt cancelled
                          << u"abc"_qs << u"abd"_qs               // differ
                          << u"abc"_qs << QString();              // the second prompt cancelled
        QCOMPARE(OfferCatalogAtFirstStart(), FirstStartOutcome::Quit);
        QCOMPARE(m_dialogs->choices.size(), 3);
        QCOMPARE(m_dialogs->prompts.size(), 5);
        QCOMPARE(m_dialogs->messageTexts(), QStringList{u"两次输入的密码不一致，请重新输入。"_qs});
        QVERIFY(!QFile::exists(at(u"db_rlgl.sqlite"_qs)));
        QVERIFY(!QFile::exists(at(u"UserDefault.ini"_qs)));
    }

    // A catalog to log into: nothing is offered.
    void nothingOfferedWithACatalog_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("a server") << QByteArray("SqlServer=payroll-host\r\nSqlUser=sa\r\n");
        QTest::newRow("a PostgreSQL server") << QByteArray("SqlEngine=postgresql\r\nSqlServer=db:5432\r\n");
        QTest::newRow("an embedded catalog that is there")
            << QByteArray("SqlEngine=sqlite\r\nSqlServer=db_rlgl.sqlite\r\n");
    }
    void nothingOfferedWithACatalog()
    {
        QFETCH(QByteArray, settings);
        writeSettings(settings);
        QFile catalog(at(u"db_rlgl.sqlite"_qs));
        QVERIFY(catalog.open(QIODevice::WriteOnly));
        catalog.close();
        QCOMPARE(OfferCatalogAtFirstStart(), FirstStartOutcome::LogIn);
        QCOMPARE(m_dialogs->choices.size(), 0);
        QCOMPARE(QFileInfo(at(u"db_rlgl.sqlite"_qs)).size(), 0);
    }
};

QTEST_MAIN(TstFirstStart)
#include "tst_first_start.moc"
