// The mouse: motion thresholds from the driver's counters and from terminal reports in both
// forms, the buttons as Space and Enter, a missing driver, and switching it off.
#include "tui/mouse.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "config/settings.h"
#include "platform/mouse_driver.h"
#include "tui/console_testing.h"

namespace dkv {
namespace {

// Checks how mouse motion and button presses turn into keystrokes. Input enters in two ways: a
// test sets counters or presses on mouse_driver, or it queues terminal reports among ordinary
// keys. The outcome is read from console.pending_keys after mouse_poll, or from get_key, which
// sets the mouse up by itself when settings.use_mouse is on. Tests that poll directly must call
// mouse_setup first. Driver, mouse, console and settings are shared globals, so they are reset
// before each test.
class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings();
        reset_console_for_test();
        reset_mouse_driver();
        reset_mouse();
        // Has to come after reset_settings, which would overwrite it.
        settings.use_mouse = 1;
    }
    void TearDown() override { reset_mouse_driver(); }
};

// The counters as the driver hands them over, and the key one poll makes of them.
struct MotionCase {
    const char* name;
    int x, y;
    KeyCode key;  // 0: none
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// MotionCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

// Mouse already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class MouseMotion : public Mouse, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(MouseMotion, PastTheThresholdGivesOneCursorKey) {
    ASSERT_TRUE(mouse_setup());
    mouse_driver.motion_x = GetParam().x;
    mouse_driver.motion_y = GetParam().y;
    // The result is -1 even when the motion made a key: the key is handed over through
    // pending_keys.
    EXPECT_EQ(mouse_poll(), -1);
    if (GetParam().key == 0) {
        EXPECT_EQ(console.pending_count, 0);
    } else {
        ASSERT_EQ(console.pending_count, 2);
        // A cursor key is queued as two entries, a 0 and then the high byte of its key code.
        EXPECT_EQ(console.pending_keys[0], 0);
        EXPECT_EQ(console.pending_keys[1], GetParam().key >> 8);
    }
}

// The count must exceed the threshold, not just reach it: 50 vertically and three times that, 150,
// horizontally. When both axes are past it, the sideways key wins.
INSTANTIATE_TEST_SUITE_P(Sensitivity50, MouseMotion,
                         ::testing::Values(MotionCase{"Right120IsNothing", 120, 0, 0},
                                           MotionCase{"Right150IsNothing", 150, 0, 0},
                                           MotionCase{"Right151", 151, 0, key_right},
                                           MotionCase{"Left151", -151, 0, key_left},
                                           MotionCase{"Down51", 0, 51, key_down},
                                           MotionCase{"Down50IsNothing", 0, 50, 0},
                                           MotionCase{"Up51", 0, -51, key_up},
                                           MotionCase{"SidewaysFirst", 151, 51, key_right}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mouse, TheOtherAxisKeepsWhatItCounted) {
    ASSERT_TRUE(mouse_setup());
    mouse_driver.motion_x = 200;
    mouse_driver.motion_y = 40;
    mouse_poll();  // Right; 40 down stays counted
    // Adds to the 40 kept from the first poll: 40 + 20 = 60 is past 50, though neither part is
    // alone. The 200 sideways must be used up by now, or Right would win again.
    mouse_driver.motion_y = 20;
    console.pending_count = 0;
    mouse_poll();
    ASSERT_EQ(console.pending_count, 2);
    EXPECT_EQ(console.pending_keys[1], key_down >> 8);
    EXPECT_EQ(mouse.motion_x, 0);
    EXPECT_EQ(mouse.motion_y, 0);
}

// Terminal reports, through the key reader: a column is 8 mickeys, a row 16.
struct ReportCase {
    const char* name;
    std::string keys;
    KeyCode expected;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class MouseReports : public Mouse, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(MouseReports, BecomeKeys) {
    // The closing x gives get_key something to return when the reports make no key.
    ASSERT_TRUE(queue_keys(GetParam().keys + "x"));
    EXPECT_EQ(get_key(), GetParam().expected);
}

// The first report sets the starting position and counts as no motion. From there 19 columns make
// 19 * 8 = 152, past 150, while 15 make 120; 4 rows make 64, past 50, while 3 make 48.
INSTANTIATE_TEST_SUITE_P(
    BothForms, MouseReports,
    ::testing::Values(ReportCase{"Sgr15ColumnsIsNothing", "<sgr 35;1;1M><sgr 35;16;1M>", 'x'},
                      ReportCase{"Sgr19ColumnsIsRight", "<sgr 35;1;1M><sgr 35;20;1M>", key_right},
                      ReportCase{"Sgr4RowsUpIsUp", "<sgr 35;9;9M><sgr 35;9;5M>", key_up},
                      ReportCase{"Sgr3RowsIsNothing", "<sgr 35;9;9M><sgr 35;9;12M>", 'x'},
                      ReportCase{"X10_19ColumnsLeftIsLeft", "<x10 35 30 2><x10 35 11 2>", key_left},
                      ReportCase{"X10_4RowsDownIsDown", "<x10 35 3 3><x10 35 3 7>", key_down},
                      ReportCase{"SgrLeftPressIsSpace", "<sgr 0;40;12M>", ' '},
                      ReportCase{"SgrRightPressIsEnter", "<sgr 2;40;12M>", key_enter},
                      ReportCase{"X10LeftPressIsSpace", "<x10 0 40 12>", ' '},
                      ReportCase{"X10RightPressIsEnter", "<x10 2 40 12>", key_enter},
                      ReportCase{"ReleaseAndMiddleAreNothing",
                                 "<sgr 0;4;4m><sgr 1;4;4M><x10 3 4 4>", 'x'},
                      ReportCase{"WheelIsNothing", "<sgr 64;4;4M><sgr 65;4;4M>", 'x'},
                      ReportCase{"DragIsMotionNotAPress", "<sgr 32;1;1M><sgr 32;1;5M>", key_down}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Mouse, BothButtonsGiveSpaceThenEnter) {
    ASSERT_TRUE(mouse_setup());
    console.mouse_ready = true;
    mouse_driver.presses[mouse_left] = mouse_driver.presses[mouse_right] = 1;
    EXPECT_EQ(get_key(), ' ');
    EXPECT_EQ(get_key(), key_enter);
}

TEST_F(Mouse, ABurstOfReportsMovesAsFarAsTheSameMotionMadeSlowly) {
    settings.mouse_sensitivity = 10;  // a row is one Down
    ASSERT_TRUE(mouse_setup());
    std::deque<MouseReport> burst;
    // Five positions are four steps of one row, and a step of 16 mickeys is past the sensitivity
    // of 10.
    for (int row = 0; row < 5; ++row) burst.push_back(MouseReport{3, 7, row, true, true});
    mouse_take_reports(burst);  // arrived in one read
    int downs = 0;
    for (int poll = 0; poll < 5; ++poll) {
        // Drops the key of the previous poll, so that the count below belongs to this one.
        console.pending_count = 0;
        mouse_poll();
        downs += console.pending_count == 2 && console.pending_keys[1] == (key_down >> 8);
    }
    // Adding the burst into a single motion of 64 would lose steps; the fifth poll shows that no
    // extra Down follows.
    EXPECT_EQ(downs, 4);
}

TEST_F(Mouse, KeysStillComeFirst) {
    ASSERT_TRUE(queue_keys("a<sgr 0;5;5M>b"));
    EXPECT_EQ(get_key(), 'a');
    EXPECT_EQ(get_key(), ' ');
    EXPECT_EQ(get_key(), 'b');
}

TEST_F(Mouse, WithoutADriverTheSettingSwitchesItselfOffAfterOneMessage) {
    mouse_driver.installed = false;
    // Enter answers the "hit any key" message, so x is the first key left for the caller.
    ASSERT_TRUE(queue_keys("<Enter>xy"));
    EXPECT_EQ(get_key(), 'x');
    EXPECT_EQ(settings.use_mouse, 0);
    EXPECT_EQ(get_key(), 'y');
    const std::string text = screen_text();
    EXPECT_NE(text.find("Mouse driver not installed - hit any key"), std::string::npos) << text;
    // Searches again from just past the first match, to prove that the second get_key did not
    // repeat the message.
    EXPECT_EQ(text.find("installed", text.find("installed") + 1), std::string::npos);
}

TEST_F(Mouse, SwitchedOffItsReportsStopAndCountNoMore) {
    ASSERT_TRUE(queue_keys("a"));
    get_key();
    EXPECT_TRUE(console.mouse_ready);
    EXPECT_TRUE(mouse_driver.active);
    settings.use_mouse = 0;
    ASSERT_TRUE(queue_keys("<sgr 0;5;5M>b"));
    EXPECT_EQ(get_key(), 'b');  // the press went nowhere
    EXPECT_FALSE(console.mouse_ready);
    EXPECT_FALSE(mouse_driver.active);
}

}  // namespace
}  // namespace dkv
