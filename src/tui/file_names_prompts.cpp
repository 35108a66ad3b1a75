// The interactive side of file names: the name prompt and the checks made before writing a file.
#include "platform/critical_error.h"
#include "platform/dos.h"
#include "tui/console.h"
#include "tui/console_settings.h"
#include "tui/file_names.h"
#include "tui/screen.h"

namespace dkv {

void set_file_select_hook(FileSelectHook hook) { edit_state.file_select = std::move(hook); }

void set_file_popup_enabled(bool enabled) { edit_state.file_popup = enabled; }

int run_drive_check(const std::string& path) {
    return edit_state.drive_check ? edit_state.drive_check(path) : 0;
}

// Repeats call until it succeeds, fails without a critical error, or the user declines another
// try. Since call may run several times, it must be able to start its write afresh each time.
int retry_write(const std::string& path, const std::function<int()>& call) {
    // The letter serves only the message: "c:\X.DAT" gives C, while a name without a colon takes
    // the current drive, where 0 stands for A.
    const bool has_drive = path.size() > 1 && path[1] == ':';
    char letter = has_drive ? path[0] : static_cast<char>('A' + dos_get_current_drive());
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (;;) {
        int result;
        {
            // The guard's block ends before the message and prompt below, so the trap covers
            // nothing but the call itself.
            CritTrapGuard trap;
            result = call();
        }
        // An ordinary DOS error with no critical error behind it goes straight back to the caller;
        // asking for a retry is kept for critical ones.
        if (result == DOS_OK || crit_code() == 0) return result;
        show_message(std::string(critical_error_text(crit_code())) + " error writing drive " +
                         letter + ":\n",
                     msg_no_wait);
        put_prompt("Hit Y to retry, N to cancel operation: ");
        if (ask_yes_no(2) != 1) return result;
    }
}

// Trailing blanks are removed from the caller's string even when the name is then refused: "A B "
// becomes "A B" and gives 1.
int check_blank_in_name(std::string& name) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.find(' ') == std::string::npos) return 0;
    show_message("You don't really want a blank in the middle\nof the file name do you?", 2);
    return 1;
}

// Gives 0 when the write may go ahead and 1 when it must not. The blank check runs first because
// it trims the name that the drive check and the open then use.
int confirm_overwrite(std::string& name) {
    if (check_blank_in_name(name) != 0) return 1;
    if (run_drive_check(name) != 0) return 1;
    {
        DosFile file;
        // Any failure to open counts as no existing file, so the question is skipped.
        if (dos_open(name, DOS_OPEN_READ, file.handle) != DOS_OK) return 0;
        file.open = true;
    }
    put_strings(cfg_dos_prompts(),
                {"File ", name.c_str(), " already exists, OK to overwrite it (Y/N)? "});
    return ask_yes_no(2) == 1 ? 0 : 1;
}

void ask_file_name(int direction, FileKind kind, std::string& name) {
    const bool popup = edit_state.file_popup;
    put_strings(cfg_dos_prompts(), {"Enter/edit ", direction == 0 ? "input" : "output",
                                    kind == FileKind::configuration ? " configuration file name"
                                                                    : " database file name",
                                    popup ? ", TAB popup," : "", " or ", "ESC", ":\n"});
    // Until a selection window is installed, Tab is refused like any other control key.
    unsigned flags = kEditMacros | kEditUpperCase | kEditRefuseControl;
    if (popup && edit_state.file_select) flags |= kEditTabEnds;
    // The name is the default the next prompt offers: Esc must not leave a half-edited one.
    const std::string before = name;
    KeyCode key = edit_line(static_cast<int>(kMaxFileNameLength),
                            static_cast<int>(kMaxFileNameLength), -1, 0, name, flags);
    if (key == 9 && edit_state.file_select) edit_state.file_select(name);
    // This test follows the selection window, so a hook that sets edit_aborted also gets the
    // earlier name put back.
    if (edit_state.edit_aborted) name = before;
}

}  // namespace dkv
