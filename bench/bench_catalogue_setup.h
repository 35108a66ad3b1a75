// What the catalogue benchmarks share: an empty catalogue of a given size to fill, and the bytes
// the program's own writer makes of the catalogue in memory.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace dkv::bench
