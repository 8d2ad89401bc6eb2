// The embedded catalog file of the program is read-only, is locked by another process for longer
// than the busy timeout, or is deleted under the open windows: every operation that needs what the
// file cannot give says so clearly, nothing crashes, nothing is written or created in its place, and
// once the other process lets go the change that was refused lands.
#include "BoundLineEdit.h"
#include "MainWindow.h"
#include "PermissionBits.h"
#include "Program.h"
#include "TestFiles.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "WindowSteps.h"
#include "WindowTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

const QString ConnectionFailed = u"连接数据库失败！请重新连接！"_qs;

enum class Fault { ReadOnlyFile, ReadOnlyFolder, Locked, Deleted };

constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions Searchable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another process, the sqlite3 tool, holding the catalog's write lock until it lets go.
class ForeignLock {
public:
    bool take(const QString &file)
    {
        m_tool.start(u"sqlite3"_qs, {file});
        m_tool.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        while (!m_tool.canReadLine())
            if (!m_tool.waitForReadyRead(10000))
                return false;
        return m_tool.readLine().trimmed() == "locked";
    }
    void release()
    {
        if (m_tool.state() == QProcess::NotRunning)
            return;
        m_tool.write("ROLLBACK;\n.quit\n");
        m_tool.closeWriteChannel();
        m_tool.waitForFinished();
    }
    ~ForeignLock() { release(); }

private:
    QProcess m_tool;
};

// Two writes on the rows the windows hold, two reads on fresh connections, and a window opened.
const QList<WindowOperation> Operations = {
    {"salary: a changed box, then update", SalaryEntry,
     [](QWidget *w) {
         TypeOver(ControlOf<BoundLineEdit>(w, u"txtFields(3)"_qs), u"3100"_qs);
         Press(w, u"cmdUpdate"_qs);
     }},
    {"employees: delete", EmployeesEntry, [](QWidget *w) { Press(w, u"CmdDelete"_qs); }},
    {"employees: search", EmployeesEntry, [](QWidget *w) { Press(w, u"CmdQuery"_qs); }},
    {"salary search: show all", SearchEntry, [](QWidget *w) { Press(w, u"Command2"_qs); }},
    {"rewards: opened", RewardsEntry, [](QWidget *) {}},
};

} // namespace

class TstSqliteFaults : public WindowTest {
    Q_OBJECT

    QString catalogFile() const { return m_catalog->folder() + u"db_rlgl.sqlite"_qs; }

private slots:
    void initTestCase()
    {
        qputenv("KARVELIN_TEST_ENGINE", "sqlite");
        RegisterProgramWindows();
    }
    void init()
    {
        newCatalog();
        AddSmallPayroll(*m_catalog);
    }
    void cleanup()
    {
        closeWindows();
        QFile::setPermissions(m_catalog->folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dropCatalog();
    }

    // Each row gives the reports of each operation, in the order of Operations; "%1" stands for the
    // catalog's path.
    void catalogFaults_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("atOpening");
        QTest::addColumn<QList<QStringList>>("reports");
        const QStringList nothing;
        const QStringList connection{ConnectionFailed};
        const QStringList readOnly{u"attempt to write a readonly database"_qs};
        const QStringList locked{u"database is locked"_qs};
        const QStringList missing{u"数据库文件不存在：%1"_qs};

        // The rows can be read, not written.
        QTest::newRow("read-only file") << Fault::ReadOnlyFile << nothing
                                        << QList<QStringList>{readOnly, readOnly, nothing, nothing, nothing};
        // SQLite cannot even read it without its shared-memory file beside it: no window gets rows, and
        // the salary window has none to save.
        QTest::newRow("read-only file and folder")
            << Fault::ReadOnlyFolder << QStringList(4, ConnectionFailed)
            << QList<QStringList>{{u"对象变量或 With 块变量未设置"_qs},
                                  nothing,
                                  connection,
                                  connection,
                                  QStringList(3, ConnectionFailed)};
        // Reading goes on beside the other process's write lock (WAL); writing waits out the busy timeout.
        QTest::newRow("locked") << Fault::Locked << nothing
                                << QList<QStringList>{locked, locked, nothing, nothing, nothing};
        // The windows' rows stand on the deleted file; a fresh connection finds none.
        QTest::newRow("deleted") << Fault::Deleted << nothing
                                 << QList<QStringList>{missing, missing, connection, connection,
                                                       QStringList(3, ConnectionFailed)};
    }
    void catalogFaults()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, atOpening);
        QFETCH(QList<QStringList>, reports);
        const QString folder = m_catalog->folder();
        if (fault == Fault::Deleted)
            SKIP_WHERE_OPEN_FILES_STAY();
        // A file opened for writing stays writable whatever its permissions become: a read-only
        // catalog is one the program finds so.
        std::optional<PermissionBitsBindRoot> bound;
        if (fault == Fault::ReadOnlyFile || fault == Fault::ReadOnlyFolder) {
#ifdef Q_OS_WIN
            if (fault == Fault::ReadOnlyFolder)
                QSKIP("Windows makes files in a folder whatever its read-only attribute");
#endif
            m_catalog->db().close();
            QVERIFY(QFile::setPermissions(catalogFile(), ReadOnly));
            if (fault == Fault::ReadOnlyFolder)
                QVERIFY(QFile::setPermissions(folder, ReadOnly | Searchable));
            bound.emplace();
        }
        const QByteArray catalogBefore = fileBytes(catalogFile());
        openMainWindow(u"admin"_qs);
        for (const QString &entry : {SalaryEntry, EmployeesEntry, SearchEntry})
            QVERIFY(m_main->openWindow(entry));
        QCOMPARE(m_dialogs.messageTexts(), atOpening);

        ForeignLock lock;
        if (fault == Fault::Locked) {
            QVERIFY(lock.take(catalogFile()));
        } else if (fault == Fault::Deleted) {
            for (const QString &suffix : {u""_qs, u"-wal"_qs, u"-shm"_qs})
                QVERIFY(QFile::remove(catalogFile() + suffix));
        }
        const QStringList filesInFault = QDir(folder).entryList(QDir::Files);

        QCOMPARE(reports.size(), Operations.size());
        for (qsizetype i = 0; i < Operations.size(); ++i) {
            const Outcome outcome = RunOperation(m_main, m_dialogs, Operations[i]);
            QVERIFY2(outcome.windowOpen, Operations[i].name);
            QStringList expected;
            for (const QString &text : std::as_const(reports[i]))
                expected << (text.contains(u"%1"_qs) ? text.arg(QDir::toNativeSeparators(catalogFile())) : text);
            QVERIFY2(outcome.reports == expected,
                     qPrintable(Operations[i].name + u": "_qs + outcome.reports.join(u" | "_qs)));
        }

        QCOMPARE(QDir(folder).entryList(QDir::Files), filesInFault);
        if (fault != Fault::Deleted)
            QVERIFY(fileBytes(catalogFile()) == catalogBefore);
        if (fault == Fault::Locked) {
            lock.release();
            m_dialogs.clear();
            Press(m_main->openWindow(SalaryEntry), u"cmdUpdate"_qs);
            QCOMPARE(m_dialogs.messageTexts(), QStringList());
            QCOMPARE(m_catalog->scalar(u"select count(*) from 工资表 where 基本工资 = 3100"_qs).toInt(), 1);
        }
    }
};

QTEST_MAIN(TstSqliteFaults)
#include "tst_sqlite_faults.moc"
