// Indexing speed: a host tree of 16 000 files and a changer of 100 floppy images, each measured
// next to `find` over the same data in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "bench_catalogue_setup.h"
#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/diskadd.h"
#include "platform/drive.h"
#include "tui/console_testing.h"

namespace fs = std::filesystem;

namespace {

// The scratch folder, removed with everything in it when the program ends.
struct ScratchFolder {
    fs::path path;
    // The process id in the name keeps two runs at the same time in separate folders.
    ScratchFolder()
        : path(fs::temp_directory_path() / ("dkv_bench_indexing_" + std::to_string(::getpid()))) {
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& bench_root() {
    // Built on the first call and destroyed at normal program exit, so the trees below it outlive
    // every benchmark.
    static const ScratchFolder scratch;
    return scratch.path;
}

void write_small(const fs::path& file, int n) { std::ofstream(file) << "file " << n << "\r\n"; }

// 160 directories of 100 files each, in 16 groups of 10.
const fs::path& host_tree() {
    // The lambda runs once, on the first call; later callers get the same tree, so indexing and
    // `find` see identical files. n counts on across directories, from "file 0" to "file 15999".
    static const fs::path tree = [] {
        const fs::path t = bench_root() / "tree";
        int n = 0;
        for (int g = 0; g < 16; ++g) {
            for (int d = 0; d < 10; ++d) {
                const fs::path dir =
                    t / ("GROUP" + std::to_string(g)) / ("DIR" + std::to_string(d));
                fs::create_directories(dir);
                for (int f = 0; f < 100; ++f)
                    write_small(dir / ("F" + std::to_string(f) + ".TXT"), n++);
            }
        }
        return t;
    }();
    return tree;
}

// 100 floppy images of 20 files in two directories each, and the folders they were made from.
const fs::path& changer_images() {
    static const fs::path images = [] {
        const fs::path dir = bench_root() / "images";
        const fs::path sources = bench_root() / "image_sources";
        fs::create_directories(dir);
        for (int i = 0; i < 100; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "D%03d", i);
            const fs::path src = sources / name;
            fs::create_directories(src / "SUB");
            for (int f = 0; f < 10; ++f) {
                write_small(src / ("A" + std::to_string(f) + ".TXT"), f);
                write_small(src / "SUB" / ("B" + std::to_string(f) + ".TXT"), f);
            }
            const fs::path img = dir / (std::string(name) + ".img");
            const std::string cmd = "mkfs.fat -C -n " + std::string(name) + " '" + img.string() +
                                    "' 360 >/dev/null && MTOOLS_SKIP_CHECK=1 mcopy -s -i '" +
                                    img.string() + "' '" + src.string() + "'/* :: >/dev/null";
            if (std::system(cmd.c_str()) != 0)
                std::fprintf(stderr, "could not make %s\n", img.c_str());
        }
        return dir;
    }();
    return images;
}

// Room for either job: the tree needs 16000 files and 176 directories below its root, the changer
// 100 disks with 2000 files.
void fresh_catalogue() { dkv::bench::fresh_catalogue(16384, 400, 200); }

void run_find(benchmark::State& state, const fs::path& where) {
    const std::string cmd = "find '" + where.string() + "' >/dev/null";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("find failed");
    }
}

void BM_IndexHostTree16000(benchmark::State& state) {
    dkv::reset_console_for_test();
    dkv::reset_settings();
    dkv::drives_reset();
    dkv::drive_mount(0, host_tree().string());
    for (auto _ : state) {
        state.PauseTiming();
        // Without a new catalogue each time, a second pass would bring the records to 32000, past
        // the limit of 16384.
        fresh_catalogue();
        dkv::reset_console_for_test();
        dkv::queue_keys(" ETREE<Enter>");  // a folder has no label: named by hand
        state.ResumeTiming();
        dkv::diskadd(0);
    }
    // Disk 0 is read only if a disk was added; otherwise the counter shows 0.
    state.counters["files"] = dkv::catalogue.disk_count ? dkv::catalogue.disks[0].files : 0;
    dkv::drives_reset();
}

void BM_FindHostTree16000(benchmark::State& state) { run_find(state, host_tree()); }

void BM_IndexChanger100Floppies(benchmark::State& state) {
    dkv::reset_settings();
    // Making the images is slow, so it is done here, ahead of the timed loop.
    const fs::path images = changer_images();
    for (auto _ : state) {
        state.PauseTiming();
        fresh_catalogue();
        dkv::reset_console_for_test();
        dkv::drives_reset();
        dkv::drive_mount(0, (images / "*.img").string());
        // One space for each image; this count must follow the number of images made in
        // changer_images.
        dkv::queue_keys(std::string(100, ' '));
        state.ResumeTiming();
        dkv::diskadd(0);
    }
    // The catalogue is renewed in every iteration, so this is the count from the last one, not a
    // sum.
    state.counters["disks"] = dkv::catalogue.disk_count;
    dkv::drives_reset();
}

void BM_FindChangerSources(benchmark::State& state) {
    // Called for its side effect: it fills image_sources, which would be missing if this benchmark
    // were run alone through a filter.
    changer_images();
    // `find` cannot look inside the images, so it walks the host folders holding the same files.
    run_find(state, bench_root() / "image_sources");
}

BENCHMARK(BM_IndexHostTree16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindHostTree16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexChanger100Floppies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindChangerSources)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
