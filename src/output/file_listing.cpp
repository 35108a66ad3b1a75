// The listing loop shared by the seven file-listing commands.
#include <algorithm>
#include <span>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "output/channel/channel.h"
#include "output/listing.h"
#include "tui/console.h"
#include "tui/prompts.h"

namespace dkv {

namespace {

// First sort keys after which a blank line separates the groups: extension, disk name, disk name
// as number, subdirectory, category.
bool groups_by_default(int key) { return key == 2 || key == 3 || key == 4 || key == 5 || key == 8; }

// The default is 1 for a first key that groups and 0 otherwise. The question comes up just when
// the output is not the screen, there is a first key and the command stands before not_backed_up.
// An export gets 0 at once, so that no empty lines fall between its records.
int blank_lines_at_key_change(ListingCommand command, int first_sort_key) {
    if (output.export_on) return 0;
    int lines = groups_by_default(first_sort_key) ? 1 : 0;
    if (output.destination == dest_screen || first_sort_key == 0 ||
        command >= ListingCommand::not_backed_up)
        return lines;
    show_message("How many blank lines do you want when first sort key changes? ",
                 msg_quiet | msg_no_wait);
    // The default is shown first, then the cursor goes back by the width put_int returned, so that
    // the answer is typed over it.
    const int shown = put_int(int16_t(lines), 0, 1);
    scr_advance(-shown, 1);
    const int32_t typed = get_number(lines, 2);
    return int(std::clamp<int32_t>(typed, 0, 99));
}

}  // namespace

bool abort_confirmed() {
    const uint16_t at = screen.cursor_offset;
    con_where();
    const int row = console.cursor_row;
    show_message("Abort printing (Y/N)? ", msg_quiet | msg_no_wait);
    if (ask_yes_no(2) == 1) return true;
    // Without this the request would still stand at the next entry, and the listing loop would ask
    // again.
    abort_requested = 0;
    // The listing goes on where it was: the question's rows are cleared.
    con_where();
    // The listing stood on `row` when the question came, so clearing starts one row below it and
    // the last listed line stays.
    con_clear_rows(row + 1, console.cursor_row);
    screen.cursor_offset = at;
    scr_sync_cursor(1);
    return false;
}

void output_error() { show_message("Output error (full disk?)", 0); }

namespace {

// An index outside the catalogue gives null, which the formatter takes the same way as having no
// previous entry.
const FileRecord* record_of(uint32_t index) {
    return index < catalogue.file_count ? &catalogue.files[index] : nullptr;
}

// One listing under way.
struct Listing {
    std::string title;
    ListingLayout layout;
    ListingPage page;
    LineBuffer line;
    int to_screen = 1;

    // Turns print_page_header's 0 into true. That call also resets the line count and steps
    // page.page, so while entries are written page.page is already the next page's number.
    bool header() { return print_page_header(title, page, layout) == 0; }

    // The entry as lines at the margin, without trailing blanks.
    void write_entry() {
        while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
        scr_advance(output.left_margin, to_screen);
        scr_puts(line.text, to_screen);
    }
};

}  // namespace

int print_file_listing(const std::string& title, ListingCommand command, int first_sort_key,
                       KeyChangeTest key_changed) {
    FileSubset& subset = file_subset;
    // The spans below cover `count` elements of both arrays and page_starts[0] is set without a
    // further test, so an empty subset or a short array has to stop here.
    if (subset.count == 0 || subset.entries.size() < subset.count ||
        subset.page_start.size() < subset.count)
        return 1;
    const bool screen_only = command <= ListingCommand::zippy_search;
    if (open_output(screen_only, 1, 1) != 0) return 1;

    Listing listing;
    listing.title = title;
    listing.layout = listing_layout(settings.field_volume != 0);
    listing.line.width = output.line_width;
    listing.to_screen = output.destination == dest_screen ? 1 : 0;
    const bool screen_out = listing.to_screen != 0;
    const int blank_lines = blank_lines_at_key_change(command, first_sort_key);
    const std::span<const uint32_t> entries(subset.entries.data(), subset.count);
    const std::span<uint8_t> page_starts(subset.page_start.data(), subset.count);

    std::fill(page_starts.begin(), page_starts.end(), uint8_t(0));
    page_starts[0] = 1;
    bool failed = !listing.header();
    bool finished = false;
    uint32_t i = 0;
    // A pass either writes entry i and steps on, or prints a new header and starts over with i as
    // the pager left it. `finished` is set at the end of the entries alone, so leaving the loop in
    // another way makes the result 1.
    while (!failed) {
        if (i >= entries.size()) {
            // The end: on the screen the pager may still go back to an earlier page.
            if (screen_out && screen_pager(i, listing.page.page, 1, page_starts) == 0) {
                failed = !listing.header();
                continue;
            }
            finished = true;
            break;
        }
        const FileRecord* previous = i > 0 ? record_of(entries[i - 1]) : nullptr;
        if (i > 0 && !listing.page.first_line && blank_lines > 0 && key_changed &&
            key_changed(entries[i - 1], entries[i])) {
            // Blank lines stop at the page bottom: with 60 lines per page and 58 used, 3 wanted
            // lines become 2. On a full page room is 0 and none are written.
            const int room = int(output.lines_per_page) - listing.page.lines;
            for (int n = std::min(blank_lines, room); n > 0; --n) {
                con_newline(listing.to_screen);
                ++listing.page.lines;
            }
        }
        if (abort_requested && abort_confirmed()) break;
        const uint32_t record = entries[i];
        if (output.export_on) {
            out_string(export_record(record, previous, listing.layout));
        } else {
            int lines = format_file_line(listing.line, record, previous, listing.layout);
            // With 60 lines per page and 58 used, an entry of 3 lines would reach 61 and moves to
            // the next page. An entry taller than a whole page is still written when it is the
            // first there; without the first_line test the screen loop would start new pages for
            // it without end.
            if (listing.page.lines + lines > output.lines_per_page && !listing.page.first_line) {
                page_starts[i] = 1;
                if (screen_out) {
                    if (screen_pager(i, listing.page.page, 0, page_starts) != 0) break;
                    failed = !listing.header();
                    continue;  // from the entry the pager chose
                }
                if (!listing.header()) {
                    failed = true;
                    break;
                }
                lines = format_file_line(listing.line, record, previous, listing.layout);
            }
            listing.write_entry();
            listing.page.lines = uint16_t(listing.page.lines + lines);
        }
        con_newline(listing.to_screen);
        listing.page.first_line = false;
        // Polled after each entry; a request is acted on in the next pass, before another entry is
        // formatted.
        check_interrupt();
        if (out_error()) {
            failed = true;
            break;
        }
        ++i;
    }
    // A failed write has been reported by now or is reported here; the close may fail too.
    const bool close_failed = end_output(finished) != 0;
    // A failed close on the screen gives no message, but the result is still 1.
    if (failed || (close_failed && !screen_out)) output_error();
    return finished && !failed && !close_failed ? 0 : 1;
}

}  // namespace dkv
