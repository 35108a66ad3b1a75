// The keyboard macro screen: its list layout, changing a macro, and the save question.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "platform/keys.h"
#include "platform/terminal_screen.h"
#include "support/state_reset.h"
#include "tui/console_testing.h"
#include "tui/line_editor.h"
#include "tui/macros.h"

namespace dkv {
namespace {

int saves = 0;
std::string at_dump;
// Runs when the key script reaches <dump>, so a test can check the screen as it stood before later
// keys change it.
void take_snapshot() { at_dump = screen_text(); }
// Returns 7 so that a test can tell the save routine's result from the key that left the screen.
int count_save() {
    ++saves;
    return 7;
}

class MacroScreen : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_all_state();
        saves = 0;
        set_macro_save_hook(count_save);
    }
    // The hook is global, so it is removed here to keep later tests from calling the counter.
    void TearDown() override { set_macro_save_hook(nullptr); }
};

TEST_F(MacroScreen, ListRunsDownThreeColumnsWithIAndROnTheNinthLine) {
    set_macro(0, "ALPHA");
    set_macro(8, "INDIA");
    set_macro(9, "JULIET");
    set_macro(17, "ROMEO");
    set_macro(25, "ZULU");
    queue_keys("x");
    keyboard_macros(macros_screen);
    EXPECT_EQ(screen_line(0), "                      Keyboard macros (with Alt key)");
    EXPECT_EQ(screen_line(2).substr(0, 9), " A: ALPHA");
    EXPECT_EQ(screen_line(2).substr(26, 10), " J: JULIET");
    EXPECT_EQ(screen_line(2).substr(52, 3), " S:");
    EXPECT_EQ(screen_line(9).substr(52), " Z: ZULU");
    EXPECT_EQ(screen_line(10).substr(0, 9), " I: INDIA");
    EXPECT_EQ(screen_line(10).substr(26, 9), " R: ROMEO");
    // Column 56 is 52 + 4, where a third field would start.
    EXPECT_EQ(screen_attr(10, 56), 0x07);  // no S column on the ninth line
    EXPECT_EQ(screen_attr(10, 4), 0x0F);   // the I field is highlighted from column 4
    EXPECT_EQ(screen_attr(10, 30), 0x0F);  // the R field from column 30
    EXPECT_EQ(screen_line(12), " Hit Alt+key to be changed, or any other to continue:");
}

TEST_F(MacroScreen, AnotherKeyWithoutChangesReturnsItWithoutAskingToSave) {
    queue_keys("q");
    EXPECT_EQ(keyboard_macros(macros_screen), 'q');
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(screen_text().find("Save configuration"), std::string::npos);
}

TEST_F(MacroScreen, ChangedMacroIsRewrittenAndSavedOnYes) {
    // Alt+C opens the field, Enter stores it, x leaves the screen and Y answers the save question.
    queue_keys("<A-c>CATEGORY ONE<Enter><dump>xY");
    key_input.on_dump = take_snapshot;
    EXPECT_EQ(keyboard_macros(macros_screen), 7);  // the save routine's result
    EXPECT_EQ(macro_text(2), "CATEGORY ONE");
    EXPECT_EQ(saves, 1);
    EXPECT_NE(at_dump.find(" C: CATEGORY ONE"), std::string::npos);
    EXPECT_EQ(screen_line(14), "Save configuration file (Y/N)? Y");
}

TEST_F(MacroScreen, EscKeepsTheMacroAndAnEmptyEntryClearsIt) {
    set_macro(0, "KEEP");
    set_macro(1, "GONE");
    // A is cut and retyped but dropped by Esc, while B is cut and stored empty by Enter. Answering
    // N makes the call return the x.
    queue_keys("<A-a><C-End>NEW<Esc><A-b><C-End><Enter>xN");
    EXPECT_EQ(keyboard_macros(macros_screen), 'x');
    EXPECT_EQ(macro_text(0), "KEEP");
    EXPECT_EQ(macro_text(1), "");
    EXPECT_EQ(saves, 0);  // answered N
}

TEST_F(MacroScreen, TakesTwentyTwoCharactersAndRefusesTheTwentyThird) {
    // A to W is 23 letters, so the W is the one refused, with a bell.
    queue_keys("<A-z>ABCDEFGHIJKLMNOPQRSTUVW<Enter>xN");
    keyboard_macros(macros_screen);
    EXPECT_EQ(macro_text(25), "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_GE(video.bells, 1);
}

TEST_F(MacroScreen, ListModeWritesFromRow14) {
    set_macro(3, "DELTA");
    keyboard_macros(macros_list);
    EXPECT_EQ(screen_line(14).substr(0, 4), " A: ");
    EXPECT_EQ(screen_line(17).substr(0, 9), " D: DELTA");
    EXPECT_EQ(screen_line(22).substr(0, 4), " I: ");
}

}  // namespace
}  // namespace dkv
