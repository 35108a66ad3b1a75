#include "comments/comment_editor.h"

#include <new>
#include <string>

#include "catalog/catalogue.h"
#include "comments/comment_screen.h"
#include "config/settings.h"
#include "indexing/file_viewer.h"
#include "select/selection.h"
#include "select/sort.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/macros.h"
#include "tui/screen.h"

namespace dkv {

int addcom_help_state = 0;

void reset_comment_editor() { addcom_help_state = 0; }

namespace {

constexpr std::size_t kCategoryLimit = 64;
// Extended keys end the edit and come back here; other control keys are refused by the editor.
constexpr unsigned kEditorFlags = kEditRefuseControl | kEditExtendedEnds | kEditCursorAtEnd;

// Delivered key codes (get_key has already applied the IBM function-key layout).
constexpr KeyCode key_copy_comment = 0x3B00, key_copy_category = 0x3C00, key_copy_both = 0x3D00,
                  key_skip = 0x3E00, key_save_advance = 0x3F00, key_delete_comment = 0x4000,
                  key_delete_category = 0x4100, key_direction = 0x4200, key_view = 0x4300,
                  key_return = 0x4400, key_ctrl_r = 18;

// What a key does to the file shown: stay on it, move by the direction, or end the editor.
enum class After { stay, move, end };

struct Editor {
    int mode = addcom_menu;
    std::string copy_comment, copy_category;  // the last ones saved in this run
    std::string new_comment, new_category;
    bool on_category = false;
    int direction = 1;
    std::uint16_t file = 0;  // the record shown

    FileRecord& record() { return catalogue.files[file]; }
};

void show_file(Editor& e) {
    show_editor_file(e.file, e.copy_comment, e.copy_category);
    show_editor_field(kCommentRow, e.new_comment);
    show_editor_field(kCategoryRow, e.new_category);
}

// The present text, or the copy buffer's when the file has none.
std::string_view present_or_copy(std::string_view present, std::string_view copy) {
    return present.empty() ? copy : present;
}

After copy_comment(Editor& e) {
    e.new_comment = present_or_copy(e.record().comment, e.copy_comment);
    e.on_category = false;
    return After::stay;
}

After copy_category(Editor& e) {
    e.new_category = present_or_copy(e.record().category, e.copy_category);
    e.on_category = true;
    return After::stay;
}

After copy_both(Editor& e) {
    e.new_category = present_or_copy(e.record().category, e.copy_category);
    show_editor_field(kCategoryRow, e.new_category);
    return copy_comment(e);
}

After skip(Editor&) { return After::move; }

// An empty new text leaves the file's own; only the delete keys remove one.
void save_text(std::string& typed, RecordText& stored, std::string& copy) {
    trim_right(typed);
    if (typed.empty()) return;
    catalogue.unsaved_changes = true;
    stored = typed;
    copy = typed;
}

After save_and_advance(Editor& e) {
    save_text(e.new_comment, e.record().comment, e.copy_comment);
    save_text(e.new_category, e.record().category, e.copy_category);
    return After::move;
}

void delete_text(RecordText& stored, int row) {
    if (stored.empty()) return;
    stored.clear();
    show_editor_field(row, "");
    con_goto(kEditorLeft, row, 1);
    scr_puts("\t(deleted)\f", 1);
    catalogue.unsaved_changes = true;
}

After delete_comment(Editor& e) {
    delete_text(e.record().comment, kPresentCommentRow);
    return After::stay;
}

After delete_category(Editor& e) {
    delete_text(e.record().category, kPresentCategoryRow);
    return After::stay;
}

After change_direction(Editor& e) {
    e.direction = -e.direction;
    draw_direction(e.direction);
    return After::stay;
}

After view(Editor& e) {
    view_file(e.file);
    draw_help_area(addcom_help_state);
    con_clear_rows(screen.rows - 1, screen.rows - 1);
    draw_direction(e.direction);
    draw_insert_indicator();
    return After::stay;
}

After leave(Editor&) { return After::end; }

After toggle_help(Editor&) {
    addcom_help_state = 1 - addcom_help_state;
    draw_help_area(addcom_help_state);
    return After::stay;
}

After toggle_field(Editor& e) {
    e.on_category = !e.on_category;
    return After::stay;
}

After redraw(Editor& e) {
    draw_editor_screen(addcom_help_state, e.direction);
    show_file(e);
    return After::stay;
}

struct KeyAction {
    KeyCode key;
    After (*act)(Editor&);
};

constexpr KeyAction kKeys[] = {
    {key_enter, toggle_field},
    {key_ctrl_r, redraw},
    {key_copy_comment, copy_comment},
    {key_copy_category, copy_category},
    {key_copy_both, copy_both},
    {key_skip, skip},
    {key_save_advance, save_and_advance},
    {key_delete_comment, delete_comment},
    {key_delete_category, delete_category},
    {key_direction, change_direction},
    {key_view, view},
    {key_return, leave},
    {key_alt_f1, toggle_help},
    {key_shift_f1, toggle_help},
};

// Alt+letter: the macro goes after ", " (when the category already holds 1 to 62 characters),
// as much of it as the 64 characters leave room for.
void append_macro(Editor& e, int letter) {
    std::string& category = e.new_category;
    if (!category.empty() && category.size() <= kCategoryLimit - 2) category += ", ";
    const std::size_t room = kCategoryLimit - std::min(category.size(), kCategoryLimit);
    category += macro_text(letter).substr(0, room);
    e.on_category = true;
}

After act_on(Editor& e, KeyCode key) {
    for (const KeyAction& k : kKeys)
        if (k.key == key) return k.act(e);
    const int letter = macro_index_of_key(key);
    if (letter >= 0) {
        append_macro(e, letter);
        return After::stay;
    }
    con_beep();
    return After::stay;
}

// Edits the file shown until a key moves on or ends the editor.
After edit_file(Editor& e) {
    e.new_comment.clear();
    e.new_category.clear();
    e.on_category = false;
    show_file(e);
    for (;;) {
        if (e.on_category)
            show_editor_field(kCommentRow, e.new_comment);
        else
            show_editor_field(kCategoryRow, e.new_category);
        const KeyCode key = e.on_category
                                ? edit_line(int(kCategoryLimit), editor_field_width(), kEditorLeft,
                                            kCategoryRow, e.new_category, kEditorFlags)
                                : edit_line(settings.comment_length, editor_field_width(),
                                            kEditorLeft, kCommentRow, e.new_comment, kEditorFlags);
        const After after = act_on(e, key);
        if (after != After::stay) return after;
    }
}

// One pass over the subset. False when the editor ends inside it (F10).
bool run_pass(Editor& e) {
    e.direction = 1;
    draw_editor_screen(addcom_help_state, e.direction);
    std::int64_t position = 0;
    while (position >= 0 && position < std::int64_t(file_subset.count)) {
        const std::uint32_t index = file_subset.entries[std::size_t(position)];
        if (index < catalogue.file_count) {
            e.file = std::uint16_t(index);
            if (edit_file(e) == After::end) return false;
        }
        position += e.direction;
    }
    return true;
}

// At the end of a pass: a selection by file names alone offers new names. True for a new pass.
bool next_filespec(const Editor& e) {
    if (e.mode == addcom_menu && selection.options.size() == 1 &&
        selection.options[0] == opt_names) {
        con_clear_rows(kHelpRow, screen.rows - 1);
        scr_puts("No more matching files, enter new filespec or ESC\n", 1);
        return select_files(true) == 0 && sort_subset(1) == 0;
    }
    show_message("No more files match specification", msg_bottom);
    return false;
}

void run_editor(int mode) {
    edit_state.insert_mode = false;
    Editor e;
    e.mode = mode;
    while (run_pass(e))
        if (!next_filespec(e)) return;
}

}  // namespace

int addcom(int mode) {
    if (require_disks() != 0) return 0;
    if (mode == addcom_menu && (select_files(false) != 0 || sort_subset(0) != 0)) return 0;
    try {
        run_editor(mode);
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in addcom", msg_bottom);
    }
    return 0;
}

void auto_comment_records(const std::vector<std::uint16_t>& records) {
    file_subset.count = 0;
    for (std::uint16_t record : records)
        if (file_subset.count < file_subset.entries.size())
            file_subset.entries[file_subset.count++] = record;
    addcom(addcom_auto);
}

}  // namespace dkv
