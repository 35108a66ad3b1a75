// The volume listing loop: the order question, the disk order, the comment question, and one line
// per disk through the output channel with the pager on the screen.
#include "output/volume_listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/index_sort.h"
#include "config/settings.h"
#include "output/channel/channel.h"
#include "select/selection.h"
#include "tui/console.h"

namespace dkv {

namespace {

// Prints one line per catalogued disk, in a chosen order or limited to disks that share a name.
// vollist makes an array of disk numbers, sorts that array and not the catalogue, opens the output
// and lets VolumeList::run walk it. For each disk run calls build, checks the height against the
// page, starts a new page through volume_header where needed, and then calls write. ListingPage
// carries the line count between volume_header and run, so both must count what they print.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Compares the whole fixed-size field: memcmp does not stop at a zero byte, so bytes after the end
// of a name count as well.
int compare_names(const DiskRecord& a, const DiskRecord& b) {
    return std::memcmp(a.name, b.name, kDiskNameLength);
}

// The order question; none after Esc.
std::optional<VolumeOrder> ask_order() {
    put_prompt(
        "\nAvailable sorting options:\n   \f0\t - volume name\n   \f1\t - free space\n"
        "   \f2\t - date indexed\n   \f3\t - number in label\n   \fU\t - unsorted\n");
    for (;;) {
        put_strings(1, {"Enter sort option 0,1,2,3,U or ", "ESC", ": "});
        const int key = get_answer_key(0xFF);
        if (key == key_esc) return std::nullopt;
        // The key is converted directly, so the values of VolumeOrder must be these characters.
        if ((key >= '0' && key <= '3') || key == 'U') return VolumeOrder(char(key));
        show_message("Invalid sort option", msg_no_wait);
    }
}

// For each disk, the record of its root .ID entry that has a comment or a category, or -1.
std::vector<int32_t> disk_comments() {
    std::vector<int32_t> table(catalogue.disk_count, -1);
    for (uint32_t i = 0; i < catalogue.file_count; ++i) {
        const FileRecord& f = catalogue.files[i];
        if (!is_id_entry(f) || f.subdir != 0 || (f.comment.empty() && f.category.empty())) continue;
        // A later matching entry replaces an earlier one for the same disk, and the size test
        // keeps a disk number beyond the table from writing outside it.
        if (disk_of(f) < table.size()) table[disk_of(f)] = int32_t(i);
    }
    return table;
}

// The three date numbers in the order of the date style.
void date_fields(uint16_t date, unsigned out[3]) {
    // A DOS date: day in bits 0 to 4, month in 5 to 8, years since 1980 above. 22639 gives day 15,
    // month 3 and (44 + 80) % 100 = 24.
    const unsigned day = date & 31u, month = (date >> 5) & 15u, year = ((date >> 9) + 80u) % 100u;
    const unsigned mdy[3] = {month, day, year}, dmy[3] = {day, month, year},
                   ymd[3] = {year, month, day};
    // Any style but the two named takes day, month, year, the one with month names included;
    // volume_line relies on that for its n[0] and n[2].
    const unsigned* n = settings.date_style == date_mdy   ? mdy
                        : settings.date_style == date_ymd ? ymd
                                                          : dmy;
    std::copy(n, n + 3, out);
}

// The disk's line without the comment fields.
std::string volume_line(const DiskRecord& d) {
    char buffer[160];
    unsigned n[3];
    date_fields(d.indexed, n);
    const char s = output.separator;
    if (output.export_on) {
        std::snprintf(buffer, sizeof buffer, "\"%s\"%c%lu%c%lu%c%d%c%d%c%d%c%d%c%d%c%c", d.name, s,
                      static_cast<unsigned long>(d.bytes_free), s,
                      static_cast<unsigned long>(d.bytes_total), s, int(d.files), s, int(d.subdirs),
                      s, int(n[0]), s, int(n[1]), s, int(n[2]), s, d.bootable);
    } else if (settings.date_style == date_dd_mon_yy) {
        const unsigned month = (d.indexed >> 5) & 15u;
        // The month name is one column wider than two digits, so one blank fewer follows the year;
        // in both layouts d.bootable lands in column 72 while the fields keep their widths.
        std::snprintf(buffer, sizeof buffer, "%11s%11lu%13lu%9d%9d%6d-%.3s-%2d     %c", d.name,
                      static_cast<unsigned long>(d.bytes_free),
                      static_cast<unsigned long>(d.bytes_total), int(d.files), int(d.subdirs),
                      int(n[0]), month >= 1 && month <= 12 ? kMonths[month - 1] : "???", int(n[2]),
                      d.bootable);
    } else {
        std::snprintf(buffer, sizeof buffer, "%11s%11lu%13lu%9d%9d%6d/%2d/%2d      %c", d.name,
                      static_cast<unsigned long>(d.bytes_free),
                      static_cast<unsigned long>(d.bytes_total), int(d.files), int(d.subdirs),
                      int(n[0]), int(n[1]), int(n[2]), d.bootable);
    }
    return buffer;
}

// Appends the comment and category to the line as a file listing wraps them; the lines added.
int append_comments(LineBuffer& line, const FileRecord& id) {
    const bool comments_first = settings.comments_first != 0;
    const RecordText& first = comments_first ? id.comment : id.category;
    const RecordText& second = comments_first ? id.category : id.comment;
    const bool new_line = settings.new_line_for_comment != 0;
    int lines = wrap_field(line, first, settings.comment_delimiter, true, new_line, true,
                           settings.width_comment, 0);
    // Only the first field gets the configured delimiter and width; this one is told how many
    // lines the first added.
    lines += wrap_field(line, second, delim_none, true, new_line, true, 0, lines);
    return lines;
}

bool same_name(uint32_t a, uint32_t b) {
    return compare_names(catalogue.disks[a], catalogue.disks[b]) == 0;
}

// One listing under way.
struct VolumeList {
    VolumeListMode mode = VolumeListMode::full;
    std::string title;
    std::vector<uint32_t> disks;
    // Parallel to disks: 1 where an entry begins a page, for the pager.
    std::vector<uint8_t> page_starts;
    // Indexed by disk number, not by position in disks.
    std::vector<int32_t> comments;  // empty when comments are off
    ListingPage page;
    LineBuffer line;
    int to_screen = 1;
    bool printed_any = false;

    bool header() { return volume_header(title, page) == 0; }

    // Looks at the neighbours alone, so the array must be sorted by name, as vollist does in this
    // mode; among three equal names all three qualify.
    bool duplicated(size_t k) const {
        return (k > 0 && same_name(disks[k - 1], disks[k])) ||
               (k + 1 < disks.size() && same_name(disks[k], disks[k + 1]));
    }

    // The disk's text into `line`; the output lines it takes.
    int build(uint32_t disk) {
        line.clear();
        line.text = volume_line(catalogue.disks[disk]);
        const int32_t id = comments.empty() ? -1 : comments[disk];
        // An export row is a single line: its comment fields are appended in write.
        if (id < 0 || output.export_on) return 1;
        return 1 + append_comments(line, catalogue.files[uint32_t(id)]);
    }

    void write(uint32_t disk) {
        while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
        scr_advance(output.left_margin, to_screen);
        if (output.export_on && !comments.empty()) {
            const int32_t id = comments[disk];
            const bool first_comment = settings.comments_first != 0;
            const FileRecord* r = id >= 0 ? &catalogue.files[uint32_t(id)] : nullptr;
            const RecordText none;
            // Both fields are written even for a disk with no record, so the rows keep the same
            // number of fields.
            add_export_text(line.text, r ? (first_comment ? r->comment : r->category) : none);
            add_export_text(line.text, r ? (first_comment ? r->category : r->comment) : none);
        }
        scr_puts(line.text, to_screen);
        con_newline(to_screen);
    }

    // The listing loop; true when it ran to its end.
    bool run(bool& failed);
};

// Returns false without setting failed when the user stops, and with failed set when a header or a
// write fails.
bool VolumeList::run(bool& failed) {
    const bool screen_out = to_screen != 0;
    page_starts.assign(disks.size(), 0);
    // Needs at least one disk, which vollist has checked.
    page_starts[0] = 1;
    if (mode != VolumeListMode::duplicates && !header()) {
        failed = true;
        return false;
    }
    // The header waits for the first duplicate, so a catalogue without any prints none.
    bool header_due = mode == VolumeListMode::duplicates;
    uint32_t i = 0;
    while (true) {
        if (i >= disks.size()) {
            // At the end the pager may send the user back: on 0 a header is printed and the loop
            // goes on from the i it left.
            if (screen_out && printed_any && screen_pager(i, page.page, 1, page_starts) == 0) {
                if (!header()) break;
                continue;
            }
            return true;
        }
        if (abort_requested && abort_confirmed()) return false;
        const uint32_t disk = disks[i];
        if (mode == VolumeListMode::duplicates && !duplicated(i)) {
            ++i;
            continue;
        }
        if (header_due) {
            header_due = false;
            if (!header()) break;
        }
        int lines = build(disk);
        // With 55 lines a page and 54 used, a two-line disk moves on (56 > 55) and a one-line disk
        // stays. first_line lets an entry taller than a page print on a fresh one; without it the
        // screen loop would never get past that entry.
        if (page.lines + lines > output.lines_per_page && !page.first_line) {
            page_starts[i] = 1;
            if (screen_out) {
                if (screen_pager(i, page.page, 0, page_starts) != 0) return false;
                if (!header()) break;
                continue;
            }
            if (!header()) break;
            lines = build(disk);
        }
        write(disk);
        printed_any = true;
        page.lines = uint16_t(page.lines + lines);
        page.first_line = false;
        check_interrupt();
        if (out_error()) break;
        ++i;
    }
    failed = true;
    return false;
}

}  // namespace

int compare_volumes(uint32_t a, uint32_t b, VolumeOrder order) {
    const DiskRecord& x = catalogue.disks[a];
    const DiskRecord& y = catalogue.disks[b];
    int by_key = 0;
    switch (order) {
        case VolumeOrder::free_space:
            by_key = x.bytes_free > y.bytes_free ? -1 : x.bytes_free < y.bytes_free ? 1 : 0;
            break;
        case VolumeOrder::date_indexed:
            // The sign of y - x puts the later date first: x = 22640 and y = 22639 give -1, so x
            // leads.
            by_key = int16_t(uint16_t(y.indexed - x.indexed));
            break;
        case VolumeOrder::number_in_label: {
            const int32_t m = disk_name_number(x.name), n = disk_name_number(y.name);
            by_key = m < n ? -1 : m > n ? 1 : 0;
            break;
        }
        default:
            break;
    }
    // Ties fall back on the name, which is also the whole comparison for name order, since that
    // sets no by_key.
    return by_key != 0 ? by_key : compare_names(x, y);
}

int volume_header(const std::string& title, ListingPage& page) {
    const bool screen_out = output.destination == dest_screen;
    const int to_screen = screen_out ? 1 : 0;
    // page_top gets the number and line count of the page being left, so it has to run before they
    // are changed below.
    if (screen_out)
        scr_clear(1);
    else
        page_top(page.page, page.lines);
    page.lines = 0;
    page.first_line = true;
    ++page.page;
    if (!output.headers_on) return out_flush();
    scr_advance(output.left_margin, to_screen);
    scr_puts(title_line(title, page.page - 1, output.line_width), to_screen);
    con_newline(to_screen);
    page.lines = 1;
    // These blank lines are left out on the screen; elsewhere they are counted so that run's page
    // test holds.
    for (int n = screen_out ? 0 : settings.blank_between_headers; n > 0; --n, ++page.lines)
        con_newline(0);
    scr_advance(output.left_margin, to_screen);
    scr_puts(kVolumeColumns, to_screen);
    con_newline(to_screen);
    ++page.lines;
    for (int n = screen_out ? 0 : settings.blank_after_headers; n > 0; --n, ++page.lines)
        con_newline(0);
    // Flushing at each page lets a failed write show here, and run stops on a nonzero result.
    return out_flush();
}

void vollist(uint16_t argument) {
    if (argument > 2) return;
    const VolumeListMode mode = VolumeListMode(argument);
    if (catalogue.disk_count == 0) {
        show_message("No disks in database", msg_no_wait);
        return;
    }
    // Stays name order in the modes that ask no question; duplicated depends on it.
    VolumeOrder order = VolumeOrder::name;
    if (mode == VolumeListMode::full) {
        const std::optional<VolumeOrder> chosen = ask_order();
        if (!chosen) return;
        order = *chosen;
    }
    VolumeList list;
    list.mode = mode;
    list.title =
        mode == VolumeListMode::duplicates ? " Duplicate Volume Listing" : " Volume Listing";
    try {
        list.disks.resize(catalogue.disk_count);
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in routine vollist", 0);
        return;
    }
    if (mode == VolumeListMode::duplicates) put_prompt("\nChecking for duplicate volume names");
    // Catalogue order to start with, which is what an unsorted listing keeps.
    for (uint32_t k = 0; k < list.disks.size(); ++k) list.disks[k] = k;
    if (order != VolumeOrder::unsorted)
        qsort(std::span<uint32_t>(list.disks),
              [order](uint32_t a, uint32_t b) { return compare_volumes(a, b, order); });

    if (mode == VolumeListMode::full) {
        put_prompt("Print volume comments and categories? ");
        // The table takes the place of the file selection, which can no longer be continued.
        file_subset.previous_valid = false;
        if (ask_yes_no(0) == 1) list.comments = disk_comments();
    }
    const bool screen_forced = mode != VolumeListMode::full;
    if (open_output(screen_forced, 1, 1) != 0) return;
    list.to_screen = output.destination == dest_screen ? 1 : 0;
    list.line.width = output.line_width;

    bool failed = false;
    const bool finished = list.run(failed);
    // Called however run ended, so an early stop still closes the output.
    const bool close_failed = end_output(finished) != 0;
    // A failure in end_output alone is reported for a file or printer, not for the screen.
    if (failed || (close_failed && list.to_screen == 0)) output_error();
    if (mode == VolumeListMode::duplicates && !list.printed_any)
        show_message("\nNo duplicated volume names found", msg_no_wait);
}

}  // namespace dkv
