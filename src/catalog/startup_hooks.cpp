// Wires the catalogue's calls that reach beyond the console: the configuration file and the
// way the program ends.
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
    h.read_config = [] { return read_config(); };
    h.quit = [](int status) { end_program(status); };
}

}  // namespace dkv
