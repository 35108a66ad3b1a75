// Listing lines: wrapping, every field and style, .ID labels, the duplicate mark, export records
// and the page header's lines.
#include <gtest/gtest.h>

#include "listing_fixture.h"
#include "output/file_line.h"
#include "output/listing.h"
#include "platform/clock.h"

namespace dkv::test {
namespace {

// These tests build listing lines from a small catalogue and compare the text character by
// character. A test adds disks, subdirectories and files through the fixture, changes the
// settings, and then calls listing_layout, because the column widths depend on the settings at
// that moment. The text comes from wrap_field, format_file_line, export_record, title_line or
// column_titles. A wrapped line stays one string with kContinuation between its parts, which the
// tests turn into a bar for reading. The parameterized cases are tables of inputs and expected
// text.
struct WrapCase {
    const char* name;
    int width;
    const char* before;  // the line so far
    const char* text;
    int delimiter;
    bool new_line;
    int fixed_width;
    int max_wrapped;
    int indent;
    const char* expected;  // 0x01 shown as '|'
    int added;
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Wrap : public ListingTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(Wrap, AppendsTheField) {
    const WrapCase& c = GetParam();
    settings.max_wrapped = uint16_t(c.max_wrapped);
    settings.wrap_indent = uint16_t(c.indent);
    LineBuffer line;
    line.width = c.width;
    line.text = c.before;
    // The call appends to line.text and returns the number of continuation lines it added, so 0
    // covers both text that fitted and text that was cut. The last argument is the number already
    // used, here none.
    const int added =
        wrap_field(line, c.text, c.delimiter, true, c.new_line, true, c.fixed_width, 0);
    std::string shown = line.text;
    for (char& ch : shown)
        if (ch == kContinuation) ch = '|';
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(added, c.added);
}

// Two blanks precede the field. At width 20 with 10 columns used, 8 remain, so "one two three
// four" breaks after "two" and the blank at the break is dropped. The 26-letter word has no blank
// within those 8, so it starts a new line and breaks after 20 letters. An indent of 4 leaves 16
// columns on continuation lines, enough for the 14 of "bbbb cccc dddd". With max_wrapped at 0 the
// text is cut at the line width instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    ::testing::Values(
        WrapCase{"fits", 40, "NAME", "short comment", 0, false, 0, 2, 0, "NAME  short comment", 0},
        WrapCase{"at_last_blank_that_fits", 20, "ABCDEFGHIJ", "one two three four", 0, false, 0, 2,
                 0, "ABCDEFGHIJ  one two|three four", 1},
        WrapCase{"cut_without_continuation_lines", 20, "ABCDEFGHIJ", "one two three four", 0, false,
                 0, 0, 0, "ABCDEFGHIJ  one two ", 0},
        WrapCase{"word_without_blank_starts_a_line_and_breaks", 20, "ABCDEFGHIJ",
                 "abcdefghijklmnopqrstuvwxyz", 0, false, 0, 2, 0,
                 "ABCDEFGHIJ|abcdefghijklmnopqrst|uvwxyz", 2},
        WrapCase{"indent_narrows_continuation_lines", 20, "ABCDEFGHIJ", "aaaa bbbb cccc dddd eeee",
                 0, false, 0, 2, 4, "ABCDEFGHIJ  aaaa|bbbb cccc dddd|eeee", 2},
        WrapCase{"fixed_width_pads", 40, "NAME", "abcd", 0, false, 10, 2, 0, "NAME  abcd      ", 0},
        WrapCase{"fixed_width_cuts_never_wraps", 40, "NAME", "abcdefghijklmn", 0, false, 10, 2, 0,
                 "NAME  abcdefghij", 0},
        WrapCase{"fixed_width_cut_at_line_end", 12, "NAME", "abcdefghijklmn", 0, false, 10, 2, 0,
                 "NAME  abcdef", 0},
        WrapCase{"new_line_requested", 40, "NAME", "comment", 0, true, 0, 2, 0, "NAME|comment", 1},
        WrapCase{"new_line_without_continuation_lines_drops_it", 40, "NAME", "comment", 0, true, 0,
                 0, 0, "NAME  ", 0},
        WrapCase{"delimiters_around_the_text", 40, "NAME", "text", 3, false, 0, 2, 0,
                 "NAME  [text]", 0},
        WrapCase{"leading_blanks_removed", 40, "NAME", "   text", 0, false, 0, 2, 0, "NAME  text",
                 0},
        WrapCase{"empty_text_fixed_width_placeholder", 40, "NAME", "", 0, false, 6, 2, 0,
                 "NAME      ", 0},
        WrapCase{"empty_text_variable_width_nothing", 40, "NAME", "", 0, false, 0, 2, 0, "NAME", 0},
        WrapCase{"full_line_cut_then_new_line", 10, "ABCDEFGHIJ", "xyz", 0, false, 0, 2, 0,
                 "ABCDEFGHIJ|xyz", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListingTest, TwentyContinuationLinesAtMost) {
    settings.max_wrapped = 20;
    std::string words;
    for (int i = 0; i < 40; ++i) words += "wordword ";
    LineBuffer line;
    line.width = 20;
    line.text = "NAME";
    EXPECT_EQ(wrap_field(line, words, 0, true, false, true, 0, 0), 20);
    // The returned count and the marks in the text must agree, since each added line is
    // represented by one mark.
    EXPECT_EQ(std::count(line.text.begin(), line.text.end(), kContinuation), 20);
    // Already at the limit: nothing more is written.
    EXPECT_EQ(wrap_field(line, "more", 0, true, false, true, 0, 21), 0);
}

// Works on a copy, so the LineBuffer keeps its real continuation marks and can be formatted into
// again.
std::string shown(const LineBuffer& line) {
    std::string text = line.text;
    for (char& ch : text)
        if (ch == kContinuation) ch = '|';
    return text;
}

TEST_F(ListingTest, EveryFieldInItsDefaultStyle) {
    const uint16_t d = disk("WORK1");
    const uint16_t s = subdir(d, "\\UTIL");
    const uint16_t f = file("README", "TXT", d, s, "Read me first", "DOCS");
    // This puts the comment ahead of the category in the expected line.
    settings.comments_first = 1;
    LineBuffer line;
    line.width = 132;
    const ListingLayout layout = listing_layout(true);
    // The name column spans everything up to the disk name: 12 for name and extension, 8 for the
    // size, and 10 each for date and time, both counting their two leading blanks.
    EXPECT_EQ(layout.name_width, 12 + 8 + 10 + 10);
    // Unlike wrap_field, this returns the whole number of lines including the first, so an
    // unwrapped entry gives 1.
    EXPECT_EQ(format_file_line(line, f, nullptr, layout), 1);
    EXPECT_EQ(line.text,
              "README   TXT    1234   3/ 7/91  14:05:08  WORK1        \\UTIL  Read me first  DOCS");
}

struct StyleCase {
    const char* name;
    uint16_t name_style;
    uint16_t date_style;
    bool duplicate;
    const char* expected;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class Styles : public ListingTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(Styles, NameAndDate) {
    const uint16_t d = disk("A");
    file("README", "TXT", d, 0);
    // A second file of the same name gives the duplicate mark something to match; the cases with
    // the mark switched off must ignore it.
    const uint16_t second = file("README", "TXT", d, 0);
    fields_off();
    settings.field_date = 1;
    settings.name_style = GetParam().name_style;
    settings.date_style = GetParam().date_style;
    settings.field_duplicate = GetParam().duplicate;
    LineBuffer line;
    // The previous entry is passed as a pointer. Index 0 is the first file added above.
    format_file_line(line, second, &catalogue.files[0], listing_layout(false));
    EXPECT_EQ(line.text, GetParam().expected);
}

// The dotted name is padded to the same 12 columns as the separate one, so README.TXT gets two
// more blanks before the date field. Days and months below 10 keep a leading blank, and the mark
// adds one column after the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Styles,
    ::testing::Values(StyleCase{"separate_mdy", 0, 0, false, "README   TXT   3/ 7/91"},
                      StyleCase{"dotted_dmy", 1, 1, false, "README.TXT     7/ 3/91"},
                      StyleCase{"ymd", 0, 2, false, "README   TXT  91/ 3/ 7"},
                      StyleCase{"day_month_name", 0, 3, false, "README   TXT   7-Mar-91"},
                      StyleCase{"duplicate_marked", 0, 0, true, "README   TXT*   3/ 7/91"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListingTest, DuplicateMarkOnlyOnLaterCopies) {
    const uint16_t d = disk("A");
    const uint16_t first = file("SAME", "DAT", d, 0);
    const uint16_t copy = file("SAME", "DAT", d, 0);
    const uint16_t other = file("OTHER", "DAT", d, 0);
    fields_off();
    settings.field_duplicate = 1;
    const ListingLayout layout = listing_layout(false);
    LineBuffer line;
    // With no previous entry the mark's column is still written, as a blank, so that marked and
    // unmarked lines stay aligned at 13 columns.
    format_file_line(line, first, nullptr, layout);
    EXPECT_EQ(line.text, "SAME     DAT ");
    format_file_line(line, copy, &catalogue.files[first], layout);
    EXPECT_EQ(line.text, "SAME     DAT*");
    // The comparison is with the entry passed in, so a different name after a marked copy gets a
    // blank again.
    format_file_line(line, other, &catalogue.files[copy], layout);
    EXPECT_EQ(line.text, "OTHER    DAT ");
}

TEST_F(ListingTest, MembersNameTheirArchive) {
    const uint16_t d = disk("A");
    const uint16_t s = subdir(d, "\\ARC");
    const uint16_t zip = file("PACK", "ZIP", d, s);
    // The member is given its archive but no disk or subdirectory; the \ARC in its line has to be
    // found through PACK.ZIP.
    const uint16_t m = member("INNER", "C", zip);
    fields_off();
    settings.field_subdir = settings.field_archive = 1;
    settings.archive_delimiter = delim_paren;
    LineBuffer line;
    format_file_line(line, m, nullptr, listing_layout(false));
    EXPECT_EQ(line.text, "INNER    C    \\ARC  (PACK.ZIP)");
    // A plain file gets no archive field unless a comment or category follows.
    format_file_line(line, zip, nullptr, listing_layout(false));
    EXPECT_EQ(line.text, "PACK     ZIP  \\ARC");
}

TEST_F(ListingTest, IdEntriesAreLabelled) {
    const uint16_t d = disk("VOLUME1");
    const uint16_t s = subdir(d, "\\GAMES");
    const uint16_t root_id = id_entry(d, 0, "the disk");
    const uint16_t sub_id = id_entry(d, s, "the games");
    fields_off();
    settings.field_comment = 1;
    // A name column of 12 with neither the disk name nor the subdirectory shown: the names.
    LineBuffer line;
    // The argument tells whether the disk name has a column of its own. With false, the volume
    // name has to appear in the name column or it would be lost.
    ListingLayout narrow = listing_layout(false);
    format_file_line(line, root_id, nullptr, narrow);
    EXPECT_EQ(line.text, "VOLUME1       the disk");
    format_file_line(line, sub_id, nullptr, narrow);
    EXPECT_EQ(line.text, "\\GAMES        the games");
    // Wider: the label, then the name in the rest of the column.
    settings.field_size = settings.field_date = 1;
    // The layout must be taken again after the settings change; the one in narrow still has the
    // old width.
    ListingLayout wide = listing_layout(false);
    // 12 for the name, 8 for the size and 10 for the date. The 12-column label and a blank then
    // leave 17 columns for the volume or subdirectory name.
    ASSERT_EQ(wide.name_width, 30);
    format_file_line(line, root_id, nullptr, wide);
    EXPECT_EQ(line.text, "Volume label VOLUME1            the disk");
    format_file_line(line, sub_id, nullptr, wide);
    EXPECT_EQ(line.text, "Subdirectory \\GAMES             the games");
    // With their own fields shown, only the labels.
    settings.field_subdir = 1;
    format_file_line(line, sub_id, nullptr, listing_layout(true));
    EXPECT_EQ(line.text, "Subdirectory                    VOLUME1      \\GAMES  the games");
}

TEST_F(ListingTest, CommentOnItsOwnLineOnlyWithALineLeft) {
    const uint16_t d = disk("A");
    const uint16_t f = file("F", "TXT", d, 0, "a comment");
    fields_off();
    settings.field_comment = 1;
    settings.new_line_for_comment = 1;
    settings.wrap_indent = 4;
    LineBuffer line;
    // One line for the name and one for the comment. The indent of 4 is not in the text: it
    // narrows the continuation line here and is added as blanks when the line is printed.
    EXPECT_EQ(format_file_line(line, f, nullptr, listing_layout(false)), 2);
    EXPECT_EQ(shown(line), "F        TXT|a comment");
    // Without continuation lines the requested new line cannot be had, and the comment is dropped
    // rather than put beside the name. The two separating blanks remain.
    settings.max_wrapped = 0;
    EXPECT_EQ(format_file_line(line, f, nullptr, listing_layout(false)), 1);
    EXPECT_EQ(line.text, "F        TXT  ");
}

TEST_F(ListingTest, FixedCommentWidthPadsCategoryFollows) {
    const uint16_t d = disk("A");
    const uint16_t f = file("F", "", d, 0, "abcd", "CAT");
    fields_off();
    settings.field_comment = settings.field_category = 1;
    settings.comments_first = 1;
    // The fixed width includes the delimiters: "abcd" with its angle brackets takes 6 columns, 4
    // blanks fill it to 10, and two more separate it from the category.
    settings.width_comment = 10;
    settings.comment_delimiter = delim_angle;
    LineBuffer line;
    format_file_line(line, f, nullptr, listing_layout(false));
    EXPECT_EQ(line.text, "F             <abcd>      CAT");
}

struct ExportCase {
    const char* name;
    bool quote_all;
    char separator;
    const char* comment;
    const char* expected;
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class Export : public ListingTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(Export, Record) {
    const uint16_t d = disk("DISK1");
    const uint16_t s = subdir(d, "\\DOCS");
    const uint16_t f = file("README", "TXT", d, s, GetParam().comment);
    // Adds a third field to the record, holding a single blank here because there is no previous
    // entry to match.
    settings.field_duplicate = 1;
    output.separator = GetParam().separator;
    output.quote_all = GetParam().quote_all;
    // The test calls export_record directly, without the output dialogue, so it sets the quote
    // string to agree with quote_all itself.
    output.quote = GetParam().quote_all ? "\"" : "";
    EXPECT_EQ(export_record(f, nullptr, listing_layout(true)), GetParam().expected);
}

// With quote_all the text fields are quoted, but the numbers and the mark are not. Without it, a
// field holding the separator or a quote is still quoted, and inner quotes are doubled. The disk
// name is padded to 11 columns and quoted in both modes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Export,
    ::testing::Values(
        ExportCase{
            "quotes_and_no_comment", true, ',', "",
            "\"README\",\"TXT\", ,1234,3,7,91,14,5,8,\"DISK1      \",\"\\DOCS\",\"\",\"\",\"\""},
        ExportCase{"plain", false, ',', "hello",
                   "README,TXT, ,1234,3,7,91,14,5,8,\"DISK1      \",\\DOCS,,,hello"},
        ExportCase{"separator_in_comment_is_quoted", false, ',', "one, two",
                   "README,TXT, ,1234,3,7,91,14,5,8,\"DISK1      \",\\DOCS,,,\"one, two\""},
        ExportCase{"quotes_doubled", false, ';', "say \"hi\"",
                   "README;TXT; ;1234;3;7;91;14;5;8;\"DISK1      \";\\DOCS;;;\"say \"\"hi\"\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListingTest, ExportOfIdEntriesKeepsTheColumns) {
    const uint16_t d = disk("DISK1");
    const uint16_t id = id_entry(d, 0, "the disk");
    settings.field_duplicate = 1;
    output.separator = ',';
    // An .ID entry has no name, mark, size, date or time, but their ten places before the disk
    // name are kept, so a reader finds the disk in the eleventh field as for ordinary files.
    // Subdirectory 0 is written as Root.
    EXPECT_EQ(export_record(id, nullptr, listing_layout(true)),
              ",.ID,,,,,,,,,\"DISK1      \",Root,,,the disk");
}

TEST_F(ListingTest, TitleLineIsExactlyTheLineWidth) {
    DosClockTime at{};
    at.year = 2026, at.month = 12, at.day = 24;
    // The title contains the current date, so the clock is fixed to make the expected text
    // repeatable.
    clock_set(at);
    catalogue.file_name = "C:\\CATS\\mydisks.dir";
    // At 40 the parts do not all fit: file name and title take 24 columns, a blank and the date 9,
    // and the page number 8, which makes 41. The page number must survive whole, so the text
    // before it gives way.
    for (int width : {40, 79, 80, 132}) {
        const std::string line = title_line(" File Listing", 3, width);
        EXPECT_EQ(int(line.size()), width);
        EXPECT_EQ(line.substr(line.size() - 8), "page   3");
    }
    EXPECT_EQ(title_line(" File Listing", 12, 60),
              "MYDISKS.DIR File Listing 12/24/26                   page  12");
    settings.date_style = date_dd_mon_yy;
    EXPECT_EQ(title_line(" Duplicate File Listing", 1, 60),
              "MYDISKS.DIR Duplicate File Listing 24-Dec-26        page   1");
    // The fixed clock would otherwise stay in force for later tests. The checks above are EXPECTs,
    // which continue after a failure, so this line is still reached.
    clock_reset();
}

TEST_F(ListingTest, ColumnTitlesFollowTheFields) {
    EXPECT_EQ(column_titles(listing_layout(true)),
              "  File name     Size     Last updated     Disk volume Subdirectory");
    settings.field_seconds = 0;
    // The mark widens the name part from 12 to 13 columns, so "Size" ends at column 21 instead of
    // 20.
    settings.field_duplicate = 1;
    EXPECT_EQ(column_titles(listing_layout(false)),
              "  File name      Size    Last updated  Subdirectory");
    // The settings build up through the test. With the time gone the shorter title "Updated"
    // stands over the date alone.
    settings.field_time = 0;
    settings.date_style = date_dd_mon_yy;
    EXPECT_EQ(column_titles(listing_layout(false)),
              "  File name      Size   Updated  Subdirectory");
}

}  // namespace
}  // namespace dkv::test
