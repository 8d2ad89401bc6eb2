// Windows over large salary tables against the limit a Qt program reaches for the same statement:
// QSqlQueryModel + QTableView, shown, which fetches only the rows it shows. Each measurement runs in
// a process of its own (paint_child) on a catalog of 10,000, 100,000 or 1,048,575 salary records:
// the time to the first paint, the resident memory then and once every key is in, and the longest
// stall of the event loop while the window opens, a search runs and an export saves.
#include "SalaryRows.h"
#include "TestCatalog.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn, so the child runs with this process's environment, including the
// KARVELIN_TEST_ENGINE that main sets.
extern char **environ;

namespace {

constexpr int LargestTable = 1048575; // as many records as a sheet takes

// Keyed by record count and filled on first use, so that all modes measuring one size share a
// catalog and the costly filling happens once.
std::map<int, std::unique_ptr<TestCatalog>> catalogs;

// A negative ms marks a failed run, which is what a default-constructed value reports. The other
// fields mean something only when ms is not negative.
struct Measured {
    double ms = -1;
    double paintedKb = 0;
    double settledKb = 0;
    double stallMs = 0;
};

// Starts paint_child with the mode and the catalog folder as arguments, collects its standard
// output through a pipe and parses four numbers from it. Any failure, from the pipe to a non-zero
// exit status, gives the default Measured.
Measured runChild(const std::string &mode, const std::string &folder)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output (descriptor 1) becomes the write end of the pipe. It has no use
    // for the read end, which is closed in it.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string program = PAINT_CHILD;
    std::vector<char *> argv{program.data(), const_cast<char *>(mode.c_str()),
                             const_cast<char *>(folder.c_str()), nullptr};
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading: read reports the end only once
    // every write end is closed, so the loop below would otherwise hang. This also holds when the
    // start failed, where the loop then ends at once.
    close(pipeEnds[1]);
    std::string out;
    char buffer[256];
    // The output is drained before waitpid. The other way round, a child that filled the pipe
    // would block on writing while the parent waited for its exit.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    // The order matters: pid is waited for only if the start succeeded, and status is examined
    // only after waitpid has filled it in.
    if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    Measured m;
    if (std::sscanf(out.c_str(), "%lf %lf %lf %lf", &m.ms, &m.paintedKb, &m.settledKb, &m.stallMs) != 4)
        return {};
    return m;
}

const TestCatalog &catalogOf(int rows)
{
    std::unique_ptr<TestCatalog> &catalog = catalogs[rows];
    if (!catalog) {
        catalog = std::make_unique<TestCatalog>();
        InsertSalaryRows(*catalog, rows);
    }
    return *catalog;
}

void measure(benchmark::State &state, const std::string &mode)
{
    // Fetched ahead of the loop, so a catalog not yet built is filled before any measuring process
    // starts.
    const std::string folder = catalogOf(int(state.range(0))).folder().toStdString();
    Measured m;
    for (auto _ : state) {
        m = runChild(mode, folder);
        if (m.ms < 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        // The library takes seconds: a child reporting 250 ms is entered as 0.25. Starting the
        // process and reading its output are therefore not counted.
        state.SetIterationTime(m.ms / 1000);
    }
    // Kilobytes become bytes and milliseconds seconds, so 2048 kB is shown as 2097152. The values
    // are those of the last run, which is the only one under Iterations(1).
    state.counters["rss_bytes"] = m.paintedKb * 1024;
    state.counters["settled_rss_bytes"] = m.settledKb * 1024;
    state.counters["stall_s"] = m.stallMs / 1000;
}

// Defines the benchmark function and registers it for the three table sizes; the semicolon after
// each use completes the registration. One iteration means one child process per size.
#define PAINT_BENCHMARK(name, mode)                                                                          \
    void name(benchmark::State &state)                                                                       \
    {                                                                                                        \
        measure(state, mode);                                                                                \
    }                                                                                                        \
    BENCHMARK(name)                                                                                          \
        ->Arg(10000)                                                                                         \
        ->Arg(100000)                                                                                        \
        ->Arg(LargestTable)                                                                                  \
        ->Iterations(1)                                                                                      \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kMillisecond)

PAINT_BENCHMARK(QueryModelGrid, "grid");
PAINT_BENCHMARK(RecordsetGrid, "recordset");
PAINT_BENCHMARK(SalaryWindow, "salary");
PAINT_BENCHMARK(QueryModelViewGrid, "viewgrid");
PAINT_BENCHMARK(SearchWindow, "search");

// Stalls are measured on the largest table only.
#define STALL_BENCHMARK(name, mode)                                                                          \
    void name(benchmark::State &state)                                                                       \
    {                                                                                                        \
        measure(state, mode);                                                                                \
    }                                                                                                        \
    BENCHMARK(name)->Arg(LargestTable)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)

STALL_BENCHMARK(StallSalaryOpen, "stall-open");
STALL_BENCHMARK(StallSearch, "stall-search");
STALL_BENCHMARK(StallExport, "stall-export");

} // namespace

int main(int argc, char **argv)
{
    qputenv("KARVELIN_TEST_ENGINE", "sqlite");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The map is static and would otherwise be destroyed after main returns, when app is already
    // gone.
    catalogs.clear();
    return 0;
}
