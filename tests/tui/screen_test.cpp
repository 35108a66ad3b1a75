// The screen driver on the emulated video memory: writes, control characters, scrolling, fields,
// paint operations, display selection and colours.
#include <gtest/gtest.h>

#include <cstdlib>

#include "config/settings.h"
#include "output/stream/output_stream.h"
#include "platform/critical_error.h"
#include "platform/terminal_screen.h"
#include "tui/console_testing.h"
#include "tui/screen.h"

namespace dkv {
namespace {

// Drives the screen driver through writes, moves, scrolls and paints, then reads the emulated
// cells, attributes and cursor back. The driver's state is global (screen, video, console,
// settings), so each test begins with both resets in SetUp and then sets only what it needs.
// con_goto takes the column first, while screen_char and screen_attr take the row first. The last
// argument of the writing calls chooses the target: 1 is the screen, 0 the listing output. Display
// type tests go through set_display, which reads the type from a variable and writes the chosen
// one back.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings();
        reset_console_for_test();
    }
    // The environment belongs to the whole process, so a value left here would steer display
    // detection in later tests.
    void TearDown() override { unsetenv("DKVDISP"); }

    // cursor_offset counts bytes, two for a cell. On 80 columns, offset 490 is cell 245, which
    // gives row 3 and column 5.
    static int row() { return screen.cursor_offset / 2 / screen.columns; }
    static int column() { return screen.cursor_offset / 2 % screen.columns; }
};

TEST_F(ScreenTest, PutsInterpretsControlCharacters) {
    scr_puts("ab\ncd", 1);
    EXPECT_EQ(screen_line(0), "ab");
    EXPECT_EQ(screen_line(1), "cd");
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(column(), 2);

    // Highlight marks change the colour and are not written.
    con_goto(0, 3, 1);
    // \f switches to the highlight colour and \t back to the normal one, so the tab does not move
    // the cursor to a tab stop. The two blanks after L come from the text itself.
    scr_puts("\fL\t  - to write", 1);
    EXPECT_EQ(screen_line(3), "L  - to write");
    EXPECT_EQ(screen_attr(3, 0), screen.highlight_attr);
    EXPECT_EQ(screen_attr(3, 1), screen.normal_attr);

    // Other control bytes are characters.
    con_goto(0, 5, 1);
    scr_puts("\x07\x1A", 1);
    EXPECT_EQ(screen_char(5, 0), '\x07');
    EXPECT_EQ(screen_char(5, 1), '\x1A');
}

TEST_F(ScreenTest, ConditionalNewlineOnlyOffColumnZero) {
    scr_puts("\vfirst", 1);  // at column 0: no empty line
    EXPECT_EQ(screen_line(0), "first");
    // Starts off column 0 on row 2, so \v must move to row 3 before writing. The text then begins
    // at column 0, not at column 3.
    con_goto(3, 2, 1);
    scr_puts("\vnext", 1);  // at column 3: a new line
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(screen_line(3), "next");
}

TEST_F(ScreenTest, WrappedLineBreakIndents) {
    settings.wrap_indent = 4;
    // \x01 breaks the line like a newline, then indents the next row by settings.wrap_indent
    // blanks.
    scr_puts("one\x01two", 1);
    EXPECT_EQ(screen_line(1), "    two");
}

TEST_F(ScreenTest, LastCellScrollsTheWholeScreenAndForgetsTheMenu) {
    scr_puts("top", 1);
    screen.menu_drawn = true;
    con_goto(79, 24, 1);
    // Filling cell (24, 79) moves the cursor past the end, which scrolls at once. X therefore ends
    // on row 23 and the cursor at the start of the blank row 24. The menu's rows moved too, so
    // menu_drawn must become false.
    scr_putc('X', 1);
    EXPECT_EQ(screen_line(0), "");  // "top" scrolled away
    EXPECT_EQ(screen_char(23, 79), 'X');
    EXPECT_FALSE(screen.menu_drawn);
    EXPECT_EQ(row(), 24);
    EXPECT_EQ(column(), 0);
}

TEST_F(ScreenTest, HighlightMarksTakeNoRoomOnTheLastRow) {
    // 78 visible characters fit on the last row with the cursor after them: no scroll.
    scr_puts("top", 1);
    con_goto(0, 24, 1);
    // The string has 80 bytes but only 78 visible characters. Counting the two marks as columns
    // would fill the row and scroll "top" away.
    scr_puts("\fL\t" + std::string(77, 'x'), 1);
    EXPECT_EQ(screen_line(0), "top");
    EXPECT_EQ(screen_line(24), "L" + std::string(77, 'x'));
    EXPECT_EQ(row(), 24);
    EXPECT_EQ(column(), 78);
}

TEST_F(ScreenTest, ScrollingKeepsTheMenuBoxAboveScrollTop) {
    scr_puts("menu line 0\nmenu line 1\nbelow 2\nbelow 3", 1);
    // Rows 0 and 1 are held and scrolling starts at row 2: "below 2" is lost and "below 3" takes
    // its place. The menu has not moved, so menu_drawn stays true.
    screen.scroll_top = 2;
    screen.menu_drawn = true;
    con_goto(79, 24, 1);
    scr_putc('X', 1);
    EXPECT_EQ(screen_line(0), "menu line 0");
    EXPECT_EQ(screen_line(1), "menu line 1");
    EXPECT_EQ(screen_line(2), "below 3");
    EXPECT_EQ(screen_char(23, 79), 'X');
    EXPECT_TRUE(screen.menu_drawn);
}

TEST_F(ScreenTest, NewlineAtTheBottomScrollsOnce) {
    for (int i = 0; i < 30; ++i) put_line(std::to_string(i), 1);
    EXPECT_EQ(screen_line(23), "29");
    EXPECT_EQ(screen_line(0), "6");
    EXPECT_EQ(row(), 24);
}

TEST_F(ScreenTest, OverlongTextNeverWritesOutsideTheScreen) {
    con_goto(0, 24, 1);
    // 400 characters are five full rows, written from the start of the last one, so the write has
    // to scroll repeatedly.
    std::string line(400, 'z');
    scr_puts(line, 1);
    scr_put_field(300, line, 1);
    EXPECT_EQ(video.cells.size(), 25u * 80u);
    // The upper limit of 4000 is the offset just after the last cell. The check accepts it as a
    // cursor position, though no cell lies there.
    EXPECT_LE(screen.cursor_offset, 2 * 25 * 80);
}

TEST_F(ScreenTest, FieldsCutAndPad) {
    struct Case {
        int width;
        const char* text;
        const char* shown;
        int advance;
    };
    // Long text is cut to the width, short text is padded with blanks, and a null pointer counts
    // as empty text. A zero or negative width writes nothing and leaves the cursor alone.
    const Case cases[] = {
        {5, "ABCDEFG", "ABCDE|", 5}, {5, "AB", "AB   |", 5}, {3, nullptr, "   |", 3},
        {0, "AB", "|", 0},           {-2, "AB", "|", 0},
    };
    for (const Case& c : cases) {
        reset_console_for_test();
        scr_put_field(c.width, c.text, 1);
        // The bar makes the padding visible, since screen_line leaves out blanks at the end of a
        // row. It also accounts for the extra 1 in the column check.
        scr_putc('|', 1);
        EXPECT_EQ(screen_line(0), c.shown) << c.width;
        EXPECT_EQ(column(), c.advance + 1) << c.width;
    }
}

TEST_F(ScreenTest, HighlightFieldPadsInTheCurrentColour) {
    // Columns 0 and 1 hold the text in the highlight colour. Columns 2 and 3 are padding and keep
    // the current attribute.
    scr_put_field_hl(4, "ab");
    EXPECT_EQ(screen_attr(0, 1), screen.highlight_attr);
    EXPECT_EQ(screen_attr(0, 2), screen.current_attr);
}

TEST_F(ScreenTest, PaintChangesOnlyAttributes) {
    scr_puts("hello", 1);
    con_goto(1, 0, 1);
    // Paints columns 1 to 3 and leaves the cursor at column 1, so the shadow and normal paints
    // below start from the same cell.
    scr_paint_bar(3);
    EXPECT_EQ(screen_line(0), "hello");
    EXPECT_EQ(screen_attr(0, 0), screen.normal_attr);
    EXPECT_EQ(screen_attr(0, 1), screen.selector_attr);
    EXPECT_EQ(screen_attr(0, 3), screen.selector_attr);
    EXPECT_EQ(screen_attr(0, 4), screen.normal_attr);
    scr_paint_shadow(0);  // 0 counts as 1
    EXPECT_EQ(screen_attr(0, 1), 0x00);
    EXPECT_EQ(screen_attr(0, 2), screen.selector_attr);
    scr_paint_normal(3);
    EXPECT_EQ(screen_attr(0, 2), screen.normal_attr);
}

TEST_F(ScreenTest, DosTypeWritesThroughAnsiAndPaintsNothing) {
    int16_t type = display_dos;
    set_display(&type);
    scr_clear(1);
    // In this type the colour changes travel as escape sequences, which must take effect without
    // leaving characters in the row. K stands at column 6 and the r of "rest" at column 8.
    scr_puts("plain \fK\t rest\nnext", 1);
    EXPECT_EQ(screen_line(0), "plain K rest");
    EXPECT_EQ(screen_line(1), "next");
    EXPECT_EQ(screen_attr(0, 6), 0x0F);  // the highlight set through SGR
    EXPECT_EQ(screen_attr(0, 8), 0x07);
    // Each cell holds both character and attribute, so comparing the whole copy catches a paint
    // that changes either.
    std::vector<uint16_t> before = video.cells;
    con_goto(0, 0, 1);
    scr_paint_bar(10);
    scr_paint_shadow(10);
    scr_paint_normal(10);
    EXPECT_EQ(video.cells, before);
    // The DOS cursor goes where cursor_offset says.
    con_goto(5, 3, 1);
    scr_putc('Q', 1);
    EXPECT_EQ(screen_char(3, 5), 'Q');
    EXPECT_EQ(screen.cursor_offset, 2 * (3 * 80 + 6));
}

TEST_F(ScreenTest, DosTypeCursorFollowsTheTerminalThroughAnOverlongWrite) {
    // 200 characters from the start of the last row: the terminal scrolls as it goes, and the
    // cursor offset must end where the terminal's cursor is, so that the next write lands there.
    int16_t type = display_dos;
    set_display(&type);
    scr_clear(1);
    con_goto(0, 24, 1);
    // 200 characters are two full rows and 40 more. The terminal scrolls twice, and the last 40
    // stand on row 24 with the cursor at column 40.
    scr_puts(std::string(200, 'x'), 1);
    con_where();
    EXPECT_EQ(console.cursor_row, 24);
    EXPECT_EQ(console.cursor_column, 40);
    scr_putc('E', 1);
    EXPECT_EQ(screen_line(24), std::string(40, 'x') + "E");
    EXPECT_EQ(screen.cursor_offset, 2 * (24 * 80 + 41));
}

TEST_F(ScreenTest, DosTypeShowsHighlightWritersInTheHighlightColour) {
    // Messages and highlighted fields in the DOS type: the highlight by its rendition, then
    // back to the current set for what follows (and for a field's padding).
    int16_t type = display_dos;
    set_display(&type);
    scr_clear(1);
    scr_puts_hl("Msg");
    scr_puts(" after", 1);
    con_goto(0, 1, 1);
    // The field covers columns 0 to 4: "ab" highlighted, then three blanks in the normal colour.
    // The z after it lands at column 5.
    scr_put_field_hl(5, "ab");
    scr_putc('z', 1);
    EXPECT_EQ(screen_line(0), "Msg after");
    EXPECT_EQ(screen_line(1), "ab   z");
    for (int column : {0, 2}) EXPECT_EQ(screen_attr(0, column), 0x0F);
    EXPECT_EQ(screen_attr(0, 4), 0x07);
    EXPECT_EQ(screen_attr(1, 1), 0x0F);
    EXPECT_EQ(screen_attr(1, 2), 0x07);
    EXPECT_EQ(screen_attr(1, 5), 0x07);
    // The highlight is only borrowed for the text, so the recorded colour set must still be the
    // normal one.
    EXPECT_EQ(screen.current_colour_set, colour_normal);
}

TEST_F(ScreenTest, DkvdispChoosesTheType) {
    struct Case {
        const char* value;
        int16_t type;
    };
    // Names are accepted in either case and one letter can be enough, as with E. The unknown name
    // X selects the DOS type and does not fall back to detection.
    const Case cases[] = {{"vga", display_vga}, {"Mono", display_mda}, {"cga", display_cga},
                          {"E", display_ega},   {"X", display_dos},    {"", display_dos}};
    for (const Case& c : cases) {
        setenv("DKVDISP", c.value, 1);
        // Set again on each pass because set_display replaces it with its result. DKVDISP is
        // consulted here for a request to detect.
        int16_t type = display_detect;
        set_display(&type);
        EXPECT_EQ(type, c.type) << c.value;
        EXPECT_EQ(screen.display_type, c.type) << c.value;
        EXPECT_EQ(screen.detected_type, c.type) << c.value;
        EXPECT_EQ(settings.screen_method, uint16_t(c.type)) << c.value;
        EXPECT_EQ(screen.video_segment, video_segment_of(c.type)) << c.value;
    }
    unsetenv("DKVDISP");
    int16_t type = display_detect;
    set_display(&type);
    EXPECT_EQ(type, display_vga);  // detection sees a colour screen in tests
    EXPECT_EQ(settings.use_color, 1);
}

TEST_F(ScreenTest, AttributesFromColourSets) {
    compute_attributes(1);
    EXPECT_EQ(screen.normal_attr, 0x07);
    EXPECT_EQ(screen.highlight_attr, 0x0F);
    EXPECT_EQ(screen.status_attr, 0x70);
    EXPECT_EQ(screen.selector_attr, 0x50);
    // A cell keeps the attribute in the high byte and the character in the low byte: 0x07 over a
    // blank, 0x20.
    EXPECT_EQ(screen.blank_cell, 0x0720);
    // ANSI red on blue, blinking bright: adapter 4 on 1, 0x88.
    screen.colours.kind[0] = kind_bright_blink;
    // ANSI numbers red 1 and blue 4, while the adapter has them the other way round, so the driver
    // must translate both. The background goes into the upper four bits, and the parts add up to
    // 0x9C.
    screen.colours.foreground[0] = 1;
    screen.colours.background[0] = 4;
    compute_attributes(1);
    EXPECT_EQ(screen.normal_attr, 0x80 | 0x08 | 0x10 | 0x04);
    EXPECT_EQ(screen.current_attr, screen.normal_attr);
}

TEST_F(ScreenTest, CgaModeValueFollowsUseColor) {
    int16_t type = display_cga;
    settings.use_color = 0;
    // The register value is worked out in set_display, so each change of use_color needs another
    // call. The two values differ only in bit 0x04, which turns the colour burst off on a CGA.
    set_display(&type);
    EXPECT_EQ(screen.cga_mode_register, 0x2D);
    settings.use_color = 1;
    set_display(&type);
    EXPECT_EQ(screen.cga_mode_register, 0x29);
    EXPECT_EQ(screen.cga_colour_register, 0x30);
}

TEST_F(ScreenTest, SetColourInTheDosTypeSendsRendition) {
    int16_t type = display_dos;
    set_display(&type);
    scr_clear(1);
    // The rendition goes out with this call, so a plain scr_putc already shows the status colours.
    set_colour(colour_status);
    scr_putc('s', 1);
    EXPECT_EQ(screen_attr(0, 0), 0x70);
    EXPECT_EQ(screen.current_colour_set, colour_status);
}

TEST_F(ScreenTest, ClearResetsTheMessageArea) {
    // These fields get values other than their cleared ones first, so that the checks below prove
    // scr_clear reset them.
    screen.scroll_top = 5;
    screen.next_message_row = 7;
    screen.below_menu_dirty = true;
    screen.menu_drawn = true;
    scr_puts("text", 1);
    scr_clear(1);
    EXPECT_EQ(screen_text(), "");
    EXPECT_EQ(screen.cursor_offset, 0);
    EXPECT_EQ(screen.scroll_top, 0);
    EXPECT_EQ(screen.next_message_row, 0);
    EXPECT_FALSE(screen.below_menu_dirty);
    EXPECT_FALSE(screen.menu_drawn);
}

TEST_F(ScreenTest, EraseAndClearToEndKeepTheCursor) {
    scr_puts("abcdefgh", 1);
    con_goto(2, 0, 1);
    // Blanks columns 2 to 4 without moving the cursor, so scr_clear_eol also starts at column 2.
    // Offset 4 at the end is that same column.
    scr_erase(3, 1);
    EXPECT_EQ(screen_line(0), "ab   fgh");
    scr_clear_eol(1);
    EXPECT_EQ(screen_line(0), "ab");
    EXPECT_EQ(screen.cursor_offset, 4);
}

TEST_F(ScreenTest, ListingOutputGetsPlainText) {
    reset_output();
    out_capture();
    settings.wrap_indent = 2;
    // The literal is split because c is a hexadecimal digit: "\x01c" would be read as the single
    // character 0x1C. In the listing the marks vanish, and both \x01 and \n become CR LF, the
    // former followed by the indent.
    scr_puts(
        "\fA\tb\x01"
        "c\n",
        0);
    scr_put_field(4, "xy", 0);
    // Advancing in the listing writes blanks: two from the field's padding and two from here make
    // the four after "xy".
    scr_advance(2, 0);
    EXPECT_EQ(output.captured, "Ab\r\n  c\r\nxy    ");
    EXPECT_EQ(screen_text(), "");
    // Ends the capture, since SetUp itself makes no call to reset_output.
    reset_output();
}

TEST_F(ScreenTest, GeometryFromSettingsIsBounded) {
    settings.screen_width = 132;
    settings.screen_height = 43;
    int16_t type = display_vga;
    set_display(&type);
    EXPECT_EQ(screen.columns, 132);
    EXPECT_EQ(screen.centre_column, 66);
    EXPECT_EQ(video.rows, 43);
    // A width of 0 falls back to 80 columns, while a height that is too large is cut to the limit.
    settings.screen_width = 0;
    settings.screen_height = 60000;
    set_display(&type);
    EXPECT_EQ(screen.columns, 80);
    EXPECT_EQ(screen.rows, max_screen_rows);
}

TEST_F(ScreenTest, LargestScreenKeepsTheCursorOffsetInSixteenBits) {
    // 250 x 200 cells would need byte offsets past 65535: the screen keeps the rows that fit,
    // and the bottom row is written where it is, not on a row far above.
    settings.screen_width = 250;
    settings.screen_height = 200;
    int16_t type = display_vga;
    set_display(&type);
    EXPECT_EQ(screen.columns, 250);
    // A row takes 500 bytes, so 131 rows need 65500 and one more would pass 65535.
    EXPECT_EQ(screen.rows, 131);
    EXPECT_EQ(video.rows, 131);
    con_goto(0, 130, 1);
    scr_puts("bottom", 1);
    EXPECT_EQ(screen_line(130), "bottom");
    EXPECT_EQ(row(), 130);
}

// Random writes, moves, scrolls and paints in every display type and a few geometries: nothing
// lands outside the screen and the cursor never runs past its end.
TEST_F(ScreenTest, ArbitraryOperationsStayOnTheScreen) {
    uint32_t seed = 4242;
    // The comma operator steps the seed, then returns 15 of its upper bits, 0 to 32767. The fixed
    // seed makes a failing sequence repeat exactly.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    std::string long_text(300, 'q'), line_and_more(90, 'L');
    const char* texts[] = {"abc", "\n",      "\v", "\x01wrap", "\fH\tx", line_and_more.c_str(),
                           "",    "\x0B\x0B"};
    for (int16_t type : {display_dos, display_mda, display_vga}) {
        for (auto [w, h] : {std::pair{80, 25}, std::pair{40, 5}, std::pair{1, 1}}) {
            settings.screen_width = uint16_t(w);
            settings.screen_height = uint16_t(h);
            set_display(&type);
            scr_clear(1);
            for (int i = 0; i < 3000; ++i) {
                // Reaches h + 1, beyond the last row h - 1, so the driver also has to cope with a
                // scroll area that holds no rows.
                screen.scroll_top = uint16_t(next() % (h + 2));
                switch (next() % 9) {
                    case 0:
                        scr_puts(texts[next() % 8], 1);
                        break;
                    case 1:
                        scr_puts(long_text, 1);
                        break;
                    case 2:
                        // Columns run from -5 to 294 and rows from -5 to 34, so positions fall
                        // outside the screen on every side.
                        con_goto(int(next() % 300) - 5, int(next() % 40) - 5, 1);
                        break;
                    case 3:
                        scr_put_field(int(next() % 200) - 10, "field", 1);
                        break;
                    case 4:
                        scr_advance(int(next() % 100) - 50, 1);
                        break;
                    case 5:
                        scr_paint_bar(int(next() % 300));
                        break;
                    case 6:
                        scr_erase(int(next() % 300), 1);
                        scr_clear_eol(1);
                        break;
                    case 7:
                        con_newline(1);
                        break;
                    default:
                        // msg_no_wait keeps the loop from stopping for a key that nobody presses.
                        show_message("message",
                                     msg_no_wait | msg_quiet | (next() % 2 ? msg_bottom : 0));
                        break;
                }
                ASSERT_LE(screen.cursor_offset, 2 * w * h);
                ASSERT_EQ(video.cells.size(), size_t(w) * size_t(h));
            }
        }
    }
}

TEST_F(ScreenTest, CriticalErrorTrap) {
    // Raised before the trap is installed, so the 0 below shows that an earlier error does not
    // carry over.
    critical_error_raise(CRIT_CRC);
    crit_install();
    EXPECT_EQ(crit_code(), 0);  // installing starts clean
    critical_error_raise(CRIT_NOT_READY);
    EXPECT_EQ(crit_code(), 3);
    crit_remove();
    EXPECT_FALSE(critical_error.trap_installed);
}

// The guard removes the trap on leaving its scope (or finds it removed early); the recorded code
// stays readable after.
TEST_F(ScreenTest, CriticalErrorTrapGuard) {
    {
        CritTrapGuard trap;
        EXPECT_TRUE(critical_error.trap_installed);
        critical_error_raise(CRIT_NOT_READY);
    }
    EXPECT_FALSE(critical_error.trap_installed);
    EXPECT_EQ(crit_code(), 3);
    {
        CritTrapGuard trap;
        // The guard's destructor still runs at the end of this block and must accept a trap that
        // is already gone.
        crit_remove();  // removed early, to show a message without the trap
        EXPECT_FALSE(critical_error.trap_installed);
    }
    EXPECT_FALSE(critical_error.trap_installed);
}

}  // namespace
}  // namespace dkv
