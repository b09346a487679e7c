// Cold start to Home with the bundled catalogue, headless, as a whole process (`start`, `quit`),
// next to the same process doing nothing but open and close its engine (`quit` alone): the
// difference is the start-up's own cost. Every run gets a fresh data directory, so the cache is
// cold and the first-run path is taken.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the game binary on the script; false when it did not end well.
bool RunScript(const std::string& script) {
    const fs::path bin = fs::path(PIECEFUL_RESOURCE_DIR).parent_path() / "bin" / "pieceful";
    const fs::path dir = fs::temp_directory_path() / ("pieceful_start_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path file = dir / "script.txt";
    std::ofstream(file) << script;
    std::string b = bin.string(), d = (dir / "data").string(), s = file.string();
    // An empty settings file: the built-in defaults, whatever the machine's own settings say.
    std::string settings = (dir / "settings.toml").string();
    std::ofstream(settings) << "";
    std::vector<char*> argv{b.data(),
                            const_cast<char*>("--headless"),
                            const_cast<char*>("--data-dir"),
                            d.data(),
                            const_cast<char*>("--settings"),
                            settings.data(),
                            const_cast<char*>("--script"),
                            s.data(),
                            nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, b.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    fs::remove_all(dir);
    return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProcessOpenAndCloseOnly(benchmark::State& state) {
    for (auto _ : state)
        if (!RunScript("quit\n")) state.SkipWithError("the game did not run");
}
BENCHMARK(BM_ProcessOpenAndCloseOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ColdStartToHome(benchmark::State& state) {
    for (auto _ : state)
        if (!RunScript("start\nquit\n")) state.SkipWithError("the start did not reach Home");
}
BENCHMARK(BM_ColdStartToHome)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
