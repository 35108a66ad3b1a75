// Multi-column listings and disk covers written to disk files: the column widths, entries moving
// whole to the next column, a last page of one column, covers with and without subdirectories
// and comments, each disk on a cover of its own, and covers and columns in PostScript read by
// Ghostscript.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <vector>

#include "config/settings.h"
#include "listing_fixture.h"
#include "output/columns.h"
#include "output/columns_page.h"
#include "output/printer_definition.h"
#include "output/stream/output_stream.h"
#include "platform/drive.h"
#include "select/selection.h"
#include "select/sort.h"
#include "support/shell.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

// One row of the width table; an expected value of -1 means that the columns are refused.
struct WidthCase {
    const char* name;
    int line_width, columns, expected;
};
// GoogleTest prints a failing case through this operator, by its name.
std::ostream& operator<<(std::ostream& os, const WidthCase& c) { return os << c.name; }

class ColumnWidths : public ::testing::TestWithParam<WidthCase> {};

// Columns are separated by 2 blanks, so the width is (line width - 2 x (columns - 1)) / columns,
// rounded down. Three on 80 give 76 / 3 = 25. The least width accepted is 12: two on 26 give 24 /
// 2 = 12, but two on 25 give 11 and thus -1. Zero columns must be turned away before the division.
TEST_P(ColumnWidths, FromTheLineWidth) {
    EXPECT_EQ(column_width_for(GetParam().line_width, GetParam().columns), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnWidths,
    ::testing::Values(WidthCase{"ThreeOn80", 80, 3, 25}, WidthCase{"SixOn80TooNarrow", 80, 6, -1},
                      WidthCase{"FiveOn80", 80, 5, 14}, WidthCase{"OneOn80", 80, 1, 80},
                      WidthCase{"NarrowestAccepted", 26, 2, 12},
                      WidthCase{"JustTooNarrow", 25, 2, -1}, WidthCase{"Zero", 80, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Adds to the listing fixture a C: drive for the output and a small printer definition made of
// plain characters, so that covers can be read as text. The helpers answer the questions of
// list_columns through the key queue and return the lines of the file it wrote.
class Columns : public ListingTest {
protected:
    TempDir dir;
    void SetUp() override {
        ListingTest::SetUp();
        drives_reset();
        drive_mount(2, dir.path().string());
        catalogue.file_name = "C:\\DSKVAULT.DIR";
        reset_selection();
        reset_sort_keys();
        reset_printer_definition();
        // The column count last entered is kept as the next default, so without this one test
        // would change what another is offered.
        reset_columns_state();
        // Filled in by hand after the reset above, which would otherwise wipe it out.
        printer.printer_loaded = true;
        // A cover line of 40 is the margin of 2, a side and a blank at each end (4) and 34 columns
        // of text.
        printer.cover_margin = 2;
        printer.cover_width = 40;
        printer.cover_length = 16;
        // Printer strings are counted: the first byte is the number of bytes that follow. A new
        // sequence needs its count changed too.
        printer.box_side = "\x01|";
        printer.box_top = "\x01-";
        printer.box_upper_left = printer.box_upper_right = "\x01+";
        printer.box_lower_left = printer.box_lower_right = "\x01+";
        printer.cover_page_advance = "\x01\f";
    }
    // The printer definition and the selection are shared by the whole program, so they are put
    // back for the tests that follow; the base class goes last.
    void TearDown() override {
        drives_reset();
        reset_printer_definition();
        reset_selection();
        ListingTest::TearDown();
    }
    // Takes the CR off each line and keeps a last line that has no newline. A closing form feed
    // therefore counts as a line, which is why the expected counts are one above the printed
    // lines.
    std::vector<std::string> lines_of(const std::string& name) {
        std::vector<std::string> lines;
        std::istringstream in(read_file(dir / name));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // A disk of 1.44 MB indexed 1992-05-04.
    static uint16_t volume(const std::string& name, uint16_t subdirs = 0) {
        const uint16_t d = disk(name);
        DiskRecord& r = catalogue.disks[d];
        // Sizes are shown in thousands, not in units of 1024, and rounded down: 1457664 appears as
        // 1457K.
        r.bytes_total = 1457664;
        r.bytes_free = 99000;
        r.subdirs = subdirs;
        // A DOS date packs the year since 1980 from bit 9, the month from bit 5 and the day in the
        // low five bits: 12, 5 and 4 here.
        r.indexed = uint16_t((1992 - 1980) << 9 | 5 << 5 | 4);
        return d;
    }
    // Columns of the multi-column listing: every file, unsorted.
    std::vector<std::string> listing(int columns, const std::string& file = "OUT.TXT") {
        // The answers must stand in the order of the questions: column count, destination, file
        // name, headers, and then the defaults for which files and what order. A question added to
        // the command needs a key here.
        queue_keys(std::to_string(columns) + "<Enter>D" + file + "<Enter>Y<Enter><Enter>");
        list_columns(uint16_t(ColumnsCommand::listing));
        return lines_of(file);
    }
    std::vector<std::string> covers(const std::string& file = "COVERS.TXT") {
        // Covers take one more default answer than the listing does.
        queue_keys("2<Enter>D" + file + "<Enter>Y<Enter><Enter><Enter>");
        list_columns(uint16_t(ColumnsCommand::covers));
        return lines_of(file);
    }
};

TEST_F(Columns, ThreeColumnsOf25FillColumnByColumn) {
    fields_off();
    const uint16_t d = disk("DISK1");
    // Numbers from 1000 keep the names equally long, so each row shows at once which entry it
    // holds.
    for (int i = 0; i < 120; ++i) file("F" + std::to_string(1000 + i), "TXT", d, 0);
    const std::vector<std::string> lines = listing(3);
    // Top margin 3, the title, the column titles; 55 lines a page, so 53 entries a column.
    ASSERT_EQ(lines.size(), 59u);     // one page and the last form feed
    EXPECT_EQ(lines[3].size(), 79u);  // total width (25 + 2) x 3 - 2
    EXPECT_EQ(lines[3].substr(71), "page   1");
    EXPECT_EQ(lines[4], "  File name                  File name                  File name");
    // Entries run down a column before the next one starts: 53 to a column puts numbers 0, 53 and
    // 106 side by side in the first row. The third column gets the remaining 14. Columns start
    // every 25 + 2 = 27 characters.
    EXPECT_EQ(lines[5], "F1000    TXT               F1053    TXT               F1106    TXT");
    EXPECT_EQ(lines[57].substr(0, 12), "F1052    TXT");
    EXPECT_EQ(lines[57].substr(27, 12), "F1105    TXT");
    EXPECT_EQ(lines[57].size(), 39u);  // the third column ran out at F1119
    EXPECT_EQ(lines[58], "\f");
}

TEST_F(Columns, SixColumnsAreTooNarrow) {
    const uint16_t d = disk("DISK1");
    file("A", "TXT", d, 0);
    // Whether six columns fit depends on the line width, which the destination and its margin
    // decide, so those questions are answered before the refusal: (80 - 10) / 6 = 11, below the
    // least width of 12.
    queue_keys("6<Enter>DOUT.TXT<Enter>Y");
    list_columns(uint16_t(ColumnsCommand::listing));
    EXPECT_TRUE(was_shown("Columns too narrow"));
    EXPECT_EQ(columns_state.columns, 6);  // the next default
}

TEST_F(Columns, ZeroColumnsAndEscEndBeforeAnyOutput) {
    const uint16_t d = disk("DISK1");
    file("A", "TXT", d, 0);
    queue_keys("0<Enter>");
    list_columns(uint16_t(ColumnsCommand::listing));
    EXPECT_TRUE(was_shown("At least one column is needed"));
    // A refused zero is not kept as the next default, unlike the six of the test above.
    EXPECT_EQ(columns_state.columns, 2);
    queue_keys("<Esc>");
    list_columns(uint16_t(ColumnsCommand::listing));
    // Esc at the column count ends the command before the destination is asked for.
    EXPECT_EQ(screen_text().find("Output to Printer"), std::string::npos);
}

TEST_F(Columns, AnEntryThatDoesNotFitMovesWholeToTheNextColumn) {
    fields_off();
    settings.field_comment = 1;
    settings.max_wrapped = 5;
    // 3 lines of top margin, 8 at the bottom, the title and the column titles, then the rows for
    // entries. Two columns on 80 are 78 / 2 = 39 wide.
    settings.paper_length = 3 + 8 + 2 + 6;  // six lines a column
    const uint16_t d = disk("DISK1");
    for (int i = 0; i < 5; ++i) file("F" + std::to_string(i), "TXT", d, 0);
    // The comment wraps to three lines, and only one is left under F4.
    file("WRAPS", "TXT", d, 0,
         "one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    file("LAST", "TXT", d, 0);
    const std::vector<std::string> lines = listing(2);
    // The lines are indexed below, so a short listing has to stop the test here.
    ASSERT_GE(lines.size(), 11u);
    // Column 1 keeps F0-F4 and an empty line; WRAPS (3 lines) begins column 2 (at 39 + 2).
    EXPECT_EQ(lines[5].substr(0, 2), "F0");
    EXPECT_EQ(lines[5].substr(41, 5), "WRAPS");
    EXPECT_EQ(lines[9].substr(0, 2), "F4");
    EXPECT_EQ(lines[10], "");  // the sixth line of column 1 and of column 2
    // Taking a substring from past the end throws, so the length is checked first and the whole
    // listing printed if it is short.
    ASSERT_GE(lines[8].size(), 45u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[8].substr(41, 4), "LAST");
}

TEST_F(Columns, ALastPageWithOneColumnIsPrintedSo) {
    fields_off();
    // Two rows in two columns hold four entries, so the fifth file, F4, stands alone on page 2.
    settings.paper_length = 3 + 8 + 2 + 2;  // two lines a column
    const uint16_t d = disk("DISK1");
    for (int i = 0; i < 5; ++i) file("F" + std::to_string(i), "TXT", d, 0);
    // The whole text is needed here, since the page is found by its form feed; the lines returned
    // by the helper are not used.
    const std::string text = [&] {
        listing(2);
        return read_file(dir / "OUT.TXT");
    }();
    const size_t second = text.find('\f');
    ASSERT_NE(second, std::string::npos);
    const std::string last = text.substr(second + 1);
    // The title row still names both columns: 11 characters and 30 blanks reach position 41, where
    // the second column starts.
    EXPECT_NE(last.find("  File name" + std::string(30, ' ') + "  File name\r\nF4       TXT\r\n"),
              std::string::npos)
        << last;
    EXPECT_EQ(last.find("F5"), std::string::npos);
}

TEST_F(Columns, CoverOfADiskWithSubdirectoriesAndAComment) {
    fields_off();
    const uint16_t a = volume("ALPHA", 3);
    id_entry(a, 0, "Games and demos");
    file("DOOM", "EXE", a, 0);
    file("README", "TXT", a, 0);
    const std::vector<std::string> lines = covers();
    ASSERT_GE(lines.size(), 16u);
    // Cover width 40 with a margin of 2: 34 columns of text, 2 columns of 16.
    EXPECT_EQ(lines[0], "  +------------------------------------+");
    EXPECT_EQ(lines[1], "  | ALPHA        1457K,  99K free      |");
    EXPECT_EQ(lines[2], "  | 5/ 4/92  0 files,  3 subdirs       |");
    // The count comes from the disk record, which the helper leaves at 0, not from the two files
    // added above.
    EXPECT_EQ(lines[3], "  |                                    |");
    EXPECT_EQ(lines[4], "  | Games and demos                    |");
    EXPECT_EQ(lines[5], "  |                                    |");
    EXPECT_EQ(lines[6].substr(0, 17), "  | DOOM     EXE ");
    EXPECT_EQ(lines[6].size(), 40u);
    EXPECT_EQ(lines[7].substr(0, 17), "  | README   TXT ");
    EXPECT_EQ(lines[15], "  +------------------------------------+");
    EXPECT_EQ(lines.size(), 17u);  // 16 lines, then the page advance
    EXPECT_EQ(lines[16], "\f");    // and no empty page after it
}

TEST_F(Columns, EachDiskHasACoverOfItsOwnWithoutSubdirsOrComment) {
    fields_off();
    const uint16_t a = volume("ALPHA");
    file("ONE", "TXT", a, 0);
    const uint16_t b = volume("BETA");
    id_entry(b, 0, "");
    file("TWO", "TXT", b, 0);
    const std::vector<std::string> lines = covers();
    // The form feed after the first cover stands on the same line as the upper edge of the second,
    // so two covers take 32 lines. The one extra is the feed that closes the last cover.
    ASSERT_EQ(lines.size(), 16u * 2u + 1u);
    EXPECT_EQ(lines[2], "  | 5/ 4/92  0 files                   |");  // no subdirs part
    EXPECT_EQ(lines[4].substr(0, 7), "  | ONE");
    EXPECT_EQ(lines[16].substr(0, 1), "\f");
    EXPECT_EQ(lines[17], "  | BETA         1457K,  99K free      |");
    EXPECT_EQ(lines[20].substr(0, 7), "  | TWO");  // BETA's .ID entry has no comment: no line
}

// The two lines at the top of a cover: name and sizes, then the date indexed in each date style
// and the counts.
struct CoverTopCase {
    const char* name;
    uint16_t date_style;
    // Packed as a DOS date, so a row can hold dates that no calendar has, such as month 13.
    uint16_t indexed;
    const char* disk_name;  // as the record holds it (the catalogue pads names to 11)
    uint32_t total, free;
    uint16_t files, subdirs;
    std::string sizes, counts;
};
std::ostream& operator<<(std::ostream& os, const CoverTopCase& c) { return os << c.name; }

class CoverTop : public Columns, public ::testing::WithParamInterface<CoverTopCase> {};

constexpr uint16_t kMay4th1992 = uint16_t((1992 - 1980) << 9 | 5 << 5 | 4);

TEST_P(CoverTop, NamesSizesDateAndCounts) {
    const CoverTopCase& c = GetParam();
    fields_off();
    settings.date_style = c.date_style;
    // The helper fills in an ordinary record first; the values of the row then replace its fields.
    const uint16_t d = volume("ALPHA", c.subdirs);
    DiskRecord& r = catalogue.disks[d];
    // Cuts the name to the size of the field and ends it with a NUL.
    std::snprintf(r.name, sizeof r.name, "%s", c.disk_name);
    r.indexed = c.indexed;
    r.bytes_total = c.total;
    r.bytes_free = c.free;
    // Only one file is added below, so a row that expects 54 files proves that the record's own
    // count is printed.
    r.files = c.files;
    file("ONE", "TXT", d, 0);
    const std::vector<std::string> lines = covers();
    ASSERT_GE(lines.size(), 3u);
    // Drops the margin, side and blank in front (4 characters) and the side at the end, then the
    // padding. This holds for text wider than the box too, as the side is still written after it.
    auto text = [](std::string line) {  // inside "  | " and the right side
        line = line.substr(4, line.size() - 5);
        return line.erase(line.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(text(lines[1]), c.sizes);
    EXPECT_EQ(text(lines[2]), c.counts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CoverTop,
    ::testing::Values(
        CoverTopCase{"MonthDayYear", date_mdy, kMay4th1992, "ALPHA      ", 1457664, 99000, 54, 3,
                     "ALPHA        1457K,  99K free", "5/ 4/92  54 files,  3 subdirs"},
        CoverTopCase{"DayMonthYear", date_dmy, kMay4th1992, "ALPHA      ", 1457664, 99000, 0, 0,
                     "ALPHA        1457K,  99K free", "4/ 5/92  0 files"},
        CoverTopCase{"YearMonthDay", date_ymd, kMay4th1992, "ALPHA      ", 1457664, 99000, 7, 12,
                     "ALPHA        1457K,  99K free", "92/ 5/ 4  7 files,  12 subdirs"},
        CoverTopCase{"DayMonthName", date_dd_mon_yy, kMay4th1992, "ALPHA      ", 1457664, 999, 0, 1,
                     "ALPHA        1457K,  0K free", " 4-May-92  0 files,  1 subdirs"},
        CoverTopCase{"MonthOutOfRange", date_dd_mon_yy, uint16_t(12 << 9 | 13 << 5 | 31),
                     "ALPHA      ", 0, 0, 0, 0, "ALPHA        0K,  0K free",
                     "31-???"
                     "-92  0 files"},
        CoverTopCase{"Year2000", date_mdy, uint16_t(20 << 9 | 12 << 5 | 31), "ALPHA      ",
                     4294967295u, 4294967295u, 65535, 0, "ALPHA        4294967K,  4294967K free",
                     "12/31/ 0  65535 files"},
        CoverTopCase{"ShortNameRightAligned", date_mdy, kMay4th1992, "AB", 1000, 0, 1, 0,
                     "         AB  1K,  0K free", "5/ 4/92  1 files"}),
    [](const auto& info) { return std::string(info.param.name); });

// Names holding a screen mark or a newline: the rows they stand in get the bytes the
// piece-by-piece writers give (the mark counted in the padding, then dropped; the newline a line
// end, counted likewise).
TEST_F(Columns, CoverRowsWithMarksAndNewlines) {
    fields_off();
    const uint16_t a = volume("ALPHA");
    // The literal is split after \x0C because a hexadecimal escape would take the B as a further
    // digit.
    file(
        "A\x0C"
        "B",
        "TXT", a, 0);
    file("C\nD", "TXT", a, 0);
    file("PLAIN", "TXT", a, 0);
    covers();
    // Compared as raw bytes, since lines_of would break the row at the newline inside the name.
    const std::string bytes = read_file(dir / "COVERS.TXT");
    EXPECT_NE(bytes.find("\r\n  | AB      TXT                       |\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n  | C\r\nD      TXT                       |\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n  | PLAIN    TXT                       |\r\n"), std::string::npos);
}

TEST_F(Columns, BothColumnsOfACoverStayInsideTheBox) {
    fields_off();
    const uint16_t a = volume("ALPHA");
    // Of the 16 lines, four stand above the files and one is the lower edge, which leaves 11 rows;
    // 15 files fill the first column and put four into the second.
    for (int i = 0; i < 15; ++i) file("F" + std::to_string(10 + i), "TXT", a, 0);
    const std::vector<std::string> lines = covers();
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[4].substr(20, 3), "  F");  // the second column, 16 + 2 after the first
    // Each line is as long as the upper edge, so neither column pushes the right side outwards.
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(lines[i].size(), 40u) << i << ": " << lines[i];
}

TEST_F(Columns, AnUndrawnSideLeavesTwoBlanks) {
    fields_off();
    // A side made of a blank counts as undrawn: the text keeps its place, but the padding and the
    // right side are not written.
    printer.box_side = "\x01 ";
    const uint16_t a = volume("ALPHA");
    file("ONE", "TXT", a, 0);
    const std::vector<std::string> lines = covers();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1], "    ALPHA        1457K,  99K free");
    EXPECT_EQ(lines[4], "    ONE      TXT");
}

// A boxed line goes to a file in one piece when it can; these are the bytes the writers give
// piece by piece: margin 2, total width 10, continuation lines indented 3 more.
struct BoxedLineCase {
    const char* name;
    std::string side, text, expected;
};
std::ostream& operator<<(std::ostream& os, const BoxedLineCase& c) { return os << c.name; }

class BoxedLine : public ListingTest, public ::testing::WithParamInterface<BoxedLineCase> {};

// The margin is set after the capture begins, and the printer definition is put back at the end
// because this fixture does not have the cleanup of Columns.
TEST_P(BoxedLine, HasTheBytesOfTheWritersPieceByPiece) {
    reset_printer_definition();
    printer.box_side = GetParam().side;
    settings.wrap_indent = 3;
    out_capture();
    output.left_margin = 2;
    put_boxed_line(GetParam().text, 10, 0);
    EXPECT_EQ(output.captured, GetParam().expected);
    reset_printer_definition();
}

// The text is padded to one more than the width, 11 here, counting its bytes before any are
// translated. "AB" gets 9 blanks; "A", \x0C and "B" get 8 although only two characters appear.
// Padding goes behind the text, so a NUL cuts it off as well. Text of 11 bytes or more gets none
// and pushes the side outwards. A wrap byte is a line break in the text but is written unchanged
// in a side.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxedLine,
    ::testing::Values(
        BoxedLineCase{"Drawn", "\x01|", "AB", "  | AB         |\r\n"},
        BoxedLineCase{"TwoByteSide", "\x02[]", "AB", "  [] AB         []\r\n"},
        BoxedLineCase{"SideLongerThanItsCount", "\x01[]", "AB", "  [ AB         [\r\n"},
        BoxedLineCase{"UndrawnSideCutsTrailingBlanks", "\x01 ", "AB  ", "    AB\r\n"},
        BoxedLineCase{"UndrawnBlankLine", "\x01 ", "   ", "    \r\n"},
        BoxedLineCase{"TextWiderThanTheBox", "\x01|", "ABCDEFGHIJKLMN", "  | ABCDEFGHIJKLMN|\r\n"},
        BoxedLineCase{"WrappedText", "\x01|",
                      "AB\x01"
                      "CD",
                      "  | AB\r\n     CD      |\r\n"},
        BoxedLineCase{"SideOfTheWrapByteWrittenAsItIs", "\x01\x01", "AB",
                      "  \x01 AB         \x01\r\n"},
        BoxedLineCase{"ScreenMarksLeftOutAfterThePadding", "\x01|",
                      "A\x0C"
                      "B",
                      "  | AB        |\r\n"},
        BoxedLineCase{"TextEndsAtANul", "\x01|", std::string("AB\0CD", 5), "  | AB|\r\n"},
        // Bytes past the first eight of a text are looked at too.
        BoxedLineCase{"WrapByteFarIn", "\x01|",
                      "ABCDEFGHIJ\x01"
                      "K",
                      "  | ABCDEFGHIJ\r\n     K|\r\n"},
        BoxedLineCase{"NewlineFarIn", "\x01|", "ABCDEFGHIJKL\nM", "  | ABCDEFGHIJKL\r\nM|\r\n"},
        BoxedLineCase{"LineStartMarkFarIn", "\x01|",
                      "ABCDEFGHIJ\x0B"
                      "K",
                      "  | ABCDEFGHIJ\r\nK|\r\n"},
        BoxedLineCase{"NulFarIn", "\x01|", std::string("ABCDEFGHIJ\0K", 13), "  | ABCDEFGHIJ|\r\n"},
        BoxedLineCase{"NewlineSide", "\x01\n", "AB", "  \r\n AB         \r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A box edge likewise: margin 2, total width 4 (six top sequences between the corners).
struct BoxEdgeCase {
    const char* name;
    std::string corner, top, expected;
};
std::ostream& operator<<(std::ostream& os, const BoxEdgeCase& c) { return os << c.name; }

class BoxEdge : public ListingTest, public ::testing::WithParamInterface<BoxEdgeCase> {};

// The run between the corners is two longer than the text width, for the blank inside each side: 4
// + 2 = 6.
TEST_P(BoxEdge, HasTheBytesOfTheWritersPieceByPiece) {
    reset_printer_definition();
    printer.box_top = GetParam().top;
    settings.wrap_indent = 3;
    out_capture();
    output.left_margin = 2;
    put_box_edge(GetParam().corner, "\x01+", 4, 0);
    EXPECT_EQ(output.captured, GetParam().expected);
    reset_printer_definition();
}

// The top is repeated as a whole sequence, so a top of two bytes gives 12 bytes, not 6. A corner
// or top that is absent drops out with no blank in its place. A newline in a corner becomes CR LF
// without a margin after it.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxEdge,
    ::testing::Values(BoxEdgeCase{"Plain", "\x01+", "\x01-", "  +------+\r\n"},
                      BoxEdgeCase{"TwoByteTop", "\x01+", "\x02-=", "  +-=-=-=-=-=-=+\r\n"},
                      BoxEdgeCase{"NoCorner", "", "\x01-", "  ------+\r\n"},
                      BoxEdgeCase{"NoTop", "\x01+", "", "  ++\r\n"},
                      BoxEdgeCase{"NewlineInTheCorner", "\x02+\n", "\x01-", "  +\r\n------+\r\n"},
                      BoxEdgeCase{"CornerOfTheWrapByteWrittenAsItIs", "\x01\x01", "\x01-",
                                  "  \x01------+\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Columns, CoversTooSmallAreRefused) {
    const uint16_t a = volume("ALPHA");
    file("ONE", "TXT", a, 0);
    // Leaves 20 - 2 - 4 = 14 columns inside the box, and (14 - 2) / 2 = 6 is below the least width
    // of 12.
    printer.cover_width = 20;  // 14 columns: two columns of 16 do not fit
    // The answers stop after the headers question, as the refusal comes before the choice of
    // files.
    queue_keys("2<Enter>DCOVERS.TXT<Enter>Y");
    list_columns(uint16_t(ColumnsCommand::covers));
    EXPECT_TRUE(was_shown("Columns too narrow"));
}

// Both disks have an .ID entry of the same name, which would be reported as a pair of duplicates
// if such entries took part.
TEST_F(Columns, DuplicateFilesInColumnsLeaveTheIdEntriesOut) {
    fields_off();
    // Turned on after all the fields were switched off, so that each row tells which disk its copy
    // is on.
    settings.field_volume = 1;
    const uint16_t a = volume("ALPHA");
    id_entry(a, 0, "a disk comment");
    file("README", "TXT", a, 0);
    file("ONLYHERE", "TXT", a, 0);
    const uint16_t b = volume("BETA");
    id_entry(b, 0, "another");
    file("README", "TXT", b, 0);
    // Two columns, to a file, every file, both likeness questions answered by default (Y), the
    // blank lines offered.
    queue_keys("2<Enter>DDUPS.TXT<Enter>Y<Enter><Enter><Enter><Enter>");
    list_columns(uint16_t(ColumnsCommand::duplicates));
    const std::vector<std::string> lines = lines_of("DUPS.TXT");
    ASSERT_GE(lines.size(), 6u) << ::testing::PrintToString(recorded_texts());
    EXPECT_NE(lines[3].find(" Duplicate Files"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4].substr(0, 24), "  File name   Disk volum");
    EXPECT_EQ(lines[5], "README   TXT  ALPHA");  // column by column: both in the first
    EXPECT_EQ(lines[6], "README   TXT  BETA");
    // ONLYHERE is on one disk alone and must not appear anywhere in the file.
    EXPECT_EQ(read_file(dir / "DUPS.TXT").find("ONLYHERE"), std::string::npos);
}

class PostScriptColumns : public Columns {
protected:
    // The png name may hold a %d, which Ghostscript replaces by the page number; the tests count
    // pages by looking for the files.
    std::string gs_errors(const std::string& file, const std::string& png) {
        return command_output("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=png16m -sOutputFile=" +
                              shell_quoted((dir / png).string()) + " " +
                              shell_quoted((dir / file).string()) + " 2>&1; echo status=$?");
    }
    // For looking at the pages by eye: DKV_KEEP_PNG names an existing folder to copy to, and
    // without it nothing happens. A failed copy throws and so fails the test.
    void keep(const std::string& png) {
        if (const char* to = std::getenv("DKV_KEEP_PNG"))
            std::filesystem::copy_file(dir / png, std::string(to) + "/" + png,
                                       std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(PostScriptColumns, CoversWithTheShippedDrawingCode) {
    queue_keys("<Enter>");
    std::string text = read_file(source_path("printers/PSCRIPT.DEF"));
    // Put into the folder mounted as C:, under the name that is looked for there.
    ASSERT_TRUE(write_file(dir / "DKVPRINT.DEF", text));
    // Drops the plain character box of the fixture, so that the drawing code comes from the file.
    reset_printer_definition();
    const uint16_t once = 0;
    ASSERT_EQ(read_printer_definition(&once), 0);
    // A disk file is PostScript only when both settings are on.
    settings.use_postscript = settings.disk_postscript = 1;
    for (int k = 0; k < 3; ++k) {
        const uint16_t d = volume("DISK" + std::to_string(k), uint16_t(k));
        // Parentheses and backslashes delimit and escape PostScript strings, so an unescaped one
        // would make Ghostscript complain. The other two disks have an empty comment.
        id_entry(d, 0, k == 1 ? "Comment (with parentheses) and \\ backslash" : "");
        for (int i = 0; i < 30; ++i) file("F" + std::to_string(100 + i), "TXT", d, 0);
    }
    covers("COVERS.PS");
    EXPECT_EQ(gs_errors("COVERS.PS", "cover%d.png"), "status=0\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "cover3.png"));  // a page per disk
    // A fourth page would mean that the advance after the last cover had started an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "cover4.png"));
    keep("cover1.png");
}

TEST_F(PostScriptColumns, MultiColumnListingRenders) {
    settings.use_postscript = settings.disk_postscript = 1;
    const uint16_t d = disk("DISK1");
    // At 53 entries a column two columns hold 106, so 200 entries run on to a second page. Each
    // comment has parentheses, which must be escaped in the listing too.
    for (int i = 0; i < 200; ++i) file("F" + std::to_string(1000 + i), "TXT", d, 0, "a (comment)");
    listing(2, "COLS.PS");
    EXPECT_EQ(gs_errors("COLS.PS", "cols%d.png"), "status=0\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "cols2.png"));
}

}  // namespace
}  // namespace dkv::test
