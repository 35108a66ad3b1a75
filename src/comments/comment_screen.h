// The comment editor's screen: the frame, the file shown, the help area and the status row.
#pragma once

#include <cstdint>
#include <string>

namespace dkv {

constexpr int kEditorLeft = 13;   // column of the comment and category fields
constexpr int kCommentRow = 11;   // the new comment's edit window
constexpr int kCategoryRow = 12;  // the new category's edit window
constexpr int kHelpRow = 14;      // the key help or the macro list starts here
constexpr int kPresentCommentRow = 8;
constexpr int kPresentCategoryRow = 9;

// Width of the comment and category fields: the screen less 16 cells.
int editor_field_width();

// Clears the screen and writes the frame, the help area, the insert indicator and the direction.
void draw_editor_screen(int help_state, int direction);

// The key help (0) or the macro list (1) from row 14 down to the row above the last.
void draw_help_area(int help_state);

// " Searching  forward " or " Searching backward " on the bottom row, in the status colour.
void draw_direction(int direction);

// " INSERT  ON " or " INSERT OFF " on the bottom row, as the line editor shows it.
void draw_insert_indicator();

// The file record's disk, name (and archive), subdirectory, present comment and category, the
// copy buffer and the low-memory warning.
void show_editor_file(std::uint16_t index, const std::string& copy_comment,
                      const std::string& copy_category);

// One text in a comment field of the editor at (13, row).
void show_editor_field(int row, const char* text);
inline void show_editor_field(int row, const std::string& text) {
    show_editor_field(row, text.c_str());
}

// The name as the editor shows it: NAME.EXT, and "  [ARCNAME.EXT]" for an archive member.
std::string editor_file_name(std::uint16_t index);

}  // namespace dkv
