/*
 * Draws the comment editor by writing at fixed cells of a text screen. draw_editor_screen comes
 * first: it wipes everything and puts down labels, help and status row. show_editor_file then
 * fills the places beside the labels and can be repeated for each record without a new frame. Help
 * area and status texts can also be redrawn alone. What is shown comes from the shared catalogue,
 * settings, screen and edit_state; the catalogue is only read.
 */
#include "comments/comment_screen.h"

#include <cstdio>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "platform/memory.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/macros.h"
#include "tui/screen.h"

namespace dkv {

namespace {

// The line breaks fix the rows: "Copy buffer:" lands on row 5, "Current file:" on 8, "New
// comment:" on 11. The header's row constants and the positions in show_editor_file must move with
// them.
constexpr const char* kFrame =
    "Add comments menu\n\nDisk id:             File name:\nSubdirectory:\n\nCopy buffer:\n\n\n"
    "Current file:\n\n\nNew comment:\n   category:";

constexpr std::uint64_t kLowMemoryBytes = 4096;

// The five function-key rows: the left key's text and the right key's.
struct HelpRow {
    const char* left;
    const char* right;
};
constexpr HelpRow kHelpRows[] = {
    {" - copy comment", " - delete comment"},
    {" - copy category", " - delete category"},
    {" - copy both", " - change search direction"},
    {" - skip to next", " - view file"},
    {" - add comment and advance", " - return to main menu"},
};

// The physical key numbers of row r: the IBM layout pairs odd and even keys, the other layout
// F1-F5 with F6-F10.
int left_key(int row) { return settings.ibm_function_keys ? 2 * row + 1 : row + 1; }
// Row 4, the last, gives F9 and F10 in the IBM layout, F5 and F10 in the other.
int right_key(int row) { return settings.ibm_function_keys ? 2 * row + 2 : row + 6; }

// Padding the number to two places makes every label here three characters wide, so label and
// 37-cell text fill the 40 columns used by the last two help rows.
std::string key_label(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "F%2d", number);
    return text;
}

void draw_key_help() {
    int row = 0;
    for (const HelpRow& help : kHelpRows) {
        scr_puts(key_label(left_key(row)), 1);
        scr_put_field(37, help.left, 1);
        scr_puts(key_label(right_key(row)), 1);
        scr_puts(help.right, 1);
        scr_clear_eol(1);
        con_newline(1);
        ++row;
    }
    scr_put_field(40, "ENTER  - comment/category toggle", 1);
    scr_puts("INSERT  - insert/overtype toggle", 1);
    scr_clear_eol(1);
    con_newline(1);
    scr_put_field(40, "Alt-F1 - toggle help", 1);
    scr_puts("Ctrl-END - delete to end", 1);
    scr_clear_eol(1);
}

// The colour set in force is put back afterwards, so text the caller writes next keeps its colour.
void put_status(int column, const char* text) {
    const int saved_set = screen.current_colour_set;
    con_goto(column, screen.rows - 1, 1);
    set_colour(colour_status);
    scr_puts(text, 1);
    set_colour(saved_set);
}

// A member's subdir holds the index of its archive's file record. Null for a file outside an
// archive or an index beyond the table.
const FileRecord* archive_of(const FileRecord& file) {
    if (!is_member(file) || file.subdir >= catalogue.file_count) return nullptr;
    return &catalogue.files[file.subdir];
}

std::string name_ext(const FileRecord& file) {
    std::string text = file.name;
    if (file.extension[0] != '\0') text += std::string(".") + file.extension;
    return text;
}

void show_memory_warning() {
    con_goto(20, 1, 1);
    const std::uint64_t left = free_memory();
    if (left < kLowMemoryBytes) {
        char text[64];
        std::snprintf(text, sizeof text, "Warning, only %lu bytes of memory left",
                      static_cast<unsigned long>(left));
        scr_puts(text, 1);
    }
    // Done even without a warning, so that an earlier one disappears once memory suffices.
    scr_clear_eol(1);
}

}  // namespace

int editor_field_width() { return screen.columns > 16 ? screen.columns - 16 : 1; }

void draw_editor_screen(int help_state, int direction) {
    scr_clear(1);
    con_goto(31, 0, 1);
    scr_puts(kFrame, 1);
    draw_help_area(help_state);
    draw_insert_indicator();
    draw_direction(direction);
}

void draw_help_area(int help_state) {
    // Ends at rows - 2 because the bottom row holds the status texts.
    con_clear_rows(kHelpRow, screen.rows - 2);
    if (help_state == 0) {
        draw_key_help();
    } else {
        show_macro_list();
    }
}

void draw_direction(int direction) {
    // Both texts are 20 cells long, so one covers the other; with 80 columns they fill 44 to 63,
    // short of the insert indicator at 67.
    put_status(screen.columns - 36,
               direction > 0 ? " Searching  forward " : " Searching backward ");
}

void draw_insert_indicator() {
    put_status(screen.columns - 13, edit_state.insert_mode ? " INSERT  ON " : " INSERT OFF ");
}

std::string editor_file_name(std::uint16_t index) {
    const FileRecord& file = catalogue.files[index];
    std::string text = name_ext(file);
    if (const FileRecord* archive = archive_of(file)) text += "  [" + name_ext(*archive) + "]";
    return text;
}

void show_editor_field(int row, const char* text) {
    con_goto(kEditorLeft, row, 1);
    scr_put_field(editor_field_width(), text, 1);
}

void show_editor_file(std::uint16_t index, const std::string& copy_comment,
                      const std::string& copy_category) {
    const FileRecord& file = catalogue.files[index];
    const std::uint16_t disk = disk_of(file);
    con_goto(9, 2, 1);
    scr_put_field(11, disk < catalogue.disk_count ? catalogue.disks[disk].name : "", 1);
    con_goto(34, 2, 1);
    scr_puts(editor_file_name(index), 1);
    scr_clear_eol(1);
    const FileRecord* archive = archive_of(file);
    // For a member the subdirectory shown is the one its archive lies in.
    const std::uint16_t subdir = archive ? archive->subdir : file.subdir;
    con_goto(15, 3, 1);
    if (subdir < catalogue.subdir_count) scr_puts(catalogue.subdirs[subdir].name.c_str(), 1);
    scr_clear_eol(1);
    show_editor_field(5, copy_comment);
    show_editor_field(6, copy_category);
    show_editor_field(kPresentCommentRow, file.comment.c_str());
    show_editor_field(kPresentCategoryRow, file.category.c_str());
    show_memory_warning();
}

}  // namespace dkv
