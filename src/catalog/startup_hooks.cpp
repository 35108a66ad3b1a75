// Wires the catalogue's calls that reach beyond the console: the file-name prompts, the
// configuration file, the size-limits menu and the way the program ends (the drive check comes
// from the indexing layer's hooks).
// Messages, questions and plain output keep the catalogue's own console defaults.
#include <string>

#include "catalog/catalogue_ui.h"
#include "catalog/startup.h"
#include "config/config_file.h"
#include "tui/file_names.h"
#include "tui/line_editor.h"
#include "tui/menu.h"
#include "tui/menu_tables.h"

namespace dkv {

void install_startup_hooks() {
    CatalogueHooks& h = catalogue_hooks;
    h.ask_catalogue_name = [](std::string& name, bool output) {
        ask_file_name(output ? 1 : 0, FileKind::database, name);
        return !edit_state.edit_aborted;
    };
    h.ask_config_name = [] { return ask_config_name(); };
    h.config_file_name = [] { return config_state.file_name; };
    h.read_config = [] { return read_config(); };
    h.quit = [](int status) { end_program(status); };
    h.size_limits_menu = [] { menu_do(size_limits_menu, 0); };
}

}  // namespace dkv
