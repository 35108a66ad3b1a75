#include "platform/terminal_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/drive_table.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/presenter.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace dkv {

namespace {

// The status console_session_exit ends with; -1 while an exit is an ordinary one.
int quick_exit_status = -1;

// Registered before anything else the run registers, so it runs after every other exit handler
// of the run and before the destructors of the objects made before main.
void end_without_destructors() {
    if (quick_exit_status < 0) return;
    drive_table.files.clear();
    std::fflush(nullptr);
    std::_Exit(quick_exit_status);
}

}  // namespace

int console_session_start(void (*break_handler)()) {
    static const bool registered = std::atexit(end_without_destructors) == 0;
    (void)registered;
    int scripted = headless_start();
    if (scripted < 0) return 1;
    install_signal_handlers(break_handler, scripted == 0);
    if (scripted > 0) return 0;
    if (!terminal_addresses_cursor(std::getenv("TERM"))) {
        std::fprintf(stderr,
                     "%s: this terminal (TERM=dumb) cannot place the cursor; run it in a terminal "
                     "that understands cursor addressing (e.g. xterm, a Linux console, tmux), or, "
                     "for scripts, name a key script in DKVKEYS (see docs/headless.md)\n",
                     program_invocation_short_name);
        return 1;
    }
    if (!terminal_open()) {
        std::fprintf(stderr,
                     "%s: needs a terminal; to run it without one, name a key script in DKVKEYS "
                     "(see docs/headless.md)\n",
                     program_invocation_short_name);
        return 1;
    }
    key_input.source = KeySource::terminal;
    key_input.before_wait = present;
    return 0;
}

void console_session_end() {
    present();
    terminal_restore();
}

void console_session_exit(int status) {
#if !defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer the leak check runs last, after the destructors: kept there.
    quick_exit_status = status & 0xFF;
#endif
    std::exit(status);
}

}  // namespace dkv
