// The page header of the file listings, also used by the multi-column and volume listings.
#include <cstdio>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "output/channel/channel.h"
#include "output/listing.h"
#include "platform/clock.h"
#include "platform/dos_names.h"
#include "tui/file_names.h"

namespace dkv {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The catalogue file's name and extension without drive or directory. Before any catalogue file
// was named, the name a first save would use.
std::string catalogue_file_label() {
    // The default name stands in just when both base and extension are empty.
    FileNameParts parts = split_file_name(catalogue.file_name);
    std::string name = parts.base + parts.extension;
    return name.empty() ? std::string("DSKVAULT.DIR") : dos_upper(name);
}

std::string today_text() {
    const uint16_t today = dos_today();
    const unsigned day = today & 31u, month = (today >> 5) & 15u,
                   year = ((today >> 9) + 80u) % 100u;
    char buffer[32];
    switch (settings.date_style) {
        case date_mdy:
            std::snprintf(buffer, sizeof buffer, "%3u/%2u/%2u", month, day, year);
            break;
        case date_ymd:
            std::snprintf(buffer, sizeof buffer, "%3u/%2u/%2u", year, month, day);
            break;
        case date_dd_mon_yy:
            std::snprintf(buffer, sizeof buffer, "%3u-%.3s-%2u", day,
                          month >= 1 && month <= 12 ? kMonths[month - 1] : "???", year);
            break;
        // Takes day-month-year and any style value not listed above.
        default:
            std::snprintf(buffer, sizeof buffer, "%3u/%2u/%2u", day, month, year);
    }
    return buffer;
}

// Writes straight to the output channel, so the page header calls it just when the output is not
// the screen. Counting the lines keeps the room left for entries right.
void blank_lines(int count, ListingPage& page) {
    for (int i = 0; i < count; ++i) {
        out_char('\n');
        ++page.lines;
    }
}

}  // namespace

std::string title_line(const std::string& title, int page, int width) {
    std::string line = catalogue_file_label() + title + today_text();
    // The last 8 columns belong to "page" and a number of 4 digits: at width 80 the text is padded
    // or cut to 72. The final resize cuts a longer page number, or the whole label when the width
    // is below 8.
    const size_t text_width = size_t(width > 8 ? width - 8 : 0);
    line.resize(text_width, ' ');
    char number[16];
    std::snprintf(number, sizeof number, "page%4u", unsigned(page));
    line += number;
    line.resize(size_t(width > 0 ? width : 0));
    return line;
}

// Each title carries its own padding, so the pieces have to change together with the columns they
// stand over. With just size and date on, and no month names, the name column gets 12 + 8 + 10 =
// 30 characters.
std::string column_titles(const ListingLayout& layout) {
    std::string line = "  File name ";
    if (settings.field_duplicate) line += ' ';
    if (settings.field_size) line += "    Size";
    if (settings.field_date && settings.field_time)
        line += settings.field_seconds ? "     Last updated   " : "    Last updated ";
    else if (settings.field_date)
        line += "   Updated";
    else if (settings.field_time)
        line += settings.field_seconds ? "      Time" : "   Time";  // as wide as the time itself
    // A date with a month name is 9 characters wide instead of 8.
    if (settings.field_date && settings.date_style == date_dd_mon_yy) line += ' ';
    if (layout.volume) line += "  Disk volume";
    if (settings.field_subdir) line += " Subdirectory";
    return line;
}

int print_page_header(const std::string& title, ListingPage& page, const ListingLayout& layout) {
    const bool screen_out = output.destination == dest_screen;
    const int to_screen = screen_out ? 1 : 0;
    if (screen_out)
        scr_clear(1);
    else
        page_top(page.page, page.lines);
    page.lines = 0;
    page.first_line = true;
    if (!output.headers_on) {
        // Pages are counted without headers too, so the pager and page_top still get a moving
        // number.
        ++page.page;
        return out_flush();
    }
    scr_advance(output.left_margin, to_screen);
    scr_puts(title_line(title, page.page, output.line_width), to_screen);
    con_newline(to_screen);
    // Counts the title line. With 1 blank line between the headers and 2 after them, a printed
    // page starts its entries with 1 + 1 + 1 + 2 = 5 lines used; on the screen it is 2.
    page.lines = 1;
    if (!screen_out) {
        blank_lines(settings.blank_between_headers, page);
        scr_advance(output.left_margin, 0);
    }
    std::string titles = column_titles(layout);
    while (!titles.empty() && titles.back() == ' ') titles.pop_back();
    scr_puts(titles, to_screen);
    con_newline(to_screen);
    ++page.lines;
    if (!screen_out) blank_lines(settings.blank_after_headers, page);
    ++page.page;
    // Flushing here lets a write failure show at the page top, before more entries are formatted.
    return out_flush();
}

}  // namespace dkv
