// Process start to the login window on the screen, against a bare Qt Widgets program that shows
// one empty dialog. Each iteration starts the program afresh and waits for it to quit.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

QTemporaryDir *settingsFolder = nullptr;

void runToEnd(benchmark::State &state, std::vector<std::string> arguments)
{
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not run to its end");
            return;
        }
    }
}

void StartLogin(benchmark::State &state)
{
    runToEnd(state, {START_LOGIN_CHILD, settingsFolder->path().toStdString()});
}
BENCHMARK(StartLogin)->Unit(benchmark::kMillisecond)->UseRealTime();

void StartBareDialog(benchmark::State &state)
{
    runToEnd(state, {START_DIALOG_CHILD});
}
BENCHMARK(StartBareDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    settingsFolder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
