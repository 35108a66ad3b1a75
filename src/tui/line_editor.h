// The one single-line field editor that every typed text goes through, and its shared state.
#pragma once

#include <functional>
#include <string>

#include "tui/console.h"  // KeyCode

namespace dkv {

// edit_line flag bits.
constexpr unsigned kEditMacros = 0x01;         // Alt+letter appends that keyboard macro
constexpr unsigned kEditUpperCase = 0x02;      // typed letters and macro text are upper-cased
constexpr unsigned kEditPlaceholder = 0x04;    // while empty the caller's placeholder is shown;
                                               // the first typed key erases the window
constexpr unsigned kEditNavigation = 0x08;     // Up/Down, and Left/Home/Ctrl+Left at the start and
                                               // Right/End/Ctrl+Right at the end, end the edit
constexpr unsigned kEditRefuseControl = 0x10;  // unhandled control and extended keys beep instead
                                               // of ending the edit
constexpr unsigned kEditExtendedEnds = 0x20;   // unhandled extended keys end the edit at once
constexpr unsigned kEditCursorAtEnd = 0x40;    // the cursor starts after the last character
constexpr unsigned kEditTabEnds = 0x80;        // Tab ends the edit (the file-name popup)

// The drive check of the indexing layer and the file selection window of the selection layer,
// which the file-name prompts call up into; see file_names.h.
using DriveCheckHook = std::function<int(const std::string& path)>;
using FileSelectHook = std::function<void(std::string& name)>;

// State shared by every edit for the whole run.
struct EditState {
    bool insert_mode = false;    // toggled with Ins; overwrite when off
    bool edit_aborted = false;   // the most recent edit ended with Esc
    bool number_error = false;   // get_number was given text that is not a number
    DriveCheckHook drive_check;  // none: every drive counts as ready
    FileSelectHook file_select;  // none: Tab at a file-name prompt does nothing
    bool file_popup = true;      // the prompts offer the TAB popup (off in the utilities)
};

extern EditState edit_state;

// Back to the start-of-run state (tests).
void reset_edit_state();

// Edits text in place (at most max_length characters) in a window of width cells at
// (column, row); a negative column means at the current cursor position. Returns the key that
// ended the edit: 13 for Enter or Ctrl+J (the cursor then goes to the next line), 27 for Esc
// (edit_aborted is set), 18 for Ctrl+R, or another key as the flags allow.
KeyCode edit_line(int max_length, int width, int column, int row, std::string& text,
                  unsigned flags);

// Inserts c at position, shifting the rest up; whatever passes max_length falls off the end.
void insert_char(std::string& text, char c, std::size_t position, std::size_t max_length);

}  // namespace dkv
