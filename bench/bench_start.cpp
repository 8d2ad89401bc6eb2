// Process start to the login window on the screen, against a bare Qt Widgets program that shows
// one empty dialog. Each start runs the program afresh and waits for it to quit.
//
// The two are started in pairs, one right after the other, so that a busy moment of the machine
// weighs on both alike; each side reports the median of its half of a batch of pairs. Whichever of
// the two benchmarks runs first measures a batch and leaves the other half for the other one's
// next repetition, so that their repetitions, in whatever order they come, compare like with like.
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#ifdef Q_OS_WIN
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;
#endif

namespace {

constexpr int PairsPerBatch = 31;

QTemporaryDir *settingsFolder = nullptr;

// Milliseconds from the start of the program to its end, or a negative number when it failed.
double startToEnd(std::vector<std::string> arguments)
{
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
#ifdef Q_OS_WIN
    if (_spawnv(_P_WAIT, argv[0], argv.data()) != 0)
        return -1;
#else
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
#endif
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The medians of batches measured but not yet reported, for each side.
std::deque<double> loginMedians, dialogMedians;

bool measureBatch()
{
    std::vector<double> login, dialog;
    for (int i = 0; i < PairsPerBatch; ++i) {
        login.push_back(startToEnd({START_LOGIN_CHILD, settingsFolder->path().toStdString()}));
        dialog.push_back(startToEnd({START_DIALOG_CHILD}));
        if (login.back() < 0 || dialog.back() < 0)
            return false;
    }
    loginMedians.push_back(median(login));
    dialogMedians.push_back(median(dialog));
    return true;
}

void reportNext(benchmark::State &state, std::deque<double> &medians)
{
    for (auto _ : state) {
        if (medians.empty() && !measureBatch()) {
            state.SkipWithError("the program did not run to its end");
            return;
        }
        state.SetIterationTime(medians.front() / 1000);
        medians.pop_front();
    }
}

void StartLogin(benchmark::State &state)
{
    reportNext(state, loginMedians);
}
BENCHMARK(StartLogin)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void StartBareDialog(benchmark::State &state)
{
    reportNext(state, dialogMedians);
}
BENCHMARK(StartBareDialog)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Settings that name a catalog that is there, so that the program goes straight to its login
    // window (with none it would first offer to create one), which reads nothing from it.
    QTemporaryDir folder;
    settingsFolder = &folder;
    QFile settings(folder.filePath(QStringLiteral("UserDefault.ini")));
    QFile catalog(folder.filePath(QStringLiteral("db_rlgl.sqlite")));
    if (!settings.open(QIODevice::WriteOnly) || !catalog.open(QIODevice::WriteOnly) ||
        settings.write("[UserDefault]\r\nSqlEngine=sqlite\r\nSqlServer=db_rlgl.sqlite\r\n") < 0)
        return 1;
    settings.close();
    catalog.close();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
