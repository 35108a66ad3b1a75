#include "tui/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "platform/terminal_session.h"
#include "tui/screen.h"

namespace dkv {

ProgramEndState program_end;

void reset_program_end() { program_end = ProgramEndState{}; }

namespace {

std::string without_outer_line_ends(const std::string& text) {
    std::size_t first = text.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of('\n');
    return text.substr(first, last - first + 1);
}

}  // namespace

void end_program(int status, const std::string& last_words) {
    if (program_end.instead) {
        program_end.instead(status);
        return;
    }
    restore_display();
    if (!last_words.empty()) scr_puts(last_words + "\n", 1);
    console_session_end();
    if (!last_words.empty()) {
        std::fprintf(status == 0 ? stdout : stderr, "%s\n",
                     without_outer_line_ends(last_words).c_str());
    }
    // exit, not _Exit: the headless run's last dump is registered with atexit.
    std::exit(status);
}

}  // namespace dkv
