// Selection, sorting and the duplicate analysis on a catalogue at the largest standard size
// (16383 files over 300 disks, 2000 subdirectories, comments on a tenth), each beside GNU sort
// ordering the same records written as text lines by the same keys, in the same run. In-process
// figures time the engine alone; the program figure is the whole headless process: start, load
// the catalogue, select, sort, show the first page of the listing, quit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config_bytes.h"
#include "bench_catalogue_setup.h"
#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "config/settings.h"
#include "platform/drive.h"
#include "select/analyses.h"
#include "select/selection.h"
#include "select/sort.h"
#include "tui/console_testing.h"

extern "C" char** environ;

namespace {

using namespace dkv;

constexpr unsigned kFiles = 16383, kSubdirs = 2000, kDisks = 300;

// The five options and their values, then the five keys (disk name, size descending, name,
// extension, date and time).
const char* const kSelectKeys =
    "14,-3,12,-9,4<Enter>DISK00*<Enter>100<Enter>150000<Enter>*JUNK<Enter>B<Enter>";
const char* const kSortKeys = "3,-6,1,2,7<Enter>";
// The same keys for GNU sort over the text lines (fields: disk|size|name|ext|date time|subdir).
const std::vector<std::string> kSortArgs = {"-k1,1", "-k2,2nr", "-k3,3", "-k4,4", "-k5,5"};
const std::vector<std::string> kDuplicateArgs = {"-k3,3",  "-k4,4", "-k5,5",
                                                 "-k2,2n", "-k1,1", "-k6,6"};

struct Lcg {
    std::uint32_t state = 12345;
    std::uint32_t next(std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    }
};

// Files with names drawn from a pool, so that copies of one file lie on several disks; every
// twentieth an archive with three members.
void fill_catalogue() {
    bench::fresh_catalogue(16384, kSubdirs + 1, kDisks);
    for (unsigned d = 0; d < kDisks; ++d) {
        DiskRecord& disk = catalogue.disks[d];
        std::snprintf(disk.name, sizeof disk.name, "DISK%03u    ", d);
        disk.bytes_total = 1457664;
        disk.indexed = 0x5A21;
        disk.subdirs = kSubdirs / kDisks;
    }
    catalogue.disk_count = kDisks;
    for (unsigned j = 1; j < kSubdirs; ++j) {
        catalogue.subdirs[j].disk = std::uint16_t((j - 1) * kDisks / (kSubdirs - 1));
        catalogue.subdirs[j].name = "\\PROJECTS\\SUB" + std::to_string(j);
    }
    catalogue.subdir_count = kSubdirs;
    const char* extensions[] = {"TXT", "EXE", "COM", "DOC", "BAS", "DAT", "C", "H"};
    Lcg random;
    std::uint16_t archive = 0;
    for (unsigned k = 0; k < kFiles; ++k) {
        FileRecord& f = catalogue.files[k];
        f = FileRecord{};
        const std::uint16_t disk = std::uint16_t(k * kDisks / kFiles);
        const unsigned pick = random.next(4000);
        std::snprintf(f.name, sizeof f.name, "%c%c%04u", 'A' + pick % 26, 'A' + pick / 26 % 26,
                      pick);
        std::strcpy(f.extension, extensions[pick % 8]);
        f.size = 50 * (pick % 3000) + random.next(2);
        f.date = std::uint16_t(0x1A21 + pick % 300);
        f.time = std::uint16_t(random.next(2) ? 0x6000 : 0x6001);
        f.disk = disk;
        f.subdir = 0;
        const unsigned first_sub = 1 + disk * (kSubdirs - 1) / kDisks;
        if (k % 3 != 0 && first_sub < kSubdirs && catalogue.subdirs[first_sub].disk == disk)
            f.subdir = std::uint16_t(first_sub);
        if (k % 20 == 0) {
            std::strcpy(f.extension, "ZIP");
            archive = std::uint16_t(k);
        } else if (k % 20 <= 3 && disk_of(catalogue.files[archive]) == disk) {
            f.disk |= kArchiveMember;
            f.subdir = archive;
        }
        if (k % 10 == 0) {
            f.comment = k % 30 == 0 ? "junk mail kept for later" : "A comment describing this file";
            f.category = "Utilities";
        }
    }
    catalogue.file_count = kFiles;
}

// One text line per record: disk|size|name|ext|date time|subdir|comment.
void write_text(const std::filesystem::path& path) {
    std::ofstream out(path);
    for (unsigned k = 0; k < catalogue.file_count; ++k) {
        const FileRecord& f = catalogue.files[k];
        const FileRecord& owner = is_member(f) ? catalogue.files[f.subdir] : f;
        char line[256];
        std::snprintf(line, sizeof line, "%s|%u|%s|%s|%05u %05u|%s|%s\n",
                      catalogue.disks[disk_of(f)].name, unsigned(f.size), f.name, f.extension,
                      unsigned(f.date), unsigned(f.time),
                      catalogue.subdirs[owner.subdir].name.c_str(), f.comment.c_str());
        out << line;
    }
}

struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dkvsel-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) dir = made;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// CPU seconds (user and system) of the programs run since the last reset: on a busy machine the
// wall time of a process says more about the machine than about the process.
double child_cpu_seconds = 0;

// Runs a program to its end; false when it could not start or did not end with status 0.
bool run(const std::vector<std::string>& args, const std::filesystem::path& workdir,
         char** env = environ) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    child_cpu_seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> sort_command(const std::vector<std::string>& keys,
                                      const std::filesystem::path& text) {
    std::vector<std::string> args = {"sort", "-t|"};
    args.insert(args.end(), keys.begin(), keys.end());
    args.push_back(text.string());
    return args;
}

// The environment with LC_ALL=C: GNU sort's fastest comparison, bytes as the program compares.
std::vector<std::string> c_locale_env() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
    env.emplace_back("LC_ALL=C");
    return env;
}

void BM_GnuSortFiveKeys(benchmark::State& state) {
    fill_catalogue();
    Scratch scratch;
    write_text(scratch.dir / "records.txt");
    std::vector<std::string> env_strings = c_locale_env();
    std::vector<char*> env;
    for (std::string& e : env_strings) env.push_back(e.data());
    env.push_back(nullptr);
    const auto& keys = state.range(0) == 0 ? kSortArgs : kDuplicateArgs;
    const std::vector<std::string> command = sort_command(keys, scratch.dir / "records.txt");
    child_cpu_seconds = 0;
    for (auto _ : state) {
        if (!run(command, scratch.dir, env.data())) {
            state.SkipWithError("sort failed");
            break;
        }
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter(child_cpu_seconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GnuSortFiveKeys)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GnuSortFiveKeys)
    ->Arg(1)
    ->Name("BM_GnuSortDuplicateKeys")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void quiet() {
    reset_console_for_test();
    reset_selection();
    reset_sort_keys();
}

void BM_SelectFiveOptions(benchmark::State& state) {
    fill_catalogue();
    for (auto _ : state) {
        state.PauseTiming();
        quiet();
        queue_keys(kSelectKeys);
        state.ResumeTiming();
        if (select_files(false) != 0) state.SkipWithError("nothing selected");
    }
    state.counters["selected"] = double(file_subset.count);
}
BENCHMARK(BM_SelectFiveOptions)->Unit(benchmark::kMillisecond);

// Option 17, the search of names, extensions, comments and categories that dkfind --text runs:
// two strings, one only in comments ("KEPT", on a thirtieth), one in no record at all, so that
// every text is searched to its end.
void BM_SelectTextSearch(benchmark::State& state) {
    fill_catalogue();
    for (auto _ : state) {
        state.PauseTiming();
        quiet();
        queue_keys("17<Enter>KEPT<Enter>NOWHERE<Enter><Enter>");
        state.ResumeTiming();
        if (select_files(false) != 0) state.SkipWithError("nothing selected");
    }
    state.counters["selected"] = double(file_subset.count);
}
BENCHMARK(BM_SelectTextSearch)->Unit(benchmark::kMillisecond);

void BM_SelectAndSortFiveKeys(benchmark::State& state) {
    fill_catalogue();
    for (auto _ : state) {
        state.PauseTiming();
        quiet();
        queue_keys(std::string(kSelectKeys) + kSortKeys);
        state.ResumeTiming();
        if (select_files(false) != 0 || sort_subset(0) != 0) state.SkipWithError("cancelled");
    }
    state.counters["selected"] = double(file_subset.count);
}
BENCHMARK(BM_SelectAndSortFiveKeys)->Unit(benchmark::kMillisecond);

// The sort alone over every record, as GNU sort has them.
void BM_SortAllFiveKeys(benchmark::State& state) {
    fill_catalogue();
    quiet();
    set_sort_keys({3, -6, 1, 2, 7});
    for (auto _ : state) {
        state.PauseTiming();
        reset_console_for_test();
        file_subset.count = catalogue.file_count;
        for (std::uint32_t i = 0; i < catalogue.file_count; ++i) file_subset.entries[i] = i;
        state.ResumeTiming();
        sort_subset(1);
    }
}
BENCHMARK(BM_SortAllFiveKeys)->Unit(benchmark::kMillisecond);

// Every file (the .ID-free selection of an empty option line), then the analysis.
void BM_DuplicateAnalysis(benchmark::State& state) {
    fill_catalogue();
    for (auto _ : state) {
        state.PauseTiming();
        quiet();
        selection.drop_id_entries = true;
        queue_keys("<Enter>YY");
        state.ResumeTiming();
        if (select_files(false) != 0) state.SkipWithError("nothing selected");
        find_duplicates(Analysis::duplicates);
    }
    state.counters["duplicates"] = double(file_subset.count);
}
BENCHMARK(BM_DuplicateAnalysis)->Unit(benchmark::kMillisecond);

// The whole program, headless: start, load the catalogue, then the command's dialogue typed from
// a key script, the first page of the listing, and quick quit.
void program_run(benchmark::State& state, const std::string& command_keys) {
    fill_catalogue();
    Scratch scratch;
    drives_reset();
    drive_mount(2, scratch.dir.string());
    catalogue.file_name = "C:\\DSKVAULT.DIR";
    reset_console_for_test();
    queue_keys("<Enter>");
    save_catalogue();
    drives_reset();
    {
        std::ofstream config(scratch.dir / "DSKVAULT.CNF", std::ios::binary);
        config << test::config_with_max_files(16384, kSubdirs + 1);
    }
    const std::filesystem::path keys = scratch.dir / "keys.txt";
    {
        std::ofstream out(keys);
        // The catalogue's name at the load prompt, then the menus.
        std::string typed = command_keys;
        if (state.range(0)) {  // a dump at every step, to see where the keys go
            for (std::size_t at = 0; (at = typed.find("<Enter>", at)) != std::string::npos;)
                typed.insert(at += 7, "<dump>");
        }
        out << "<Enter>" << typed << "<C-q>";
    }
    const std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dskvault").string();
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
    env_strings.push_back("DKVKEYS=" + keys.string());
    env_strings.push_back("DKVCLOCK=2026-12-24 12:00:00");
    if (state.range(0)) env_strings.push_back("DKVSCREEN=" + (scratch.dir / "screen.txt").string());
    std::vector<char*> env;
    for (std::string& e : env_strings) env.push_back(e.data());
    env.push_back(nullptr);
    child_cpu_seconds = 0;
    for (auto _ : state) {
        if (!run({program}, scratch.dir, env.data())) {
            state.SkipWithError("dskvault did not end cleanly");
            break;
        }
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter(child_cpu_seconds * 1000, benchmark::Counter::kAvgIterations);
    if (state.range(0))
        std::filesystem::copy_file(scratch.dir / "screen.txt", "/tmp/bench_select_screen.txt",
                                   std::filesystem::copy_options::overwrite_existing);
}

void BM_ProgramSelectSort(benchmark::State& state) {
    // "Print and other output menu", "Select/sort/Print", the options, the keys, the screen as
    // destination, Q at the first page, back to the main menu.
    program_run(state, std::string("PP") + kSelectKeys + kSortKeys + "SQ<Esc>");
}
BENCHMARK(BM_ProgramSelectSort)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProgramDuplicates(benchmark::State& state) { program_run(state, "PD<Enter>YYSQ<Esc>"); }
BENCHMARK(BM_ProgramDuplicates)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start, load and quit: what every program run above costs before its command.
void BM_ProgramLoadOnly(benchmark::State& state) { program_run(state, ""); }
BENCHMARK(BM_ProgramLoadOnly)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
