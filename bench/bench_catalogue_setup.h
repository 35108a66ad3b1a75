// What the catalogue benchmarks share: an empty catalogue of a given size to fill, and the bytes
// the program's own writer makes of the catalogue in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_stream.h"
#include "config/settings.h"

namespace dkv::bench {

// The catalogue emptied and allocated for the given maxima, the root subdirectory in place.
inline void fresh_catalogue(std::uint16_t max_files, std::uint16_t max_subdirs,
                            std::uint16_t max_disks) {
    reset_catalogue();
    settings.max_files = max_files;
    settings.max_subdirs = max_subdirs;
    settings.max_disks = max_disks;
    allocate_catalogue();
    init_root_subdir();
}

// The catalogue file the program would save of what is in memory.
inline std::string written_catalogue() {
    std::string out;
    LineWriter w([&out](const char* p, std::size_t n) {
        out.append(p, n);
        return true;
    });
    write_catalogue(w);
    w.flush();
    return out;
}

// The largest standard catalogue: 16383 files over 300 disks and 2000 subdirectories, a comment
// on every second file and a category on every third. The listing and cover benchmarks use it.
inline constexpr unsigned kStandardFiles = 16383, kStandardSubdirs = 2000, kStandardDisks = 300;

inline void fill_largest_standard() {
    constexpr unsigned kFiles = kStandardFiles, kSubdirs = kStandardSubdirs,
                       kDisks = kStandardDisks;
    fresh_catalogue(16384, kSubdirs + 1, kDisks);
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

}  // namespace dkv::bench
