// Renaming, clearing and purging: the maintenance commands that need no drive.
#include "catalog/disk_maintenance.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/index_sort.h"
#include "tui/console.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

namespace {

// A disk name typed at the cursor, blank-padded; none when empty or abandoned.
std::optional<std::string> ask_disk_name(int upper_case) {
    std::optional<std::string> name = getname(int(kDiskNameLength), upper_case, "");
    if (name) pad_disk_name(*name);
    return name;
}

int compare_names(const DiskRecord& a, const DiskRecord& b) {
    return std::memcmp(a.name, b.name, kDiskNameLength);
}

// The purge order: by name; of one name the disk indexed last, then the one with more files, then
// the one earlier in the catalogue first. The first of each name is kept.
int purge_order(std::uint32_t x, std::uint32_t y) {
    const DiskRecord& a = catalogue.disks[x];
    const DiskRecord& b = catalogue.disks[y];
    if (int c = compare_names(a, b)) return c;
    if (a.indexed != b.indexed) return a.indexed > b.indexed ? -1 : 1;
    if (a.files != b.files) return a.files > b.files ? -1 : 1;
    return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace

void rename_disk(int upper_case) {
    if (require_disks() != 0) return;
    put_prompt("\nEnter old disk name: \n");
    const std::optional<std::string> old_name = ask_disk_name(upper_case);
    if (!old_name) return;
    const int disk = find_disk(*old_name, 0);
    if (disk == kNotFound) {
        show_message("Not found in database", msg_no_wait);
        return;
    }
    put_prompt("Enter new disk name: ");
    const std::optional<std::string> new_name = ask_disk_name(upper_case);
    if (!new_name) return;
    if (find_disk(*new_name, 0) != kNotFound) {
        show_message("That name already exists in the database", msg_no_wait);
        return;
    }
    std::memcpy(catalogue.disks[disk].name, new_name->c_str(), kDiskNameLength);
    catalogue.disks[disk].name[kDiskNameLength] = '\0';
    scr_puts("Name changed to " + *new_name + " in database.\n", 1);
    catalogue.unsaved_changes = true;
    file_subset.previous_valid = false;
}

void clear_catalogue() {
    if (require_disks() != 0) return;
    const bool unsaved = catalogue.unsaved_changes;
    if (unsaved) show_message("Warning: in-memory data has not been saved to disk\n", msg_no_wait);
    put_prompt("\nClear database in memory? ");
    if (ask_yes_no(unsaved ? 0 : 1) != 1) return;
    free_catalogue();
    init_root_subdir();
    // The subset's indices name records that are gone.
    file_subset.previous_valid = false;
    file_subset.count = 0;
}

void purge_dups() {
    if (require_disks() != 0) return;
    std::vector<std::uint32_t> order;
    try {
        order.resize(catalogue.disk_count);
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in routine purge_dups", 0);
        return;
    }
    scr_puts("\nSorting volume names\n", 1);
    for (std::uint32_t d = 0; d < order.size(); ++d) order[d] = d;
    qsort(std::span<std::uint32_t>(order), purge_order);

    int removed = 0;
    std::size_t run = 0;
    std::string run_name(catalogue.disks[order[0]].name, kDiskNameLength);
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::string name(catalogue.disks[order[k]].name, kDiskNameLength);
        if (name != run_name) {
            run = k;
            run_name = name;
            continue;
        }
        const std::uint32_t gone = order[k];
        if (remove_disk(name, "- duplicate deleted\n", int(gone)) != 0) {
            show_message("Error: unable to remove duplicates", 0);
            break;
        }
        // The disks after the removed one moved down a place.
        for (std::size_t m = run; m < order.size(); ++m)
            if (order[m] > gone) --order[m];
        ++removed;
    }
    if (removed > 0) {
        file_subset.previous_valid = false;
        file_subset.count = 0;
    }
    con_begin_line();
    scr_puts(std::to_string(removed) + " duplicates removed", 1);
}

}  // namespace dkv
