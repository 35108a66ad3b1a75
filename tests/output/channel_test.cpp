// The output channel in-process: the destination questions and page geometry, the writers, page
// tops, the pager and the pauses. Files go to a host folder mapped as C:, the printer port to a
// file named by DKVPORTS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "config/settings.h"
#include "output/channel/channel.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "support/shell.h"
#include "support/state_reset.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

// Gives each test fresh state, an empty folder as the current drive and a printer that is a plain
// file, so that what was written can be compared byte by byte.
class Channel : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        test::reset_all_state();
        // Drives count from A: as 0, so 2 is C: and the 3 used further down is D:.
        drive_mount(2, dir.path().string());
        // The last argument replaces a DKVPORTS inherited from the environment.
        setenv("DKVPORTS", ("PRN=" + (dir / "printer.out").string()).c_str(), 1);
    }
    // A test may return with its output still open, as the PostScript settings test does with its
    // export. The output is therefore put back first, while the drive it writes to is still
    // mounted and the folder exists.
    void TearDown() override {
        reset_output();
        drives_reset();
        unsetenv("DKVPORTS");
        reset_settings();
    }
    std::string host(const std::string& name) const { return read_file(dir / name); }
    // Ghostscript's complaints about a PostScript file, and its exit status.
    std::string gs_errors(const std::string& name) const {
        // Error text is folded into the captured output and the exit status is echoed after it, so
        // a result of exactly "status=0\n" means that Ghostscript was silent as well as
        // successful. The %d gives each page a file of its own.
        return command_output("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=png16m -sOutputFile=" +
                              shell_quoted((dir / "page%d.png").string()) + " " +
                              shell_quoted((dir / name).string()) + " 2>&1; echo status=$?");
    }
};

// A continuation byte becomes a line end and 3 + 2 = 5 blanks, the wrap indent plus the margin. A
// plain newline becomes CR LF alone, so "three" starts at the left edge.
TEST_F(Channel, ContinuationLinesAreIndentedByTheWrapIndentAndTheMargin) {
    out_capture();
    settings.wrap_indent = 3;
    output.left_margin = 2;
    out_string("one\x01two\nthree");
    out_char('\x01');  // only out_string knows continuation lines
    EXPECT_EQ(output.captured, "one\r\n     two\r\nthree\x01");
}

// A file gets the bytes a memory stream gets, whatever the mix of line breaks and continuation
// bytes in one text (a file takes the runs between them whole).
TEST_F(Channel, AFileGetsTheBytesOfTheMemoryStream) {
    settings.wrap_indent = 3;
    // The last text carries its length, 7, because a string built from the literal alone would end
    // at the NUL.
    const std::string texts[] = {
        "one\x01two\nthree",           "\n\x01\x01\n", "plain", "", "\x01", "a\n",
        std::string("nul\0\x01z\n", 7)};
    out_capture();
    output.left_margin = 2;
    for (const std::string& text : texts) out_string(text);
    // Copied before the file is attached, as the channel is then used for the second run.
    const std::string expected = output.captured;
    uint16_t handle = 0;
    ASSERT_EQ(dos_create("C:\\OUT.TXT", 0, handle), 0);
    out_attach(handle, "C:\\OUT.TXT");
    // Set again after the attach so that both runs indent alike, whatever attaching does to the
    // margin.
    output.left_margin = 2;
    for (const std::string& text : texts) out_string(text);
    ASSERT_EQ(out_close(), 0);
    EXPECT_EQ(host("OUT.TXT"), expected);
    // Guards against both streams being wrong in the same way: 3 + 2 + 5 + 3 + 2 = 15 bytes.
    EXPECT_EQ(expected.substr(0, 15), "one\r\n     two\r\n");
}

// out_line is out_string and a newline, in memory and in a file, over several blocks of the file.
TEST_F(Channel, OutLineIsTheTextAndANewline) {
    std::vector<std::string> texts = {"", "one", std::string("nul\0z", 5), "\r", "\x0C\x09"};
    // Lines of 40 to 69 characters, 54.5 on average: with CR LF about 169,500 bytes, above the
    // 150,000 asked for at the end.
    for (int i = 0; i < 3000; ++i)
        texts.push_back(std::string(size_t(40 + i % 30), char('a' + i % 26)));
    out_capture();
    for (const std::string& text : texts) {
        out_string(text);
        out_char('\n');
    }
    const std::string expected = output.captured;
    // Starts a new capture, so the second run is compared without the bytes of the first.
    out_capture();
    for (const std::string& text : texts) out_line(text);
    EXPECT_EQ(output.captured, expected);
    uint16_t handle = 0;
    ASSERT_EQ(dos_create("C:\\OUT.TXT", 0, handle), 0);
    out_attach(handle, "C:\\OUT.TXT");
    for (const std::string& text : texts) out_line(text);
    ASSERT_EQ(out_close(), 0);
    EXPECT_EQ(host("OUT.TXT"), expected);
    EXPECT_GT(expected.size(), 150000u);
}

// The 55 lines are what page_top counts against: the PageTop table shows 11 more lines between the
// last line of one page and the first of the next.
TEST_F(Channel, PrintedPageHoldsPaperLengthLessBothMargins) {
    queue_keys("P");
    ASSERT_EQ(open_output(0, 1, 1), 0);
    EXPECT_EQ(output.destination, dest_printer);
    EXPECT_EQ(output.lines_per_page, 55);
    EXPECT_EQ(output.line_width, 80);
    EXPECT_TRUE(output.headers_on);
    EXPECT_EQ(end_output(), 0);
    EXPECT_EQ(host("printer.out"), "\f");  // the last page is fed out
}

TEST_F(Channel, ScreenGeometryLeavesTheLastRowToThePager) {
    settings.left_margin = 4;
    // A first argument of 1 selects the screen without a question, which is why no keys are
    // queued.
    ASSERT_EQ(open_output(1, 1, 1), 0);
    EXPECT_EQ(output.destination, dest_screen);
    // Screen rows count from 0 and the pager writes its prompt on row 24, so a page may fill rows
    // 0 to 23.
    EXPECT_EQ(output.lines_per_page, 24);
    EXPECT_EQ(output.line_width, 79);
    EXPECT_EQ(output.left_margin, 0);
    EXPECT_EQ(output.kind, StreamKind::standard_output);
    EXPECT_EQ(queued_key_count(), 0u);  // nothing was asked
}

TEST_F(Channel, ExportHasNoHeadersNoPagesAndItsOwnQuestions) {
    settings.left_margin = 5;
    // One answer after another: E for export, ";" as separator, Y for quotes, then the file name.
    // The backslash belongs to the name.
    queue_keys("E;Y\\EXPORT.TXT<Enter>");
    ASSERT_EQ(open_output(0, 0, 1), 0);
    EXPECT_TRUE(output.export_on);
    EXPECT_FALSE(output.headers_on);
    // A page this long keeps page breaks out of an ordinary export.
    EXPECT_EQ(output.lines_per_page, 63000);
    EXPECT_EQ(output.left_margin, 0);
    EXPECT_EQ(output.separator, ';');
    EXPECT_EQ(output.quote, "\"");
    EXPECT_FALSE(output.postscript_on);
    out_string("a;b\n");
    EXPECT_EQ(end_output(), 0);
    EXPECT_EQ(host("EXPORT.TXT"), "a;b\r\n");  // no form feed either
    EXPECT_NE(screen_text().find("Put quotes around all strings?"), std::string::npos);
}

TEST_F(Channel, ExportIsNotOfferedWhereNotAllowed) {
    queue_keys("E<Esc>");
    // With a third argument of 0 the question lacks its export choice. E is then passed over like
    // a wrong key, and Esc cancels with a result of 1.
    EXPECT_EQ(open_output(0, 0, 0), 1);
    EXPECT_NE(screen_text().find("Output to Printer, Screen or Disk (P/S/D)? "), std::string::npos);
}

struct MarginCase {
    const char* name;
    const char* keys;  // headers answer, then the margin answer (if asked)
    bool headers;
    int margin;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const MarginCase& c, std::ostream* os) { *os << c.name; }

class DiskMargin : public Channel, public ::testing::WithParamInterface<MarginCase> {};

// The margin question takes its default from the headers answer: Enter keeps 5 after headers were
// accepted, but gives 0 after N. An explicit Y or N overrides either default.
TEST_P(DiskMargin, HeadersAnswerIsTheMarginDefault) {
    settings.left_margin = 5;
    queue_keys(std::string("D") + "OUT.TXT<Enter>" + GetParam().keys);
    ASSERT_EQ(open_output(0, 0, 1), 0);
    EXPECT_EQ(output.headers_on, GetParam().headers);
    EXPECT_EQ(output.left_margin, GetParam().margin);
    // The margin comes out of the 80 columns, so a margin of 5 leaves 75 for text.
    EXPECT_EQ(output.line_width, 80 - GetParam().margin);
    EXPECT_EQ(queued_key_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiskMargin,
    ::testing::Values(MarginCase{"headers_keep_margin", "<Enter><Enter>", true, 5},
                      MarginCase{"headers_flush_left", "YN", true, 0},
                      MarginCase{"no_headers_flush_left", "N<Enter>", false, 0},
                      MarginCase{"no_headers_keep_margin", "NY", false, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Channel, DiskFileInAMissingFolderIsNotStarted) {
    queue_keys("D\\NOWHERE\\OUT.TXT<Enter>Y");
    EXPECT_EQ(open_output(0, 0, 1), 1);
    EXPECT_NE(screen_text().find("Unable to open \\NOWHERE\\OUT.TXT for output"),
              std::string::npos);
    // A refused open has to leave the channel on the screen; otherwise later text would go to a
    // file that was never made.
    EXPECT_EQ(output.kind, StreamKind::standard_output);
    EXPECT_EQ(output.destination, dest_screen);
}

TEST_F(Channel, DiskFileOnAnImageIsNotStarted) {
    // Images take nothing but their label: the file cannot be made, and nothing claims it was.
    const std::filesystem::path image = fixture_path("images/f1440.img");
    // Stops here if the fixture is absent, since an empty path would not test an image.
    ASSERT_FALSE(image.empty());
    drive_mount(3, image.string());
    // The first D answers the destination question, the second is the drive letter.
    queue_keys("DD:\\OUT.TXT<Enter>Y");
    EXPECT_EQ(open_output(0, 0, 1), 1);
    EXPECT_NE(screen_text().find("Unable to open D:\\OUT.TXT for output"), std::string::npos);
    EXPECT_EQ(output.kind, StreamKind::standard_output);
}

TEST_F(Channel, ExistingFileIsOverwrittenOnlyWhenAllowed) {
    write_file(dir / "OLD.TXT", "keep");
    // N asks for the name again; Esc there cancels.
    queue_keys("DOLD.TXT<Enter>N<Esc>");
    EXPECT_EQ(open_output(0, 0, 1), 1);
    EXPECT_EQ(host("OLD.TXT"), "keep");
    // Y allows the overwriting, N turns the headers off.
    queue_keys("DOLD.TXT<Enter>YN");
    ASSERT_EQ(open_output(0, 0, 1), 0);
    out_string("new\n");
    EXPECT_EQ(end_output(), 0);
    EXPECT_EQ(host("OLD.TXT"), "new\r\n");  // headers off: no form feed
}

// X and Z are taken from the queue without ending the question; only Esc does that, and it returns
// 1.
TEST_F(Channel, DestinationQuestionRepeatsUntilAnswered) {
    queue_keys("XZ<Esc>");
    EXPECT_EQ(open_output(0, 0, 1), 1);
    EXPECT_EQ(queued_key_count(), 0u);
}

struct PageTopCase {
    const char* name;
    bool form_feeds;
    bool pause;
    const char* expected;  // pages 1 and 2, 55 lines used on the first
    int ready_prompts;
};

void PrintTo(const PageTopCase& c, std::ostream* os) { *os << c.name; }

class PageTop : public Channel, public ::testing::WithParamInterface<PageTopCase> {};

// The second argument of page_top is the number of lines already used on the page being left. The
// bar marks the text of page 1, so the bytes around it show which page top wrote what.
TEST_P(PageTop, FeedsAndTopMargin) {
    settings.use_form_feeds = GetParam().form_feeds;
    settings.pause_at_breaks = GetParam().pause;
    // Two spare keys follow the P. Each prompt for a new page uses one, so the number left over
    // tells how many prompts came.
    queue_keys("P  ");
    ASSERT_EQ(open_output(0, 0, 0), 0);
    page_top(1, 0);
    out_char('|');
    page_top(2, 55);
    EXPECT_EQ(end_output(), 0);
    std::string got = host("printer.out");
    EXPECT_EQ(got, GetParam().expected);
    EXPECT_EQ(queued_key_count(), size_t(2 - GetParam().ready_prompts));  // a key per prompt
}

// With form feeds, \f ends each page and 3 blank lines open it. Without them, 11 line ends follow
// the bar: 8 fill the old page and 3 open the new one. With pauses there is neither feed nor
// filling, even though form feeds are on, because the user changes the paper at the prompt.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTop,
    ::testing::Values(PageTopCase{"form_feeds", true, false, "\r\n\r\n\r\n|\f\r\n\r\n\r\n\f", 0},
                      PageTopCase{"filled_with_lines", false, false,
                                  "\r\n\r\n\r\n|\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n", 0},
                      PageTopCase{"pause_before_every_page", true, true,
                                  "\r\n\r\n\r\n|\r\n\r\n\r\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Channel, HeadersOffWriteNoPageTops) {
    out_capture();
    output.headers_on = false;
    page_top(2, 10);
    EXPECT_EQ(output.captured, "");
}

TEST_F(Channel, PostScriptPrinterGetsPrologueAndTrailer) {
    settings.use_postscript = 1;
    queue_keys("P");
    ASSERT_EQ(open_output(0, 0, 0), 0);
    EXPECT_TRUE(output.postscript_on);
    EXPECT_EQ(end_output(), 0);
    const std::string got = host("printer.out");
    // A reverse search from position 0 can match only at the very start, so this is a "begins
    // with" test. The \x04 is Ctrl-D, the end-of-job mark of PostScript printers.
    EXPECT_EQ(got.rfind("\x04\r\n/p\r\n", 0), 0u);
    // A listing without lines: the open string, then at once the trailer (a form feed first).
    EXPECT_NE(got.find("newpath 0 pgtop moveto\r\n() n p\r\n() L currentpoint exch sub pgtop lt "
                       "{p} if\r\n\x04"),
              std::string::npos);
    EXPECT_EQ(gs_errors("printer.out"), "status=0\n");
}

TEST_F(Channel, DiskFileIsPostScriptOnlyWithBothSettings) {
    settings.use_postscript = 1;
    queue_keys("DA.TXT<Enter>Y");
    ASSERT_EQ(open_output(0, 0, 1), 0);
    EXPECT_FALSE(output.postscript_on);
    // Ends this file before the next one is opened.
    end_output();
    settings.disk_postscript = 1;
    queue_keys("DB.TXT<Enter>Y");
    ASSERT_EQ(open_output(0, 0, 1), 0);
    EXPECT_TRUE(output.postscript_on);
    end_output();
    EXPECT_EQ(gs_errors("B.TXT"), "status=0\n");
    queue_keys("E,NC.TXT<Enter>");
    ASSERT_EQ(open_output(0, 0, 1), 0);  // export never
    EXPECT_FALSE(output.postscript_on);
}

// Pager: a subset of 60 entries shown in pages starting at 0, 22 and 44.
class Pager : public Channel {
protected:
    // One mark per entry, 1 where a page begins. The pager finds earlier pages from these marks
    // alone.
    std::vector<uint8_t> entries = std::vector<uint8_t>(60, 0);  // the page-start marks
    void SetUp() override {
        Channel::SetUp();
        entries[0] = 1;
        entries[22] = 1;
        entries[44] = 1;
    }
};

// On return from a page, entry is the next entry to print and page the number of the next page; so
// 22 and 2 mean that page 1 is on the screen. A result of 0 goes on listing, 1 returns to the
// menu.
TEST_F(Pager, PromptsNameTheKeysThatWork) {
    uint32_t entry = 22;
    uint16_t page = 2;
    queue_keys("<PgUp>x<PgDn>");
    EXPECT_EQ(screen_pager(entry, page, 0, entries), 0);
    EXPECT_EQ(screen_line(24), "---Top: PgDn or Q for menu---");
    EXPECT_EQ(entry, 22);  // PgUp on the first page and other keys are ignored
    EXPECT_EQ(page, 2);
    settings.inverted_pgup_pgdn = 1;
    entry = 44, page = 3;
    queue_keys("q");
    EXPECT_EQ(screen_pager(entry, page, 0, entries), 1);
    EXPECT_EQ(screen_line(24), "---PgDn/PgUp or Q for menu---");
    settings.inverted_pgup_pgdn = 0;
    // The third argument says that the listing is finished. PgDn then has nowhere to go and is
    // ignored, and Esc leaves.
    entry = 60, page = 4;
    queue_keys("<PgDn><Esc>");
    EXPECT_EQ(screen_pager(entry, page, 1, entries), 1);
    EXPECT_EQ(screen_line(24), "---End: PgUp or Q for menu---");
}

// Going back means passing two marks: from 60 the first is 44, the start of the page on the
// screen, and the second is 22, the start of the page wanted. The page number falls by two with
// it, from 4 to 2. Home goes to entry 0 and page 1 directly.
TEST_F(Pager, PgUpStepsBackOverThePageStarts) {
    uint32_t entry = 60;
    uint16_t page = 4;  // at the end, the third page on the screen
    queue_keys("<PgUp>");
    EXPECT_EQ(screen_pager(entry, page, 1, entries), 0);
    EXPECT_EQ(entry, 22);
    EXPECT_EQ(page, 2);
    entry = 44, page = 3;  // the second page full
    queue_keys("<PgUp>");
    EXPECT_EQ(screen_pager(entry, page, 0, entries), 0);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(page, 1);
    entry = 60, page = 4;
    queue_keys("<Home>");
    EXPECT_EQ(screen_pager(entry, page, 1, entries), 0);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(page, 1);
}

// At the end with only one page shown there is nothing to page through, so the prompt changes and
// a key such as x ends it.
TEST_F(Pager, ListingOfOnePageEndsWithTheMenuKey) {
    uint32_t entry = 10;
    uint16_t page = 2;
    queue_keys("<Up><Down>x");
    EXPECT_EQ(screen_pager(entry, page, 1, entries), 1);
    EXPECT_NE(screen_text().find("Hit any key to return to menu..."), std::string::npos);
    EXPECT_EQ(queued_key_count(), 0u);  // the arrows did not end it
}

// The stop is passed on through abort_requested, which callers have to look at after the pause.
TEST_F(Channel, MorePauseClearsTheScreenAndCtrlCStops) {
    scr_puts("line", 1);
    queue_keys("<C-c>");
    more_pause();
    EXPECT_EQ(screen_text(), "");
    EXPECT_EQ(abort_requested, 1);
}

TEST_F(Channel, ReadyPrinterClearsItsLine) {
    queue_keys(" ");
    ready_printer();
    EXPECT_EQ(screen_text().find("Ready printer"), std::string::npos);
    EXPECT_EQ(queued_key_count(), 0u);
}

}  // namespace
}  // namespace dkv::test
