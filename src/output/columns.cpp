// The multi-column listing and cover loop: the column question, the geometry, the choice and order
// of the files, and the layout of each page into its columns.
#include "output/columns.h"

#include <algorithm>
#include <new>
#include <optional>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "output/channel/channel.h"
#include "output/columns_page.h"
#include "output/printer_definition.h"
#include "select/analyses.h"
#include "select/selection.h"
#include "select/sort.h"
#include "select/volume_selection.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/prompts.h"

namespace dkv {

// Keeps the column count between commands, so the next question offers the last accepted one.
ColumnsState columns_state;

void reset_columns_state() { columns_state = ColumnsState{}; }

namespace {

// list_columns finds its row by the numeric value of the command; an argument that matches no row
// makes it return without doing anything.
struct ColumnsRow {
    ColumnsCommand command;
    const char* name;  // in the column question
};

constexpr ColumnsRow kRows[] = {
    {ColumnsCommand::covers, "disk covers"},
    {ColumnsCommand::listing, "multi-column listing"},
    {ColumnsCommand::not_backed_up, "files not backed up"},
    {ColumnsCommand::duplicates, "duplicate files"},
    {ColumnsCommand::unique, "unique files"},
};

std::string title_of(ColumnsCommand command) {
    switch (command) {
        case ColumnsCommand::listing:
            return " File Listing";
        case ColumnsCommand::not_backed_up:
            // The disk number is checked against the table first; one past its end leaves the name
            // out of the title.
            return std::string(" Files on ") +
                   (backup.disk < catalogue.disk_count ? catalogue.disks[backup.disk].name : "") +
                   " without current backups";
        case ColumnsCommand::duplicates:
            return " Duplicate Files";
        case ColumnsCommand::unique:
            return " Unique Files";
        default:
            return "";
    }
}

// The column question; none after Esc or a count of 0.
std::optional<int> ask_columns(const char* name) {
    put_strings(1, {"How many columns for ", name, ": "});
    const int shown = put_int(int16_t(columns_state.columns), 0, 1);
    // Steps back over the digits just shown, so that the number is edited in place.
    scr_advance(-shown, 1);
    const int32_t typed = get_number(columns_state.columns, 2);
    con_newline(1);
    if (edit_state.edit_aborted) return std::nullopt;
    if (typed < 1) {
        show_message("At least one column is needed", 0);
        return std::nullopt;
    }
    // Stored only after the checks above, so Esc or 0 keeps the former count. Anything over 99
    // becomes 99.
    columns_state.columns = int(std::min<int32_t>(typed, 99));
    return columns_state.columns;
}

// Chooses and orders the files; 0 when there are files. blank_key: the key whose change gets
// blank lines.
int choose_files(ColumnsCommand command, int& blank_key) {
    backup.active = false;
    selection.options = {opt_names};
    // Relies on the order of the enumerators: not_backed_up and the commands after it drop the .ID
    // entries, while covers and the plain listing keep them.
    selection.drop_id_entries = command >= ColumnsCommand::not_backed_up;
    // A command without a case below counts as failed.
    int failed = 1;
    switch (command) {
        case ColumnsCommand::covers:
            if (select_volumes() != 0) return 1;
            set_sort_keys({sort_disk});
            if (sort_subset(2) != 0) return 1;
            // The disk is the first key, which keeps each cover's files together, so a change in
            // the second key is what earns blank lines. The list is cut after the sort: the order
            // stands, but keys_differ then looks at no further keys.
            if (sort_keys.count > 1) {
                blank_key = sort_keys.keys[1];
                sort_keys.count = 2;
            } else {
                blank_key = sort_disk;
                sort_keys.count = 1;
            }
            return file_subset.count == 0;
        case ColumnsCommand::listing:
            failed = select_files(false) != 0 || sort_subset(0) != 0;
            // Cut after sorting for the same reason: files stay in their full order, while only a
            // change in the first key separates groups.
            if (sort_keys.count > 1) sort_keys.count = 1;
            break;
        case ColumnsCommand::not_backed_up:
            failed = find_unbacked();
            break;
        case ColumnsCommand::duplicates:
            failed = select_files(false) != 0 || find_duplicates(Analysis::duplicates) != 0;
            break;
        case ColumnsCommand::unique:
            failed = select_files(false) != 0 || find_duplicates(Analysis::unique) != 0;
            break;
    }
    blank_key = sort_keys.count > 0 ? sort_keys.keys[0] : 0;
    return failed || file_subset.count == 0;
}

int blank_lines_for(ColumnsCommand command, int blank_key) {
    int lines =
        blank_key == 2 || blank_key == 3 || blank_key == 4 || blank_key == 5 || blank_key == 8 ? 1
                                                                                               : 0;
    // The default stands without a question when there is no key, on the screen, and for files not
    // backed up.
    if (blank_key == 0 || output.destination == dest_screen ||
        command == ColumnsCommand::not_backed_up)
        return lines;
    show_message("How many blank lines do you want when first sort key changes? ",
                 msg_quiet | msg_no_wait);
    const int shown = put_int(int16_t(lines), 0, 1);
    scr_advance(-shown, 1);
    return int(std::clamp<int32_t>(get_number(lines, 2), 0, 99));
}

bool is_root_id(const FileRecord& f) { return is_id_entry(f) && f.subdir == 0; }

// Whether the key list separates the previous entry from this one, for the blank lines. On a
// cover every entry is of its disk: by the disk key alone two files that are not archive
// members (whose key is their archive's disk) are equal without a look at the names.
bool keys_differ(bool covers, uint32_t previous, uint32_t record) {
    if (sort_keys.count == 0 || sort_keys.keys[0] == 0) return false;
    if (covers && sort_keys.count == 1 && sort_keys.keys[0] == sort_disk &&
        std::max(previous, record) < catalogue.file_count &&
        !is_member(catalogue.files[previous]) && !is_member(catalogue.files[record]))
        return false;
    return compare_files(previous, record) != 0;
}

// The entry's physical lines: continuation lines begin with the wrap indentation. At most `room`
// of them go on the end of the column. first_break: where the text's first continuation byte is.
void split_entry(const std::string& text, size_t first_break, std::vector<std::string>& column,
                 int room) {
    // The usual case, without a search. When there is no continuation byte, first_break is npos
    // and the whole text is taken.
    if (room == 1) {
        column.emplace_back(text, 0, first_break);
        return;
    }
    size_t start = 0;
    // Lines beyond the room are dropped: three parts with a room of 2 give the first part and the
    // indented second. A room of 0 adds nothing.
    for (int k = 0; k < room; ++k) {
        const size_t end = text.find(kContinuation, start);
        std::string& line = column.emplace_back();
        if (k > 0) line.assign(size_t(settings.wrap_indent), ' ');
        line.append(text, start, end == std::string::npos ? end : end - start);
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

}  // namespace

int column_width_for(int line_width, int columns) {
    if (columns < 1) return -1;
    // Columns stand 2 apart and the last needs no gap, hence the + 2. For a line of 80 and 3
    // columns, 82 / 3 is 27, so each is 25 wide and the total is 79. With 6 columns the share is
    // 13, below the minimum of 14, and the result is -1.
    const int w = (line_width + 2) / columns;
    return w < 14 ? -1 : w - 2;
}

void list_columns(uint16_t argument) {
    const ColumnsRow* row = nullptr;
    for (const ColumnsRow& r : kRows)
        if (uint16_t(r.command) == argument) row = &r;
    if (!row || require_files() != 0) return;
    const uint16_t once = 0;
    if (read_printer_definition(&once) != 0) return;
    const ColumnsCommand command = row->command;
    const bool covers = command == ColumnsCommand::covers;
    const std::optional<int> columns = ask_columns(row->name);
    if (!columns) return;

    // These limits keep the geometry set further down positive: a length of 3 leaves 1 line, and a
    // width of margin + 5 leaves 1 character. Tested before the channel is opened, so there is
    // nothing to close here.
    if (covers && (printer.cover_length < 3 || printer.cover_width < printer.cover_margin + 5)) {
        show_message("Cover length or width too small in the printer definition file", 0);
        return;
    }
    // From here on the channel is open, so each early return has to go through end_output(false),
    // which closes it without a last form feed.
    if (open_output(0, 0, 0) != 0) return;
    ColumnRun run;
    run.covers = covers;
    run.title = title_of(command);
    run.layout = listing_layout(!covers && settings.field_volume != 0);
    run.to_screen = output.destination == dest_screen ? 1 : 0;
    // Has to follow open_output, which fills these same fields from the paper or the screen.
    // Covers replace them with the size in the printer definition.
    if (covers) {
        output.lines_per_page = uint16_t(printer.cover_length - 2);
        output.left_margin = printer.cover_margin;
        output.line_width = uint16_t(printer.cover_width - printer.cover_margin - 4);
    }
    const int width = column_width_for(output.line_width, *columns);
    if (width < 0) {
        end_output(false);
        show_message("Columns too narrow", 0);
        return;
    }
    run.page.columns = *columns;
    run.page.column_width = width;
    run.page.total_width = (width + 2) * *columns - 2;
    try {
        run.page.clear();
    } catch (const std::bad_alloc&) {
        end_output(false);
        show_message("Not enough memory to format page", 0);
        return;
    }
    int blank_key = 0;
    if (choose_files(command, blank_key) != 0) {
        end_output(false);
        return;
    }
    const int blank_lines = blank_lines_for(command, blank_key);
    if (output.destination == dest_printer) ready_printer();
    const std::string& init = covers ? printer.init_cover : printer.init_columns;
    if (output.headers_on && !run.to_screen) put_box_sequence(init, 0, 0);

    LineBuffer line;
    line.width = width;
    uint32_t previous = kNoEntry;
    // c is the current column and u the lines used in it, both from 0. They start again with each
    // page.
    int c = 0, u = 0;
    bool started = false;
    // i moves on only when an entry has been placed or skipped. A continue without ++i takes the
    // same entry again, on a new page or in the next column.
    for (uint32_t i = 0; i < file_subset.count && !run.stopped;) {
        const uint32_t record = file_subset.entries[i];
        const FileRecord& f = catalogue.files[record];
        // A cover holds one disk, so the first file of another disk ends the page. c + 1 is the
        // number of columns begun.
        if (covers && started && disk_of(f) != run.disk) {
            run.print_page(c + 1);
            started = false;
            continue;
        }
        if (!started) {
            run.disk = disk_of(f);
            run.start_page(i);
            started = true;
            c = u = 0;
            // Forgetting the previous entry keeps blank lines from being put above the first entry
            // of a page.
            previous = kNoEntry;
        }
        if (covers && is_root_id(f)) {
            ++i;
            continue;
        }
        std::vector<std::string>& column = run.page.text[size_t(c)];
        // The blank lines stop at the foot of the column, so u does not pass the page's line count
        // here.
        if (blank_lines > 0 && previous != kNoEntry && keys_differ(covers, previous, record))
            for (int n = 0; n < blank_lines && u < run.page.lines; ++n, ++u) column.emplace_back();
        format_file_line(line, record, previous != kNoEntry ? &catalogue.files[previous] : nullptr,
                         run.layout);
        // Most entries are one line: one search says so before any count.
        const size_t first_break = find_in_short(line.text, kContinuation);
        const int n = first_break == std::string::npos
                          ? 1
                          : 1 + int(std::count(line.text.begin() + std::ptrdiff_t(first_break),
                                               line.text.end(), kContinuation));
        // With 50 lines and 49 used, an entry of 2 moves to the next column. The u > 0 test
        // matters for one of 60: in an empty column it must be cut and placed, or it would be
        // moved on for ever.
        if (u + n > run.page.lines && u > 0) {
            // c has just been raised to the column count, so it is passed as it is, without the +
            // 1 used for an unfinished page.
            if (++c == run.page.columns) {
                run.print_page(c);
                started = false;
            }
            u = 0;
            continue;  // the entry again, in the next column or on a new page
        }
        // An entry taller than a whole column is cut to it.
        const int room = std::min(n, run.page.lines - u);
        split_entry(line.text, first_break, column, room);
        u += std::max(room, 0);
        previous = record;
        ++i;
    }
    // Prints the last, partly filled page. It can be empty, for instance when a cover's disk had
    // only entries that are skipped.
    if (started && !run.stopped && !run.page.empty()) run.print_page(c + 1);

    // Read before the channel is closed, and kept so that a failure while writing and another at
    // the close give one message, not two.
    const bool failed = out_error();
    if (failed) output_error();
    if (run.to_screen) {
        end_output(false);
        wait_for_menu_key();
        return;
    }
    // Sent while the channel is still open, even after a stopped run, so the printer gets its
    // closing sequence before end_output closes the stream.
    if (output.headers_on) put_box_sequence(printer.deinit, 0, 0);
    // A cover run has advanced past its last cover already: no empty page after it.
    if (end_output(!run.stopped && !covers) != 0 && !failed) output_error();
}

void list_columns_analysis() {
    const std::optional<Analysis> chosen = choose_dub();
    if (!chosen) return;
    switch (*chosen) {
        case Analysis::not_backed_up:
            return list_columns(uint16_t(ColumnsCommand::not_backed_up));
        case Analysis::duplicates:
            return list_columns(uint16_t(ColumnsCommand::duplicates));
        case Analysis::unique:
            return list_columns(uint16_t(ColumnsCommand::unique));
    }
}

}  // namespace dkv
