/*
 * Imports comments and categories for catalogued files from a text file whose column layout the
 * user describes. Each pass asks for a file, previews it under a ruler, takes the layout and then
 * hands the lines one by one to import_line. The file is read twice through one handle, so it must
 * be rewound between preview and import. The name index is built in the first pass that gets
 * through the questions and is shared by later passes. Esc at the file name or at a column
 * question ends the whole command.
 */
#include "comments/comment_import.h"

#include <new>
#include <optional>
#include <string>

#include "catalog/catalogue.h"
#include "catalog/catalogue_io.h"
#include "comments/text_line.h"
#include "config/settings.h"
#include "platform/dos.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

namespace {

constexpr int kNameLength = 60;
constexpr std::size_t kLineCapacity = 255;
constexpr int kPreviewLines = 15;
constexpr int kColumnWidth = 5;

// The name of the text file; none to end the command. Tab opens the file selection window, as in
// the other file-name prompts, and the prompt comes back with the chosen name.
std::optional<std::string> ask_import_name() {
    // Declared outside the loop so that a name picked or partly typed before Tab is still there to
    // edit when the prompt returns.
    std::string name;
    KeyCode key;
    for (;;) {
        scr_puts("\nEnter/edit name of file containing comments:\n", 1);
        key = edit_line(kNameLength, kNameLength, -1, -1, name,
                        kEditMacros | kEditUpperCase | kEditRefuseControl | kEditTabEnds);
        con_newline(1);
        if (key != key_tab) break;
        // Without a selection window Tab just asks again.
        if (edit_state.file_popup && edit_state.file_select != nullptr)
            edit_state.file_select(name);
    }
    // Esc drops the name even when text was typed.
    if (key == key_esc || name.empty()) return std::nullopt;
    return name;
}

// The first lines under a column ruler, so the user can tell the columns.
void show_beginning(LineReader& reader, bool strip) {
    TextReader text(reader);
    put_line("Beginning lines of comment file (and ruler):", 1);
    std::size_t longest = 0;
    std::string line;
    // Counts screen rows rather than lines: a line that fills the width counts as two. On 80
    // columns the preview takes 15 lines of 79 characters but only 8 of 80.
    for (int shown = 0;
         shown < kPreviewLines && read_text_line(line, kLineCapacity, text, strip);) {
        // Done before measuring, so the line end does not lengthen the ruler.
        strip_line_end(line);
        scr_puts(line, 1);
        con_newline(1);
        longest = std::max(longest, line.size());
        shown += line.size() >= screen.columns ? 2 : 1;
    }
    std::string ruler;
    // Each group is ten characters wide with its digit in the tenth, so "3" stands in column 30
    // and column 100 shows 0. Only whole tens are drawn: a longest line of 47 gets a ruler of 40,
    // one below 10 gets none.
    for (std::size_t group = 0; group < longest / 10; ++group)
        ruler += "....+...." + std::to_string((group + 1) % 10);
    scr_puts(ruler, 1);
}

// A column number with its default under the cursor; none on Esc.
std::optional<int> ask_column(const char* prompt, int default_column) {
    put_prompt(prompt);
    const int shown = put_long(default_column, 0, 2);
    // Steps back over the digits just printed, so typing starts on top of the default.
    scr_advance(-shown, 1);
    const std::int32_t typed = get_number(default_column, kColumnWidth);
    con_newline(1);
    // get_number returns a number even after Esc; only this flag tells the two apart.
    if (edit_state.edit_aborted) return std::nullopt;
    return int(typed);
}

// The layout questions after the preview; false when the user pressed Esc.
bool ask_layout(ImportLayout& layout) {
    // Each answer sets the default of the next column. With names in column 1, comments default to
    // 14 either way: 1 + 13 for fn.ext, or extension at 1 + 9 = 10 and then 10 + 4. On false the
    // layout is only partly filled and must be dropped.
    put_prompt("\nIs input format fn.ext (Y/N): ");
    layout.fn_ext = ask_yes_no(2) == 1;
    std::optional<int> column = ask_column("Enter starting column for filename: ", 1);
    if (!column) return false;
    // Columns count from 1, so 0 is raised to 1 here, while for comments and categories 0 stays
    // and means none.
    layout.filename_column = std::max(*column, 1);
    int after_name = layout.filename_column + 13;
    if (!layout.fn_ext) {
        column = ask_column("Enter starting column for extension: ", layout.filename_column + 9);
        if (!column) return false;
        layout.extension_column = std::max(*column, 1);
        after_name = layout.extension_column + 4;
    }
    column = ask_column("Enter starting column for comments (0 if none): ", after_name);
    if (!column) return false;
    layout.comment_column = std::max(*column, 0);
    column = ask_column("Enter starting column for categories (or 0 if none): ", 0);
    if (!column) return false;
    layout.category_column = std::max(*column, 0);
    layout.common_category.clear();
    // A common category is asked for only when the file has no category column of its own.
    if (layout.category_column == 0) {
        put_prompt("Enter common category for all files or return:\n");
        const std::optional<std::string> common = getname(settings.category_length, 0, "");
        con_newline(1);
        if (edit_state.edit_aborted) return false;
        if (common) layout.common_category = *common;
    }
    put_prompt("Do you want to replace previously existing comments in database? (Y/N): ");
    layout.replace = ask_yes_no(2) == 1;
    return true;
}

// The figures cover a single pass, as import_pass starts each one with fresh counts.
void report(const ImportCounts& counts) {
    scr_puts("\n\n", 1);
    const struct {
        std::uint32_t value;
        const char* text;
    } lines[] = {
        {counts.lines, " input lines\n"},
        {counts.used, " appeared to have a filename and comment\n"},
        {counts.comments, " comments added to database\n"},
        {counts.categories, " categories added to database\n"},
    };
    for (const auto& line : lines) {
        put_long(std::int32_t(line.value), 0, 1);
        scr_puts(line.text, 1);
    }
}

// What dkimport does next: ask for another file, or leave the command.
enum class Pass { again, end };

// One file: the preview, the layout, the lines. Missing files are asked for again.
Pass import_pass(NameIndex& index, bool& index_built) {
    DosFile file;
    std::string name;
    for (;;) {
        const std::optional<std::string> typed = ask_import_name();
        if (!typed) return Pass::end;
        name = *typed;
        if (dos_open(name, 0, file.handle) == DOS_OK) break;
        show_message("Can't open " + name, msg_quiet);
    }
    file.open = true;
    ImportLayout layout;
    // Asked before the preview, which already shows the text with this choice applied.
    put_prompt("Strip high-bits from file? (Y/N): ");
    layout.strip = ask_yes_no(1) == 1;
    {
        // The inner block ends the preview's reader before the import makes its own on the same
        // handle.
        LineReader preview = dos_line_reader(file);
        show_beginning(preview, layout.strip);
    }
    std::uint32_t position = 0;
    // The preview has moved the file position; without the seek its lines would be missing from
    // the import. If the seek fails, no layout question is asked.
    if (dos_seek(file.handle, 0, 0, position) != DOS_OK || !ask_layout(layout)) return Pass::end;
    // Left until the questions are answered, so Esc costs no sort; the flag lives in dkimport and
    // spares later passes the work.
    if (!index_built) {
        put_prompt("Sorting...");
        build_name_index(index);
        index_built = true;
    }
    scr_puts("\nProcessing...", 1);
    LineReader reader = dos_line_reader(file, 65536);
    TextReader text(reader);
    ImportCounts counts;
    std::string line;
    while (read_text_line(line, kLineCapacity, text, layout.strip))
        import_line(line, layout, index, counts);
    report(counts);
    put_prompt("\nDo you want to make another pass? (Y/N): ");
    return ask_yes_no(0) == 1 ? Pass::again : Pass::end;
}

}  // namespace

// The index outlives the single passes. A failed allocation in any of them ends the command with a
// message, and nothing here takes back lines already imported.
void dkimport() {
    if (require_files() != 0) return;
    scr_clear(1);
    NameIndex index;
    bool index_built = false;
    try {
        while (import_pass(index, index_built) == Pass::again) {}
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in dkimport", msg_quiet);
    }
}

}  // namespace dkv
