// The menu engine driven by scripted keys: drawing, cursor motion, hot keys, activation by kind,
// commands and the "Return to" items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "tui/console.h"
#include "tui/console_testing.h"
#include "tui/menu.h"
#include "tui/menu_tables.h"
#include "tui/screen.h"

namespace dkv {
namespace {

struct Call {
    uint16_t command;
    const uint16_t* argument;
};

// What the program's dispatcher would have been asked to run.
struct Recorder {
    std::vector<Call> calls;
    std::vector<int> results;  // handed back in turn; 0 once used up
    std::string write;         // written by each command, to see where output goes
};
Recorder recorder;

int record(uint16_t command, const uint16_t* argument) {
    recorder.calls.push_back({command, argument});
    if (!recorder.write.empty()) put_line(recorder.write, 1);
    if (recorder.results.empty()) return 0;
    int r = recorder.results.front();
    recorder.results.erase(recorder.results.begin());
    return r;
}

// The cells at a column relative to the screen centre.
std::string field(int row, int column, int width) {
    std::string line = screen_line(row) + std::string(80, ' ');
    return line.substr(40 + column, width);
}

class MenuEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = Settings{};
        reset_console_for_test();
        reset_menu_state();
        recorder = Recorder{};
        menu_state.dispatch = record;
    }
    // Runs a menu on the keys; when they run out every key read is Esc.
    void run(const MenuItem* menu, const std::string& keys, int main = 0) {
        ASSERT_TRUE(queue_keys(keys));
        menu_do(menu, main);
    }
};

TEST_F(MenuEngineTest, DrawsItemsValuesFrameAndShadow) {
    run(printer_menu, "");
    const int centre = 40;
    EXPECT_EQ(field(1, -13, 27), "Printer configuration menu ");
    EXPECT_EQ(field(3, -20, 41), "Paper Width excluding right margin     80");
    EXPECT_EQ(field(8, -20, 14), "Use Form feeds");
    EXPECT_EQ(field(8, 18, 4), "YES ");
    EXPECT_EQ(field(9, 18, 4), " NO ");
    EXPECT_EQ(field(10, 17, 5), "PRN  ");
    // The marked letter is highlighted, the rest plain.
    EXPECT_EQ(screen_attr(3, centre - 20 + 6), screen.highlight_attr);
    EXPECT_EQ(screen_attr(3, centre - 20 + 5), screen.normal_attr);
    // Box from column -22 to 22, rows 0 to 15, and its shadow.
    EXPECT_EQ(screen_char(0, centre - 22), '\xC9');
    EXPECT_EQ(screen_char(0, centre - 21), '\xCD');
    EXPECT_EQ(screen_char(0, centre + 22), '\xBB');
    EXPECT_EQ(screen_char(7, centre - 22), '\xBA');
    EXPECT_EQ(screen_char(7, centre + 22), '\xBA');
    EXPECT_EQ(screen_char(15, centre - 22), '\xC8');
    EXPECT_EQ(screen_char(15, centre + 22), '\xBC');
    EXPECT_EQ(screen_attr(7, centre + 23), 0);
    EXPECT_EQ(screen_attr(7, centre + 24), 0);
    EXPECT_EQ(screen_attr(15, centre + 23), 0);
    EXPECT_EQ(screen_attr(15, centre + 24), 0);
    // The shadow starts a row below the top line.
    EXPECT_NE(screen_attr(0, centre + 23), 0);
    EXPECT_NE(screen_attr(0, centre + 24), 0);
    EXPECT_EQ(screen_attr(16, centre - 20), 0);
    EXPECT_NE(screen_attr(16, centre - 21), 0);
    EXPECT_EQ(screen.below_menu_row, 17);
}

TEST_F(MenuEngineTest, ABoxAsWideAsTheScreenHasOnlyItsBottomShadow) {
    run(indexing_menu, "");  // columns -40 to 39: the whole width
    EXPECT_EQ(screen_char(5, 0), '\xBA');
    EXPECT_EQ(screen_char(5, 79), '\xBA');
    EXPECT_NE(screen_attr(6, 0), 0);  // nothing wrapped onto the next row
    EXPECT_EQ(screen_attr(16, 1), screen.normal_attr);
    EXPECT_EQ(screen_attr(16, 2), 0);
    EXPECT_EQ(screen_attr(16, 79), 0);  // min(80, 80 - 2) cells from column 2
}

TEST_F(MenuEngineTest, DosDisplayDrawsNoBoxAndOutputStartsBelowIt) {
    screen.display_type = display_dos;
    run(printer_menu, "");
    EXPECT_EQ(screen.below_menu_row, 16);
    EXPECT_EQ(screen.next_message_row, 16);
}

TEST_F(MenuEngineTest, SpaceTogglesYesNoAndMovesDown) {
    // From "Return to ..." (item 10) up to "Use Form feeds"; Space toggles it and moves to "Pause
    // at page breaks", which the second Space toggles.
    run(printer_menu, "<Up><Up><Up><Up>  ");
    EXPECT_EQ(settings.use_form_feeds, 0);
    EXPECT_EQ(settings.pause_at_breaks, 1);
}

TEST_F(MenuEngineTest, ManualCursorMotionKeepsTheSelection) {
    settings.manual_cursor = 1;
    run(printer_menu, "<Up><Up><Up><Up>  ");
    EXPECT_EQ(settings.use_form_feeds, 1);  // toggled twice
    EXPECT_EQ(settings.pause_at_breaks, 0);
}

TEST_F(MenuEngineTest, SpaceOnAChoiceAdvancesWithoutMovingAndWraps) {
    struct Case {
        int spaces;
        uint16_t port;
        const char* shown;
    };
    for (const Case& c : {Case{1, port_lpt1, "LPT1"}, Case{4, port_ept, "EPT"},
                          Case{5, port_prn, "PRN"}, Case{7, port_lpt2, "LPT2"}}) {
        SetUp();
        run(printer_menu, "<Up><Up>" + std::string(c.spaces, ' '));
        EXPECT_EQ(settings.printer_port, c.port) << c.spaces;
        EXPECT_EQ(field(10, 17, 4), (c.shown + std::string("    ")).substr(0, 4)) << c.spaces;
    }
}

TEST_F(MenuEngineTest, ChoiceWithAnIndexPastItsListShowsNothingAndRestarts) {
    settings.printer_port = 9;
    run(printer_menu, "");
    EXPECT_EQ(field(10, 17, 4), "    ");
    run(printer_menu, "<Up><Up> ");
    EXPECT_EQ(settings.printer_port, port_prn);
}

TEST_F(MenuEngineTest, HotKeysActivateInEitherCaseAndMoveAfterToggles) {
    // "p": "Pause at page breaks" toggles and the selector moves to "Printer port Name".
    run(printer_menu, "p ");
    EXPECT_EQ(settings.pause_at_breaks, 1);
    EXPECT_EQ(settings.printer_port, port_lpt1);
}

TEST_F(MenuEngineTest, InvertedYesNoShowsTheOppositeOfItsValue) {
    run(screen_menu, "");
    EXPECT_EQ(field(9, 24, 3), "YES");  // alarm on, stored 0
    run(screen_menu, "a");
    EXPECT_EQ(settings.alarm_off, 1);
    EXPECT_EQ(field(9, 24, 3), " NO");
}

TEST_F(MenuEngineTest, MainMenuHotKeysFindTheFirstMatch) {
    run(main_menu, "N<C-n>");
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].command, 21);
    EXPECT_EQ(*recorder.calls[0].argument, 1);
    EXPECT_EQ(recorder.calls[1].command, 21);
    EXPECT_EQ(*recorder.calls[1].argument, 0);
}

TEST_F(MenuEngineTest, CursorKeysFollowTheStoredNeighbours) {
    struct Case {
        const char* keys;
        uint16_t command;
        uint16_t argument;
    };
    const Case cases[] = {
        {"<Right><Enter>", 27, 0},             // from "^F quick find" across to "Import comments"
        {"<Up><Up><Up><Right><Enter>", 2, 0},  // Up stops on the first item of the column
        {"<End><Enter>", 7, 1},                // "^Q quick quit"
        {"<End><Down><Enter>", 7, 1},          // Down on the last item stays
        {"<Home><Right><Enter>", 2, 0},        // Home: "Add or label disks"
        {"<Down><Down><Down><Down><Down><Down><Down><Enter>", 10, 1},  // skips the label
    };
    for (const Case& c : cases) {
        SetUp();
        run(main_menu, c.keys);
        ASSERT_EQ(recorder.calls.size(), 1u) << c.keys;
        EXPECT_EQ(recorder.calls[0].command, c.command) << c.keys;
        EXPECT_EQ(*recorder.calls[0].argument, c.argument) << c.keys;
    }
}

TEST_F(MenuEngineTest, EscRunsTheReturnItemWithItsCommand) {
    recorder.results = {1, 0};  // the first call keeps the menu open (limits reverted), then leave
    run(size_limits_menu, "<Esc><Esc>");
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].command, 3);
    EXPECT_EQ(*recorder.calls[0].argument, 5);
    EXPECT_EQ(menu_current(size_limits_menu), 7);
}

TEST_F(MenuEngineTest, LeavingTheVideoMenuAppliesTheScreenWritingMethod) {
    run(video_menu, "<Esc>");
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].command, 5);
    EXPECT_EQ(recorder.calls[0].argument, &settings.screen_method);
}

TEST_F(MenuEngineTest, WithoutADispatcherReturnItemsStillLeave) {
    menu_state.dispatch = nullptr;
    run(video_menu, "<Esc>");
    EXPECT_EQ(exhausted_key_reads(), 0);
}

TEST_F(MenuEngineTest, EscLeavesAMenuWithoutReturnItemAtOnce) {
    run(main_menu, "<Esc>");
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(queued_key_count(), 0u);
}

TEST_F(MenuEngineTest, MenusReopenOnTheItemLastUsed) {
    run(printer_menu, "<Up><Up><Up><Enter>");  // "Pause at page breaks", then down to the port
    EXPECT_EQ(menu_current(printer_menu), 8);  // Esc ran "Return to ..." from there
    run(printer_menu, "<Up><Enter>");          // reopened on the port: up to "Pause" again
    EXPECT_EQ(settings.pause_at_breaks, 0);    // toggled twice
    EXPECT_EQ(menu_current(printer_menu), 8);
    EXPECT_EQ(printer_menu[0].cursor_offset, 10);  // the table itself is unchanged
}

TEST_F(MenuEngineTest, SubmenuOpensAndTheCallerRedraws) {
    run(primary_config_menu, "P<Up><Up> <Esc>");
    EXPECT_EQ(settings.printer_port, port_lpt1);
    EXPECT_EQ(field(1, -13, 26), "Primary Configuration Menu");
}

TEST_F(MenuEngineTest, CommandOutputGoesBelowTheBoxAndIsClearedByTheNext) {
    recorder.write = "first output";
    run(main_menu, "W");
    EXPECT_EQ(screen_line(18), "first output");              // box bottom 16, a row for the shadow
    EXPECT_EQ(field(7, -32, 22), "Write database to disk");  // the menu stays
    recorder.write = "second";
    run(main_menu, "D");
    EXPECT_EQ(screen_line(18), "second");  // no rest of the first output
    EXPECT_EQ(screen_line(19), "");
}

TEST_F(MenuEngineTest, DriveLetterTakesOnlyLetters) {
    run(indexing_config_menu, "1c");
    EXPECT_EQ(settings.index_drive1.root, "C:\\");
    EXPECT_EQ(settings.index_drive1.pattern, "C:\\*.*");
    run(indexing_config_menu, "15");
    EXPECT_EQ(settings.index_drive1.letter(), 'C');
    run(indexing_menu, "b");  // "LaBeling drive"
    EXPECT_EQ(settings.label_drive.letter(), 'A');
    run(indexing_menu, "Bq");
    EXPECT_EQ(settings.label_drive.letter(), 'Q');
}

TEST_F(MenuEngineTest, ADigitTypedOnANumberStartsItsEditAndMovesDown) {
    // Printer menu: up to "Top margin"; typing 5 opens the editor with the 5 already in it.
    run(printer_menu, "<Up><Up><Up><Up><Up><Up>5<Enter> ");
    EXPECT_EQ(settings.top_margin, 5);
    EXPECT_EQ(settings.use_form_feeds, 1);  // the Space after it landed on "Bottom margin"
    EXPECT_EQ(field(6, 18, 3), "  5");
}

TEST_F(MenuEngineTest, NumbersKeepTheirMaximumAndLowSixteenBits) {
    struct Case {
        const char* keys;
        uint16_t* setting;
        uint16_t expected;
    };
    const Case cases[] = {
        {"C2000<Enter>", &settings.comment_length, 1023},
        {"C1023<Enter>", &settings.comment_length, 1023},
        {"C70000<Enter>", &settings.comment_length, 1023},  // larger than the maximum in any case
        {"C100<Enter>", &settings.comment_length, 100},
        {"L99<Enter>", &settings.category_length, 64},
        {"F65537<Enter>", &settings.max_files, 1},   // plain numbers keep the low 16 bits
        {"Fabc<Enter>", &settings.max_files, 3000},  // refused: unchanged
        {"F<Enter>", &settings.max_files, 3000},     // empty: unchanged
    };
    for (const Case& c : cases) {
        SetUp();
        run(size_limits_menu, c.keys);
        EXPECT_EQ(*c.setting, c.expected) << c.keys;
    }
    SetUp();
    run(format_menu, "X25<Enter>W150<Enter>");
    EXPECT_EQ(settings.max_wrapped, 20);
    EXPECT_EQ(settings.wrap_indent, 100);
}

// Numbers read back as typed, signed, inside their field: the box's right border (column 22
// of the printer menu, 35 of the video menu) is never overwritten.
TEST_F(MenuEngineTest, NumbersAreShownSignedInsideTheirField) {
    struct Case {
        const char* name;
        const MenuItem* menu;
        uint16_t* preset;  // a value as a configuration file could hold it, or none
        uint16_t preset_value;
        const char* keys;
        int row, column, width, border;
        const char* shown;
    };
    const Case cases[] = {
        {"default", printer_menu, nullptr, 0, "", 3, 18, 3, 22, " 80"},
        {"minus five", printer_menu, nullptr, 0, "W-5<Enter>", 3, 18, 3, 22, " -5"},
        {"widest negative", printer_menu, nullptr, 0, "W-99<Enter>", 3, 18, 3, 22, "-99"},
        {"full field", printer_menu, nullptr, 0, "W999<Enter>", 3, 18, 3, 22, "999"},
        {"too wide for its field", printer_menu, &settings.paper_width, 1000, "", 3, 18, 3, 22,
         "***"},
        {"negative from a file", printer_menu, &settings.left_margin, 65535, "", 5, 18, 3, 22,
         " -1"},
        {"screen width", video_menu, nullptr, 0, "I-1<Enter>", 13, 23, 5, 35, "   -1"},
        {"above 32767 typed", video_menu, nullptr, 0, "I40000<Enter>", 13, 23, 5, 35, "*****"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.preset) *c.preset = c.preset_value;
        run(c.menu, c.keys);
        EXPECT_EQ(field(c.row, c.column, c.width), c.shown) << c.name;
        EXPECT_EQ(screen_char(c.row, 40 + c.border), '\xBA') << c.name;
    }
}

TEST_F(MenuEngineTest, TextItemsEditInPlaceAndShowNoneWhenEmpty) {
    run(sorting_menu, "");
    EXPECT_EQ(field(3, -8, 6), "(none)");
    run(sorting_menu, "<Up><Up>*.COM<Enter>");
    EXPECT_EQ(settings.selection_list, "*.COM");
    EXPECT_EQ(field(3, -8, 6), "*.COM ");
    // Reopened on "Sort Keys" (where Enter moved the selector); typing starts the edit.
    run(sorting_menu, "NE<Enter>");
    EXPECT_EQ(settings.sort_keys, "NE");
}

TEST_F(MenuEngineTest, TheExceptionListIsEditedFullScreenAndTheMenuRedrawn) {
    run(primary_config_menu, "E<Esc><Esc>");
    ASSERT_EQ(settings.exception_list.size(), 1u);
    EXPECT_EQ(settings.exception_list[0].name, "COMMAND");
    EXPECT_EQ(field(1, -13, 26), "Primary Configuration Menu");
}

TEST_F(MenuEngineTest, AnEmptyListShowsNoneBesideItsLabel) {
    settings.exception_list.clear();
    run(primary_config_menu, "");
    EXPECT_EQ(field(9, -16, 32), "Configured Exception list (none)");
    settings.exception_list = {{"COMMAND", "COM"}};
    run(primary_config_menu, "");
    EXPECT_EQ(field(9, -16, 32), "Configured Exception list       ");
}

TEST_F(MenuEngineTest, AnUnknownKindSaysSoAndLeaves) {
    MenuItem bad[3] = {};
    bad[0].text = "Test";
    bad[1].text = "Broken";
    bad[1].hot_key = 'B';
    bad[1].right = 1;
    bad[1].kind = static_cast<MenuKind>(14);
    bad[1].last = 1;
    bad[0].cursor_offset = 1;
    bad[0].right = 5;
    run(bad, "B");
    EXPECT_NE(screen_text().find("Undefined case in menu_do"), std::string::npos);
}

// A configuration file may set a screen from 40 x 10 to 250 x 200: boxes that do not fit are cut
// at the screen's edges, never drawn outside it.
TEST_F(MenuEngineTest, EveryMenuOpensOnTheSmallestAndLargestScreens) {
    const MenuItem* menus[] = {
        main_menu,       indexing_menu,    listing_menu,         primary_config_menu, printer_menu,
        postscript_menu, size_limits_menu, indexing_config_menu, archive_menu,        graphics_menu,
        screen_menu,     video_menu,       sorting_menu,         fields_menu,         format_menu};
    struct Size {
        uint16_t columns, rows;
    };
    for (const Size size : {Size{40, 10}, Size{250, 200}}) {
        for (const MenuItem* menu : menus) {
            SetUp();
            settings.screen_width = size.columns;
            settings.screen_height = size.rows;
            int16_t type = display_vga;
            set_display(&type);
            run(menu, "<Home><End><Up><Down><Left><Right>");
            if (size.rows > 25) {
                EXPECT_NE(screen_text().find(menu[0].text), std::string::npos);
            }
        }
    }
}

}  // namespace
}  // namespace dkv
