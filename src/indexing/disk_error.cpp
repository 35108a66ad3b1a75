/*
 * Reports read failures during indexing at two levels: an error that ends the disk, and a
 * directory skipped while the walk goes on. Skipped directories are counted in scan.dirs_left_out
 * as they are reported, and the closing message reads that counter, so it must be zeroed before
 * each walk.
 */
#include "indexing/disk_error.h"

#include <cstring>
#include <string>

#include "indexing/disk_error_text.h"
#include "indexing/indexing_hooks.h"
#include "indexing/scan_state.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

void report_disk_error(int keep, DiskRecord& disk) {
    crit_remove();
    set_colour(colour_highlight);
    // The code is read after the trap is removed, so crit_remove must leave crit_code() unchanged.
    scr_puts(std::string(disk_error_text(crit_code())) + " error reading disk.\n", 1);
    set_colour(colour_normal);
    if (keep != 0) {
        show_message("", 0);
        return;
    }
    // Nine letters, two padding spaces and the terminating zero make 12 bytes.
    std::memcpy(disk.name, "Sick Disk  ", 12);
    // Counting makes the slot permanent, so `disk` must be the entry at index disk_count.
    ++catalogue.disk_count;
    // The partly read disk is new data: quitting must warn about it like any other disk.
    catalogue.unsaved_changes = true;
    scr_puts(
        "Volume name changed to \"Sick Disk\" in database.\n"
        "Any previous indexing of this disk has been preserved.\n"
        "Suggest reviewing and then deleting database entry for",
        1);
    show_message("volume \"Sick Disk\"", 0);
}

void report_left_out(const std::string& dir, LeftOut cause) {
    ++scan.dirs_left_out;
    count_display_line();
    set_colour(colour_highlight);
    scr_puts(
        std::string(left_out_text(cause)) + " error reading directory " + dir + ", left out.\n", 1);
    set_colour(colour_normal);
}

void report_incomplete_disk() {
    if (scan.dirs_left_out == 0) return;
    const unsigned n = scan.dirs_left_out;
    set_colour(colour_highlight);
    scr_puts(std::to_string(n) + (n == 1 ? " directory" : " directories") +
                 " left out: this disk is indexed incompletely.\n",
             1);
    set_colour(colour_normal);
}

}  // namespace dkv
