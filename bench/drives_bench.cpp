// Walking directory trees through find first / find next: a host tree of 100 000 files (timed
// against find(1) on the same tree in the same run) and every directory of a full 1.44 MB image.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "floor_walk.h"
#include "platform/dos.h"
#include "platform/drive.h"

namespace {

namespace fs = std::filesystem;

// 10 folders of 100 folders of 100 files, some with long names that need aliases.
constexpr int kTop = 10, kMiddle = 100, kFiles = 100;

struct Trees {
    fs::path root;
    fs::path host_tree;
    fs::path image;
    Trees() {
        char pattern[] = "/tmp/dkv-bench-XXXXXX";
        root = mkdtemp(pattern);
        host_tree = root / "tree";
        for (int t = 0; t < kTop; ++t)
            for (int m = 0; m < kMiddle; ++m) {
                fs::path dir = host_tree / ("top" + std::to_string(t)) /
                               ("Middle folder " + std::to_string(m));
                fs::create_directories(dir);
                for (int f = 0; f < kFiles; ++f) {
                    std::string name = f % 4 == 0
                                           ? "a long file name " + std::to_string(f) + ".text"
                                           : "file" + std::to_string(f) + ".dat";
                    std::ofstream(dir / name) << f;
                }
            }
        image = root / "full.img";
        // A 1.44 MB floppy filled up: 28 folders of 48 files of 1 KiB (two 512-byte clusters each).
        std::string script =
            "set -e; cd '" + root.string() +
            "'; mkdir -p img; export MTOOLS_SKIP_CHECK=1;"
            "mkfs.fat -C full.img 1440 >/dev/null;"
            "for d in $(seq 1 28); do mkdir -p img/DIR$d; for f in $(seq 1 48); do "
            "head -c 1024 /dev/zero > img/DIR$d/F$f.DAT; done; done;"
            "mcopy -s -i full.img img/* ::/ 2>/dev/null || true";
        if (std::system(script.c_str()) != 0) image.clear();
    }
    ~Trees() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Trees& trees() {
    static Trees t;
    return t;
}

// Depth first through every directory, as the indexer walks a disk.
size_t walk(const std::string& dir) {
    size_t files = 0;
    std::vector<std::string> subdirs;
    dkv::FindBuffer b;
    for (int rc = dkv::dos_find_first(dir + "*.*", 0x16, b); rc == 0; rc = dkv::dos_find_next(b)) {
        if (b.attribute & dkv::DOS_ATTR_DIRECTORY) {
            if (b.name != "." && b.name != "..") subdirs.push_back(dir + b.name + "\\");
        } else {
            ++files;
        }
    }
    for (const std::string& s : subdirs) files += walk(s);
    return files;
}

// As the indexer walks: one search for the files of a directory, one for its subdirectories.
size_t walk_twice(const std::string& dir) {
    size_t files = 0;
    dkv::FindBuffer b;
    for (int rc = dkv::dos_find_first(dir + "*.*", 0, b); rc == 0; rc = dkv::dos_find_next(b))
        ++files;
    std::vector<std::string> subdirs;
    for (int rc = dkv::dos_find_first(dir + "*.*", 0x10, b); rc == 0; rc = dkv::dos_find_next(b))
        if ((b.attribute & dkv::DOS_ATTR_DIRECTORY) && b.name != "." && b.name != "..")
            subdirs.push_back(dir + b.name + "\\");
    for (const std::string& s : subdirs) files += walk_twice(s);
    return files;
}

double seconds_of_find(const fs::path& tree) {
    std::string command = "find '" + tree.string() + "' -printf '%s %T@ %p\\n' > /dev/null";
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HostTreeWalk(benchmark::State& state) {
    Trees& t = trees();
    dkv::drives_configure("D=" + t.host_tree.string(), t.root.string());
    bool twice = state.range(0) != 0;
    size_t files = 0;
    double ours = 0, find = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        files = twice ? walk_twice("D:\\") : walk("D:\\");
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        find += seconds_of_find(t.host_tree);
        state.ResumeTiming();
    }
    if (files != size_t(kTop) * kMiddle * kFiles) state.SkipWithError("walk missed files");
    state.counters["files"] = static_cast<double>(files);
    state.counters["find_s"] = find / static_cast<double>(state.iterations());
    state.counters["ratio_to_find"] = find > 0 ? ours / find : 0;
}
BENCHMARK(BM_HostTreeWalk)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// bench/floor_walk.h: the least any walk that reads each file's DOS attributes must do. Its
// ratio to find is the floor for BM_HostTreeWalk's.
void BM_HostTreeSystemCallFloor(benchmark::State& state) {
    Trees& t = trees();
    size_t files = 0;
    double ours = 0, find = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        files = dkv::bench::floor_walk(AT_FDCWD, t.host_tree.c_str());
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        find += seconds_of_find(t.host_tree);
        state.ResumeTiming();
    }
    if (files != size_t(kTop) * kMiddle * kFiles) state.SkipWithError("walk missed files");
    state.counters["find_s"] = find / static_cast<double>(state.iterations());
    state.counters["ratio_to_find"] = find > 0 ? ours / find : 0;
}
BENCHMARK(BM_HostTreeSystemCallFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FullFloppyWalk(benchmark::State& state) {
    Trees& t = trees();
    if (t.image.empty()) {
        state.SkipWithError("mkfs.fat or mtools missing");
        return;
    }
    dkv::drives_configure("A=" + t.image.string(), t.root.string());
    bool reopen = state.range(0) != 0;
    size_t files = 0;
    for (auto _ : state) {
        if (reopen) dkv::dos_disk_reset();  // as at every drive check: re-read boot sector and FAT
        files = walk("A:\\");
    }
    state.counters["files"] = static_cast<double>(files);
    dkv::DiskFreeSpace space;
    dkv::dos_get_free_space(0, space);
    state.counters["free_bytes"] = dkv::disk_free_bytes(space);
}
BENCHMARK(BM_FullFloppyWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A reader opens every archive of a folder in turn: opening by DOS name must not list the folder
// again for each file.
void BM_OpenEveryFileOfALargeFolder(benchmark::State& state) {
    Trees& t = trees();
    fs::path big = t.root / "big";
    if (!fs::exists(big)) {
        fs::create_directories(big);
        for (int f = 0; f < 10000; ++f)
            std::ofstream(big / ("archive number " + std::to_string(f) + ".zip")) << f;
        // Let the folder settle so that its names may be remembered, as for any folder not being written.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
    dkv::drives_configure("E=" + big.string(), t.root.string());
    std::vector<std::string> names;
    dkv::FindBuffer b;
    for (int rc = dkv::dos_find_first("E:\\*.*", 0, b); rc == 0; rc = dkv::dos_find_next(b))
        names.push_back("E:\\" + b.name);
    size_t opened = 0;
    for (auto _ : state) {
        opened = 0;
        for (const std::string& n : names) {
            uint16_t h = 0;
            if (dkv::dos_open(n, dkv::DOS_OPEN_READ, h) == 0) {
                ++opened;
                dkv::dos_close(h);
            }
        }
    }
    if (opened != 10000) state.SkipWithError("files not opened");
    state.counters["files"] = static_cast<double>(opened);
}
BENCHMARK(BM_OpenEveryFileOfALargeFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
