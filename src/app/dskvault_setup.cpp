#include "app/dskvault_setup.h"

#include <string>

#include "app/commands.h"
#include "catalog/catalogue_ui.h"
#include "catalog/startup.h"
#include "comments/comment_editor.h"
#include "config/config_file.h"
#include "indexing/drive_check.h"
#include "indexing/indexing_hooks.h"
#include "output/volume_listing.h"
#include "select/selwin.h"
#include "tui/line_editor.h"
#include "tui/macros.h"
#include "tui/menu.h"

namespace dkv {

void setup_dskvault() {
    // The menu engine runs its items' commands through the command table, and the main menu does
    // start-up's housekeeping before every key.
    menu_state.dispatch = dispatch_command;
    menu_state.after_command = after_command;
    // The file-name prompts and confirm_overwrite check the drive as indexing does, with its
    // retry question.
    edit_state.drive_check = [](const std::string& path) { return check_drive(path); };
    // After a merge the loader lists the disks whose names now occur twice.
    catalogue_hooks.check_duplicate_volumes = [] { vollist(uint16_t(VolumeListMode::duplicates)); };
    // Tab at a file-name prompt opens the file selection window.
    install_file_selection_window();
    // The macro screen offers to save the configuration it changed.
    set_macro_save_hook([] {
        save_config();
        return 0;
    });
    // Indexing with "Auto-Comment" on opens the comment editor over the new records.
    indexing_hooks.auto_comment = auto_comment_records;
}

}  // namespace dkv
