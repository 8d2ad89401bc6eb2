// The backup window on the engine under test, opened from the main window's menu: an embedded
// catalog backed up and restored from it, the automatic copy at the first start of the day, the
// server's own tool named for a catalog on a server, and the window closed to all but super
// administrators.
#include "BackupRestore.h"
#include "CatalogBackup.h"
#include "CatalogSchema.h"
#include "Database.h"
#include "LoginWindow.h"
#include "MonthClosings.h"
#include "Program.h"
#include "SessionWindows.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "WindowTest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Each test starts on a fresh catalog, works the window by pressing its buttons by name, and
// checks both the messages gathered in m_dialogs and what the catalog then holds. Answers and save
// paths are queued before the press that uses them, and clearing m_dialogs between steps makes
// message positions count from 0 again. The test's own connection in m_catalog counts as a user of
// the database, so it is closed before a restore that should succeed and opened again before the
// next query through it. Where the engine does not copy its catalog itself, the backup and restore
// tests stop early or skip.
class TstBackupRestore : public WindowTest {
    Q_OBJECT

    BackupRestore *open(const QString &user = u"admin"_qs)
    {
        openMainWindow(user);
        return qobject_cast<BackupRestore *>(openChild(u"menuBackup"_qs));
    }

    // Tells the live catalog from the restored one by its row count; m_catalog's connection must
    // be open.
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
        // The last argument is the user's level: 1 may use the window, while 2 is turned away in
        // onlySuperAdministrators.
        AddUser(*m_catalog, u"admin"_qs, u"pw"_qs, 1);
        AddUser(*m_catalog, u"manager"_qs, u"pw"_qs, 2);
    }
    void cleanup()
    {
        // Windows go first, then the connections left idle, and the catalog is dropped last, when
        // these no longer hold it.
        closeWindows();
        CloseIdleConnections();
        dropCatalog();
    }

    void backUpAndRestore()
    {
        BackupRestore *w = open();
        if (!CopiesCatalogItself(ProgramConnectionParams())) {
            QVERIFY(w->lblCatalog->text().contains(u"pg_dump"_qs));
            QVERIFY(!w->cmdBackup->isEnabled());
            QVERIFY(!w->cmdRestore->isEnabled());
            return;
        }
        // This row goes in before the backup and '02' after it, so a count of 1 means the copy and
        // 2 the catalog as it was.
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
        // Yes answers the confirmation, which is message 0, so the outcome is read at position 1.
        m_dialogs.answers.enqueue(Dialogs::Yes);
        Press(w, u"cmdRestore"_qs);
        QCOMPARE(m_dialogs.messageTexts().value(1),
                 u"数据库正在被其他窗口或其他 Karvelin 使用，不能恢复。请关闭它们后再试。"_qs);
        QCOMPARE(departments(), 2);

        // Releases the hold that made the first attempt fail; the file to restore is still filled
        // in.
        m_catalog->db().close();
        m_dialogs.clear();
        m_dialogs.answers.enqueue(Dialogs::Yes);
        Press(w, u"cmdRestore"_qs);
        // Only the beginning is compared, since the message ends with the name the replaced
        // database was kept under.
        QVERIFY2(m_dialogs.messageTexts().value(1).startsWith(u"恢复完成。原来的数据库保存为 "_qs),
                 qPrintable(m_dialogs.messageTexts().join(u'\n')));
        QVERIFY(m_catalog->db().open());
        QCOMPARE(departments(), 1);
    }

    // A file there already is replaced only when it was chosen in the save dialog, which asked.
    void aBackupReplacesOnlyAFileChosenInTheDialog()
    {
        BackupRestore *w = open();
        if (!CopiesCatalogItself(ProgramConnectionParams()))
            QSKIP("an embedded catalog's backup");
        const QString copy = m_catalog->folder() + u"备份.sqlite"_qs;
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an older backup");
        file.close();

        w->txtBackupFile->setText(copy);
        Press(w, u"cmdBackup"_qs);
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"%1 已经存在，没有替换它。"_qs.arg(QDir::toNativeSeparators(copy))});
        // "an older backup" is 15 bytes long, so this size shows the file was left alone.
        QCOMPARE(QFileInfo(copy).size(), qint64(15));

        m_dialogs.clear();
        // The path is the same one that was just refused when typed; only the way it is chosen
        // differs.
        m_dialogs.savePaths.enqueue(copy);
        Press(w, u"cmdBackupBrowse"_qs);
        Press(w, u"cmdBackup"_qs);
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"备份完成，备份已通过完整性检查：%1"_qs.arg(QDir::toNativeSeparators(copy))});
        // The check returns the copy's schema version, so the plain text has given way to a real
        // catalog.
        QCOMPARE(CheckCatalogCopy(ProgramConnectionParams(), copy), CurrentSchemaVersion());
    }

    void restoreOverALaterClosingWarnsAndIsRecorded()
    {
        BackupRestore *w = open();
        if (!CopiesCatalogItself(ProgramConnectionParams()))
            QSKIP("an embedded catalog's restore");
        const QString copy = m_catalog->folder() + u"备份.sqlite"_qs;
        // Made before the two closings below, so restoring it would undo both months.
        BackUpCatalog(ProgramConnectionParams(), copy);
        MonthClosings::close(u"2026-11"_qs);
        MonthClosings::close(u"2026-12"_qs);
        // Both the idle connections and the test's own must go, or the restore is refused because
        // the database is in use.
        CloseIdleConnections();
        m_catalog->db().close();
        w->txtRestoreFile->setText(copy);
        const QString confirm = u"用 %1 替换现在的数据库吗？被替换的数据库会保留在它旁边。"_qs.arg(
            QDir::toNativeSeparators(copy));
        const QString warning =
            u"这份备份做于 2026-11、2026-12 结账之前，恢复后这些月份会重新开账，可以再被修改。仍要恢复吗？"_qs;

        // Not going on leaves the catalog as it is.
        m_dialogs.answers.enqueue(Dialogs::Yes);
        m_dialogs.answers.enqueue(Dialogs::No);
        Press(w, u"cmdRestore"_qs);
        QCOMPARE(m_dialogs.messageTexts(), (QStringList{confirm, warning}));
        QCOMPARE(MonthClosings::closed().size(), 2);
        // Reading the closings used a connection again, which would block the second restore.
        CloseIdleConnections();

        m_dialogs.clear();
        m_dialogs.answers.enqueue(Dialogs::Yes);
        m_dialogs.answers.enqueue(Dialogs::Yes);
        Press(w, u"cmdRestore"_qs);
        const QStringList texts = m_dialogs.messageTexts();
        QCOMPARE(texts.mid(0, 2), (QStringList{confirm, warning}));
        QVERIFY2(texts.value(2).startsWith(u"恢复完成。原来的数据库保存为 "_qs),
                 qPrintable(texts.join(u'\n')));
        // Exactly three messages: confirmation, warning and result, with nothing reported after
        // them.
        QCOMPARE(texts.size(), 3);

        // The restored catalog tells who restored it from which file, and the user logs in anew.
        QVERIFY(m_catalog->db().open());
        QCOMPARE(m_catalog->scalar(u"select count(*) from 月份结账"_qs).toInt(), 0);
        // Joins user, table and new value into one text, so a single prefix comparison covers all
        // three.
        const QString recorded =
            m_catalog
                ->scalar(u"select 用户 || '|' || 表名 || '|' || 新值 from 修改记录 where 操作 = '恢复'"_qs)
                .toString();
        QVERIFY2(recorded.startsWith(
                     u"admin|数据库|从 %1 恢复；原来的数据库保存为 "_qs.arg(QDir::toNativeSeparators(copy))),
                 qPrintable(recorded));
        // Looks once and returns at once, which lets QTRY_VERIFY repeat it until the login window
        // appears.
        const auto shown = [](const QString &name) {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == name && top->isVisible())
                    return true;
            return false;
        };
        QTRY_VERIFY(shown(u"frmLogin"_qs));
        QVERIFY(!shown(u"frmMain"_qs));
    }

    void firstLoginOfTheDayCopiesTheCatalog()
    {
        QWidget *login = Shown(ShowLoginWindow());
        ControlOf<QLineEdit>(login, u"TxtUser"_qs)->setText(u"admin"_qs);
        ControlOf<QLineEdit>(login, u"txtPws"_qs)->setText(u"pw"_qs);
        Press(login, u"IsBOK"_qs);
        QVERIFY(ShownWindow(u"frmMain"_qs));
        const ConnectionParams catalog = ProgramConnectionParams();
        // Retried, because the copy may still be under way when the main window shows.
        QTRY_VERIFY(!DailyBackupDue(catalog, QDate::currentDate()));
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        if (CopiesCatalogItself(catalog))
            QCOMPARE(QDir(DailyBackupFolder(catalog)).entryList(QDir::Files).size(), 1);
    }

    void onlySuperAdministrators()
    {
        BackupRestore *w = open(u"manager"_qs);
        QCOMPARE(w->lblCatalog->text(), u"只有超级管理员可以备份和恢复数据库。"_qs);
        QVERIFY(!w->cmdBackup->isEnabled());
        QVERIFY(!w->cmdRestore->isEnabled());
        // Closing stays possible for a user who may do nothing else here.
        QVERIFY(w->cmdClose->isEnabled());
    }
};

QTEST_MAIN(TstBackupRestore)
#include "tst_backup_restore.moc"
