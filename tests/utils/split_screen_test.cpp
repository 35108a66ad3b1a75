// dksplit's marking screen in-process: where each key moves the cursor on a page of columns,
// shown by the disk that Space then marks, and what the screen shows.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tui/console_testing.h"
#include "tui/screen.h"
#include "utils/split_screen.h"

namespace dkv {
namespace {

// Disks D000, D001, ... in name order: an 80 x 25 screen holds 24 a column, 6 columns a page.
std::vector<SplitDisk> numbered_disks(int count) {
    // `i` below 9000 keeps the number at four digits, so replacing the leading 1 with D gives
    // names of equal width that sort in index order: 24 becomes "1024", then "D024".
    std::vector<SplitDisk> disks(count);
    for (int i = 0; i < count; ++i) {
        std::string name = std::to_string(1000 + i);
        name[0] = 'D';  // D000, D001, ...
        // Blank padding brings the name to 11 characters; the copy below takes 12 so that the
        // terminating NUL goes with it.
        name.resize(11, ' ');
        std::memcpy(disks[i].fields.name, name.c_str(), 12);
    }
    return disks;
}

// Indexes come out in ascending order whatever order the keys marked them in, so the expected
// lists must be ascending too.
std::vector<int> marked(const std::vector<SplitDisk>& disks) {
    std::vector<int> out;
    for (std::size_t i = 0; i < disks.size(); ++i) {
        if (disks[i].mark) out.push_back(static_cast<int>(i));
    }
    return out;
}

// `keys` is what the user types before W, and `marked` the disk indexes that must then carry a
// mark.
struct KeyCase {
    const char* name;
    int disks;
    const char* keys;
    std::vector<int> marked;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name << " (" << c.keys << ")"; }

class MarkingKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    // The reset keeps a case from depending on keys or screen contents left by the one before.
    void SetUp() override { reset_console_for_test(); }
};

// The cursor can't be read directly, so Space reveals it. With 60 disks, End then Left starts at
// row 23, which column 2 lacks, and lands on the last disk of column 1, 47. With 200 disks a page
// holds 24 * 6 = 144, so PgDn lands on disk 144.
TEST_P(MarkingKeys, MoveTheCursorAsTheKeyTableSays) {
    std::vector<SplitDisk> disks = numbered_disks(GetParam().disks);
    // The added w ends the marking with a true result, so the case strings leave it out.
    ASSERT_TRUE(queue_keys(std::string(GetParam().keys) + "w"));
    EXPECT_TRUE(mark_disks(disks));
    EXPECT_EQ(marked(disks), GetParam().marked);
}

// 60 disks: column 0 holds 0-23, column 1 24-47, column 2 48-59.
INSTANTIATE_TEST_SUITE_P(
    Keys, MarkingKeys,
    ::testing::Values(
        KeyCase{"space_marks_and_moves_down", 60, "<Space><Space>", {0, 1}},
        KeyCase{"space_twice_on_one_disk_unmarks", 60, "<Space><Up><Space>", {}},
        KeyCase{"up_from_the_first_row_goes_to_the_last", 60, "<Up><Space>", {23}},
        KeyCase{"down_past_the_last_occupied_row_wraps", 60, "<C-Right><End><Down><Space>", {48}},
        KeyCase{
            "left_from_the_first_column_goes_to_the_last_at_this_row", 60, "<Left><Space>", {48}},
        KeyCase{"left_at_a_row_the_last_column_lacks", 60, "<End><Left><Space>", {47}},
        KeyCase{"right_past_the_last_column_wraps", 60, "<Right><Right><Right><Space>", {0}},
        KeyCase{"end_is_the_last_row_of_the_column", 60, "<Right><Right><End><Space>", {59}},
        KeyCase{"ctrl_left_is_the_first_column", 60, "<Right><Down><C-Left><Space>", {1}},
        KeyCase{"ctrl_end_is_the_last_entry", 60, "<C-End><Space>", {59}},
        KeyCase{"home_is_the_first_entry", 60, "<C-End><Home><Space>", {0}},
        KeyCase{"pgdn_on_the_last_page_goes_to_its_last_entry", 60, "<PgDn><Space>", {59}},
        KeyCase{"pgdn_shows_the_next_page", 200, "<PgDn><Space>", {144}},
        KeyCase{"pgup_on_the_first_page_goes_to_its_first_entry", 200, "<C-End><PgUp><Space>", {0}},
        KeyCase{"pgup_goes_back_a_page", 200, "<PgDn><PgUp><Space>", {0}},
        KeyCase{"other_keys_do_nothing", 60, "x<F1><Space>", {0}},
        KeyCase{"sorting_starts_again_at_the_first_entry", 3, "<Down>s1<Enter><Space>", {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Thirty disks fill the first column and run into the second, so D024 heads a column starting at
// character 13. Space marks D000 and moves the cursor to row 1, which must still show the normal
// attribute once W has ended the screen.
TEST(MarkingScreen, ShowsMarkedNamesHighlightedAndTheHelpLine) {
    reset_console_for_test();
    std::vector<SplitDisk> disks = numbered_disks(30);
    ASSERT_TRUE(queue_keys("<Space>w"));
    EXPECT_TRUE(mark_disks(disks));  // the screen stays as W left it
    EXPECT_EQ(screen_line(24).substr(0, 20), "space - toggle mark,");
    EXPECT_EQ(screen_line(0).substr(0, 4), "D000");
    EXPECT_EQ(screen_line(0).substr(13, 4), "D024");
    EXPECT_EQ(screen_attr(0, 0), screen.highlight_attr);
    EXPECT_EQ(screen_attr(1, 0), screen.normal_attr);
}

// A false result is what tells the caller not to write.
TEST(MarkingScreen, AbortLeavesNothingMarkedForWriting) {
    reset_console_for_test();
    std::vector<SplitDisk> disks = numbered_disks(5);
    ASSERT_TRUE(queue_keys("a"));
    EXPECT_FALSE(mark_disks(disks));
}

// Space and Down have no disk to act on here and must leave the empty list alone.
TEST(MarkingScreen, AnEmptyInputCanStillBeWritten) {
    reset_console_for_test();
    std::vector<SplitDisk> disks;
    ASSERT_TRUE(queue_keys("<Space><Down>w"));
    EXPECT_TRUE(mark_disks(disks));
}

}  // namespace
}  // namespace dkv
