// The PostgreSQL server stopped under the open windows of the program and started again: every
// operation meanwhile tells the operator so and returns, nothing crashes, and once the server is back
// the same windows save and find rows again. The test runs a server of its own, since it stops it.
#include "BoundLineEdit.h"
#include "MainWindow.h"
#include "Program.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "WindowSteps.h"
#include "WindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString ConnectionFailed = u"连接数据库失败！请重新连接！"_qs;

// A throwaway server in a fresh temporary folder, which the server's user can reach wherever the
// build lies (as root, the server runs as postgres). The folder is named in a file of the build while
// the server may run, so that the server of a run that crashed is stopped after it.
class OwnServer {
public:
    bool start()
    {
        stop();
        if (!runScript(QStringLiteral(KARVELIN_OUTAGE_SERVER_STOP), {Record}))
            return false;
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/karvelin-outage-XXXXXX"_qs);
        QFile record(Record);
        if (!m_folder->isValid() || !record.open(QIODevice::WriteOnly) ||
            record.write(QFile::encodeName(m_folder->path())) < 0 || !record.flush())
            return false;
        QByteArray out;
        if (!run(u"start"_qs, &out))
            return false;
        port = QString::fromLatin1(out.trimmed());
        m_running = true;
        return true;
    }
    bool stop()
    {
        m_running = false;
        return !m_folder || run(u"stop"_qs);
    }
    bool restart()
    {
        m_running = run(u"restart"_qs);
        return m_running;
    }
    // Stops it and removes its folder.
    bool end()
    {
        const bool stopped = stop();
        m_folder.reset();
        return QFile::remove(Record) && stopped;
    }
    bool running() const { return m_running; }

    QString port;

private:
    bool run(const QString &command, QByteArray *out = nullptr) const
    {
        return runScript(QStringLiteral(KARVELIN_SOURCE_DIR "/scripts/pg-server"),
                         {command, m_folder->path()}, out);
    }
    static bool runScript(const QString &script, const QStringList &arguments, QByteArray *out = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(script, arguments);
        const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                        process.exitCode() == 0;
        if (out)
            *out = process.readAllStandardOutput();
        return ok;
    }
    static inline const QString Record = QStringLiteral(KARVELIN_OUTAGE_SERVER_RECORD);
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_running = false;
};

// What an operation in the outage reports: the data layer's connection message, or the description
// of the error met on a connection its window held.
enum class Shows { ConnectionMessage, ErrorDescription };

struct OutageStep {
    WindowOperation operation;
    Shows shows;
};

void typeNewUser(QWidget *window)
{
    TypeText(ControlOf<QLineEdit>(window, u"UsrUserName"_qs), u"王五"_qs);
    TypeText(ControlOf<QLineEdit>(window, u"txtPws1(0)"_qs), u"w 5"_qs);
    TypeText(ControlOf<QLineEdit>(window, u"txtPws1(1)"_qs), u"w 5"_qs);
}

const QList<OutageStep> OutageSteps = {
    {{"salary: a changed box, then the next record", SalaryEntry,
      [](QWidget *w) {
          TypeOver(ControlOf<BoundLineEdit>(w, u"txtFields(3)"_qs), u"3100"_qs);
          Press(w, u"cmdNext"_qs);
      }},
     Shows::ErrorDescription},
    {{"salary: update", SalaryEntry, [](QWidget *w) { Press(w, u"cmdUpdate"_qs); }}, Shows::ErrorDescription},
    {{"salary: a name picked", SalaryEntry,
      [](QWidget *w) { emit ControlOf<QComboBox>(w, u"Combo1"_qs)->activated(1); }},
     Shows::ConnectionMessage},
    {{"employees: delete", EmployeesEntry, [](QWidget *w) { Press(w, u"CmdDelete"_qs); }},
     Shows::ErrorDescription},
    {{"employees: search", EmployeesEntry, [](QWidget *w) { Press(w, u"CmdQuery"_qs); }},
     Shows::ConnectionMessage},
    {{"salary search: search", SearchEntry, [](QWidget *w) { Press(w, u"Command1"_qs); }},
     Shows::ConnectionMessage},
    {{"salary search: show all", SearchEntry, [](QWidget *w) { Press(w, u"Command2"_qs); }},
     Shows::ConnectionMessage},
    {{"users: add a user", UsersEntry,
      [](QWidget *w) {
          typeNewUser(w);
          Press(w, u"IsBAddUser"_qs);
      }},
     Shows::ConnectionMessage},
    {{"rewards: opened", RewardsEntry, [](QWidget *) {}}, Shows::ConnectionMessage},
};

} // namespace

class TstServerOutage : public WindowTest {
    Q_OBJECT

    OwnServer m_server;

    QWidget *window(const QString &entry) const { return m_main->openWindow(entry); }

    // The test's own connection died with the server; it opens again on the same settings.
    void reconnectCatalog() const
    {
        QSqlDatabase db = m_catalog->db();
        db.close();
        QVERIFY(db.open());
    }

private slots:
    void initTestCase()
    {
        if (!PostgresConfigured())
            QSKIP("PostgreSQL is not configured (KARVELIN_TEST_PG_HOST); run the tests via scripts/test");
        QVERIFY(m_server.start());
        qputenv("KARVELIN_TEST_ENGINE", "postgresql");
        qputenv("KARVELIN_TEST_PG_HOST", "127.0.0.1");
        qputenv("KARVELIN_TEST_PG_PORT", m_server.port.toLatin1());
        RegisterProgramWindows();
    }
    void cleanupTestCase() { QVERIFY(m_server.end()); }

    void init()
    {
        if (!m_server.running())
            QVERIFY(m_server.restart());
        newCatalog();
        AddSmallPayroll(*m_catalog);
        openMainWindow(u"admin"_qs);
    }
    void cleanup()
    {
        closeWindows();
        dropCatalog();
    }

    // With the windows open, the server goes away: each operation reports it and returns. When the
    // server is back, the same windows save and search again.
    void windowsOutliveTheServer()
    {
        for (const QString &entry : {SalaryEntry, EmployeesEntry, SearchEntry, UsersEntry})
            QVERIFY(window(entry));
        QVERIFY(m_dialogs.messages.isEmpty());
        QVERIFY(m_server.stop());

        for (const auto &[operation, shows] : OutageSteps) {
            const Outcome outcome = RunOperation(m_main, m_dialogs, operation);
            QVERIFY2(outcome.windowOpen, operation.name);
            QVERIFY2(!outcome.reports.isEmpty(), operation.name);
            for (const QString &report : outcome.reports) {
                if (shows == Shows::ConnectionMessage)
                    QVERIFY2(report == ConnectionFailed, qPrintable(operation.name + u": "_qs + report));
                else
                    QVERIFY2(!report.trimmed().isEmpty() && report != ConnectionFailed,
                             qPrintable(operation.name + u": "_qs + report));
            }
            QVERIFY2(m_dialogs.prompts.isEmpty(), operation.name);
        }

        QVERIFY(m_server.restart());
        reconnectCatalog();
        m_dialogs.clear();

        // The pick in the outage found no number and emptied the box; picked again, the name brings it
        // back. The change typed in the outage is still pending, and now lands.
        QWidget *salary = window(SalaryEntry);
        auto *employeeNumber = ControlOf<BoundLineEdit>(salary, u"txtFields(14)"_qs);
        QCOMPARE(employeeNumber->text(), QString());
        emit ControlOf<QComboBox>(salary, u"Combo1"_qs)->activated(0);
        QCOMPARE(employeeNumber->text(), u"10001"_qs);
        Press(salary, u"cmdUpdate"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        QCOMPARE(m_catalog->scalar(u"select 员工编号 from 工资表 where 基本工资 = 3100"_qs),
                 QVariant(u"10001"_qs));

        Press(window(EmployeesEntry), u"CmdQuery"_qs);
        QCOMPARE(ShownRows(window(EmployeesEntry), u"DataGrid1"_qs), 2);
        Press(window(SearchEntry), u"Command1"_qs);
        QCOMPARE(ShownRows(window(SearchEntry), u"DataGrid1"_qs), 2);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());

        // The user window's rows still stand on the link that the restart cut and that nothing used in
        // the outage: its first write meets the cut and says so, and opens the link afresh for the
        // next. The boxes still hold what was typed in the outage.
        Press(window(UsersEntry), u"IsBAddUser"_qs);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY(m_dialogs.messages.first().text != ConnectionFailed);
        QCOMPARE(StoredUserNames(*m_catalog), QStringList{u"admin"_qs});
        m_dialogs.clear();
        Press(window(UsersEntry), u"IsBAddUser"_qs);
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        QCOMPARE(StoredUserNames(*m_catalog), (QStringList{u"admin"_qs, u"王五"_qs}));
    }
};

QTEST_MAIN(TstServerOutage)
#include "tst_server_outage.moc"
