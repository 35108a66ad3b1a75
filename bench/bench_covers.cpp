// Disk covers for all 300 disks of the largest standard catalogue (16383 records) to a disk file:
// the whole dskvault process, headless (start, load, the plain printer definition, "Disk Covers"
// in three columns of file names, quick quit), next to `pr -3 -t` setting the same file names in
// three columns, in the same run.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "tui/screen.h"

extern "C" char** environ;

namespace {

namespace fs = std::filesystem;
using namespace dkv;

constexpr unsigned kFiles = 16383, kSubdirs = 2000, kDisks = 300;

struct Workspace {
    fs::path path;
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "dkvcovers-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

void fill_largest() {
    reset_catalogue();
    settings.max_files = 16384;
    settings.max_subdirs = kSubdirs + 1;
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
    for (unsigned j = 1; j < kSubdirs; ++j) {
        catalogue.subdirs[j].disk = uint16_t((j - 1) * kDisks / (kSubdirs - 1));
        catalogue.subdirs[j].name = "\\PROJECTS\\SUBDIR" + std::to_string(j);
    }
    catalogue.subdir_count = kSubdirs;
    // Each disk's files go in the first of that disk's subdirectories (or the root).
    std::vector<uint16_t> first_subdir(kDisks, 0);
    for (unsigned j = kSubdirs - 1; j >= 1; --j)
        first_subdir[catalogue.subdirs[j].disk] = uint16_t(j);
    for (unsigned k = 0; k < kFiles; ++k) {
        FileRecord& f = catalogue.files[k];
        f = FileRecord{};
        const unsigned disk = k * kDisks / kFiles;
        std::snprintf(f.name, sizeof f.name, "F%07u", k);
        std::memcpy(f.extension, "TXT", 4);
        f.date = uint16_t(0x1A21 + k % 28);
        f.time = uint16_t(0x6000 + k % 2048);
        f.size = 1000 + k;
        f.disk = uint16_t(disk);
        f.subdir = k % 3 == 0 ? 0 : first_subdir[disk];
        if (k % 2 == 0) f.comment = "A comment of some sixty characters describing this file well";
        if (k % 3 == 0) f.category = "Utilities";
    }
    catalogue.file_count = kFiles;
}

bool write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

std::string catalogue_bytes() {
    std::string out;
    LineWriter w([&out](const char* p, std::size_t n) {
        out.append(p, n);
        return true;
    });
    write_catalogue(w);
    w.flush();
    return out;
}

int spawn_and_wait(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The size limits of the largest catalogue, and only the file names listed (as pr sets them).
std::string names_only_config() {
    Settings s;
    s.max_files = 16384;
    s.max_subdirs = kSubdirs + 1;
    s.max_disks = kDisks;
    s.field_size = s.field_date = s.field_time = s.field_seconds = s.field_volume = 0;
    s.field_subdir = s.field_archive = s.field_comment = s.field_category = 0;
    ConfigExtras extras;
    const ColourSet colours = default_colours();
    for (int i = 0; i < 5; ++i) {
        extras.colours[i] = colours.kind[i];
        extras.colours[5 + i] = colours.foreground[i];
        extras.colours[10 + i] = colours.background[i];
    }
    extras.display_type = display_vga;
    extras.video_segment = video_segment_of(display_vga);
    return encode_config(s, extras);
}

struct Prepared {
    Workspace space;
    fs::path keys;
    Prepared() {
        fill_largest();
        write_bytes(space.path / "DSKVAULT.DIR", catalogue_bytes());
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

Prepared& prepared() {
    static Prepared p;
    return p;
}

void BM_CoversOfAllDisksToDiskFile(benchmark::State& state) {
    Prepared& p = prepared();
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "dskvault";
    const fs::path previous = fs::current_path();
    fs::current_path(p.space.path);
    setenv("DKVKEYS", p.keys.c_str(), 1);
    setenv("DKVCLOCK", "2026-12-22 12:00:00", 1);
    unsetenv("DKVPRINT");
    for (auto _ : state) {
        fs::remove(p.space.path / "COVERS.TXT");
        if (spawn_and_wait({program.string()}) != 0) {
            state.SkipWithError("dskvault did not end cleanly");
            break;
        }
    }
    unsetenv("DKVKEYS");
    unsetenv("DKVCLOCK");
    fs::current_path(previous);
    std::ifstream in(p.space.path / "COVERS.TXT", std::ios::binary);
    const std::string covers((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    size_t names = 0, pages = 0;
    for (size_t at = covers.find(" F"); at != std::string::npos; at = covers.find(" F", at + 1))
        ++names;
    for (char c : covers) pages += c == '\f';
    if (names != kFiles || pages != kDisks) state.SkipWithError("the covers are not all there");
    state.counters["bytes"] = double(covers.size());
}
BENCHMARK(BM_CoversOfAllDisksToDiskFile)->Unit(benchmark::kMillisecond)->UseRealTime();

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

}  // namespace

BENCHMARK_MAIN();
