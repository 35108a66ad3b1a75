// Headless runs: the key-script notation, the dump format, and a whole dskvault run driven by
// a script.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/terminal_screen.h"
#include "support/headless.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

// Tests scripted runs from the notation up to the complete program. parse_key_script turns text
// into key entries, and format_screen_dump writes the screen as text that the test parser reads
// back. The DskvaultRun tests then start dskvault with a script and judge it by exit status, error
// text and the screens it dumped. A script has to lead the program all the way to its end, which
// is what the keys in leave are for.
TEST(KeyScript, NotationGivesPcKeyBytes) {
    struct Case {
        const char* script;
        std::vector<int> entries;
    };
    // A key without a character gives two entries, 0 and its scan code, so <Up> is 0, 0x48. Ctrl
    // with a letter gives the letter's place in the alphabet in either case: <C-c> is 3 and <C-S>
    // is 19. Line ends and lines starting with # give nothing, and <lt> stands for the character
    // that otherwise opens a name.
    const Case cases[] = {
        {"ab", {'a', 'b'}},
        {"<Enter><Esc><Tab><BS>", {13, 27, 9, 8}},
        {"<Up><PgDn><Del>", {0, 0x48, 0, 0x51, 0, 0x53}},
        {"<F1><F10><S-F1><A-F1><C-F2>", {0, 0x3B, 0, 0x44, 0, 0x54, 0, 0x68, 0, 0x5F}},
        {"<C-c><C-S><A-x><A-1>", {3, 19, 0, 0x2D, 0, 0x78}},
        {"<C-Left><C-Right><C-End>", {0, 0x73, 0, 0x74, 0, 0x75}},
        {"<lt><0x41><0xB3>", {'<', 'A', 0xB3}},
        {"Y\n# a comment line\r\nN<dump>", {'Y', 'N', key_dump_marker}},
    };
    for (const Case& c : cases) {
        std::vector<int> entries;
        std::string error;
        ASSERT_TRUE(parse_key_script(c.script, entries, error)) << c.script << ": " << error;
        EXPECT_EQ(entries, c.entries) << c.script;
    }
}

TEST(KeyScript, UnknownNamesAreRejectedWithTheLine) {
    // Zero is the first half of a two-entry key, so neither <0x00> nor a raw zero byte is accepted
    // as a key. The last script is given with its length, because a plain literal would end at the
    // zero.
    const std::string scripts[] = {"<Foo>",           "ok\n<F11>", "<0x00>",
                                   "unclosed <Enter", "<C-1>",     std::string("a\0b", 3)};
    for (const std::string& script : scripts) {
        // Filled beforehand, so that the last check can tell an untouched result from an emptied
        // one.
        std::vector<int> entries{1};
        std::string error;
        EXPECT_FALSE(parse_key_script(script, entries, error)) << script;
        EXPECT_NE(error.find("line"), std::string::npos) << script;
        EXPECT_EQ(entries, std::vector<int>{1}) << script;  // untouched
    }
}

TEST(ScreenDump, RoundTripsThroughTheTestParser) {
    // A cell holds the attribute in its high byte and the CP437 character in its low byte. With 4
    // columns, cell 5 is row 1, column 1, so the line expected there starts with the blank of cell
    // 4. Trailing blanks are dropped, which leaves row 0 as just "A".
    video_reset(3, 4);
    video.cells[0] = 0x1F41;  // 'A' bright white on blue
    video.cells[5] = 0x07C4;  // box line
    video.cursor_row = 1;
    video.cursor_column = 2;
    std::vector<test::HeadlessScreen> screens =
        test::parse_screen_dumps(format_screen_dump(7, "dump"));
    // Fatal, because screens[0] is used next.
    ASSERT_EQ(screens.size(), 1u);
    const test::HeadlessScreen& s = screens[0];
    EXPECT_EQ(s.number, 7);
    EXPECT_EQ(s.reason, "dump");
    EXPECT_EQ(s.rows, 3);
    EXPECT_EQ(s.columns, 4);
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_EQ(s.cursor_column, 2);
    EXPECT_EQ(s.line(0), "A");
    EXPECT_EQ(s.line(1), " \u2500");
    EXPECT_EQ(s.attr(0, 0), 0x1F);
    EXPECT_EQ(s.attr(1, 1), 0x07);
}

class DskvaultRun : public ::testing::Test {
protected:
    // Runs dskvault as a separate process with the given keys and extra environment variables. The
    // limit of 20 seconds turns a hang, such as a prompt the script doesn't answer, into a result
    // with timed_out set.
    static test::HeadlessResult run(const std::string& keys,
                                    std::vector<std::pair<std::string, std::string>> env = {}) {
        test::HeadlessRun r;
        r.program = "dskvault";
        r.keys = keys;
        r.env = std::move(env);
        r.timeout_seconds = 20;
        return test::run_headless(r);
    }
};

// A key dismisses "Configuration file ... not found", Esc leaves the catalogue load prompt,
// Ctrl-Q quits (with nothing to save, without a question).
constexpr const char* leave = "x<Esc><C-q>";

TEST_F(DskvaultRun, ShowsTheBannerAndEnds) {
    // One operand has to be a std::string, as two character pointers can't be joined with +.
    test::HeadlessResult result = run(std::string("<dump>") + leave);
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    const test::HeadlessScreen& s = result.last_dump();
    EXPECT_EQ(s.line(1), "DSKVAULT disk indexing program version 5.23 - July 15, 1992");
    EXPECT_EQ(s.line(2), "Standard version for most MS/PC-DOS machines");
    EXPECT_EQ(s.attr(1, 0), 0x07);
    ASSERT_FALSE(result.screens.empty());
    // The program adds a screen of its own when it ends, so the last one recorded is not the one
    // the script asked for.
    EXPECT_EQ(result.screens.back().reason, "exit");
}

TEST_F(DskvaultRun, TheDosTypeShowsTheSameText) {
    test::HeadlessResult result = run(std::string("<dump>") + leave, {{"DKVDISP", "DOS"}});
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    EXPECT_EQ(result.last_dump().line(1),
              "DSKVAULT disk indexing program version 5.23 - July 15, 1992");
}

TEST_F(DskvaultRun, EndsWithAMessageWhenTheScriptRunsOut) {
    test::HeadlessResult result = run("<dump>");
    ASSERT_FALSE(result.timed_out);
    // Running out of keys has its own status, 3, where a bad script gives 1 and a normal end 0.
    // Two screens are expected: the requested dump and the one taken when the keys ended.
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.stderr_text.find("key script ended"), std::string::npos) << result.stderr_text;
    ASSERT_EQ(result.screens.size(), 2u);
    EXPECT_EQ(result.screens[1].reason, "keys-ended");
    EXPECT_TRUE(result.screens[1].contains("DSKVAULT disk indexing program"));
}

TEST_F(DskvaultRun, ABadScriptIsReportedBeforeAnythingRuns) {
    test::HeadlessResult result = run("<NoSuchKey>");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.stderr_text.find("unknown key <NoSuchKey>"), std::string::npos)
        << result.stderr_text;
    // The script is checked as a whole before the program draws or dumps a screen, so a mistake
    // late in a script can't leave a half-finished run.
    EXPECT_TRUE(result.screens.empty());
}

TEST_F(DskvaultRun, AKeyScriptRunsUnderADumbTerminalToo) {
    // A scripted run takes its keys from the script and shows its screens as dumps, so it doesn't
    // depend on what the terminal can do.
    test::HeadlessResult result = run(std::string("<dump>") + leave, {{"TERM", "dumb"}});
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    EXPECT_TRUE(result.last_dump().contains("DSKVAULT disk indexing program"));
}

TEST_F(DskvaultRun, WithoutATerminalOrScriptItSaysWhy) {
    test::HeadlessResult result = run("", {{"DKVKEYS", ""}});  // stdin is /dev/null
    // With no keyboard to read from, the program must give up by itself; waiting for a key would
    // end in the timeout.
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.stderr_text.find("needs a terminal"), std::string::npos) << result.stderr_text;
}

}  // namespace
}  // namespace dkv
