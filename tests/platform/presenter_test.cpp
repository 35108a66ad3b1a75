// The presenter (video memory to terminal bytes) and the ANSI driver of the DOS display type.
#include <gtest/gtest.h>

#include "platform/presenter.h"
#include "platform/terminal.h"
#include "platform/terminal_screen.h"

namespace dkv {
namespace {

class PresenterTest : public ::testing::Test {
protected:
    void SetUp() override { video_reset(25, 80); }
    static void put(int row, int column, const std::string& text, uint8_t attr = 0x07) {
        for (size_t i = 0; i < text.size(); ++i)
            *video_cell(row, column + int(i)) = uint16_t(attr << 8 | uint8_t(text[i]));
    }
    PresenterState state;
    TerminalLook look{25, 80, true};
};

TEST_F(PresenterTest, FirstFrameDrawsEverythingThenOnlyChanges) {
    put(0, 0, "Hello");
    std::string first = present_frame(state, video, look);
    EXPECT_NE(first.find("\033[2J"), std::string::npos);
    EXPECT_NE(first.find("Hello"), std::string::npos);

    EXPECT_EQ(present_frame(state, video, look), "");  // nothing changed, cursor unmoved

    put(3, 10, "ab");
    std::string second = present_frame(state, video, look);
    EXPECT_EQ(second.find("\033[2J"), std::string::npos);
    EXPECT_NE(second.find("\033[4;11H"), std::string::npos);
    EXPECT_NE(second.find("ab"), std::string::npos);
    EXPECT_EQ(second.find("Hello"), std::string::npos);
    EXPECT_LT(second.size(), 60u);  // a move, one colour, two characters, the cursor
}

TEST_F(PresenterTest, Cp437BecomesUtf8) {
    put(0, 0, "\xC9\xCD\xBB\xB3\x01\xFE");
    std::string frame = present_frame(state, video, look);
    EXPECT_NE(frame.find("\u2554\u2550\u2557\u2502\u263A\u25A0"), std::string::npos);
}

TEST_F(PresenterTest, WithoutUtf8CharactersTakeTheirAsciiForms) {
    look.utf8 = false;
    put(0, 0, "\xC9\xCD\xBB\xB3\xB1\x82t\xE9");
    std::string frame = present_frame(state, video, look);
    EXPECT_NE(frame.find("+-+|#et?"), std::string::npos) << frame;
    for (unsigned char c : frame) EXPECT_LT(c, 0x80);
}

TEST_F(PresenterTest, AttributesBecomeSgr) {
    struct Case {
        uint8_t attr;
        bool colours;
        const char* sgr;
    };
    const Case cases[] = {
        {0x07, true, "\033[0;37;40m"}, {0x0F, true, "\033[0;97;40m"},
        {0x70, true, "\033[0;30;47m"}, {0x1E, true, "\033[0;93;44m"},
        {0x4A, true, "\033[0;92;41m"}, {0x8C, true, "\033[0;91;40;5m"},
        {0x07, false, "\033[0m"},      {0x0F, false, "\033[0;1m"},
        {0x70, false, "\033[0;7m"},    {0x00, false, "\033[0;8m"},
        {0x87, false, "\033[0;5m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attribute_sgr(c.attr, c.colours), c.sgr)
            << std::hex << int(c.attr) << ' ' << c.colours;
}

TEST_F(PresenterTest, SmallTerminalShowsTheRowsAroundTheCursor) {
    look = TerminalLook{10, 40, true};
    put(0, 0, "top row");
    put(24, 0, "bottom row and more text past column forty");
    video.cursor_row = 24;
    std::string frame = present_frame(state, video, look);
    EXPECT_EQ(state.top_row, 15);
    EXPECT_EQ(frame.find("top row"), std::string::npos);
    EXPECT_NE(frame.find("bottom row and more text past column for"), std::string::npos);
    EXPECT_EQ(frame.find("forty"), std::string::npos);  // clipped at the terminal's width
    EXPECT_NE(frame.find("\033[10;1H"), std::string::npos);

    video.cursor_row = 0;  // back to the top: the view follows, redrawing
    frame = present_frame(state, video, look);
    EXPECT_EQ(state.top_row, 0);
    EXPECT_NE(frame.find("top row"), std::string::npos);
}

// A 132-column screen on an 80-column terminal: the view keeps the cursor in view and shows the
// whole of the cursor's row where it fits, as near the middle (where the menus are) as it can;
// otherwise it is as far left as the cursor allows.
TEST_F(PresenterTest, NarrowTerminalFollowsTheCursorSideways) {
    video_reset(25, 132);
    look = TerminalLook{25, 80, true};
    put(5, 30, "<box from column 30");
    put(5, 89, "to column 102>");
    put(10, 0, std::string(60, '-') + "a wide row" + std::string(62, '-'));
    put(20, 0, "message at column 0");
    put(22, 116, "typed at the end");
    struct Step {
        const char* name;
        int cursor_row, cursor_column;
        int left;           // first screen column shown
        int terminal_col;   // where the terminal cursor goes
        const char* shown;  // drawn anew with this text in view; nullptr: the view stays
    };
    const Step steps[] = {
        {"a menu item", 5, 34, 26, 8, "to column 102>"},
        {"near the box's right", 5, 97, 26, 71, nullptr},
        {"a message at the left", 20, 19, 0, 19, "message at column 0"},
        {"the first column", 20, 0, 0, 0, nullptr},
        {"typing at the right end", 22, 131, 52, 79, "typed at the end"},
        {"a row wider than the view", 10, 60, 0, 60, "a wide row"},
        {"back in the menu", 5, 40, 26, 14, "<box from column 30"},
    };
    for (const Step& step : steps) {
        video.cursor_row = step.cursor_row;
        video.cursor_column = step.cursor_column;
        std::string frame = present_frame(state, video, look);
        EXPECT_EQ(state.left_column, step.left) << step.name;
        EXPECT_EQ(state.cursor_column, step.terminal_col) << step.name;
        if (step.shown)
            EXPECT_NE(frame.find(step.shown), std::string::npos) << step.name;
        else
            EXPECT_EQ(frame.find("\033[2J"), std::string::npos) << step.name;
    }
}

// Said once for each size, on a row away from the cursor, until a key is read; a terminal large
// enough says nothing.
TEST_F(PresenterTest, ATerminalTooSmallIsToldHowLargeItMustBe) {
    const std::string notice = "Terminal 70x20 is smaller than the screen: it needs 80x25";
    look = TerminalLook{20, 70, true};
    put(5, 0, "row five");
    put(19, 0, "row nineteen");
    video.cursor_row = 5;
    std::string frame = present_frame(state, video, look);
    EXPECT_NE(frame.find("\033[20;1H\033[0;7m" + notice), std::string::npos) << frame;
    EXPECT_EQ(frame.find("row nineteen"), std::string::npos);  // the notice has its row
    put(19, 20, "x");                                          // a change under the notice
    EXPECT_EQ(present_frame(state, video, look).find('x'), std::string::npos);
    presenter_key_seen(state);
    frame = present_frame(state, video, look);
    EXPECT_NE(frame.find("row nineteen"), std::string::npos);  // the screen's row again
    EXPECT_EQ(frame.find("smaller"), std::string::npos);
    video.cursor_row = 6;
    EXPECT_EQ(present_frame(state, video, look).find("smaller"), std::string::npos);  // once

    look = TerminalLook{20, 72, true};  // another size, still too small: said again,
    video.cursor_row = 19;              // on the top row, the cursor being on the last
    frame = present_frame(state, video, look);
    EXPECT_NE(frame.find("\033[1;1H\033[0;7mTerminal 72x20 is smaller"), std::string::npos)
        << frame;

    look = TerminalLook{25, 80, true};
    EXPECT_EQ(present_frame(state, video, look).find("smaller"), std::string::npos);
    EXPECT_EQ(state.notice_row, -1);
    EXPECT_EQ(small_terminal_notice(Geometry{25, 80, 10, 40}), "Terminal too small: needs 80x25");
}

TEST_F(PresenterTest, TerminalReportingNoSizeShowsTheCursorRow) {
    // A size of 0 x 0 (a terminal that reports nothing useful) shows one cell: the cursor's
    // row, never a row past the screen.
    look = TerminalLook{0, 0, true};
    put(24, 0, "last");
    video.cursor_row = 24;
    std::string frame = present_frame(state, video, look);
    EXPECT_EQ(state.top_row, 24);
    EXPECT_NE(frame.find('l'), std::string::npos);
    EXPECT_EQ(frame.find("ast"), std::string::npos);
}

TEST_F(PresenterTest, ResizedTerminalIsRedrawn) {
    put(1, 1, "x");
    present_frame(state, video, look);
    look.columns = 100;
    EXPECT_NE(present_frame(state, video, look).find("\033[2J"), std::string::npos);
}

TEST_F(PresenterTest, BellIsPassedOn) {
    present_frame(state, video, look);
    ++video.bells;
    EXPECT_NE(present_frame(state, video, look).find('\a'), std::string::npos);
    EXPECT_EQ(present_frame(state, video, look).find('\a'), std::string::npos);
}

TEST_F(PresenterTest, NewGeometryKeepsTheBells) {
    // A new screen size neither rings again for a bell already passed on nor loses one rung
    // just before it.
    ++video.bells;
    present_frame(state, video, look);
    video_reset(50, 80);
    EXPECT_EQ(present_frame(state, video, look).find('\a'), std::string::npos);
    ++video.bells;
    video_reset(25, 80);
    EXPECT_NE(present_frame(state, video, look).find('\a'), std::string::npos);
}

TEST(TerminalColours, OnlyTerminalsThatShowThemGetColours) {
    struct Case {
        const char* term;
        const char* no_color;
        bool colours;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, true},
        {"linux", nullptr, true},
        {"screen", nullptr, true},
        {"tmux-256color", "", true},
        {"xterm", "1", false},
        {nullptr, nullptr, false},
        {"", nullptr, false},
        {"dumb", nullptr, false},
        {"vt100", nullptr, false},
        {"vt220", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(terminal_shows_colours(c.term, c.no_color), c.colours)
            << (c.term ? c.term : "(unset)")
            << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)");
}

class AnsiDriverTest : public ::testing::Test {
protected:
    void SetUp() override { video_reset(25, 80); }
    static std::string row(int r) { return video_text()[size_t(r)]; }
    static uint8_t attr(int r, int c) { return uint8_t(*video_cell(r, c) >> 8); }
};

TEST_F(AnsiDriverTest, CursorClearAndColour) {
    ansi_write("hello\033[3;5Hat\033[1;1H\033[Kx\033[0;1;1;33;44;50my\033[0;0;0;37;40;50mz");
    EXPECT_EQ(row(0), "xyz");
    EXPECT_EQ(row(2), "    at");
    EXPECT_EQ(attr(0, 1), 0x1E);  // bright yellow on blue
    EXPECT_EQ(attr(0, 2), 0x07);
    ansi_write("\033[H\033[2J");
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(video.cursor_row, 0);
}

TEST_F(AnsiDriverTest, MovesBackspaceAndScrolling) {
    ansi_write("abc\b\bX\r\nline2\033[5C!\033[A^");
    EXPECT_EQ(row(0), "aXc        ^");
    EXPECT_EQ(row(1), "line2     !");
    EXPECT_EQ(video.cursor_row, 0);
    for (int i = 0; i < 30; ++i) ansi_write("\r\nmore");
    EXPECT_EQ(row(24), "more");
    EXPECT_EQ(video.cursor_row, 24);
    ansi_write(std::string(85, 'w'));  // wraps onto a new, scrolled line
    EXPECT_EQ(row(24), "wwwwwwwww");
    EXPECT_EQ(row(23), "more" + std::string(76, 'w'));
}

TEST_F(AnsiDriverTest, UnknownAndCutSequencesAreDropped) {
    ansi_write("a\033[=3h\033[?25lb\033[99zc\033Xd\033[12");
    ansi_write(";40He");
    EXPECT_EQ(row(0), "abcd");
    EXPECT_EQ(row(11).substr(39), "e");
    ansi_write("\033[" + std::string(100, '9') + "mf");
    EXPECT_EQ(row(11).substr(39), "ef");
}

}  // namespace
}  // namespace dkv

namespace dkv {
namespace {

// Random DOS output, escape-heavy: cursors stay on the screen, the cell count never changes.
TEST(AnsiDriverRandom, ArbitraryOutputStaysOnTheScreen) {
    video_reset(25, 80);
    uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const std::string alphabet = "\033[;=?0123456789HfABCDJKmsu\r\n\b\t\a x";
    for (int round = 0; round < 20000; ++round) {
        std::string piece;
        for (unsigned n = next() % 12; n > 0; --n)
            piece += next() % 4 ? alphabet[next() % alphabet.size()] : char(next() & 0xFF);
        ansi_write(piece);
        ASSERT_GE(video.ansi_row, 0);
        ASSERT_LT(video.ansi_row, video.rows);
        ASSERT_GE(video.ansi_column, 0);
        ASSERT_LT(video.ansi_column, video.columns);
        ASSERT_LT(video.ansi_pending.size(), 33u);
    }
    EXPECT_EQ(video.cells.size(), 25u * 80u);
}

}  // namespace
}  // namespace dkv
