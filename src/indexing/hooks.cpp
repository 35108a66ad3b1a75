#include "indexing/hooks.h"

#include "catalog/catalogue_ui.h"
#include "indexing/drive_check.h"
#include "tui/line_editor.h"

namespace dkv {

void install_indexing_hooks() {
    edit_state.drive_check = [](const std::string& path) { return check_drive(path); };
    catalogue_hooks.drive_ready = [](const std::string& path) { return check_drive(path) == 0; };
}

}  // namespace dkv
