/*
 * Owns the catalogue and the file selection, and supplies the basic steps for adding and finding
 * records. A record is added in two steps: the slot just past the count is filled, then a commit
 * function counts it in or refuses and sets abort_indexing. File lookup by disk relies on the file
 * table being in ascending disk order.
 */
#include "catalog/catalogue.h"

#include <cstring>

#include "catalog/catalogue_ui.h"
#include "tui/console.h"

namespace dkv {

// Never destroyed: freeing every record and string of a large catalogue at exit costs a few
// milliseconds per run, and the process's memory goes back whole anyway.
Catalogue& catalogue = *new Catalogue;
FileSubset file_subset;

// The reference cannot be rebound, so this assigns into the same object and other holders of the
// reference stay valid.
void reset_catalogue() {
    catalogue = Catalogue{};
    file_subset = FileSubset{};
}

namespace {

// Counts in one record; the count may never reach the allocated maximum, so the last slot
// stays free for the record being built.
int commit(std::uint16_t& count, std::uint16_t maximum, std::uint16_t lent,
           const char* limit_message) {
    // With a maximum of 100 and nothing lent, the 99th record is accepted; the next raises the
    // count to 100, is refused, and the count returns to 99.
    ++count;
    if (count < maximum + lent) return 0;
    show_message(format_text(limit_message, static_cast<int>(maximum)), 0);
    --count;
    catalogue.abort_indexing = true;
    return 1;
}

}  // namespace

int commit_file() {
    return commit(catalogue.file_count, catalogue.max_files, catalogue.lent_files,
                  "Reached limit of %d files");
}

int commit_subdir() {
    return commit(catalogue.subdir_count, catalogue.max_subdirs, catalogue.lent_subdirs,
                  "Reached limit of %d subdirectories");
}

// Unlike commit, this lets the disk table fill completely.
int check_disk_room() {
    if (catalogue.disk_count < catalogue.max_disks) return 0;
    show_message(format_text("Reached limit of %d disks", static_cast<int>(catalogue.max_disks)),
                 0);
    catalogue.abort_indexing = true;
    return 1;
}

void make_id_entry(IdKind kind, std::uint16_t subdir, std::uint16_t label_date,
                   std::uint16_t label_time) {
    if (catalogue.file_count >= catalogue.files.size()) return;
    FileRecord& id = catalogue.files[catalogue.file_count];
    // Clears whatever an earlier record left in the slot; the empty name is part of what marks an
    // .ID entry.
    id = FileRecord{};
    std::memcpy(id.extension, "ID", 3);
    id.disk = catalogue.disk_count & kDiskMask;
    id.subdir = subdir;
    if (kind == IdKind::root) {
        id.date = label_date;
        id.time = label_time;
    }
}

// Names compare in full, so a short name must go through pad_disk_name first.
int find_disk(const std::string& name, int start) {
    if (start < 0) start = 0;
    for (int i = start; i < catalogue.disk_count; ++i) {
        if (name == catalogue.disks[i].name) return i;
    }
    return kNotFound;
}

// For disks 0,0,1,1,1 and disk 1, the range narrows from 0-4 to 0-2 to 1-2 and gives 2. The
// closing test on low matters when the match is record 0.
std::uint16_t first_file_of_disk(std::uint16_t disk) {
    if (catalogue.file_count == 0) return 0;
    const auto& files = catalogue.files;
    unsigned low = 0;
    unsigned high = catalogue.file_count - 1u;
    while (high - low > 1) {
        unsigned mid = (low + high) / 2;
        if (disk_of(files[mid]) < disk) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return static_cast<std::uint16_t>(disk_of(files[low]) == disk ? low : high);
}

int require_disks() {
    if (catalogue.disk_count != 0) return 0;
    show_message("No disks in database", msg_no_wait);
    return 1;
}

int require_files() {
    if (catalogue.file_count != 0) return 0;
    show_message("No files in database", msg_no_wait);
    return 1;
}

std::string& pad_disk_name(std::string& name) {
    if (name.size() < kDiskNameLength) name.resize(kDiskNameLength, ' ');
    return name;
}

}  // namespace dkv
