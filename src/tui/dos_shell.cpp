#include "tui/dos_shell.h"

#include <string>

#include "config/settings.h"
#include "platform/command_processor.h"
#include "tui/console.h"
#include "tui/screen.h"

namespace dkv {

namespace {

// The prompt is changed at most once a run: the next shell inherits the changed one.
bool prompt_changed = false;

// DOS shells read PROMPT ($_ is a line break there); POSIX shells read PS1.
void change_prompt() {
    std::string old;
    std::string prompt = "type EXIT to return to Dskvault$_";
    prompt += get_environment("PROMPT", old) ? old : "$n$g";
    set_environment("PROMPT", prompt);
    std::string ps1 = "type exit to return to Dskvault\n";
    ps1 += get_environment("PS1", old) && !old.empty() ? old : "$ ";
    set_environment("PS1", ps1);
    prompt_changed = true;
}

}  // namespace

void reset_dos_shell() { prompt_changed = false; }

int dos_shell() {
    const std::string program = command_processor_name();
    restore_display();
    if (settings.change_prompt && !prompt_changed) change_prompt();
    std::string error;
    const bool ran = run_command_processor(
        program, "\nLoading secondary command processor, type EXIT to return to DSKVAULT\n", error);
    int16_t type = screen.display_type;
    set_display(&type);
    if (!ran) {
        show_message("Error executing program or unable to load ",
                     msg_bottom | msg_quiet | msg_no_wait);
        show_message(program, msg_here | msg_quiet);
    }
    set_console_mode(1);
    return 0;
}

}  // namespace dkv
