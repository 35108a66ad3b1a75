// Re-indexing a disk near the limits: its new index may use the room of the old one, which the
// replacement frees as soon as the new index is complete.
#include <algorithm>
#include <new>

#include "catalog/catalogue.h"

namespace dkv {

namespace {

// The tables as allocated for the limits, plus what is lent; never smaller than what they hold
// (with the slot for the record being built).
bool size_tables(std::size_t files, std::size_t subdirs) {
    try {
        catalogue.files.resize(std::max<std::size_t>(files, catalogue.file_count + 1u));
        catalogue.subdirs.resize(std::max<std::size_t>(subdirs, catalogue.subdir_count + 1u));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

bool lend_room_of_disk(std::uint16_t disk) {
    end_room_loan();
    std::uint16_t files = 0, subdirs = 0;
    for (unsigned i = 0; i < catalogue.file_count; ++i) {
        if (disk_of(catalogue.files[i]) == disk) ++files;
    }
    // Entry 0 ("Root") is shared by every disk.
    for (unsigned j = 1; j < catalogue.subdir_count; ++j) {
        if (catalogue.subdirs[j].disk == disk) ++subdirs;
    }
    if (!size_tables(catalogue.max_files + files, catalogue.max_subdirs + subdirs)) {
        size_tables(catalogue.max_files, catalogue.max_subdirs);
        return false;
    }
    catalogue.lent_files = files;
    catalogue.lent_subdirs = subdirs;
    return true;
}

void end_room_loan() {
    catalogue.lent_files = 0;
    catalogue.lent_subdirs = 0;
    if (catalogue.max_files == 0) return;  // no tables
    size_tables(catalogue.max_files, catalogue.max_subdirs);
}

bool fits_without_loan() {
    return catalogue.file_count < catalogue.max_files &&
           catalogue.subdir_count < catalogue.max_subdirs;
}

}  // namespace dkv
