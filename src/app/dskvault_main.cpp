// dskvault: the interactive catalogue program. The console comes up first (the terminal, or a key
// script when run headless), then the start-up sequence and the main menu for ever.
#include <string>
#include <vector>

#include "app/commands.h"
#include "catalog/startup.h"
#include "config/config_file.h"
#include "indexing/hooks.h"
#include "platform/terminal_session.h"
#include "select/selwin.h"
#include "tui/macros.h"
#include "tui/menu.h"

int main(int argc, char** argv) {
    if (dkv::console_session_start(&dkv::on_ctrl_break) != 0) return 1;
    dkv::install_startup_hooks();
    dkv::install_indexing_hooks();
    dkv::install_commands();
    dkv::install_file_selection_window();
    dkv::set_macro_save_hook([] {
        dkv::save_config();
        return 0;
    });
    dkv::menu_state.after_command = &dkv::after_command;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (dkv::startup_sequence(args) != 0) return 1;
    dkv::run_main_menu();
}
