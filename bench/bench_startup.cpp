// Start-up of dskvault up to the catalogue load prompt, answered with Esc, in-process (the first
// run of a user: no configuration file, which is reported, and no catalogue). The clock is
// set to step one second per reading, so the banner pause (one to two seconds of real time) takes
// two readings and is left out of the figure.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/startup.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "tui/console_testing.h"
#include "tui/macros.h"

namespace {

// C: is the folder the program starts in: an empty one, so no configuration file is found.
struct EmptyDriveC {
    std::filesystem::path path;
    std::filesystem::path previous = std::filesystem::current_path();
    EmptyDriveC() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dkvbench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
        std::filesystem::current_path(path);
    }
    ~EmptyDriveC() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void BM_StartupToLoadPrompt(benchmark::State& state) {
    EmptyDriveC drive_c;
    unsetenv("DKVICNF");
    unsetenv("DKVIDIR");
    unsetenv("DKVDISP");
    dkv::DosClockTime at;
    at.year = 2026;
    at.month = 12;
    at.day = 22;
    at.hour = 12;
    for (auto _ : state) {
        state.PauseTiming();
        dkv::reset_console_for_test();
        dkv::reset_catalogue();
        dkv::reset_startup();
        dkv::reset_settings();
        dkv::clock_set(at, 1);
        // A key for "Configuration file ... not found", then Esc at the load prompt.
        dkv::queue_keys("<Enter><Esc>");
        state.ResumeTiming();
        int result = dkv::startup_sequence({});
        benchmark::DoNotOptimize(result);
    }
    if (dkv::screen_text().find("database file name") == std::string::npos ||
        dkv::queued_key_count() != 0 || dkv::exhausted_key_reads() != 0) {
        state.SkipWithError("start-up did not stop at the catalogue load prompt");
    }
    dkv::clock_reset();
}
BENCHMARK(BM_StartupToLoadPrompt)->Unit(benchmark::kMillisecond);

extern "C" char** environ;

// The whole program as a user starts it, headless: process start, start-up to the load prompt,
// Esc there, then "^Q quick quit" and the process end. The test clock (DKVCLOCK) again ends the
// banner pause at once.
void BM_ProgramStartToLoadPrompt(benchmark::State& state) {
    EmptyDriveC drive_c;
    std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dskvault";
    std::filesystem::path keys =
        drive_c.path.parent_path() / (drive_c.path.filename().string() + ".keys");
    {
        FILE* f = std::fopen(keys.c_str(), "w");
        if (!f) {
            state.SkipWithError("cannot write the key script");
            return;
        }
        std::fputs("<Enter><Esc><C-q>", f);
        std::fclose(f);
    }
    setenv("DKVKEYS", keys.c_str(), 1);
    setenv("DKVCLOCK", "2026-12-22 12:00:00", 1);
    std::string program_name = program.string();
    char* argv[] = {program_name.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program_name.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start dskvault");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("dskvault did not end cleanly");
            break;
        }
    }
    unsetenv("DKVKEYS");
    unsetenv("DKVCLOCK");
    std::filesystem::remove(keys);
}
BENCHMARK(BM_ProgramStartToLoadPrompt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
