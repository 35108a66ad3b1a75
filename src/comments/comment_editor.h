// The comment editor: a full screen that walks through a subset of catalogued files and gives
// each a comment and a category, with a copy buffer of the last ones saved and the keyboard
// macros for categories.
#pragma once

#include <cstdint>
#include <vector>

namespace dkv {

// addcom modes.
constexpr int addcom_menu = 0;  // chooses and sorts the files first ("Add/modify Comments")
constexpr int addcom_auto = 1;  // over the file subset as indexing left it

// Runs the editor until F10, the end of the subset (with no new file names given), or a failed
// allocation. Always 0.
int addcom(int mode);

// Auto-comment after indexing: the subset becomes the given records, then addcom(addcom_auto).
void auto_comment_records(const std::vector<std::uint16_t>& records);

// What the lower part of the screen shows, kept from one run to the next: 0 the key help, 1 the
// keyboard macros.
extern int addcom_help_state;

// Back to the start of the run: the key help (tests).
void reset_comment_editor();

}  // namespace dkv
