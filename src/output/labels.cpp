// The label command: geometry from the printer definition file, the disks from the volume
// selection, rows of labels through the output channel.
#include "output/labels.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "catalog/catalogue.h"
#include "catalog/catalogue_ui.h"
#include "config/settings.h"
#include "output/channel/channel.h"
#include "output/listing.h"
#include "output/printer_definition.h"
#include "select/sort.h"
#include "select/volume_selection.h"
#include "tui/console.h"

namespace dkv {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Writes into one label of a row, line by line, cut at the label width.
struct LabelWriter {
    LabelRow& row;
    std::size_t column;

    // Offset of this label within a line: with labels 35 wide and 2 apart, column 2 starts at (35
    // + 2) * 2 = 74.
    std::size_t start() const {
        return (std::size_t(printer.label_width) + printer.label_separation) * column;
    }
    void put(std::size_t line, std::string_view text) {
        if (line < row.lines)
            format_field(row, printer.label_width, line * row.stride + start(), text);
    }
};

// The content lines: the last two go to a blank and the id when there is an id.
int content_lines() { return int(printer.label_printable) - (printer.label_id.empty() ? 0 : 2); }

// The id goes on the last line of every label, so that a row's ids line up, when the content
// left that line free (a blank line stands between them whenever there is room).
void put_label_id(LabelWriter& label, int used) {
    if (printer.label_id.empty()) return;
    const int p = printer.label_printable;
    if (used < p) label.put(std::size_t(p - 1), printer.label_id);
}

std::string month_name(unsigned month) {
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
}

// A DOS date as a label shows it: "dd-Mon-yy", or the three numbers in the style's order with the
// given printf format.
std::string label_date(std::uint16_t date, const char* numbers_format) {
    // A DOS date holds the day in bits 0-4, the month in bits 5-8 and the years since 1980 above
    // them. For 2003 that is 23, and (23 + 80) % 100 gives 3.
    const unsigned day = date & 31u, month = (date >> 5) & 15u, year = ((date >> 9) + 80u) % 100u;
    if (settings.date_style == date_dd_mon_yy)
        return format_text("%2u-%.3s-%2u", day, month_name(month).c_str(), year);
    unsigned a = month, b = day, c = year;
    if (settings.date_style == date_dmy) a = day, b = month;
    if (settings.date_style == date_ymd) a = year, b = month, c = day;
    // numbers_format has to hold exactly three unsigned conversions; the callers differ just in
    // how they pad the first number.
    return format_text(numbers_format, a, b, c);
}

// Has to pass before the row is measured: with 0 columns the unsigned k - 1 in the stride would
// wrap around, and with 0 printable lines the row would have no cells.
bool geometry_usable() {
    if (printer.label_columns == 0 || printer.label_width == 0 || printer.label_printable == 0) {
        show_message("Label columns, width or printable length is 0 in the printer definition file",
                     0);
        return false;
    }
    return true;
}

bool abort_labels() {
    show_message("Abort printing (Y/N)? ", msg_bottom | msg_quiet | msg_no_wait);
    if (ask_yes_no(2) == 1) return true;
    // A No drops the request; otherwise the same question would return at the next disk.
    abort_requested = 0;
    return false;
}

}  // namespace

std::size_t format_field(LabelRow& row, std::size_t width, std::size_t position,
                         std::string_view text) {
    if (position >= row.cells.size()) return 0;
    const std::size_t n = std::min({width, text.size(), row.cells.size() - position});
    // As many characters go in as come out, so the row keeps its size and the neighbouring labels
    // stay in place. What a shorter text does not cover keeps its old content, which is why rows
    // are blanked before they are reused.
    row.cells.replace(position, n, text.substr(0, n));
    return n;
}

void print_label_row(const LabelRow& row, int to_screen) {
    for (std::size_t line = 0; line < row.lines; ++line) {
        std::string text = row.cells.substr(line * row.stride, row.stride - 1);
        // For an all-blank line find_last_not_of gives npos, and npos + 1 is 0, so the whole text
        // is erased and an empty line is printed.
        text.erase(text.find_last_not_of(' ') + 1);
        scr_advance(printer.label_margin, to_screen);
        put_line(text, to_screen);
    }
    // Taken as int so that a label length below the printable length gives a negative count and no
    // lines, instead of a huge unsigned one.
    for (int n = int(printer.label_length) - int(printer.label_printable); n > 0; --n)
        con_newline(to_screen);
}

void build_sample_label(LabelRow& row, std::size_t column) {
    LabelWriter label{row, column};
    const bool month_names = settings.date_style == date_dd_mon_yy;
    const char* date = month_names ? "01-Jan-80" : "01/01/80";
    label.put(0, "DSKVAULTSMP   360K, 123K free");
    label.put(1, std::string(date) + "  222 files, 2 subdirs");
    const int n = content_lines();
    int line = 3;
    if (n >= 4) {
        label.put(3, "Comment about this disk");
        line = 5;
    }
    for (; line < n; ++line)
        label.put(std::size_t(line), std::string("Filename Ext   123456  ") + date);
    put_label_id(label, std::max(n, 3));
}

// Walks the disk's entries twice, first for the comments of its .ID entries and then for its
// files, so comments get the space first. Files appear in subset order; the largest come first
// because print_labels has sorted them so.
void build_disk_label(LabelRow& row, std::size_t column, std::uint16_t disk, std::uint32_t first,
                      std::uint32_t end) {
    LabelWriter label{row, column};
    const DiskRecord& d = catalogue.disks[disk];
    // K here means 1000 bytes, rounded down: 362496 bytes show as 362K.
    label.put(0, format_text("%11s  %ldK, %ldK free", d.name, long(d.bytes_total / 1000),
                             long(d.bytes_free / 1000)));
    // The counts come from the disk record, not from the chosen entries, so they can exceed what
    // the label lists.
    std::string counts = label_date(d.indexed, "%u/%2u/%2u") + format_text("  %d files", d.files);
    if (d.subdirs != 0) counts += format_text(",  %d subdirs", d.subdirs);
    label.put(1, counts);
    const int n = content_lines();
    int k = 3;
    bool comments = false;
    for (std::uint32_t e = first; e < end && k < n; ++e) {
        const FileRecord& f = catalogue.files[file_subset.entries[e]];
        if (!is_id_entry(f) || f.comment.empty()) continue;
        label.put(std::size_t(k++), f.comment);
        comments = true;
    }
    // Leaves a blank line between comments and files. This can push k to n + 1, which still leaves
    // the last line free when an id takes two lines.
    if (comments) ++k;
    for (std::uint32_t e = first; e < end && k < n; ++e) {
        const FileRecord& f = catalogue.files[file_subset.entries[e]];
        if (is_id_entry(f) || is_member(f)) continue;
        label.put(std::size_t(k++),
                  format_text("%-9s%-3s %8ld  ", f.name, f.extension, long(f.size)) +
                      label_date(f.date, "%2u/%2u/%2u"));
    }
    put_label_id(label, k);
}

void print_labels() {
    const std::uint16_t once = 0;
    if (require_files() != 0 || read_printer_definition(&once) != 0) return;
    if (!geometry_usable()) return;
    const std::size_t k = printer.label_columns, w = printer.label_width,
                      s = printer.label_separation;
    LabelRow row;
    // The columns, the gaps between them and one terminator: 3 labels of 35 with gaps of 2 give
    // 105 + 4 + 1 = 110.
    row.stride = w * k + s * (k - 1) + 1;
    row.lines = printer.label_printable;
    try {
        // Reserved up front so that running out of memory is caught here, before any question is
        // asked; the later blank() calls fit into this space.
        row.cells.reserve(row.stride * row.lines + 100);
    } catch (const std::bad_alloc&) {
        show_message("Not enough memory to print labels", msg_quiet);
        return;
    }
    row.blank();
    scr_clear(1);
    if (select_volumes() != 0) return;
    // From here on each way out has to go through end_output; the returns above have nothing to
    // close.
    if (open_output(0, 0, 0) != 0) return;
    const int to_screen = output.destination == dest_screen ? 1 : 0;
    // A row wider than the paper would wrap each label into the next.
    if (!to_screen &&
        printer.label_margin + row.stride - 1 > output.line_width + output.left_margin) {
        end_output(false);
        show_message("Labels too wide for the paper width", 0);
        return;
    }
    // Must stay below the width test, which still needs the output's own left margin.
    output.left_margin = printer.label_margin;
    if (printer.label_printable > 1) {
        // The disk key comes first because the label loop takes adjacent entries of one disk as
        // one label. Size, name and the rest then order the files within it. A label of one line
        // shows no files, so their order does not matter there.
        set_sort_keys({sort_disk, -sort_size, sort_name, sort_extension, sort_subdir});
        sort_subset(1);
    }
    if (output.destination == dest_printer) ready_printer();
    if (!to_screen) put_box_sequence(printer.init_label, 0, 0);

    for (;;) {
        put_prompt("Do you want to print an alignment record? ");
        if (ask_yes_no(1) != 1) break;
        // Fills each column, so the whole row can be lined up. The row is blank again after each
        // round, as the first real label needs.
        for (std::size_t c = 0; c < k; ++c) build_sample_label(row, c);
        print_label_row(row, to_screen);
        row.blank();
    }

    bool stopped = false;
    std::size_t column = 0;
    const std::uint32_t count = file_subset.count;
    for (std::uint32_t first = 0; first < count && !stopped;) {
        const std::uint16_t disk = disk_of(catalogue.files[file_subset.entries[first]]);
        // Finds the end of the run of entries on the same disk: for disks 4, 4, 4, 7 the first
        // label gets [0, 3) and the next [3, 4).
        std::uint32_t end = first + 1;
        while (end < count && disk_of(catalogue.files[file_subset.entries[end]]) == disk) ++end;
        check_interrupt();
        if (abort_requested && abort_labels()) {
            stopped = true;
            break;
        }
        build_disk_label(row, column, disk, first, end);
        // With 3 columns and 5 disks, one row is printed here and the last 2 labels wait for the
        // print after the loop.
        if (++column == k) {
            print_label_row(row, to_screen);
            row.blank();
            column = 0;
        }
        first = end;
        if (out_error()) break;
    }
    // After a confirmed abort the labels already built in an unfinished row are dropped.
    if (!stopped && column > 0) print_label_row(row, to_screen);

    if (to_screen) {
        end_output(!stopped);
        wait_for_menu_key();
        return;
    }
    // Sent after an abort too, and before the close, while the output can still take it.
    put_box_sequence(printer.deinit, 0, 0);
    if (end_output(!stopped) != 0) output_error();
}

}  // namespace dkv
