// Saving and loading a catalogue at the largest size the limits allow: 16383 file records
// (comments and categories on a tenth of them), 2000 subdirectories, 300 disks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config_bytes.h"
#include "bench_catalogue_setup.h"
#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_ui.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "platform/drive.h"
#include "tui/console_testing.h"
#include "tui/screen.h"

namespace {

using namespace dkv;

constexpr unsigned kFiles = 16383, kSubdirs = 2000, kDisks = 300;

// The console of console_testing.h: messages and output go to the emulated screen.
void quiet_console() {
    reset_catalogue_hooks();
    reset_console_for_test();
}

// The save command's file-name prompt takes the offered name.
void save_with_offered_name() {
    queue_keys("<Enter>");
    save_catalogue();
}

void fill_largest() {
    bench::fresh_catalogue(16384, kSubdirs + 1, kDisks);
    for (unsigned d = 0; d < kDisks; ++d) {
        DiskRecord& disk = catalogue.disks[d];
        std::snprintf(disk.name, sizeof disk.name, "DISK%-7u", d);
        disk.bytes_total = 1457664;
        disk.bytes_free = 1000 * d;
        disk.files = 54;
        disk.subdirs = 6;
        disk.indexed = 0x1A21;
        disk.bootable = 'N';
    }
    catalogue.disk_count = kDisks;
    for (unsigned j = 1; j < kSubdirs; ++j) {
        SubdirRecord& sub = catalogue.subdirs[j];
        sub.disk = static_cast<std::uint16_t>((j - 1) * kDisks / (kSubdirs - 1));
        sub.name = "\\PROJECTS\\SUBDIR" + std::to_string(j);
    }
    catalogue.subdir_count = kSubdirs;
    for (unsigned k = 0; k < kFiles; ++k) {
        FileRecord& f = catalogue.files[k];
        f = FileRecord{};
        unsigned disk = k * kDisks / kFiles;
        std::snprintf(f.name, sizeof f.name, "F%07u", k);
        std::memcpy(f.extension, "TXT", 4);
        f.date = 0x1A21;
        f.time = 0x6000;
        f.size = 1000 + k;
        f.disk = static_cast<std::uint16_t>(disk);
        f.subdir = 0;
        if (k % 10 == 0) {
            f.comment = "A comment of some sixty characters describing this file well";
            f.category = "Utilities";
        }
    }
    catalogue.file_count = kFiles;
}

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The process before any catalogue exists, to tell the catalogue's share of the peak.
const long start_rss_kb = peak_rss_kb();

// Heap bytes held by the loaded catalogue: the tables and every string beyond its record.
std::size_t catalogue_bytes() {
    std::size_t bytes = catalogue.files.capacity() * sizeof(FileRecord) +
                        catalogue.subdirs.capacity() * sizeof(SubdirRecord) +
                        catalogue.disks.capacity() * sizeof(DiskRecord) +
                        file_subset.entries.capacity() * sizeof(std::uint32_t) +
                        file_subset.page_start.capacity();
    bytes += catalogue.texts.bytes();  // the loaded texts lent from its blocks count there
    auto heap = [](const RecordText& s) {
        return !s.lent() && s.capacity() > 15 ? s.capacity() + 1 : 0;
    };
    for (unsigned k = 0; k < catalogue.file_count; ++k) {
        bytes += heap(catalogue.files[k].comment) + heap(catalogue.files[k].category);
    }
    for (unsigned j = 0; j < catalogue.subdir_count; ++j) bytes += heap(catalogue.subdirs[j].name);
    return bytes;
}

void BM_WriteCatalogue(benchmark::State& state) {
    quiet_console();
    fill_largest();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string out;
        out.reserve(1 << 20);
        LineWriter w([&out](const char* p, std::size_t n) {
            out.append(p, n);
            return true;
        });
        write_catalogue(w);
        w.flush();
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteCatalogue)->Unit(benchmark::kMillisecond);

void BM_ReadCatalogue(benchmark::State& state) {
    quiet_console();
    fill_largest();
    const std::string bytes = bench::written_catalogue();
    for (auto _ : state) {
        std::size_t pos = 0;
        LineReader in([&](char* out, std::size_t n) -> long {
            std::size_t take = std::min(n, bytes.size() - pos);
            std::memcpy(out, bytes.data() + pos, take);
            pos += take;
            return static_cast<long>(take);
        });
        LoadResult r = load_catalogue(in, "C:\\BENCH.DIR");
        if (r.status != LoadResult::loaded || catalogue.file_count != kFiles) {
            state.SkipWithError("load failed");
        }
    }
    state.counters["catalogue_bytes"] = static_cast<double>(catalogue_bytes());
}
BENCHMARK(BM_ReadCatalogue)->Unit(benchmark::kMillisecond);

// The whole commands through the DOS file services on a host folder.
struct Folder {
    std::filesystem::path path;
    Folder() {
        path = std::filesystem::temp_directory_path() / ("dkv_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        drives_reset();
        drive_mount(2, path.string());
    }
    ~Folder() {
        drives_reset();
        std::filesystem::remove_all(path);
    }
};

void BM_SaveCatalogue(benchmark::State& state) {
    quiet_console();
    Folder folder;
    fill_largest();
    catalogue.file_name = "C:\\BENCH.DIR";
    for (auto _ : state) save_with_offered_name();
}
BENCHMARK(BM_SaveCatalogue)->Unit(benchmark::kMillisecond);

void BM_GetCatalogue(benchmark::State& state) {
    quiet_console();
    Folder folder;
    fill_largest();
    catalogue.file_name = "C:\\BENCH.DIR";
    save_with_offered_name();
    for (auto _ : state) {
        catalogue.name_given = true;
        queue_keys("N");  // not merged with the catalogue in memory: it is replaced
        getdkv(0);
        if (catalogue.file_count != kFiles) state.SkipWithError("load failed");
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peak_rss_kb());
    state.counters["start_rss_kb"] = static_cast<double>(start_rss_kb);
    state.counters["catalogue_bytes"] = static_cast<double>(catalogue_bytes());
}
BENCHMARK(BM_GetCatalogue)->Unit(benchmark::kMillisecond);

// The largest catalogue the limits allow: 16384 files, each with a comment of 1023 characters
// and a category of 254, 16383 subdirectories of 254-character names, 1000 disks (a file of
// some 26 MB). Loading it and saving it are timed against reading the file as cat(1) does and
// copying it as cp(1) does, pair by pair in the same run; the ratio is the counter.
constexpr unsigned kUpperFiles = 16384, kUpperSubdirs = 16383, kUpperDisks = 1000;

void fill_upper_limit() {
    reset_catalogue();
    settings.max_files = kUpperFiles;
    settings.max_subdirs = kUpperSubdirs;
    settings.max_disks = kUpperDisks;
    settings.comment_length = max_comment_length;
    allocate_catalogue();
    init_root_subdir();
    for (unsigned d = 0; d < kUpperDisks; ++d) {
        DiskRecord& disk = catalogue.disks[d];
        std::snprintf(disk.name, sizeof disk.name, "DISK%-7u", d);
        disk.bytes_total = 1457664;
        disk.indexed = 0x1A21;
        disk.bootable = 'N';
    }
    catalogue.disk_count = kUpperDisks;
    for (unsigned j = 1; j < kUpperSubdirs; ++j) {
        SubdirRecord& sub = catalogue.subdirs[j];
        sub.disk = static_cast<std::uint16_t>((j - 1) * kUpperDisks / (kUpperSubdirs - 1));
        std::string name = "\\" + std::to_string(j);
        name.resize(254, 'S');
        sub.name = name;
    }
    catalogue.subdir_count = kUpperSubdirs;
    for (unsigned k = 0; k < kUpperFiles; ++k) {
        FileRecord& f = catalogue.files[k];
        f = FileRecord{};
        std::snprintf(f.name, sizeof f.name, "F%07u", k);
        std::memcpy(f.extension, "TXT", 4);
        f.date = 0x1A21;
        f.size = k;
        f.disk = static_cast<std::uint16_t>(k * kUpperDisks / kUpperFiles);
        f.comment = std::string(1023, static_cast<char>('a' + k % 26));
        f.category = std::string(254, static_cast<char>('A' + k % 26));
    }
    catalogue.file_count = kUpperFiles;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What cat(1) does with the file: read in blocks of 128 KiB and write them out.
void read_as_cat(const std::string& path) {
    static std::vector<char> block(128 * 1024);
    int in = open(path.c_str(), O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    for (ssize_t n; (n = read(in, block.data(), block.size())) > 0;) {
        if (write(out, block.data(), static_cast<std::size_t>(n)) != n) break;
    }
    close(out);
    close(in);
}

// What cp(1) does: the same blocks into a new file.
void copy_as_cp(const std::string& from, const std::string& to) {
    static std::vector<char> block(128 * 1024);
    int in = open(from.c_str(), O_RDONLY);
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (ssize_t n; (n = read(in, block.data(), block.size())) > 0;) {
        if (write(out, block.data(), static_cast<std::size_t>(n)) != n) break;
    }
    close(out);
    close(in);
}

// Load (and, with save set, save) of the upper-limit catalogue, each iteration paired with its
// peer; the time shown is ours, the counter x_peer our time over the peer's.
void upper_limit_against_peer(benchmark::State& state, bool save) {
    quiet_console();
    Folder folder;
    fill_upper_limit();
    settings.create_bak = 1;
    catalogue.file_name = "C:\\UPPER.DIR";
    save_with_offered_name();
    const std::string path = (folder.path / "UPPER.DIR").string();
    const std::string copy = (folder.path / "COPY.DIR").string();
    double ours = 0, peer = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        catalogue.name_given = true;
        queue_keys("N");
        getdkv(0);
        if (save) save_with_offered_name();
        const double took = seconds_since(start);
        state.SetIterationTime(took);
        ours += took;
        start = std::chrono::steady_clock::now();
        if (save) {
            copy_as_cp(path, copy);
        } else {
            read_as_cat(path);
        }
        peer += seconds_since(start);
        if (catalogue.file_count != kUpperFiles) state.SkipWithError("load failed");
    }
    state.counters["x_peer"] = peer > 0 ? ours / peer : 0;
    state.counters["peer_ms"] = 1000 * peer / static_cast<double>(state.iterations());
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["peak_rss_kb"] = static_cast<double>(peak_rss_kb());
}

void BM_GetUpperLimitVsCat(benchmark::State& state) { upper_limit_against_peer(state, false); }
BENCHMARK(BM_GetUpperLimitVsCat)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GetAndSaveUpperLimitVsCp(benchmark::State& state) { upper_limit_against_peer(state, true); }
BENCHMARK(BM_GetAndSaveUpperLimitVsCp)->Unit(benchmark::kMillisecond)->UseManualTime();

// The catalogue in memory as DSKVAULT.DIR in folder, with a DSKVAULT.CNF of its limits, for
// timing whole dskvault processes on it.
int write_catalogue_files(const std::string& folder) {
    std::ofstream(folder + "/DSKVAULT.DIR", std::ios::binary) << bench::written_catalogue();
    std::ofstream(folder + "/DSKVAULT.CNF", std::ios::binary)
        << test::config_with_settings(settings);
    return 0;
}

// DKV_UPPER_DIR=FOLDER writes the upper-limit catalogue there, DKV_STANDARD_DIR=FOLDER the
// largest standard one of the benchmarks above, and runs nothing else.
int write_upper_limit_files(const std::string& folder) {
    quiet_console();
    fill_upper_limit();
    return write_catalogue_files(folder);
}

int write_standard_files(const std::string& folder) {
    quiet_console();
    fill_largest();
    return write_catalogue_files(folder);
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* folder = std::getenv("DKV_UPPER_DIR")) return write_upper_limit_files(folder);
    if (const char* folder = std::getenv("DKV_STANDARD_DIR")) return write_standard_files(folder);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
