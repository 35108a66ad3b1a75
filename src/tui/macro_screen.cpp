// The keyboard macro screen: the list of the 26 macros, Alt+letter to change one, and the offer
// to save the configuration when something changed.
#include <string>

#include "tui/console.h"
#include "tui/console_settings.h"
#include "tui/line_editor.h"
#include "tui/macros.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

namespace {

MacroSaveHook save_hook = nullptr;

constexpr int kListRow = 2;
constexpr int kPromptRow = 12;
constexpr int kPromptEndColumn = 54;  // just after the "continue: " prompt
constexpr int kEntryRow = 14;
constexpr int kLettersPerColumn = 9;  // A..I, J..R, S..Z
constexpr int kEntryWidth = 26;       // " A: " and the 22-cell field
constexpr int kFieldWidth = static_cast<int>(kMacroMaxLength);

const char kAlt[] = "Alt";

// " A: " and the macro of letter index i in its highlighted field.
void show_entry(int i) {
    const char head[] = {' ', static_cast<char>('A' + i), ':', ' ', 0};
    scr_puts(head, 1);
    scr_put_field_hl(kFieldWidth, macro_text(i));
}

// The macro's field in the list, after a change.
void redraw_entry(int i) {
    con_goto((i / kLettersPerColumn) * kEntryWidth + 4, i % kLettersPerColumn + kListRow, 1);
    scr_put_field_hl(kFieldWidth, macro_text(i));
}

void back_to_prompt() { con_goto(kPromptEndColumn, kPromptRow, 1); }

// Asks for the new text of macro i; true when it changed.
bool edit_macro(int i) {
    con_goto(1, kEntryRow, 1);
    const char letter[] = {static_cast<char>('A' + i), 0};
    scr_puts(std::string("Enter string for ") + kAlt + "-" + letter + ": ", 1);
    scr_clear_eol(1);
    std::optional<std::string> text = getname(kFieldWidth, 0, macro_text(i));
    if (edit_state.edit_aborted) {
        back_to_prompt();
        return false;
    }
    const std::string now = text.value_or("");
    const bool changed = now != macro_text(i);
    set_macro(i, now);
    redraw_entry(i);
    con_clear_rows(kPromptRow + 1, screen.rows - 1);
    back_to_prompt();
    return changed;
}

int macro_screen() {
    scr_clear(1);
    con_goto(22, 0, 1);
    scr_puts_hl(std::string("Keyboard macros (with ") + kAlt + " key)");
    con_goto(0, kListRow, 1);
    show_macro_list();
    con_goto(1, kPromptRow, 1);
    const std::string prompt =
        std::string("Hit ") + kAlt + "+key to be changed, or any other to continue: ";
    put_strings(cfg_dos_prompts(), {prompt.c_str()});
    bool changed = false;
    KeyCode key = 0;
    for (;;) {
        key = get_key();
        const int i = macro_index_of_key(key);
        if (i < 0) break;
        if (edit_macro(i)) changed = true;
    }
    if (!changed) return key;
    con_clear_rows(kEntryRow, kEntryRow);
    put_strings(cfg_dos_prompts(), {"Save configuration file (Y/N)? "});
    if (ask_yes_no(2) == 1 && save_hook) return save_hook();
    return key;
}

}  // namespace

void set_macro_save_hook(MacroSaveHook hook) { save_hook = hook; }

void show_macro_list() {
    for (int j = 0; j < kLettersPerColumn; ++j) {
        for (int column = 0; column < 3; ++column) {
            const int i = column * kLettersPerColumn + j;
            if (i < kMacroCount) show_entry(i);
        }
        if (j == kLettersPerColumn - 1) scr_clear_eol(1);
        con_newline(1);
    }
}

int keyboard_macros(int mode) {
    switch (mode) {
        case macros_reset:
            reset_macros();
            return 0;
        case macros_screen:
            return macro_screen();
        case macros_list:
            con_goto(0, kEntryRow, 1);
            show_macro_list();
            return 0;
        default:
            return 0;
    }
}

}  // namespace dkv
