// The 26 keyboard macros, one short text per letter, that Alt+letter drops into a text field.
// The configuration file saves and loads them; the macro screen edits them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tui/console.h"  // KeyCode

namespace dkv {

constexpr int kMacroCount = 26;
constexpr std::size_t kMacroMaxLength = 22;

struct MacroBuffers {
    std::array<std::string, kMacroCount> text;  // Alt+A .. Alt+Z; each at most 22 characters
};

extern MacroBuffers macro_buffers;

// Empties all 26 macros (start-up, and tests).
void reset_macros();

// The macro of letter index 0..25 (A..Z); empty for any other index.
const std::string& macro_text(int index);

// Replaces the macro of index 0..25, cut to 22 characters; other indices are ignored.
void set_macro(int index, std::string_view text);

// 0..25 for the Alt+letter keys Alt+A .. Alt+Z, -1 for every other key.
int macro_index_of_key(KeyCode key);

// Saving the configuration from the macro screen: the configuration file sits above the text UI,
// so the program installs its save routine at start-up. Returns save_config's result.
using MacroSaveHook = int (*)();
void set_macro_save_hook(MacroSaveHook hook);

// keyboard_macros modes.
constexpr int macros_reset = 0;   // empties the 26 buffers (start-up)
constexpr int macros_screen = 1;  // the full-screen macro editor
constexpr int macros_list = 2;    // the list written from row 14 (the comment editor's help)

// The macro screen and its companions, by mode. The screen returns the save routine's result
// when the user chose to save, else the key that ended it; the other modes return 0.
int keyboard_macros(int mode);

// The nine lines of the macro list at the cursor: A..I, J..R and S..Z running down three columns.
void show_macro_list();

}  // namespace dkv
