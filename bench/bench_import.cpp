// Importing a 20 000-line description list into the largest standard catalogue (16383 records):
// the whole dskvault process, headless (start, load, "Import comments" with its questions, write
// the catalogue, quick quit), next to coreutils' join matching the same names between two sorted
// text files, in the same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/config_bytes.h"
#include "bench_catalogue_setup.h"
#include "bench_process.h"
#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "comments/comment_import.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "tui/screen.h"

namespace {

namespace fs = std::filesystem;
using namespace dkv;
using bench::read_bytes;
using bench::spawn_and_wait;
using bench::Workspace;
using bench::write_bytes;

constexpr unsigned kFiles = 16383, kDisks = 300, kLines = 20000;

// Every name once, spread over the disks, in no useful order (the import sorts them itself).
std::string name_of(unsigned k) {
    char name[16];
    std::snprintf(name, sizeof name, "F%07u.TXT", (k * 7919u) % kFiles);
    return name;
}

void fill_largest() {
    reset_catalogue();
    settings.max_files = 16384;
    settings.max_subdirs = 2;
    settings.max_disks = kDisks;
    allocate_catalogue();
    init_root_subdir();
    for (unsigned d = 0; d < kDisks; ++d) {
        DiskRecord& disk = catalogue.disks[d];
        std::snprintf(disk.name, sizeof disk.name, "DISK%-7u", d);
        disk.bytes_total = 1457664;
        disk.files = 54;
        disk.indexed = 0x1A21;
    }
    catalogue.disk_count = kDisks;
    for (unsigned k = 0; k < kFiles; ++k) {
        FileRecord& f = catalogue.files[k];
        f = FileRecord{};
        const std::string name = name_of(k);
        std::memcpy(f.name, name.c_str(), 8);
        std::memcpy(f.extension, "TXT", 4);
        f.date = 0x1A21;
        f.size = 1000 + k;
        f.disk = uint16_t(k * kDisks / kFiles);
    }
    catalogue.file_count = kFiles;
}

// 20 000 lines in name order, FILES.BBS style: 16383 name the catalogued files, the others
// (X...) match nothing. The same file is join's second input.
std::string description_list() {
    std::string out;
    char line[128];
    for (unsigned k = 0; k < kLines; ++k) {
        std::snprintf(line, sizeof line,
                      "%c%07u.TXT  %6u  Description of file %u, kept for years\n",
                      k < kFiles ? 'F' : 'X', k < kFiles ? k : k - kFiles, 1000 + k, k);
        out += line;
    }
    return out;
}

// The catalogued names, sorted, one a line: join's first input.
std::string name_list() {
    std::string out;
    for (unsigned k = 0; k < kFiles; ++k) {
        char line[16];
        std::snprintf(line, sizeof line, "F%07u.TXT\n", k);
        out += line;
    }
    return out;
}

std::string largest_config() {
    Settings s;
    s.max_files = 16384;
    s.max_subdirs = 2;
    s.max_disks = kDisks;
    return test::config_with_settings(s);
}

struct Prepared {
    Workspace space;
    std::string catalogue;
    Prepared() {
        fill_largest();
        catalogue = bench::written_catalogue();
        write_bytes(space.path / "DSKVAULT.CNF", largest_config());
        write_bytes(space.path / "DESC.TXT", description_list());
        write_bytes(space.path / "names.txt", name_list());
        reset_catalogue();
    }
};

Prepared& prepared() {
    static Prepared p;
    return p;
}

// Runs dskvault in the workspace with the key script, a fresh copy of the catalogue each time.
void run_process(benchmark::State& state, const std::string& keys) {
    Prepared& p = prepared();
    const fs::path script = p.space.path / "run.keys";
    write_bytes(script, keys);
    const bench::HeadlessScope headless(p.space.path, script);
    for (auto _ : state) {
        state.PauseTiming();
        write_bytes(p.space.path / "DSKVAULT.DIR", p.catalogue);
        std::error_code ignored;
        fs::remove(p.space.path / "DSKVAULT.BAK", ignored);
        state.ResumeTiming();
        if (spawn_and_wait({bench::dskvault_program().string()}) != 0) {
            state.SkipWithError("dskvault did not end cleanly");
            break;
        }
    }
}

// Load the offered catalogue; "Import comments" from DESC.TXT: strip, fn.ext, name at 1,
// comments from the offered column 14, no categories, no common one, replace, no other pass.
constexpr const char* kImportKeys = "<Enter>iC:\\DESC.TXT<Enter>yy<Enter><Enter><Enter><Enter>yn";

// The import, then quick quit answering Y to the unsaved-data question.
void BM_ImportDescriptionList(benchmark::State& state) {
    run_process(state, std::string(kImportKeys) + "<C-q>y");
}
BENCHMARK(BM_ImportDescriptionList)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import and the catalogue written, checked afterwards: every file has its comment.
void BM_ImportAndWrite(benchmark::State& state) {
    run_process(state, std::string(kImportKeys) + "w<Enter><C-q>");
    const std::string written = read_bytes(prepared().space.path / "DSKVAULT.DIR");
    std::size_t comments = 0;
    for (std::size_t at = written.find("  Description of file"); at != std::string::npos;
         at = written.find("  Description of file", at + 1))
        ++comments;
    if (comments != kFiles) state.SkipWithError("not every file got its comment");
    state.counters["comments"] = double(comments);
}
BENCHMARK(BM_ImportAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start, load and quick quit alone: the floor under the two above.
void BM_LoadAndQuitAlone(benchmark::State& state) { run_process(state, "<Enter><C-q>"); }
BENCHMARK(BM_LoadAndQuitAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import alone, in-process: the name index and the 20 000 lines.
void BM_ImportLinesInProcess(benchmark::State& state) {
    prepared();
    fill_largest();
    const std::string list = description_list();
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\n', at);
        lines.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    ImportLayout layout;
    layout.replace = true;
    for (auto _ : state) {
        NameIndex index;
        ImportCounts counts;
        build_name_index(index);
        for (const std::string& line : lines) import_line(line, layout, index, counts);
        if (counts.comments != kFiles) state.SkipWithError("not every file got its comment");
    }
}
BENCHMARK(BM_ImportLinesInProcess)->Unit(benchmark::kMillisecond);

void BM_JoinSameNames(benchmark::State& state) {
    Prepared& p = prepared();
    setenv("LC_ALL", "C", 1);
    for (auto _ : state) {
        if (spawn_and_wait({"/bin/sh", "-c",
                            "join '" + (p.space.path / "names.txt").string() + "' '" +
                                (p.space.path / "DESC.TXT").string() + "' > '" +
                                (p.space.path / "joined.txt").string() + "'"}) != 0) {
            state.SkipWithError("join failed");
            break;
        }
    }
    unsetenv("LC_ALL");
    const std::string joined = read_bytes(p.space.path / "joined.txt");
    state.counters["lines"] = double(std::count(joined.begin(), joined.end(), '\n'));
}
BENCHMARK(BM_JoinSameNames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The import process and join in turns, each iteration one of each: the time shown is the
// import's, x_join the import's time over join's, pair by pair.
void BM_ImportAgainstJoin(benchmark::State& state) {
    Prepared& p = prepared();
    write_bytes(p.space.path / "run.keys", std::string(kImportKeys) + "<C-q>y");
    write_bytes(p.space.path / "DSKVAULT.DIR", p.catalogue);  // the import leaves it unchanged
    const bench::HeadlessScope headless(p.space.path, p.space.path / "run.keys");
    bench::time_against_peer(state, "exec '" + bench::dskvault_program().string() + "'",
                             "LC_ALL=C join '" + (p.space.path / "names.txt").string() + "' '" +
                                 (p.space.path / "DESC.TXT").string() + "' > '" +
                                 (p.space.path / "joined.txt").string() + "'",
                             "join");
}
BENCHMARK(BM_ImportAgainstJoin)->Unit(benchmark::kMillisecond)->UseManualTime();

// DKV_IMPORT_DIR=FOLDER writes the benchmark's files there (DSKVAULT.DIR, DSKVAULT.CNF, DESC.TXT,
// names.txt) and the key script of BM_ImportDescriptionList as import.keys, for timing the whole
// processes from outside, and runs nothing else.
int write_import_files(const std::string& folder) {
    fill_largest();
    const fs::path to(folder);
    write_bytes(to / "DSKVAULT.DIR", bench::written_catalogue());
    write_bytes(to / "DSKVAULT.CNF", largest_config());
    write_bytes(to / "DESC.TXT", description_list());
    write_bytes(to / "names.txt", name_list());
    write_bytes(to / "import.keys", std::string(kImportKeys) + "<C-q>y");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* folder = std::getenv("DKV_IMPORT_DIR")) return write_import_files(folder);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
