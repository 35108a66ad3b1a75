// Listing every file of the largest standard catalogue (16383 records) with every field to a
// disk file: the whole dskvault process, headless (start, load, "Select/sort/Print" of all files
// unsorted to a disk file, quick quit), next to awk printing the same fields from a text export of
// the same records, in the same run.
#include <benchmark/benchmark.h>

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
#include "bench_process.h"
#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "output/listing.h"
#include "platform/drive.h"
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

// The same records as a text export, a tab between fields.
std::string text_export() {
    std::string out;
    for (unsigned k = 0; k < catalogue.file_count; ++k) {
        const FileRecord& f = catalogue.files[k];
        char line[400];
        std::snprintf(line, sizeof line, "%s\t%s\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%s\t%s\t%s\t%s\n",
                      f.name, f.extension, unsigned(f.size), (f.date >> 5) & 15u, f.date & 31u,
                      ((f.date >> 9) + 80u) % 100u, unsigned(f.time >> 11), (f.time >> 5) & 63u,
                      (f.time & 31u) * 2, catalogue.disks[disk_of(f)].name,
                      catalogue.subdirs[f.subdir].name.c_str(), f.comment.c_str(),
                      f.category.c_str());
        out += line;
    }
    return out;
}

// The size limits of the largest catalogue, and every output field on, the duplicate mark too.
std::string every_field_config() {
    Settings s;
    s.max_files = 16384;
    s.max_subdirs = kSubdirs + 1;
    s.max_disks = kDisks;
    s.field_duplicate = 1;
    return test::config_with_settings(s);
}

struct Prepared {
    Workspace space;
    fs::path keys;
    Prepared() {
        bench::fill_largest_standard();
        write_bytes(space.path / "DSKVAULT.DIR", bench::written_catalogue());
        write_bytes(space.path / "export.txt", text_export());
        // Every field on, the duplicate mark too.
        write_bytes(space.path / "DSKVAULT.CNF", every_field_config());
        keys = space.path / "list.keys";
        // Load the offered catalogue, "Print and other output menu", "Select/sort/Print": all
        // files, unsorted, to LIST.TXT with headers; back to the menu and quick quit.
        write_bytes(keys, "<Enter>PP<Enter><Enter>DLIST.TXT<Enter>Y<Esc><Esc><C-q>");
        reset_catalogue();
    }
};

Prepared& prepared() {
    static Prepared p;
    return p;
}

void BM_ListAllFilesToDiskFile(benchmark::State& state) {
    Prepared& p = prepared();
    {
        const bench::HeadlessScope headless(p.space.path, p.keys);
        for (auto _ : state) {
            fs::remove(p.space.path / "LIST.TXT");
            if (spawn_and_wait({bench::dskvault_program().string()}) != 0) {
                state.SkipWithError("dskvault did not end cleanly");
                break;
            }
        }
    }
    std::ifstream in(p.space.path / "LIST.TXT", std::ios::binary);
    const std::string listing((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    size_t entries = 0;
    for (size_t at = listing.find("\r\nF"); at != std::string::npos;
         at = listing.find("\r\nF", at + 1))
        ++entries;
    if (entries != kFiles) state.SkipWithError("the listing is not all there");
    state.counters["bytes"] = double(listing.size());
}
BENCHMARK(BM_ListAllFilesToDiskFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing alone, in-process: the loop, the formatting and the writes of the same listing.
void BM_ListingInProcess(benchmark::State& state) {
    Prepared& p = prepared();
    bench::fill_largest_standard();
    settings.field_duplicate = 1;
    file_subset.count = uint16_t(catalogue.file_count);
    drives_reset();
    drive_mount(2, p.space.path.string());
    for (auto _ : state) {
        state.PauseTiming();
        reset_console_for_test();
        fs::remove(p.space.path / "INPROC.TXT");
        for (unsigned k = 0; k < catalogue.file_count; ++k) file_subset.entries[k] = uint16_t(k);
        queue_keys("DINPROC.TXT<Enter>Y");
        state.ResumeTiming();
        if (print_file_listing(" File Listing", ListingCommand::select_sort, 0, nullptr) != 0) {
            state.SkipWithError("the listing failed");
            break;
        }
    }
    drives_reset();
}
BENCHMARK(BM_ListingInProcess)->Unit(benchmark::kMillisecond);

void BM_AwkSameFields(benchmark::State& state) {
    Prepared& p = prepared();
    const std::string program =
        "BEGIN { FS = \"\\t\" } { printf \"%-9s%-3s %8s  %2s/%2s/%2s  %2s:%02d:%02d  %-11s  %s"
        "  %s  %s\\r\\n\", $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13 }";
    for (auto _ : state) {
        if (spawn_and_wait({"/bin/sh", "-c",
                            "awk '" + program + "' '" + (p.space.path / "export.txt").string() +
                                "' > '" + (p.space.path / "awk.txt").string() + "'"}) != 0) {
            state.SkipWithError("awk failed");
            break;
        }
    }
}
BENCHMARK(BM_AwkSameFields)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
