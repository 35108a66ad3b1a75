/*
 * Hands check_drive to the line editor through edit_state's drive_check callback.
 */
#include "indexing/hooks.h"

#include "indexing/drive_check.h"
#include "tui/line_editor.h"

namespace dkv {

void install_indexing_hooks() {
    edit_state.drive_check = [](const std::string& path) { return check_drive(path); };
}

}  // namespace dkv
