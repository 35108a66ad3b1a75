// dskvault: for now shows its banner and waits for a key.
#include "platform/terminal_session.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

// The "ABout Dskvault" text, also shown at start-up.
void show_banner()
{
    scr_puts("\nDSKVAULT disk indexing program version ", 1);
    scr_puts("5.23", 1);
    scr_puts(" - ", 1);
    scr_puts("July 15, 1992", 1);
    con_newline(1);
    scr_puts("Standard version for most MS/PC-DOS machines", 1);
    con_newline(1);
}

}  // namespace dkv

namespace {

// Ctrl-Break: only sets the flag that long operations look at.
void on_ctrl_break() { dkv::abort_requested = 1; }

}  // namespace

int main()
{
    if (dkv::console_session_start(on_ctrl_break) != 0)
        return 1;
    int16_t type = dkv::display_detect;
    dkv::set_display(&type);
    dkv::scr_clear(1);
    dkv::show_banner();
    dkv::get_key();
    dkv::restore_display();
    dkv::console_session_end();
    return 0;
}
