/*
 * Repeatedly asks which disk to take out of the catalogue and removes it by name. The name comes
 * either from the label in the first indexing drive or from the keyboard; both are blank-padded
 * and meet in remove_named. A successful removal also empties the shared file subset, while a name
 * that cannot be removed is reported and the prompt returns.
 */
#include "indexing/remove_disks.h"

#include <optional>
#include <string>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/drive_check.h"
#include "indexing/scanner.h"
#include "tui/console.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

namespace {

constexpr int kCtrlE = 5;

void not_found(const std::string& name) {
    scr_puts("Volume " + name + "not found in database\n", 1);
}

void remove_named(const std::string& name) {
    if (remove_disk(name, "deleted", 0) != 0) {
        not_found(name);
        return;
    }
    // The subset's indices name records that moved or went.
    file_subset.previous_valid = false;
    file_subset.count = 0;
}

// The label of the disk in the first indexing drive, removed when catalogued.
void remove_by_label() {
    const DriveSetting& drive = settings.index_drive1;
    if (check_drive(drive.root) != 0) return;
    std::optional<DirResult> found;
    {
        // The guard covers just the drive read. The scan_index mode makes FILEDIRX hand the label
        // back; scan_display would print it and return nothing.
        CritTrapGuard trap;
        found = FILEDIRX(drive.pattern, search_label, scan_index);
    }
    const int error = crit_code();
    if (error != 0 || !found || found->label.empty()) {
        scr_puts("No volume name found\n", 1);
        return;
    }
    std::string label = found->label;
    pad_disk_name(label);
    remove_named(label);
}

}  // namespace

void remove_disks() {
    if (require_disks() != 0) return;
    for (;;) {
        put_prompt(std::string("\nHit \fspace\t to read volume name from disk drive ") +
                   settings.index_drive1.letter() +
                   ", \fE\t to enter by\nhand (\f^E\t mixed case), or \fENTER\t to return to main "
                   "menu: ");
        const int key = get_answer_key(0xFF);
        if (key == ' ') {
            remove_by_label();
        } else if (key == 'E' || key == kCtrlE) {
            put_prompt("Enter name of volume to remove: ");
            // The second argument is true for E and false for Ctrl-E, the mixed-case choice.
            std::optional<std::string> name = getname(int(kDiskNameLength), key == 'E', "");
            if (!name) return;
            pad_disk_name(*name);
            remove_named(*name);
        } else {
            return;
        }
    }
}

}  // namespace dkv
