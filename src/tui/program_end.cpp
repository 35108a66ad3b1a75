#include "tui/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "platform/terminal_session.h"
#include "tui/screen.h"

namespace dkv {

ProgramEndState program_end;

void reset_program_end() { program_end = ProgramEndState{}; }

void end_program(int status, const std::string& last_words, const std::string& transcript) {
    if (program_end.instead) {
        program_end.instead(status);
        return;
    }
    restore_display();
    if (!last_words.empty()) scr_puts(last_words + "\n", 1);
    console_session_end();
    std::fputs(transcript.c_str(), stdout);
    // Through the exit handlers (the headless run's last dump is one), not the destructors.
    console_session_exit(status);
}

}  // namespace dkv
