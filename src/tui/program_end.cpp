#include "tui/program_end.h"

#include <cstdlib>

#include "tui/screen.h"

namespace dkv {

ProgramEndState program_end;

void reset_program_end() { program_end = ProgramEndState{}; }

void end_program(int status) {
    if (program_end.instead) {
        program_end.instead(status);
        return;
    }
    restore_display();
    // exit, not _Exit: the terminal's restore and the headless run's last dump are registered
    // with atexit.
    std::exit(status);
}

}  // namespace dkv
