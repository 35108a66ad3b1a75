// Disk covers for all 300 disks of the largest standard catalogue (16383 records) to a disk file:
// the whole dskvault process, headless (start, load, the plain printer definition, "Disk Covers"
// in three columns of file names, quick quit), next to `pr -3 -t` setting the same file names in
// three columns, in the same run; and, in process, the covers' sort of those entries by disk name
// and the covers run alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config_bytes.h"
#include "bench_catalogue_setup.h"
#include "bench_process.h"
#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "output/columns.h"
#include "output/printer_definition.h"
#include "platform/drive.h"
#include "select/selection.h"
#include "select/sort.h"
#include "tui/console_testing.h"
#include "tui/screen.h"

namespace {

namespace fs = std::filesystem;
using namespace dkv;
using bench::spawn_and_wait;
using bench::Workspace;
using bench::write_bytes;

constexpr unsigned kFiles = bench::kStandardFiles, kSubdirs = bench::kStandardSubdirs,
                   kDisks = bench::kStandardDisks;

// The size limits of the largest catalogue, and only the file names listed (as pr sets them).
std::string names_only_config() {
    Settings s;
    s.max_files = 16384;
    s.max_subdirs = kSubdirs + 1;
    s.max_disks = kDisks;
    s.field_size = s.field_date = s.field_time = s.field_seconds = s.field_volume = 0;
    s.field_subdir = s.field_archive = s.field_comment = s.field_category = 0;
    return test::config_with_settings(s);
}

struct Prepared {
    Workspace space;
    fs::path keys;
    Prepared() {
        bench::fill_largest_standard();
        write_bytes(space.path / "DSKVAULT.DIR", bench::written_catalogue());
        write_bytes(space.path / "DSKVAULT.CNF", names_only_config());
        std::string names;
        for (unsigned k = 0; k < catalogue.file_count; ++k)
            names += std::string(catalogue.files[k].name) + "     TXT\n";
        write_bytes(space.path / "names.txt", names);
        // The printer definition shipped with the sources, two folders up from this file.
        const fs::path source =
            fs::path(__FILE__).parent_path().parent_path() / "printers" / "PLAIN.DEF";
        fs::copy_file(source, space.path / "DKVPRINT.DEF", fs::copy_options::overwrite_existing);
        keys = space.path / "covers.keys";
        // Load the offered catalogue; "File/volume listing Menu", "Disk Covers": the printer
        // definition offered, three columns, to COVERS.TXT with headers, every disk, no more sort
        // keys, the blank lines offered; back to the menu and quick quit.
        write_bytes(
            keys,
            "<Enter>PC<Enter>3<Enter>DCOVERS.TXT<Enter>Y<Enter><Enter><Enter><Esc><Esc><C-q>");
        reset_catalogue();
    }
};

// Every file name and a cover for every disk.
bool all_covers(const std::string& covers) {
    size_t names = 0, pages = 0;
    for (size_t at = covers.find(" F"); at != std::string::npos; at = covers.find(" F", at + 1))
        ++names;
    for (char c : covers) pages += c == '\f';
    return names == kFiles && pages == kDisks;
}

Prepared& prepared() {
    static Prepared p;
    return p;
}

void BM_CoversOfAllDisksToDiskFile(benchmark::State& state) {
    Prepared& p = prepared();
    unsetenv("DKVPRINT");
    {
        const bench::HeadlessScope headless(p.space.path, p.keys);
        for (auto _ : state) {
            fs::remove(p.space.path / "COVERS.TXT");
            if (spawn_and_wait({bench::dskvault_program().string()}) != 0) {
                state.SkipWithError("dskvault did not end cleanly");
                break;
            }
        }
    }
    const std::string covers = bench::read_bytes(p.space.path / "COVERS.TXT");
    if (!all_covers(covers)) state.SkipWithError("the covers are not all there");
    state.counters["bytes"] = double(covers.size());
}
BENCHMARK(BM_CoversOfAllDisksToDiskFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The covers' sort alone, in process: the 16383 entries of the largest standard catalogue, in
// selection order (which is disk order there, many files to a disk), by disk name.
void BM_CoversSortByDiskName(benchmark::State& state) {
    bench::fill_largest_standard();
    reset_console_for_test();
    set_sort_keys({sort_disk});
    for (auto _ : state) {
        state.PauseTiming();
        reset_console_for_test();
        file_subset.count = catalogue.file_count;
        for (std::uint32_t i = 0; i < catalogue.file_count; ++i) file_subset.entries[i] = i;
        state.ResumeTiming();
        sort_subset(1);
    }
    reset_sort_keys();
    reset_catalogue();
}
BENCHMARK(BM_CoversSortByDiskName)->Unit(benchmark::kMillisecond);

// The covers alone, in process: the same run as the covers process without its start, load and
// end (the printer definition read once before), to a file on a drive over the scratch folder.
void BM_CoversInProcess(benchmark::State& state) {
    Prepared& p = prepared();
    bench::fill_largest_standard();
    settings.field_size = settings.field_date = settings.field_time = settings.field_seconds = 0;
    settings.field_volume = settings.field_subdir = settings.field_archive = 0;
    settings.field_comment = settings.field_category = 0;
    drives_reset();
    drive_mount(2, p.space.path.string());
    reset_console_for_test();
    reset_printer_definition();
    printer.file_name = "C:\\DKVPRINT.DEF";
    queue_keys("<Enter>");
    if (read_printer_definition(nullptr) != 0) state.SkipWithError("no printer definition");
    for (auto _ : state) {
        state.PauseTiming();
        reset_console_for_test();
        fs::remove(p.space.path / "INPROC.TXT");
        queue_keys("3<Enter>DC:\\INPROC.TXT<Enter>Y<Enter><Enter><Enter>");
        state.ResumeTiming();
        list_columns(uint16_t(ColumnsCommand::covers));
    }
    const std::string covers = bench::read_bytes(p.space.path / "INPROC.TXT");
    // The whole process's file, when a benchmark above has made it, holds the same bytes.
    const fs::path whole = p.space.path / "COVERS.TXT";
    if (!all_covers(covers) || (fs::exists(whole) && bench::read_bytes(whole) != covers))
        state.SkipWithError("the covers are not all there");
    state.counters["bytes"] = double(covers.size());
    drives_reset();
    reset_printer_definition();
    reset_catalogue();
}
BENCHMARK(BM_CoversInProcess)->Unit(benchmark::kMillisecond);

void BM_PrThreeColumns(benchmark::State& state) {
    Prepared& p = prepared();
    for (auto _ : state) {
        if (spawn_and_wait({"/bin/sh", "-c",
                            "pr -3 -t '" + (p.space.path / "names.txt").string() + "' > '" +
                                (p.space.path / "pr.txt").string() + "'"}) != 0) {
            state.SkipWithError("pr failed");
            break;
        }
    }
}
BENCHMARK(BM_PrThreeColumns)->Unit(benchmark::kMillisecond)->UseRealTime();

// The covers process and pr in turns, each iteration one of each and both through /bin/sh (pr
// needs it for its redirection, so dskvault pays for one too): the time shown is the covers',
// x_pr their time over pr's, pair by pair.
void BM_CoversAgainstPr(benchmark::State& state) {
    Prepared& p = prepared();
    unsetenv("DKVPRINT");
    const bench::HeadlessScope headless(p.space.path, p.keys);
    bench::time_against_peer(state, "exec '" + bench::dskvault_program().string() + "'",
                             "pr -3 -t '" + (p.space.path / "names.txt").string() + "' > '" +
                                 (p.space.path / "pr.txt").string() + "'",
                             "pr", [&] { fs::remove(p.space.path / "COVERS.TXT"); });
}
BENCHMARK(BM_CoversAgainstPr)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
