// The colour table: cycling values, the rows each display type shows, moves, live attributes.
#include "tui/colour_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "tui/console_testing.h"
#include "tui/screen.h"

namespace dkv {
namespace {

class ColourSelection : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings();
        reset_console_for_test();
        settings.screen_method = display_vga;
    }
    // The tests edit the colours in the global screen, so the defaults are put back for whichever
    // test runs next.
    void TearDown() override { screen.colours = default_colours(); }
    // Plays the keys through one whole visit to the table. They must end with a key that leaves
    // it, and the empty queue afterwards proves that none was left unread.
    void run(const std::string& keys) {
        ASSERT_TRUE(queue_keys(keys));
        colour_selection();
        EXPECT_EQ(queued_key_count(), 0u);
    }
};

TEST_F(ColourSelection, PlusOnWhiteGivesBlackAndMinusOnNoneGivesBoldBlink) {
    // Normal text: foreground white (7) -> black; then kind none -> bold+blink.
    run("<Right>+<Left>-<Esc>");
    EXPECT_EQ(screen.colours.foreground[colour_normal], 0);
    EXPECT_EQ(screen.colours.kind[colour_normal], kind_bright_blink);
    // Kept after Esc, and already in force: black on black, bright and blinking.
    EXPECT_EQ(screen.normal_attr, 0x88);
}

TEST_F(ColourSelection, SpaceCyclesAndTheTableShowsTheNames) {
    // Down goes to the highlights row and two Rights to the background column, where three spaces
    // bring the value to 3, shown as yellow.
    run("<Down><Right><Right>   <Enter>");
    EXPECT_EQ(screen.colours.background[colour_highlight], 3);
    const std::vector<std::string> lines = screen_lines();
    EXPECT_NE(lines[10].find("  Highlights       bold        white       yellow"),
              std::string::npos)
        << lines[10];
    EXPECT_NE(lines[7].find("Attribute   Foreground  Background"), std::string::npos);
    // The title has 15 characters, so (80 - 15) / 2 = 32 blanks centre it.
    EXPECT_EQ(lines[0], std::string(32, ' ') + "Color Selection");
}

struct DisplayRows {
    const char* name;
    int16_t type;
    std::vector<std::string> labels;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter instead
// of its raw bytes.
void PrintTo(const DisplayRows& d, std::ostream* os) { *os << d.name; }

class ColourRows : public ColourSelection, public ::testing::WithParamInterface<DisplayRows> {};

TEST_P(ColourRows, EachDisplayTypeShowsItsRows) {
    // Replaces the VGA type that SetUp chose, so it has to come before run().
    settings.screen_method = static_cast<uint16_t>(GetParam().type);
    run("<Enter>");
    const std::vector<std::string> lines = screen_lines();
    for (std::size_t i = 0; i < GetParam().labels.size(); ++i)
        EXPECT_NE(lines[9 + i].find(GetParam().labels[i]), std::string::npos) << lines[9 + i];
    // The loop above proves that the expected rows are there; this count over the whole screen
    // also catches a row that the type must not show.
    int shown = 0;
    for (const char* label :
         {"Normal text", "Highlights", "Status info", "Selector bar", "Border color"})
        shown += screen_text().find(label) != std::string::npos;
    EXPECT_EQ(shown, static_cast<int>(GetParam().labels.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Types, ColourRows,
    ::testing::Values(
        DisplayRows{
            "DOS", display_dos, {"Normal text", "Highlights", "Status info", "Border color"}},
        DisplayRows{
            "MDA", display_mda, {"Normal text", "Highlights", "Status info", "Selector bar"}},
        DisplayRows{"VGA",
                    display_vga,
                    {"Normal text", "Highlights", "Status info", "Selector bar", "Border color"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourSelection, DownFromStatusInfoReachesTheBorderInTheDosType) {
    settings.screen_method = display_dos;
    // This type has no selector bar row, so the third Down lands on the border.
    run("<Down><Down><Down>+<Enter>");
    EXPECT_EQ(screen.colours.kind[colour_border], kind_bright);
}

// The first + follows a refused Down, so it changes the selector bar. Home brings back the kind
// column, from which Down can reach the border.
TEST_F(ColourSelection, BorderHasNoBackgroundAndOnlyTwoKinds) {
    screen.colours.kind[colour_border] = kind_blink;  // shown and used as plain
    // To the background column of the selector bar, then Down: no move onto the border.
    run("<Down><Down><Down><Right><Right><Down>+<Home><Down><Down><Down><Down>++<Right><Right>+<"
        "Esc>");
    EXPECT_EQ(screen.colours.background[colour_selector], 6);   // the + stayed on its row
    EXPECT_EQ(screen.colours.kind[colour_border], kind_plain);  // plain, bright, plain
    EXPECT_EQ(screen.colours.foreground[colour_border], 1);     // Right stopped at foreground
}

TEST_F(ColourSelection, OtherKeysSoundTheAlarmAndMovesStopAtTheEdges) {
    run("<Up><Left>x<Enter>");
    EXPECT_EQ(screen.colours.kind[colour_normal], kind_plain);
    // Two bytes a cell put the cursor at column 0 of row 14, just below the five table rows 9 to
    // 13.
    EXPECT_EQ(screen.cursor_offset, 2 * (14 * screen.columns));
}

}  // namespace
}  // namespace dkv
