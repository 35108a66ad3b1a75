/*
 * Asks for a volume name and puts it on a disk through DOS, renaming the label that is there or
 * creating one. The label command shows the present state first, then goes through the same
 * routine as other callers, which checks the drive and searches for the label again.
 */
#include "indexing/volume_label.h"

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/drive_check.h"
#include "indexing/scanner.h"
#include "platform/dos.h"
#include "tui/console.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

std::optional<std::string> write_volume_label(const std::string& root_path) {
    put_prompt("\nEnter desired volume name: ");
    std::optional<std::string> typed = getname(11, 1, "");
    if (!typed || typed->empty()) return std::nullopt;
    std::string name = *typed;
    pad_disk_name(name);
    // Checked once the name is typed, so the check and the search below see the disk that is in
    // the drive at that moment, not an earlier one.
    if (check_drive(root_path) != 0) return std::nullopt;
    const auto present = FILEDIRX(root_path, search_label, scan_index);
    const uint8_t drive = dos_drive_number(root_path[0]);
    if (present) {
        if (dos_label_rename(drive, present->label, name) == 0) {
            scr_puts("Volume label changed to " + name + "\n", 1);
            return name;
        }
        show_message("Unable to change volume name", 0);
        return std::nullopt;
    }
    if (dos_label_create(drive, name) == 0) {
        scr_puts("New volume label " + name + " written\n", 1);
        return name;
    }
    show_message("Unable to write volume name", 0);
    return std::nullopt;
}

void label_disk() {
    const std::string& root = settings.label_drive.root;
    if (check_drive(root) != 0) return;
    const auto present = FILEDIRX(root, search_label, scan_index);
    if (present) {
        scr_puts("\nVolume name: " + present->label, 1);
    } else {
        scr_puts("\nDisk is not labeled", 1);
    }
    write_volume_label(root);
}

}  // namespace dkv
