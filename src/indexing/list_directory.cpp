/*
 * Lists a typed path in display mode, or the whole disk on a plain return, then waits for a key.
 */
#include <optional>
#include <string>

#include "config/settings.h"
#include "indexing/diskadd.h"
#include "indexing/drive_check.h"
#include "indexing/indexing_hooks.h"
#include "indexing/scan_state.h"
#include "indexing/scanner.h"
#include "output/channel/channel.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/prompts.h"

namespace dkv {

void list_directory() {
    put_prompt(std::string("Hit return for all files on disk ") + settings.index_drive1.letter() +
               ", or enter path and file spec\n");
    const std::optional<std::string> typed = getname(60, 1, "");
    if (typed && !typed->empty()) {
        // Lines counted by an earlier listing would bring the first pause too soon.
        scan.display_lines = 0;
        if (check_drive(*typed) == 0) FILEDIRX(*typed, search_files, scan_display);
    } else if (edit_state.edit_aborted) {
        // Aborting yields no text either; without this test it would list the whole disk.
        return;
    } else {
        diskadd(scan_display);
    }
    wait_for_menu_key();
}

}  // namespace dkv
