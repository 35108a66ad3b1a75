/*
 * Lays the disks out in columns and pages and lets the keyboard set each one's mark. The disks
 * vector is never reordered: sorting only rearranges a list of indices, and a cell of the screen
 * reaches its disk through that list. mark_disks sets up the geometry and the first sort by name,
 * then loops, placing the cursor, reading a key and running the action a table gives for it, until
 * an action sets the outcome to write or abort. Cursor movement relies on the page being
 * non-empty, which the loop checks before it runs such an action.
 */
#include "utils/split_screen.h"

#include <cctype>
#include <cstring>

#include "catalog/index_sort.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/prompts.h"
#include "tui/screen.h"

namespace dkv {

namespace {

constexpr int kColumnWidth = 13;
const char* const kHelpLine =
    "space - toggle mark, arrows or PgUp/PgDn - move, S - sort, W - write, A - abort";
const char* const kSortPrompt =
    "\nEnter sort option, 0 = volume name\n"
    "                   1 = decreasing free space\n"
    "                   2 = date indexed, most recent first\n"
    "                   3 = numeric volume name: 0";

// Compares bytes, so upper and lower case differ. It is also the tie-breaker for the other three
// orders.
int by_name(const SplitDisk& a, const SplitDisk& b) {
    return std::strcmp(a.fields.name, b.fields.name);
}

template <typename T>
int descending(T a, T b) {
    // Compares instead of subtracting, because a difference of unsigned values would wrap and give
    // the wrong sign.
    return a > b ? -1 : a < b ? 1 : 0;
}

}  // namespace

// Only the first group of digits counts: "SET012B7" gives 12. The value wraps modulo 2^64 if the
// group is too long. The cast to unsigned char is needed because isdigit is undefined for negative
// values, which characters above 127 can be.
std::uint64_t volume_number(const char* name) {
    const char* p = name;
    while (*p && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
    std::uint64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) value = value * 10 + (*p - '0');
    return value;
}

void sort_split_order(const std::vector<SplitDisk>& disks, std::vector<std::uint32_t>& order,
                      SplitOrder how) {
    auto key = [&](std::uint32_t a, std::uint32_t b) {
        const SplitDisk& x = disks[a];
        const SplitDisk& y = disks[b];
        switch (how) {
            case SplitOrder::free_space:
                return descending(x.fields.bytes_free, y.fields.bytes_free);
            case SplitOrder::indexed:
                return descending(x.fields.indexed, y.fields.indexed);
            case SplitOrder::number:
                // Negated, so the smallest number comes first: 2 goes before 10, where the order
                // by name would put "10" before "2".
                return -descending(volume_number(x.fields.name), volume_number(y.fields.name));
            case SplitOrder::name:
                // Leaves the key at 0, so the comparison below falls through to by_name.
                break;
        }
        return 0;
    };
    // Only the indices move. The disks stay in input order, which split_stream needs to match disk
    // numbers in the records to marks.
    qsort(order, [&](std::uint32_t a, std::uint32_t b) {
        int first = key(a, b);
        return first != 0 ? first : by_name(disks[a], disks[b]);
    });
}

namespace {

// The screen's state: the page shown and the cursor on it.
struct MarkScreen {
    std::vector<SplitDisk>& disks;
    // Position in the sorted list to index in disks; a page is a stretch of per_page positions.
    std::vector<std::uint32_t> order;
    std::uint32_t per_column = 1, columns = 1, per_page = 1;
    std::uint32_t page = 0, column = 0, row = 0;
    enum class Outcome { stay, write, abort } outcome = Outcome::stay;

    std::uint32_t count() const { return static_cast<std::uint32_t>(order.size()); }
    std::uint32_t first_of_page() const { return page * per_page; }
    // The last page may be short: with 24 rows, 6 columns and 200 disks, a page holds 144 and page
    // 1 has 56. The page must not start beyond the count, or the unsigned subtraction wraps.
    std::uint32_t on_page() const {
        return std::min<std::uint32_t>(per_page, count() - first_of_page());
    }
    // The row is tested by itself because row per_column would otherwise pass as the top of the
    // next column.
    bool occupied(std::uint32_t c, std::uint32_t r) const {
        return c < columns && r < per_column && c * per_column + r < on_page();
    }
    // The last occupied row of column c, and the last occupied column at row r.
    std::uint32_t last_row(std::uint32_t c) const {
        // Column c must hold at least one entry, or the subtraction wraps. With 56 entries in
        // columns of 24, column 2 has 56 - 48 = 8, so its last row is 7.
        std::uint32_t after = on_page() - c * per_column;
        return std::min(after, per_column) - 1;
    }
    std::uint32_t last_column(std::uint32_t r) const {
        // Steps left from the rightmost column to a filled cell. With those 56 entries, row 10 of
        // column 2 would be entry 58, so the answer is column 1.
        std::uint32_t c = columns - 1;
        while (c > 0 && !occupied(c, r)) --c;
        return c;
    }
    SplitDisk& disk_at(std::uint32_t c, std::uint32_t r) {
        return disks[order[first_of_page() + c * per_column + r]];
    }

    void draw_entry(std::uint32_t c, std::uint32_t r) {
        con_goto(static_cast<int>(c) * kColumnWidth, static_cast<int>(r), 1);
        SplitDisk& disk = disk_at(c, r);
        if (disk.mark) {
            scr_put_field_hl(static_cast<int>(kDiskNameLength), disk.fields.name);
        } else {
            scr_put_field(static_cast<int>(kDiskNameLength), disk.fields.name, 1);
        }
    }
    // Leaves column and row as they are; after a change of page the caller must move the cursor to
    // a filled cell.
    void draw_page() {
        set_colour(colour_normal);
        scr_clear(1);
        for (std::uint32_t c = 0; c < columns; ++c) {
            // Columns fill from the top, so the first empty cell ends a column.
            for (std::uint32_t r = 0; r < per_column && occupied(c, r); ++r) draw_entry(c, r);
        }
        con_goto(0, screen.rows - 1, 1);
        scr_put_field(screen.columns - 1, kHelpLine, 1);
    }
    void place_cursor() {
        con_goto(static_cast<int>(column) * kColumnWidth, static_cast<int>(row), 1);
    }
    void first_entry() { column = row = 0; }
    void last_entry() {
        // With 56 entries in columns of 24, entry 55 lies in column 2, row 7. An empty page would
        // make on_page() - 1 wrap.
        column = (on_page() - 1) / per_column;
        row = (on_page() - 1) % per_column;
    }

    void toggle() {
        SplitDisk& disk = disk_at(column, row);
        // The mark must stay 0 or 1, as split_stream uses it as an array index. The cursor then
        // steps down, so repeated spaces mark a run of disks; at the bottom it wraps to the top of
        // the same column.
        disk.mark ^= 1;
        draw_entry(column, row);
        down();
    }
    void up() { row = row > 0 ? row - 1 : last_row(column); }
    void down() { row = occupied(column, row + 1) ? row + 1 : 0; }
    void left() { column = column > 0 ? column - 1 : last_column(row); }
    void right() { column = occupied(column + 1, row) ? column + 1 : 0; }
    void home() { first_entry(); }
    void end() { row = last_row(column); }
    void ctrl_left() { column = 0; }
    void ctrl_right() { column = last_column(row); }
    void ctrl_end() { last_entry(); }
    // On the first page it only moves to the first entry, as page_down on the last page only moves
    // to the last.
    void page_up() {
        if (page > 0) {
            --page;
            draw_page();
        }
        first_entry();
    }
    void page_down() {
        if (first_of_page() + per_page < count()) {
            ++page;
            draw_page();
            first_entry();
        } else {
            last_entry();
        }
    }
    void sort();
    void write() { outcome = Outcome::write; }
    void abort() { outcome = Outcome::abort; }
};

void MarkScreen::sort() {
    std::int32_t option = -1;
    while (option < 0 || option > 3) {
        con_goto(0, screen.rows - 1, 1);
        scr_puts(kSortPrompt, 1);
        // The field lies over the 0 that the prompt shows as the default.
        con_goto(static_cast<int>(std::strlen("                   3 = numeric volume name: ")),
                 screen.rows - 1, 1);
        // An unreadable number becomes -1, which repeats the question. The loop thus lets out only
        // 0 to 3, the values SplitOrder has, and the cast below depends on that.
        option = get_number(0, 2);
        if (edit_state.number_error) option = -1;
    }
    scr_puts("Sorting...", 1);
    sort_split_order(disks, order, static_cast<SplitOrder>(option));
    // Must be reset before draw_page, which reads it. Marks survive the sort because they belong
    // to the disks, not to their positions.
    page = 0;
    draw_page();
    first_entry();
}

struct KeyAction {
    KeyCode key;
    void (MarkScreen::*action)();
};

// Keys are matched exactly, so each letter is listed in both cases.
const KeyAction kKeys[] = {
    {' ', &MarkScreen::toggle},
    {key_up, &MarkScreen::up},
    {key_down, &MarkScreen::down},
    {key_left, &MarkScreen::left},
    {key_right, &MarkScreen::right},
    {key_home, &MarkScreen::home},
    {key_end, &MarkScreen::end},
    {key_ctrl_left, &MarkScreen::ctrl_left},
    {key_ctrl_right, &MarkScreen::ctrl_right},
    {key_ctrl_end, &MarkScreen::ctrl_end},
    {key_pgup, &MarkScreen::page_up},
    {key_pgdn, &MarkScreen::page_down},
    {'S', &MarkScreen::sort},
    {'s', &MarkScreen::sort},
    {'W', &MarkScreen::write},
    {'w', &MarkScreen::write},
    {'A', &MarkScreen::abort},
    {'a', &MarkScreen::abort},
};

}  // namespace

bool mark_disks(std::vector<SplitDisk>& disks) {
    MarkScreen s{disks, {}};
    s.order.resize(disks.size());
    for (std::uint32_t i = 0; i < s.count(); ++i) s.order[i] = i;
    // Marks left from before are cleared: every disk starts in the first output.
    for (SplitDisk& disk : disks) disk.mark = 0;
    // One row is kept for the help line. A screen of 25 rows and 80 columns gives 24 rows and 80 /
    // 13 = 6 columns; the lower bound of 1 keeps per_column usable as a divisor.
    s.per_column = screen.rows > 1 ? screen.rows - 1u : 1u;
    s.columns = std::max(1, screen.columns / kColumnWidth);
    s.per_page = s.per_column * s.columns;
    con_begin_line();
    scr_puts("Sorting...", 1);
    sort_split_order(disks, s.order, SplitOrder::name);
    s.draw_page();
    while (s.outcome == MarkScreen::Outcome::stay) {
        if (s.count() > 0) s.place_cursor();
        KeyCode key = get_key();
        for (const KeyAction& k : kKeys) {
            if (k.key != key) continue;
            // With no disks there is nothing to move over; only the ways out remain.
            bool moves = k.action != &MarkScreen::write && k.action != &MarkScreen::abort &&
                         k.action != &MarkScreen::sort;
            if (!moves || s.count() > 0) (s.*k.action)();
            break;
        }
    }
    return s.outcome == MarkScreen::Outcome::write;
}

}  // namespace dkv
