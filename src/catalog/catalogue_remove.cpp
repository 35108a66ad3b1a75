// Removing a disk: the three tables are compacted in one pass each and every reference into
// them renumbered, so that the ordering invariants keep holding.
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "tui/console.h"

namespace dkv {

namespace {

void remove_disk_record(std::uint16_t b) {
    auto& disks = catalogue.disks;
    for (unsigned i = b; i + 1 < catalogue.disk_count; ++i) disks[i] = disks[i + 1];
    --catalogue.disk_count;
    disks[catalogue.disk_count] = DiskRecord{};
}

void compact_files(std::uint16_t b) {
    auto& files = catalogue.files;
    unsigned removed = 0;
    for (unsigned i = 0; i < catalogue.file_count; ++i) {
        FileRecord& moved = files[i - removed];
        if (removed != 0) moved = std::move(files[i]);
        std::uint16_t disk = disk_of(moved);
        if (disk > b) {
            moved.disk = static_cast<std::uint16_t>(moved.disk - 1);
            if (is_member(moved)) moved.subdir = static_cast<std::uint16_t>(moved.subdir - removed);
        } else if (disk == b) {
            moved.comment.clear();
            moved.comment.shrink_to_fit();
            moved.category.clear();
            moved.category.shrink_to_fit();
            ++removed;
        }
    }
    for (unsigned i = catalogue.file_count - removed; i < catalogue.file_count; ++i) {
        files[i] = FileRecord{};
    }
    catalogue.file_count = static_cast<std::uint16_t>(catalogue.file_count - removed);
}

// Compacts the subdirectory table; returns every old entry's new index, the root for an entry
// that was removed. The entries of one disk lie together, so this lowers every entry after them
// by their number; a file that names an entry of the removed disk from another disk (a damaged
// catalogue keeps such files) goes to the root instead of below it.
std::vector<std::uint16_t> compact_subdirs(std::uint16_t b) {
    auto& subdirs = catalogue.subdirs;
    std::vector<std::uint16_t> new_index(catalogue.subdir_count, 0);
    unsigned removed = 0;
    for (unsigned j = 1; j < catalogue.subdir_count; ++j) {
        SubdirRecord& moved = subdirs[j - removed];
        if (removed != 0) moved = std::move(subdirs[j]);
        if (moved.disk == b) {
            moved.name = std::string();
            ++removed;
            continue;
        }
        if (moved.disk > b) --moved.disk;
        new_index[j] = static_cast<std::uint16_t>(j - removed);
    }
    for (unsigned j = catalogue.subdir_count - removed; j < catalogue.subdir_count; ++j) {
        subdirs[j] = SubdirRecord{};
    }
    catalogue.subdir_count = static_cast<std::uint16_t>(catalogue.subdir_count - removed);
    if (removed == 0) new_index.clear();  // nothing moved
    return new_index;
}

}  // namespace

int remove_disk(const std::string& name, const std::string& message, int start) {
    int found = find_disk(name, start);
    if (found == kNotFound) return 1;
    scr_puts("Volume ", 1);
    scr_puts(catalogue.disks[found].name, 1);
    scr_puts(" ", 1);
    scr_puts(message, 1);

    auto b = static_cast<std::uint16_t>(found);
    remove_disk_record(b);
    compact_files(b);
    std::vector<std::uint16_t> new_index = compact_subdirs(b);
    if (!new_index.empty()) {
        for (unsigned i = 0; i < catalogue.file_count; ++i) {
            FileRecord& file = catalogue.files[i];
            if (!is_member(file) && file.subdir < new_index.size()) {
                file.subdir = new_index[file.subdir];
            }
        }
    }
    catalogue.unsaved_changes = true;
    return 0;
}

}  // namespace dkv
