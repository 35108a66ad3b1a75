// Disk labels written to a disk file: rows of 1 and 3 with partial rows, the sample label, P = 1,
// texts cut at the label width, the largest files first, the spacing between rows, refusals, and
// a PostScript label sheet read by Ghostscript.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "listing_fixture.h"
#include "output/labels.h"
#include "output/printer_definition.h"
#include "platform/drive.h"
#include "select/sort.h"
#include "support/shell.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

// Prints disk labels into a temporary directory and compares the resulting text line by line.
// SetUp puts the catalogue, the settings and the printer fields into a known state. A test then
// adjusts the geometry, adds disks with labelled() and prints, usually through labels(). The keys
// are queued before print_labels() runs, because the answers must be waiting when the questions
// come, and geometry and disks must be in place by then too. The printer, the drives and the
// catalogue are global, so TearDown resets them for the next test.
class Labels : public ListingTest {
protected:
    // Receives the label file. TearDown resets the drives while this member still exists, so the
    // mount does not outlive it.
    TempDir dir;
    void SetUp() override {
        ListingTest::SetUp();
        drives_reset();
        // The file name is typed without drive or directory and read back from dir, so this mount
        // has to exist before anything is printed.
        drive_mount(2, dir.path().string());
        reset_sort_keys();
        reset_printer_definition();
        // Has to follow the reset, which leaves no definition loaded. With the flag set, the tests
        // can fill in the fields by hand and queue no answer for a definition file name.
        printer.printer_loaded = true;
        // A row takes 3 x 20 + 2 x 2 = 64 columns. A label prints 6 lines and is 8 long, which
        // leaves 2 empty lines before the next row.
        geometry(3, 20, 2, 8, 6);
    }
    void TearDown() override {
        drives_reset();
        reset_printer_definition();
        ListingTest::TearDown();
    }
    // The fields are single bytes, so arguments must stay within 0 to 255; a larger one would wrap
    // in the cast.
    static void geometry(int columns, int width, int separation, int length, int printable,
                         int margin = 0) {
        printer.label_columns = uint8_t(columns);
        printer.label_width = uint8_t(width);
        printer.label_separation = uint8_t(separation);
        printer.label_length = uint8_t(length);
        printer.label_printable = uint8_t(printable);
        printer.label_margin = uint8_t(margin);
    }
    // A disk of 1.44 MB indexed 1992-05-04, with files of the given sizes.
    static uint16_t labelled(const std::string& name, std::vector<uint32_t> sizes,
                             uint16_t subdirs = 0) {
        const uint16_t d = disk(name);
        DiskRecord& r = catalogue.disks[d];
        r.bytes_total = 1457664;
        r.bytes_free = 123456;
        r.files = uint16_t(sizes.size());
        r.subdirs = subdirs;
        // The packed DOS date has the year since 1980 from bit 9, the month from bit 5 and the day
        // below: 12 * 512 + 5 * 32 + 4 = 6308.
        r.indexed = uint16_t((1992 - 1980) << 9 | 5 << 5 | 4);
        int n = 0;
        for (uint32_t size : sizes) {
            // Names follow the order of the sizes, FILE1 for the first, so an expected line tells
            // which size was picked. file() stores its own fixed size, which is why the wanted one
            // is set afterwards.
            const uint16_t f = file("FILE" + std::to_string(++n), "DAT", d, 0);
            catalogue.files[f].size = size;
        }
        return d;
    }
    // The label file as lines; keys answer the volume selection (all disks), the destination,
    // the headers question and the alignment question.
    std::vector<std::string> labels(const std::string& alignment = "N") {
        queue_keys("<Enter>DLABELS.TXT<Enter>Y" + alignment);
        print_labels();
        std::vector<std::string> lines;
        std::istringstream in(read_file(dir / "LABELS.TXT"));
        // The closing form feed has no line feed after it and so becomes a last line of its own.
        // That is the extra 1 in the expected line counts.
        for (std::string line; std::getline(in, line, '\n');) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(Labels, ThreeAcrossWithAPartialRow) {
    for (const char* name : {"ONE", "TWO", "THREE", "FOUR"}) labelled(name, {100});
    const std::vector<std::string> lines = labels();
    ASSERT_EQ(lines.size(), 16u + 1u) << ::testing::PrintToString(lines);  // two rows of 8, \f
    // Three labels side by side in disk-name order, each 20 wide with 2 between: starts at 0,
    // 22 and 44.
    EXPECT_EQ(lines[0], "FOUR         1457K,   ONE          1457K,   THREE        1457K,");
    EXPECT_EQ(lines[1].substr(0, 20), "5/ 4/92  1 files    ");
    EXPECT_EQ(lines[1].substr(22, 20), "5/ 4/92  1 files    ");
    // The size is right-aligned and ends in column 21, so the cut at 20 leaves "10" of the 100.
    EXPECT_EQ(lines[3].substr(0, 20), "FILE1    DAT      10");
    EXPECT_EQ(lines[6], "");  // label length 8, printable 6: two line feeds between rows
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "TWO          1457K,");  // the last row holds one label
    EXPECT_EQ(lines[16], "\f");
}

TEST_F(Labels, OneAcrossAndTheDateStyles) {
    geometry(1, 40, 0, 6, 6);
    labelled("ALPHA", {100}, 3);
    settings.date_style = date_dd_mon_yy;
    const std::vector<std::string> lines = labels();
    ASSERT_GE(lines.size(), 4u);
    // The K figures are thousands of bytes, not units of 1024: 1457664 gives 1457K and 123456
    // gives 123K.
    EXPECT_EQ(lines[0], "ALPHA        1457K, 123K free");
    EXPECT_EQ(lines[1], " 4-May-92  1 files,  3 subdirs");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "FILE1    DAT      100   7-Mar-91");
}

TEST_F(Labels, LargestFilesFirstAndTheCommentsOfTheDisk) {
    geometry(1, 40, 0, 7, 7);
    const uint16_t d = labelled("ALPHA", {10, 30000, 20, 5000});
    id_entry(d, 0, "Utilities from the club");
    catalogue.files[catalogue.file_count - 1].size = 0;
    const uint16_t in_archive = file("ZIPPED", "ZIP", d, 0);
    catalogue.files[in_archive].size = 1;
    member("HUGE", "DOC", in_archive);
    catalogue.files[catalogue.file_count - 1].size = 900000;  // a member is not a file of the disk
    const std::vector<std::string> lines = labels();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[3], "Utilities from the club");
    EXPECT_EQ(lines[4], "");
    // Sizes end in column 21, so the 17th character is the first digit of a five-digit size and
    // still blank for 5000. The 17 characters thus tell the two apart.
    EXPECT_EQ(lines[5].substr(0, 17), "FILE2    DAT    3");
    EXPECT_EQ(lines[6].substr(0, 17), "FILE4    DAT     ");  // 5000: only two lines were left
}

TEST_F(Labels, PrintableLengthOneShowsTheFirstLineAndDoesNotSort) {
    // With one printable line there is room for the name line alone, so no file has to be chosen
    // by size and the sort keys stay as SetUp left them.
    geometry(3, 20, 2, 1, 1);
    labelled("ONE", {1, 2});
    labelled("TWO", {3});
    const std::vector<std::string> lines = labels();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ONE          1457K,   TWO          1457K,");
    EXPECT_EQ(sort_keys.count, 0u);
}

TEST_F(Labels, TextsAreCutAtTheWidthAndTheIdEndsTheLabel) {
    geometry(2, 12, 1, 5, 5);
    printer.label_id = "CATALOGUED BY DSKVAULT";
    labelled("ALPHA", {1, 2, 3, 4});
    labelled("BETA", {5});
    const std::vector<std::string> lines = labels();
    ASSERT_EQ(lines.size(), 5u + 1u);
    // The size text starts at column 14, behind the cut at 12. One separating blank then puts BETA
    // at column 14.
    EXPECT_EQ(lines[0], "ALPHA        BETA");  // 12 of "ALPHA        1457K..." each
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "");  // n = 3: no file line; then the blank
    EXPECT_EQ(lines[4], "CATALOGUED B CATALOGUED B");
}

TEST_F(Labels, AlignmentRowsOfSampleLabels) {
    geometry(2, 32, 2, 8, 8);
    printer.label_id = "ID";
    labelled("ALPHA", {1});
    // After the Y for the headers, two more Y answers print a sample row each and N goes on to the
    // real labels: 3 rows of 8 lines and the form feed.
    const std::vector<std::string> lines = labels("YYN");
    ASSERT_EQ(lines.size(), 8u * 3u + 1u);
    EXPECT_EQ(lines[0], "DSKVAULTSMP   360K, 123K free     DSKVAULTSMP   360K, 123K free");
    EXPECT_EQ(lines[1].substr(0, 32), "01/01/80  222 files, 2 subdirs  ");
    EXPECT_EQ(lines[3].substr(0, 23), "Comment about this disk");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5].substr(0, 32), "Filename Ext   123456  01/01/80 ");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "ID                                ID");
    EXPECT_EQ(lines[8], lines[0]);  // the second alignment row
    EXPECT_EQ(lines[16].substr(0, 11), "ALPHA      ");
}

TEST_F(Labels, RowSpacingFollowsLengthAndMargin) {
    // Length 3 less 2 printable lines gives one empty line between rows, and the margin of 4 puts
    // four blanks in front.
    geometry(1, 20, 0, 3, 2, 4);
    labelled("ONE", {1});
    labelled("TWO", {1});
    const std::vector<std::string> lines = labels();
    ASSERT_EQ(lines.size(), 6u + 1u);
    EXPECT_EQ(lines[0], "    ONE          1457K,");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "    TWO          1457K,");
}

TEST_F(Labels, LengthBelowPrintableAddsNoLines) {
    // The gap works out as 1 - 2 = -1 and has to count as none. Taken as an unsigned number it
    // would be a huge run of line feeds.
    geometry(1, 20, 0, 1, 2);
    labelled("ONE", {1});
    labelled("TWO", {1});
    const std::vector<std::string> lines = labels();
    ASSERT_EQ(lines.size(), 4u + 1u);
    EXPECT_EQ(lines[2].substr(0, 11), "TWO        ");
}

TEST_F(Labels, RowsWiderThanThePaperAreRefused) {
    // 3 x 30 + 2 x 2 = 94 columns, against the 64 of the default geometry, which is accepted.
    geometry(3, 30, 2, 8, 6);
    labelled("ONE", {1});
    labels();
    EXPECT_TRUE(was_shown("Labels too wide for the paper width"));
}

TEST_F(Labels, ZeroGeometryIsRefused) {
    geometry(0, 20, 2, 8, 6);
    labelled("ONE", {1});
    // Only the volume selection is answered, so the refusal has to come before the destination is
    // asked for.
    queue_keys("<Enter>");
    print_labels();
    EXPECT_TRUE(
        was_shown("Label columns, width or printable length is 0 in the printer definition file"));
}

TEST_F(Labels, AbortStopsAndTheRowInProgressIsNotPrinted) {
    labelled("ONE", {1});
    labelled("TWO", {1});
    // Both labels belong to one row. The Ctrl-C comes after the alignment answer and the Y
    // confirms the abort, so neither a part of the row nor the form feed may reach the file.
    queue_keys("<Enter>DLABELS.TXT<Enter>YN<C-c>Y");
    print_labels();
    EXPECT_TRUE(was_shown("Abort printing (Y/N)? "));
    EXPECT_EQ(read_file(dir / "LABELS.TXT"), "");
}

TEST_F(Labels, PostScriptLabelSheetRendersInGhostscript) {
    for (int i = 0; i < 7; ++i) labelled("DISK" + std::to_string(i), {100, 2000, 30000});
    // Parentheses delimit a PostScript string and the backslash escapes within it, so these three
    // characters must be escaped for the sheet to parse.
    printer.label_id = "(catalogued) \\ by DSKVAULT";
    // The first byte of an init field is its length, so this one holds no init bytes. The explicit
    // size is needed because a C string would end at the zero.
    printer.init_label = std::string("\x00", 1);
    settings.use_postscript = settings.disk_postscript = 1;
    const std::vector<std::string> lines = labels("YN");
    ASSERT_FALSE(lines.empty());
    const std::string ps = read_file(dir / "LABELS.TXT");
    EXPECT_NE(ps.find("(\\(catalogued\\) \\\\ by DS"), std::string::npos);
    // Error output and exit status are gathered into one string, so the comparison below fails on
    // a warning as well as on a bad status.
    const std::string gs =
        command_output("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=png16m -sOutputFile=" +
                       shell_quoted((dir / "labels%d.png").string()) + " " +
                       shell_quoted((dir / "LABELS.TXT").string()) + " 2>&1; echo status=$?");
    EXPECT_EQ(gs, "status=0\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "labels1.png"));
    // Naming a directory in this variable keeps the first page for viewing after the temporary
    // directory is gone. Overwriting is allowed because copy_file otherwise fails on a repeated
    // run.
    if (const char* keep = std::getenv("DKV_KEEP_PNG"))
        std::filesystem::copy_file(dir / "labels1.png", std::string(keep) + "/labels1.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace dkv::test
