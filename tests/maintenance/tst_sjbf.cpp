// The backup window on the engine under test, opened from the main window's menu: an embedded
// catalog backed up and restored from it, the automatic copy at the first start of the day, the
// server's own tool named for a catalog on a server, and the window closed to all but super
// administrators.
#include "CatalogBackup.h"
#include "Database.h"
#include "Program.h"
#include "SessionWindows.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "WindowTest.h"
#include "sjbf.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstSjbf : public WindowTest {
    Q_OBJECT

    sjbf *open(const QString &user = u"admin"_qs)
    {
        openMainWindow(user);
        return qobject_cast<sjbf *>(openChild(u"menuBackup"_qs));
    }

    int departments() { return m_catalog->scalar(u"select count(*) from 部门表"_qs).toInt(); }

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        RegisterProgramWindows();
    }
    void init()
    {
        newCatalog();
        AddUser(*m_catalog, u"admin"_qs, u"pw"_qs, 1);
        AddUser(*m_catalog, u"manager"_qs, u"pw"_qs, 2);
    }
    void cleanup()
    {
        closeWindows();
        CloseIdleConnections();
        dropCatalog();
    }

    void backUpAndRestore()
    {
        sjbf *w = open();
        if (!CopiesCatalogItself(ProgramConnectionParams())) {
            QVERIFY(w->lblCatalog->text().contains(u"pg_dump"_qs));
            QVERIFY(!w->cmdBackup->isEnabled());
            QVERIFY(!w->cmdRestore->isEnabled());
            return;
        }
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('01', '研发部')"_qs);
        const QString copy = m_catalog->folder() + u"备份.sqlite"_qs;
        w->txtBackupFile->setText(copy);
        Press(w, u"cmdBackup"_qs);
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"备份完成，备份已通过完整性检查：%1"_qs.arg(QDir::toNativeSeparators(copy))});
        m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values ('02', '销售部')"_qs);

        // While the test's own connection holds the catalog, it stays as it is.
        m_dialogs.clear();
        w->txtRestoreFile->setText(copy);
        m_dialogs.answers.enqueue(Dialogs::Yes);
        Press(w, u"cmdRestore"_qs);
        QCOMPARE(m_dialogs.messageTexts().value(1),
                 u"数据库正在被其他窗口或其他 Karvelin 使用，不能恢复。请关闭它们后再试。"_qs);
        QCOMPARE(departments(), 2);

        m_catalog->db().close();
        m_dialogs.clear();
        m_dialogs.answers.enqueue(Dialogs::Yes);
        Press(w, u"cmdRestore"_qs);
        QVERIFY2(m_dialogs.messageTexts().value(1).startsWith(u"恢复完成。原来的数据库保存为 "_qs),
                 qPrintable(m_dialogs.messageTexts().join(u'\n')));
        QVERIFY(m_catalog->db().open());
        QCOMPARE(departments(), 1);
    }

    void firstStartOfTheDayCopiesTheCatalog()
    {
        LogInAs(u"admin"_qs);
        ShowMainWindow();
        const ConnectionParams catalog = ProgramConnectionParams();
        QTRY_VERIFY(!DailyBackupDue(catalog, QDate::currentDate()));
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        if (CopiesCatalogItself(catalog))
            QCOMPARE(QDir(DailyBackupFolder(catalog)).entryList(QDir::Files).size(), 1);
    }

    void onlySuperAdministrators()
    {
        sjbf *w = open(u"manager"_qs);
        QCOMPARE(w->lblCatalog->text(), u"只有超级管理员可以备份和恢复数据库。"_qs);
        QVERIFY(!w->cmdBackup->isEnabled());
        QVERIFY(!w->cmdRestore->isEnabled());
        QVERIFY(w->cmdClose->isEnabled());
    }
};

QTEST_MAIN(TstSjbf)
#include "tst_sjbf.moc"
