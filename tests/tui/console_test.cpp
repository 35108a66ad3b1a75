// The console layer: messages and their flags, numbers, key reading with the function-key
// layout, Ctrl-C / Ctrl-S polling, one-key answers and yes/no questions, string helpers.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "config/settings.h"
#include "platform/signals.h"
#include "platform/terminal_screen.h"
#include "tui/console.h"
#include "tui/console_testing.h"

namespace dkv {
namespace {

// Each test starts from default settings and a fresh console, both of which are global. Typed keys
// come from a queue, and results are read back from the screen and the console state.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings();
        reset_console_for_test();
    }
    // The cursor offset counts bytes, two for each cell, so it is halved before being split into
    // row and column.
    static int row() { return screen.cursor_offset / 2 / screen.columns; }
    static int column() { return screen.cursor_offset / 2 % screen.columns; }
};

// The prompt leaves the cursor in row 0, so the message moves to row 1, and after the key the
// cursor goes on to row 2. The key is consumed but not returned: the result is 0, unlike for a
// bottom-line message.
TEST_F(ConsoleTest, MessageWaitsForAKeyOnItsOwnLine) {
    scr_puts("prompt", 1);
    queue_keys("x");
    EXPECT_EQ(show_message("Drive not ready", 0), 0);
    EXPECT_EQ(screen_line(1), "Drive not ready - hit any key");
    EXPECT_EQ(screen_attr(1, 0), screen.highlight_attr);
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(column(), 0);
    EXPECT_TRUE(screen.below_menu_dirty);
    EXPECT_EQ(queued_key_count(), 0u);
}

TEST_F(ConsoleTest, MessagesStackOnFollowingLines) {
    show_message("first", msg_no_wait);
    show_message("second", msg_no_wait | msg_quiet);
    EXPECT_EQ(screen_line(0), "first");
    EXPECT_EQ(screen_line(1), "second");
    EXPECT_EQ(queued_key_count(), 0u);
}

// Tests see each message as it was given, flags and all; the programs keep none.
TEST_F(ConsoleTest, TheRecorderKeepsEveryMessageWithItsFlagsInOrder) {
    show_message("first", msg_no_wait | msg_quiet);
    queue_keys(" ");
    show_message(std::string("second"), 0);
    ASSERT_EQ(recorded_messages().size(), 2u);
    EXPECT_EQ(recorded_messages()[0].text, "first");
    EXPECT_EQ(recorded_messages()[0].flags, msg_no_wait | msg_quiet);
    EXPECT_FALSE(waited(recorded_messages()[0]));
    EXPECT_EQ(recorded_messages()[1].text, "second");
    EXPECT_TRUE(waited(recorded_messages()[1]));
    EXPECT_TRUE(was_shown("second"));
    // The record holds the text as passed in; the "hit any key" ending belongs to the screen
    // alone.
    EXPECT_FALSE(was_shown("second - hit any key"));

    reset_console_for_test();
    EXPECT_TRUE(recorded_messages().empty());
    // Turning recording off stops the record but not the display, as the last two checks show.
    console.recording = false;
    show_message("not kept", msg_no_wait);
    EXPECT_TRUE(recorded_messages().empty());
    EXPECT_EQ(screen_line(0), "not kept");
}

TEST_F(ConsoleTest, NoWaitClearsTheRestOfTheLine) {
    scr_puts("\nxxxxxxxxxxxxxxxxxxxxxxxx", 1);
    // Back to the start of the x's: msg_here writes at the cursor instead of on a new line, so
    // "short" has to wipe the 19 x's behind it.
    con_goto(0, 1, 1);
    show_message("short", msg_no_wait | msg_here);
    EXPECT_EQ(screen_line(1), "short");
    EXPECT_EQ(column(), 5);
    // No keys were queued, so a count of 0 shows that the message did not try to read one.
    EXPECT_EQ(exhausted_key_reads(), 0);
}

TEST_F(ConsoleTest, BottomLineReturnsTheKeyWithoutNewline) {
    queue_keys("<F1>");
    int key = show_message("Status", msg_bottom | msg_quiet);
    EXPECT_EQ(key, key_f1);
    EXPECT_EQ(screen_line(24), "Status - hit any key");
    // Row 24 is the last one, so a newline after the key would have scrolled the message up.
    EXPECT_EQ(row(), 24);
}

TEST_F(ConsoleTest, CtrlCAtAMessageRequestsAbort) {
    queue_keys("<C-c>");
    show_message("Listing", 0);
    EXPECT_TRUE(abort_requested);
}

TEST_F(ConsoleTest, MessageAlarmHonoursTheSetting) {
    show_message("beep", msg_no_wait);
    int rung = video.bells;
    EXPECT_GE(rung, 1);
    settings.alarm_off = 1;
    // The call has no msg_quiet flag, so the unchanged count can come only from the alarm setting.
    show_message("quiet", msg_no_wait);
    EXPECT_EQ(video.bells, rung);
}

// A negative width pads on the right, a positive one on the left, and a number too long for its
// field is shown whole: 12345 in width 2 takes 5 places. The bar written afterwards makes trailing
// blanks visible.
TEST_F(ConsoleTest, NumbersAlignInFields) {
    struct Case {
        int value;
        int width;
        const char* shown;
        int returned;
    };
    const Case cases[] = {
        {42, -5, "42   |", 5},
        {42, 5, "   42|", 5},
        {-7, 0, "-7|", 2},
        {12345, 2, "12345|", 5},
    };
    for (const Case& c : cases) {
        reset_console_for_test();
        EXPECT_EQ(put_int(int16_t(c.value), c.width, 1), c.returned) << c.value << '/' << c.width;
        scr_putc('|', 1);
        EXPECT_EQ(screen_line(0), c.shown) << c.value << '/' << c.width;
    }
    reset_console_for_test();
    // The result here is the 7 digits, not the 9 columns filled, whereas put_int gives 5 for 42 in
    // a field of 5.
    EXPECT_EQ(put_long(1234567, 9, 1), 7);
    EXPECT_EQ(screen_line(0), "  1234567");
}

// Of the 25 bytes pushed, 'a' to 's' are kept and the rest dropped. One read leaves 18, too many
// for the two bytes of Up; a second leaves 17, and Up fits. The queued "z" arrives only when the
// pending bytes are used up.
TEST_F(ConsoleTest, PendingKeysComeFirstAndHoldNineteenBytes) {
    queue_keys("z");
    for (int i = 0; i < 25; ++i) push_key(uint8_t('a' + i));
    EXPECT_EQ(console.pending_count, pending_keys_max);
    EXPECT_EQ(read_key(), 'a');
    push_key_code(key_up);  // needs two free bytes: dropped
    EXPECT_EQ(read_key(), 'b');
    push_key_code(key_up);
    for (int i = 2; i < 19; ++i) EXPECT_EQ(read_key(), 'a' + i);
    EXPECT_EQ(get_key(), key_up);
    EXPECT_EQ(read_key(), 'z');
}

// In the IBM layout odd keys become F1 to F5 and even ones F6 to F10: F7 gives F4, F8 gives F9.
// Page inversion works with either layout, but with both settings on F2 comes through unchanged.
TEST_F(ConsoleTest, FunctionKeyLayoutAndPageInversion) {
    struct Case {
        KeyCode read;
        bool ibm;
        bool inverted;
        KeyCode delivered;
    };
    const Case cases[] = {
        {key_f1, true, false, key_f1},     {key_f10, true, false, key_f10},
        {key_f2, true, false, key_f6},     {key_f3, true, false, key_f2},
        {key_f4, true, false, key_f7},     {key_f5, true, false, key_f3},
        {key_f6, true, false, key_f8},     {key_f7, true, false, key_f4},
        {key_f8, true, false, key_f9},     {key_f9, true, false, key_f5},
        {key_f2, false, false, key_f2},    {key_pgup, true, true, key_pgdn},
        {key_pgdn, false, true, key_pgup}, {key_f2, true, true, key_f2},
        {key_pgup, true, false, key_pgup},
    };
    for (const Case& c : cases) {
        settings.ibm_function_keys = c.ibm;
        settings.inverted_pgup_pgdn = c.inverted;
        queue_key(c.read);
        EXPECT_EQ(get_key(), c.delivered) << std::hex << c.read << ' ' << c.ibm << c.inverted;
    }
}

TEST_F(ConsoleTest, CheckInterruptCollectsTypeAheadAndStopsOnCtrlC) {
    queue_keys("ab<Up>");
    check_interrupt();
    // One byte each for "a" and "b" and two for Up.
    EXPECT_EQ(console.pending_count, 4);
    EXPECT_FALSE(abort_requested);
    queue_keys("cd<C-c>");
    check_interrupt();
    EXPECT_TRUE(abort_requested);
    EXPECT_EQ(console.pending_count, 0);  // type-ahead discarded
}

TEST_F(ConsoleTest, CtrlSPausesUntilTheNextKey) {
    queue_keys("<C-s>x<C-s>yq");
    check_interrupt();  // pauses, "x" ends the pause without being kept
    EXPECT_FALSE(console.paused);
    EXPECT_EQ(console.pending_count, 1);  // "q"; the second pause ended with "y"
    EXPECT_EQ(read_key(), 'q');
}

// With 18 of 19 bytes used there is no room for a two-byte key, so the keyboard is not read at
// all, and even Ctrl-C stays queued.
TEST_F(ConsoleTest, CheckInterruptLeavesAFullBufferAlone) {
    for (int i = 0; i < 18; ++i) push_key('k');
    queue_keys("<C-c>");
    check_interrupt();
    EXPECT_FALSE(abort_requested);
    EXPECT_EQ(queued_key_count(), 1u);
}

TEST_F(ConsoleTest, CheckInterruptStopsReadingOnceTheBufferIsNearlyFull) {
    // Keys that do not fit stay in the keyboard for later; an extended key is kept whole or not
    // at all, never as a lone 0 that would turn the next key into a scan code.
    struct Case {
        int pending;
        const char* keys;
        int kept;
        // Counted in bytes, so an extended key is two: "c" and Up make the 3 of the first case.
        size_t left;
        KeyCode next;
    };
    const Case cases[] = {
        {16, "abc<Up>", 18, 3, 'a'},   // "a" and "b" fit, then reading stops
        {17, "<Up>z", 19, 1, key_up},  // both bytes of Up, "z" stays queued
        {18, "<C-s><Up>z", 18, 4, 0},  // not read at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        reset_console_for_test();
        for (int i = 0; i < c.pending; ++i) push_key('k');
        queue_keys(c.keys);
        check_interrupt();
        EXPECT_EQ(console.pending_count, c.kept);
        EXPECT_EQ(queued_key_count(), c.left);
        // Takes off the filler, so that the next read gives the first key check_interrupt() added.
        // A next of 0 marks the case where it added none.
        for (int i = 0; i < c.pending; ++i) read_key();
        if (c.next) {
            EXPECT_EQ(get_key(), c.next);
        }
    }
}

TEST_F(ConsoleTest, AnExtendedKeyEndingAPauseIsDroppedWholeWhenItCannotFit) {
    // A pause has to be ended by a key even when the buffer is nearly full, so here the keyboard
    // is read with 18 bytes pending, unlike in the cases above.
    console.paused = true;  // Ctrl-S came earlier
    for (int i = 0; i < 18; ++i) push_key('k');
    queue_keys("<Up>");
    check_interrupt();
    EXPECT_FALSE(console.paused);
    EXPECT_EQ(console.pending_count, 18);
}

// Letters come back in upper case, and Ctrl-D as 4 but shown as ^D. Enter takes the default, while
// Esc returns 27 and leaves the default on show. A default of 0xFF means none: nothing is shown
// and Enter itself returns 13. Arrow keys are skipped.
TEST_F(ConsoleTest, AnswerKeyShowsDefaultAndEchoes) {
    struct Case {
        const char* keys;
        int default_char;
        int answer;
        const char* shown;
    };
    const Case cases[] = {
        {"b", 'A', 'B', "?B"},      {"<C-d>", 'A', 4, "?^D"}, {"<Enter>", 'A', 'A', "?A"},
        {"<Enter>", 0xFF, 13, "?"}, {"<Esc>", 'A', 27, "?A"}, {"<Up><Left>n", 'A', 'N', "?N"},
    };
    for (const Case& c : cases) {
        reset_console_for_test();
        scr_putc('?', 1);
        queue_keys(c.keys);
        EXPECT_EQ(get_answer_key(c.default_char), c.answer) << c.keys;
        EXPECT_EQ(screen_line(0), c.shown) << c.keys;
        EXPECT_EQ(row(), 1) << c.keys;
    }
}

// A default of 2 means that there is none, so Enter asks again; Esc asks again even when there is
// a default. In the last case "x" and Esc bring one reminder each before "Y" answers, hence 2.
TEST_F(ConsoleTest, YesNoNeedsAnAnswer) {
    struct Case {
        const char* keys;
        int default_answer;
        int result;
        int asked_again;
    };
    const Case cases[] = {
        {"<Enter>", 0, 0, 0}, {"<Enter>", 1, 1, 0},  {"y", 0, 1, 0},       {"n", 1, 0, 0},
        {"<Esc>y", 0, 1, 1},  {"<Enter>n", 2, 0, 1}, {"x<Esc>Y", 2, 1, 2},
    };
    for (const Case& c : cases) {
        reset_console_for_test();
        queue_keys(c.keys);
        EXPECT_EQ(ask_yes_no(c.default_answer), c.result) << c.keys;
        int asked = 0;
        // A match at position 0 adds one, so just the lines that begin with the reminder are
        // counted.
        for (const std::string& line : screen_lines())
            asked += line.find("Y or N answer required:") == 0;
        EXPECT_EQ(asked, c.asked_again) << c.keys;
        EXPECT_EQ(queued_key_count(), 0u) << c.keys;
    }
}

// An empty test queue gives Esc instead of blocking, and the counter lets a test tell that from an
// Esc it queued.
TEST_F(ConsoleTest, RunningOutOfKeysDeliversEsc) {
    EXPECT_EQ(get_key(), key_esc);
    EXPECT_EQ(exhausted_key_reads(), 1);
}

TEST_F(ConsoleTest, MessageLineFollowsTheCursor) {
    con_goto(4, 6, 1);
    con_message_line();
    EXPECT_EQ(screen.next_message_row, 7);
    EXPECT_EQ(row(), 7);
    // Row 7 is already taken as the message row, so a cursor higher up is sent back down to it
    // instead of to row 3.
    con_goto(0, 2, 1);  // above the last message: the message row stays
    con_message_line();
    EXPECT_EQ(row(), 7);
}

TEST_F(ConsoleTest, GotoLimitsTheRowOnly) {
    con_goto(3, 99, 1);
    EXPECT_EQ(row(), 24);
    EXPECT_EQ(column(), 3);
    // The column is not limited: 85 runs 5 cells past the 80 of row 2 and so lands in column 5 of
    // row 3.
    con_goto(85, 2, 1);
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(column(), 5);
    // With 0 as the last argument the cursor stays in row 3.
    con_goto(0, 0, 0);
    EXPECT_EQ(row(), 3);
}

TEST_F(ConsoleTest, ClearRowsEndsAtTheFirst) {
    for (int i = 0; i < 5; ++i) put_line("filled", 1);
    // Both ends are included, so row 4 keeps its text, and the cursor is left on the first row
    // cleared.
    con_clear_rows(1, 3);
    EXPECT_EQ(screen_line(0), "filled");
    EXPECT_EQ(screen_line(2), "");
    EXPECT_EQ(screen_line(4), "filled");
    EXPECT_EQ(row(), 1);
}

TEST_F(ConsoleTest, PromptsThroughDosForScreenReaders) {
    settings.dos_prompts = 1;
    con_goto(2, 3, 1);
    // The \f and \t act as marks and take no cell, so three letters from column 2 end at column 5.
    put_prompt("\fY\tes");
    EXPECT_EQ(screen_line(3), "  Yes");
    EXPECT_EQ(screen.display_type, display_vga);
    EXPECT_EQ(column(), 5);
}

TEST_F(ConsoleTest, PromptCharacterIsWrittenAsItIs) {
    // One character, as scr_putc writes it, with or without the DOS route for screen readers:
    // the highlight mark and the wrapped-line break are glyphs here, not a colour switch or a
    // line break.
    for (int dos_prompts : {0, 1}) {
        SCOPED_TRACE(dos_prompts);
        reset_console_for_test();
        settings.dos_prompts = uint8_t(dos_prompts);
        con_goto(2, 3, 1);
        for (char c : {'\f', '\x01', 'x'}) put_prompt_char(c);
        EXPECT_EQ(row(), 3);
        EXPECT_EQ(column(), 5);
        EXPECT_EQ(screen_char(3, 2), '\f');
        EXPECT_EQ(screen_char(3, 3), '\x01');
        EXPECT_EQ(screen_char(3, 4), 'x');
        EXPECT_EQ(screen.display_type, display_vga);
    }
}

TEST_F(ConsoleTest, CtrlBreakSignalOnlySetsTheFlag) {
    install_signal_handlers([] { abort_requested = 1; });
    // raise() returns only after the handler has run, so the flag can be checked at once.
    std::raise(SIGINT);
    EXPECT_TRUE(abort_requested);
    // Handlers belong to the whole process, so the default actions are put back for the tests that
    // follow.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                  SIGWINCH, SIGPIPE, SIGTSTP})
        std::signal(s, SIG_DFL);
}

// The limit is for the total length, not for what is added: "ab" and "cd" leave room for two
// letters of "efgh". For a char array it leaves out the closing zero, so the buffer needs at least
// limit + 1 bytes.
TEST(StringHelpers, AppendStopsAtTheLimit) {
    std::string text = "ab";
    EXPECT_EQ(append_strings(text, 6, {"cd", "efgh"}), 6u);
    EXPECT_EQ(text, "abcdef");
    char buffer[16] = "x";
    EXPECT_EQ(append_strings(buffer, 4, {"yz", "12"}), 4u);
    EXPECT_STREQ(buffer, "xyz1");
}

TEST(StringHelpers, TrimAndStrip) {
    std::string text = "name   ";
    EXPECT_EQ(trim_right(text), 4u);
    std::string blanks = "   ";
    EXPECT_EQ(trim_right(blanks), 0u);
    char raw[] = "a b  ";
    EXPECT_EQ(trim_right(raw), 3u);
    EXPECT_STREQ(raw, "a b");

    // The byte 0xFF turns into a blank, and the text ends at the first line-end character, so
    // "rest" goes too.
    std::string line = "one\xFFtwo\r\nrest";
    strip_line_end(line);
    EXPECT_EQ(line, "one two");
    // A carriage return in mid-line cuts as well, which drops the "y".
    char crlf[] = "x\ry\n";
    strip_line_end(crlf);
    EXPECT_STREQ(crlf, "x");
}

}  // namespace
}  // namespace dkv
