// dskvault: the interactive catalogue program. The console comes up first (the terminal, or a key
// script when run headless), then the program's wiring, the start-up sequence and the main menu
// for ever. It ends through end_program: the quit command, or start-up giving up.
#include <string>
#include <vector>

#include "app/dskvault_setup.h"
#include "catalog/startup.h"
#include "platform/terminal_session.h"
#include "tui/program_end.h"

int main(int argc, char** argv) {
    if (dkv::console_session_start(&dkv::on_ctrl_break) != 0) return 1;  // nothing shown yet
    dkv::setup_dskvault();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (dkv::startup_sequence(args) == 0) dkv::run_main_menu();
    dkv::end_program(1);
}
