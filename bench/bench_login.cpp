// A click on "登陆" until the main window stands on the screen, against the one password check with
// the program's own hash limits that the login cannot do without.
#include "FirstPaint.h"
#include "LoginWindow.h"
#include "PasswordHash.h"
#include "ScriptedDialogs.h"
#include "SessionWindows.h"
#include "SettingsFolder.h"
#include "TestCatalog.h"
#include "TestWindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

const QString Password = QStringLiteral("Bench-Secret-1");
// Filled in main before any benchmark runs. The admin row in the catalog holds this same string,
// so the login and the bare check work from one hash.
QString storedHash;

void LoginToMainWindow(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        LoginWindow *login = ShowLoginWindow();
        login->findChild<QLineEdit *>(QStringLiteral("txtPws"))->setText(Password);
        QCoreApplication::processEvents();
        bool painted = false;
        // Set up before the click, because the main window may already paint inside click(); the
        // loop below then ends without waiting.
        FirstPaint mainShown(QStringLiteral("frmMain"), [&painted] { painted = true; });
        state.ResumeTiming();

        login->findChild<QPushButton *>(QStringLiteral("IsBOK"))->click();
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);

        state.PauseTiming();
        if (QWidget *main = ShownWindow(QStringLiteral("frmMain")))
            main->close();
        else
            state.SkipWithError("no main window");
        // A plain processEvents call does not carry out deleteLater requests, so they are flushed
        // here, off the clock, rather than piling up over the iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
// Wall-clock time, since CPU time would miss whatever the login spends blocked waiting for events.
BENCHMARK(LoginToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void VerifyInteractiveHash(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPassword(Password, storedHash));
}
BENCHMARK(VerifyInteractiveHash)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Each iteration closes the main window, and without this the last window to close would ask
    // the application to quit between iterations.
    QApplication::setQuitOnLastWindowClosed(false);
    qputenv("KARVELIN_TEST_ENGINE", "sqlite");
    UserSettingsStore userSettings;
    TestCatalog catalog;
    ScriptedDialogs dialogs;
    // Hashed once, outside the timing, and before the insert that binds it.
    storedHash = HashPassword(Password);
    catalog.exec(QStringLiteral(
                     "insert into tblUser (UserName, Password, UserID, UserLevel) values ('admin', ?, 1, 1)"),
                 {storedHash});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
