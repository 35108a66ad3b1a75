// Whole listings through the channel: printed pages with and without form feeds, export files,
// PostScript read back by Ghostscript, the screen pager, the abort question and a full disk.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <sstream>
#include <vector>

#include "listing_fixture.h"
#include "output/listing.h"
#include "platform/drive.h"
#include "support/shell.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

// These tests run whole listings and check what reaches the file, the PostScript interpreter or
// the screen. The fixture mounts a temporary directory as a drive, fills the catalogue and selects
// its entries as the subset. Keys are queued before the listing starts, because its questions and
// the pager take their answers from that queue in order. print_file_listing then opens the output,
// writes the entries and closes it, and host reads the finished file back. A result of 0 means the
// listing ran to its end; 1 means an error, an abort or leaving by Q.
class FileListing : public ListingTest {
protected:
    TempDir dir;
    void SetUp() override {
        ListingTest::SetUp();
        // Mounts from an earlier test are cleared before the new one is made; the other order
        // would remove the directory just mounted.
        drives_reset();
        drive_mount(2, dir.path().string());
        catalogue.file_name = "C:\\DSKVAULT.DIR";
    }
    // Undoes SetUp in reverse. GoogleTest calls this before it destroys the fixture, so the drive
    // is released while the directory in dir still exists.
    void TearDown() override {
        drives_reset();
        ListingTest::TearDown();
    }
    // Files F001..Fn on one disk, one per entry of the subset.
    void files(int n, const std::string& comment = "") {
        const uint16_t d = disk("DISK1");
        for (int i = 1; i <= n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "F%03d", i);
            file(name, "TXT", d, 0, comment);
        }
        // The subset is taken after the last file has been added, so that it covers all of them.
        subset_all();
    }
    std::string host(const std::string& name) const { return read_file(dir / name); }
    int list(const std::string& keys, ListingCommand command = ListingCommand::select_sort) {
        // Keys are added behind those already queued, which lets a test queue pager keys first and
        // pass an empty string here.
        queue_keys(keys);
        return print_file_listing(" File Listing", command, 0, nullptr);
    }
};

// Empty parts are kept and the rest after the last separator is added too, so the result has one
// part more than there are separators. The separator must not be empty, or the search would not
// advance.
std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(by, start)) != std::string::npos; start = at + by.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

TEST_F(FileListing, PrintedPagesHold55LinesAndStartWithAFormFeed) {
    files(60);
    // The keys answer the questions in turn: D for a disk file, its name, and Y for page headers.
    ASSERT_EQ(list("DOUT.TXT<Enter>Y"), 0);
    const std::vector<std::string> pages = split(host("OUT.TXT"), "\f");
    ASSERT_EQ(pages.size(), 3u);  // two pages and the last form feed
    EXPECT_EQ(pages[2], "");
    const std::vector<std::string> first = split(pages[0], "\r\n");
    ASSERT_EQ(first.size(), 3u + 55u + 1u);  // top margin, 55 lines of text, the end
    EXPECT_EQ(first[0], "");
    EXPECT_EQ(first[3].substr(0, 12), "DSKVAULT.DIR");
    EXPECT_EQ(first[3].size(), 80u);
    EXPECT_EQ(first[3].substr(72), "page   1");
    EXPECT_EQ(first[4], "  File name     Size     Last updated     Disk volume Subdirectory");
    EXPECT_EQ(first[5].substr(0, 12), "F001     TXT");
    // Two header lines leave 53 of the 55 for entries. The last one is at index 3 + 2 + 52 = 57,
    // and F054 opens the next page.
    EXPECT_EQ(first[57].substr(0, 4), "F053");
    const std::vector<std::string> second = split(pages[1], "\r\n");
    EXPECT_EQ(second[3].substr(72), "page   2");
    EXPECT_EQ(second[5].substr(0, 4), "F054");
    // Top margin, two headers, the remaining 7 entries and the empty part after the last line end.
    // A short last page is not filled up, since the form feed ends it.
    EXPECT_EQ(second.size(), 3u + 2u + 7u + 1u);
}

TEST_F(FileListing, WithoutFormFeedsThePageIsFilledToThePaperLength) {
    settings.use_form_feeds = 0;
    files(60);
    ASSERT_EQ(list("DOUT.TXT<Enter>Y"), 0);
    const std::string text = host("OUT.TXT");
    EXPECT_EQ(text.find('\f'), std::string::npos);
    const std::vector<std::string> lines = split(text, "\r\n");
    // Page 2's title sits at line 66 + 3 of the paper.
    ASSERT_GT(lines.size(), 70u);
    // Page 1 uses 3 + 55 = 58 lines and 8 blank ones fill it to 66. A wrong count would shift the
    // titles further down the paper with each page.
    EXPECT_EQ(lines[66 + 3].substr(72), "page   2");
    EXPECT_EQ(lines[66 + 2], "");
    EXPECT_EQ(lines[58], "");  // the bottom margin
}

TEST_F(FileListing, NoHeadersNoPages) {
    files(60);
    ASSERT_EQ(list("DOUT.TXT<Enter>N"), 0);
    const std::vector<std::string> lines = split(host("OUT.TXT"), "\r\n");
    // Sixty entries and the empty part after the last line end: without headers there are no
    // margins either.
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[0].substr(0, 4), "F001");
    EXPECT_EQ(lines[59].substr(0, 4), "F060");
}

TEST_F(FileListing, LeftMarginOnEveryPrintedLine) {
    settings.left_margin = 5;
    settings.wrap_indent = 2;
    // Moves the comment to a continuation line, so that the indent of 2 and the margin of 5 can be
    // seen together as 7 blanks.
    settings.new_line_for_comment = 1;
    files(2, "note");
    ASSERT_EQ(list("DOUT.TXT<Enter>YY"), 0);
    const std::vector<std::string> lines = split(host("OUT.TXT"), "\r\n");
    EXPECT_EQ(lines[3].substr(0, 17), "     DSKVAULT.DIR");
    EXPECT_EQ(lines[3].size(), 80u);  // the margin plus a line width of 75
    EXPECT_EQ(lines[5].substr(0, 9), "     F001");
    EXPECT_EQ(lines[6], "       note");  // continuation: the indent plus the margin
}

TEST_F(FileListing, ExportWritesOneRecordPerEntry) {
    files(3, "a, b");
    // E chooses export, the comma is the separator and N declines quotes around all fields. The
    // comment is still quoted because it contains a comma.
    ASSERT_EQ(list("E,NOUT.CSV<Enter>"), 0);
    EXPECT_EQ(host("OUT.CSV"),
              "F001,TXT,1234,3,7,91,14,5,8,\"DISK1      \",Root,,,\"a, b\"\r\n"
              "F002,TXT,1234,3,7,91,14,5,8,\"DISK1      \",Root,,,\"a, b\"\r\n"
              "F003,TXT,1234,3,7,91,14,5,8,\"DISK1      \",Root,,,\"a, b\"\r\n");
}

TEST_F(FileListing, FullDiskIsAnOutputErrorNotASuccess) {
    files(200);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error that the listing can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers the soft limit alone. An ordinary process cannot raise a hard limit again, so the old
    // state could not be restored.
    small.rlim_cur = 4000;  // the disk holds a page and a bit
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = list("DOUT.TXT<Enter>Y");
    // The limit holds for the whole process, including anything the test run writes itself, so it
    // is lifted before the results are checked.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, 1);
    EXPECT_NE(screen_text().find("Output error (full disk?)"), std::string::npos);
    // After the failure the channel must be back on standard output, so that later text does not
    // go to the failed file.
    EXPECT_EQ(output.kind, StreamKind::standard_output);
}

TEST_F(FileListing, PrinterCommandThatFailsIsReported) {
    // The bar makes the printer a command. Since cat reads all its input, the writes succeed and
    // the failure shows in the exit status, which is known when the pipe is closed.
    setenv("DKVPORTS", "PRN=|cat >/dev/null && false", 1);
    files(3);
    EXPECT_EQ(list("P"), 1);
    unsetenv("DKVPORTS");
    EXPECT_NE(screen_text().find("Output error (full disk?)"), std::string::npos);
}

TEST_F(FileListing, CtrlCAsksAndYEndsTheListing) {
    files(60);
    // Ctrl-C is polled after the first line; the question comes before the next entry.
    EXPECT_EQ(list("DOUT.TXT<Enter>Y<C-c>Y"), 1);
    const std::string text = host("OUT.TXT");
    EXPECT_NE(text.find("F001"), std::string::npos);
    EXPECT_EQ(text.find("F002"), std::string::npos);
    EXPECT_NE(screen_text().find("Abort printing (Y/N)? "), std::string::npos);
    // N goes on to the end.
    EXPECT_EQ(list("DOUT2.TXT<Enter>Y<C-c>N"), 0);
    EXPECT_NE(host("OUT2.TXT").find("F060"), std::string::npos);
    // The request must be cleared after N, or it would carry over into the next listing.
    EXPECT_EQ(abort_requested, 0);
}

// Has the form print_file_listing expects for grouping: two indexes into catalogue.files, and true
// where a new group starts.
bool other_disk(uint32_t previous, uint32_t current) {
    return disk_of(catalogue.files[previous]) != disk_of(catalogue.files[current]);
}

TEST_F(FileListing, BlankLinesWhereTheFirstSortKeyChanges) {
    const uint16_t a = disk("ALPHA"), b = disk("BETA");
    file("ONE", "TXT", a, 0);
    file("TWO", "TXT", a, 0);
    file("THREE", "TXT", b, 0);
    subset_all();
    fields_off();
    // Sorted by disk name: the question offers 1; 2 is typed.
    queue_keys("DOUT.TXT<Enter>N2<Enter>");
    ASSERT_EQ(print_file_listing(" File Listing", ListingCommand::select_sort, 3, other_disk), 0);
    EXPECT_NE(screen_text().find("How many blank lines do you want when first sort key changes? "),
              std::string::npos);
    EXPECT_EQ(host("OUT.TXT"), "ONE      TXT\r\nTWO      TXT\r\n\r\n\r\nTHREE    TXT\r\n");
    // The analyses' listings do not ask: the default of 1.
    queue_keys("DOUT2.TXT<Enter>N");
    ASSERT_EQ(
        print_file_listing(" Duplicate File Listing", ListingCommand::duplicates, 3, other_disk),
        0);
    EXPECT_EQ(host("OUT2.TXT"), "ONE      TXT\r\nTWO      TXT\r\n\r\nTHREE    TXT\r\n");
    // A first key that does not group (size): none.
    queue_keys("DOUT3.TXT<Enter>N<Enter>");
    ASSERT_EQ(print_file_listing(" File Listing", ListingCommand::select_sort, 6, other_disk), 0);
    EXPECT_EQ(host("OUT3.TXT"), "ONE      TXT\r\nTWO      TXT\r\nTHREE    TXT\r\n");
}

// The screen: a 25-row screen holds the two header lines and 22 entries; the pager has row 25.
TEST_F(FileListing, ScreenListingPagesForwardAndBack) {
    files(50);
    queue_keys("<PgDn>");
    queue_keys("<PgUp>");
    queue_keys("<PgDn><PgDn>");
    // The keys visit pages 2, 1, 2, 3, 2 and 1 before q leaves, so the third page's start has been
    // recorded and then paged back from.
    queue_keys("<PgUp><Home>q");
    EXPECT_EQ(list("", ListingCommand::quick_find), 1);
    EXPECT_EQ(queued_key_count(), 0u);
    // The last page shown is the first again.
    EXPECT_EQ(screen_line(2).substr(0, 4), "F001");
    EXPECT_EQ(screen_line(23).substr(0, 4), "F022");
    EXPECT_EQ(screen_line(24), "---Top: PgDn or Q for menu---");
    // Pages of 22 entries start at subset positions 0, 22 and 44. The starts are flagged while
    // paging, so the pager can go back to them.
    EXPECT_EQ(file_subset.page_start[22], 1);
    EXPECT_EQ(file_subset.page_start[44], 1);
}

TEST_F(FileListing, ScreenListingEndPrompt) {
    files(30);
    queue_keys("<PgDn>");
    EXPECT_EQ(list("<Esc>", ListingCommand::quick_find), 0);  // Esc at the end: done
    EXPECT_EQ(screen_line(2).substr(0, 4), "F023");
    // The second page holds the remaining 8 entries, F023 to F030, on rows 2 to 9 counted from 0.
    EXPECT_EQ(screen_line(9).substr(0, 4), "F030");
    EXPECT_EQ(screen_line(24), "---End: PgUp or Q for menu---");
}

struct OnePageCase {
    const char* name;
    int files;
    bool pager;  // else the menu key at once
};

void PrintTo(const OnePageCase& c, std::ostream* os) { *os << c.name; }

class OnePage : public FileListing, public ::testing::WithParamInterface<OnePageCase> {};

TEST_P(OnePage, ExactlyOnePageNeedsNoPager) {
    files(GetParam().files);
    // The same keys serve both cases: x answers the any-key prompt, and Esc is there to leave the
    // pager. With 22 entries and two headers the text fills 24 rows, and one entry more needs a
    // second page.
    queue_keys("x<Esc>");
    list("", ListingCommand::quick_find);
    const std::string text = screen_text();
    EXPECT_EQ(text.find("Hit any key to return to menu...") != std::string::npos,
              !GetParam().pager);
    EXPECT_EQ(text.find("---Top: PgDn or Q for menu---") != std::string::npos, GetParam().pager);
}

INSTANTIATE_TEST_SUITE_P(Cases, OnePage,
                         ::testing::Values(OnePageCase{"exactly_one_page", 22, false},
                                           OnePageCase{"one_line_more", 23, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// PostScript output, run through Ghostscript: no error, and its text is the plain listing's.
class PostScriptListing : public FileListing {
protected:
    std::string gs_errors(const std::string& file) {
        // Error messages are merged into the output and the exit status is added at the end. As -q
        // suppresses the banner, a run without complaints gives exactly "status=0" and a line end.
        return command_output("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=png16m -sOutputFile=" +
                              shell_quoted((dir / "page%d.png").string()) + " " +
                              shell_quoted((dir / file).string()) + " 2>&1; echo status=$?");
    }
};

// Splits at any run of white space, so differences in spacing, margins and page breaks do not
// affect the comparison.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST_F(PostScriptListing, GhostscriptReadsBackThePlainListing) {
    const uint16_t d = disk("DISK1");
    // Parentheses and backslashes have a meaning inside PostScript strings, so each must come out
    // with a backslash before it.
    file("PAREN", "TXT", d, 0, "a(b)c\\d");
    file("LINES", "TXT", d, 0, "box \xB3 here");
    for (int i = 0; i < 70; ++i) file("MANY", "DAT", d, 0, "wrapped comment words go on");
    subset_all();
    settings.field_date = settings.field_time = 0;
    ASSERT_EQ(list("DPLAIN.TXT<Enter>Y"), 0);
    // The printer tests below set use_postscript alone; for a disk file disk_postscript is
    // switched on as well. The plain listing had to be written before this.
    settings.use_postscript = settings.disk_postscript = 1;
    ASSERT_EQ(list("DLIST.PS<Enter>Y"), 0);
    const std::string ps = host("LIST.PS");
    EXPECT_NE(ps.find("(PAREN    TXT    1234  DISK1        Root  a\\(b\\)c\\\\d) n"),
              std::string::npos);
    EXPECT_NE(ps.find("box ? here"), std::string::npos);
    EXPECT_EQ(gs_errors("LIST.PS"), "status=0\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "page2.png"));  // 74 entries: two pages

    std::string plain = host("PLAIN.TXT");
    for (char& c : plain)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    const std::string text = command_output("ps2ascii " + shell_quoted((dir / "LIST.PS").string()));
    EXPECT_EQ(words(text), words(plain));
}

TEST_F(PostScriptListing, EmptyListingIsStillAValidProgram) {
    settings.use_postscript = 1;
    // A PRN value without a leading bar is the path of a file that receives the printer's output.
    setenv("DKVPORTS", ("PRN=" + (dir / "EMPTY.PS").string()).c_str(), 1);
    queue_keys("P");
    ASSERT_EQ(open_output(0, 0, 0), 0);
    // Nothing is written between opening and closing, so the file holds just what those two calls
    // produce, and that must run without an error.
    end_output(false);
    unsetenv("DKVPORTS");
    EXPECT_EQ(gs_errors("EMPTY.PS"), "status=0\n");
}

TEST_F(PostScriptListing, BoxSequencesDrawOnlyOnAPostScriptPrinter) {
    const std::string box = std::string(1, char(13)) + "0 0 moveto 10";
    out_capture();
    put_box_sequence(box, 0, 1);
    EXPECT_EQ(output.captured, "0 0 moveto 10");
    settings.use_postscript = 1;
    settings.font_size = 12;
    settings.extra_spacing = 0;
    setenv("DKVPORTS", ("PRN=" + (dir / "BOX.PS").string()).c_str(), 1);
    queue_keys("P");
    ASSERT_EQ(open_output(0, 0, 0), 0);
    out_string("text(");
    // The drawing interrupts an open text string: "text(" is closed with L, the sequence runs
    // between gsave and grestore with the line height of 12 before it, and a new string is opened.
    // The sequence's first character, a blank here, becomes text after the drawing, which gives "(
    // after)".
    put_box_sequence(std::string(1, char(32)) + "0 0 rmoveto 0 exch neg rlineto", 0, 1);
    out_string("after\n");
    // The output has to be closed before host reads the file, or its last part might still be in a
    // buffer.
    end_output();
    unsetenv("DKVPORTS");
    const std::string ps = host("BOX.PS");
    EXPECT_NE(ps.find("/Courier findfont 12 scalefont setfont\r\n/linepitch -12 def\r\n"),
              std::string::npos);
    EXPECT_NE(ps.find("(text\\() L\r\ngsave 12 \r\n0 0 rmoveto 0 exch neg rlineto stroke "
                      "grestore\r\n( after) n\r\n("),
              std::string::npos);
    EXPECT_EQ(gs_errors("BOX.PS"), "status=0\n");
}

}  // namespace
}  // namespace dkv::test
