// File listings in whole headless runs of dskvault: "^F quick find" pages through the pager,
// "Select/sort/Print" writes a disk file and an export file.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/config_bytes.h"
#include "support/catalogue_bytes.h"
#include "support/headless.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

// Starts the whole program without a terminal, feeds it a key script and checks the screens it
// dumped and the files it wrote. A test first calls catalogue_of() to put the configuration and
// the catalogue into the temporary drive, since run() names that catalogue on the command line;
// dumps() then picks out the screens the script asked for.
class ListingProgram : public ::testing::Test {
protected:
    TempDir drive_c;

    // A catalogue of n files F001.TXT ... on the disk WORK, loaded by the command line.
    void catalogue_of(int n) {
        TestCatalogue c;
        c.disks = {{"WORK", uint16_t(n), 0}};
        for (int i = 1; i <= n; ++i) {
            char name[16];
            // Three digits with leading zeros make name order equal to number order, so the page
            // limits can be worked out from the count.
            std::snprintf(name, sizeof name, "F%03d", i);
            // Sizes grow with the number, so sorting by size in descending order must turn the
            // sequence round.
            c.files.push_back({name, "TXT", uint32_t(100 * i), 0, 0, "", ""});
        }
        ASSERT_TRUE(write_file(drive_c / "DSKVAULT.CNF", config_with_max_files(3000)));
        ASSERT_TRUE(write_file(drive_c / "MYDISKS.DIR", catalogue_bytes(c)));
    }
    HeadlessResult run(const std::string& keys) {
        HeadlessRun r;
        r.program = "dskvault";
        r.args = {"*", "MYDISKS"};
        r.keys = keys;
        r.workdir = drive_c.path();
        // A fixed clock makes the run independent of the day on which it is started.
        r.env = {{"DKVCLOCK", "2026-12-22 12:00:00"}, {"DKVICNF", ""}, {"DKVIDIR", ""}};
        return run_headless(r);
    }
    // Keeps the screens dumped by the key script and leaves out those with another reason. The
    // pointers lead into result, which must therefore stay alive while they are used.
    static std::vector<const HeadlessScreen*> dumps(const HeadlessResult& result) {
        std::vector<const HeadlessScreen*> out;
        for (const HeadlessScreen& s : result.screens)
            if (s.reason == "dump") out.push_back(&s);
        return out;
    }
};

TEST_F(ListingProgram, QuickFindPagesForwardBackHomeAndQuits) {
    catalogue_of(50);
    // The screen has 25 lines: two for headings, 22 for files and one for the prompt. Fifty files
    // therefore make pages of 22, 22 and 6, the last ending on row 2 + 6 - 1 = 7.
    const HeadlessResult result = run(
        "<C-f>*.*<Enter><Enter><dump><PgDn><dump><PgDn><dump><PgUp><dump><Home><dump>q<dump><C-q>");
    ASSERT_EQ(result.status, 0) << result.stderr_text;
    const auto shown = dumps(result);
    ASSERT_EQ(shown.size(), 6u);
    struct Page {
        const char* first;
        const char* last;
        int last_row;
        const char* prompt;
    };
    const Page pages[] = {{"F001", "F022", 23, "---Top: PgDn or Q for menu---"},
                          {"F023", "F044", 23, "---PgUp/PgDn or Q for menu---"},
                          {"F045", "F050", 7, "---End: PgUp or Q for menu---"},
                          {"F023", "F044", 23, "---PgUp/PgDn or Q for menu---"},
                          {"F001", "F022", 23, "---Top: PgDn or Q for menu---"}};
    // The table covers the five listing pages; the sixth dump, taken after q, is the menu and is
    // checked separately.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const HeadlessScreen& s = *shown[size_t(i)];
        EXPECT_EQ(s.line(0).substr(0, 24), "MYDISKS.DIR File Listing");
        EXPECT_EQ(s.line(1), "  File name     Size     Last updated     Disk volume Subdirectory");
        EXPECT_EQ(s.line(2).substr(0, 4), pages[i].first);
        EXPECT_EQ(s.line(pages[i].last_row).substr(0, 4), pages[i].last);
        EXPECT_EQ(s.line(24), pages[i].prompt);
    }
    EXPECT_TRUE(shown[5]->contains("Dskvault Main Menu"));
}

struct OnePage {
    const char* name;
    int files;
    const char* expected;
};

// Without this googletest would print the raw bytes of the structure as the parameter.
void PrintTo(const OnePage& c, std::ostream* os) { *os << c.name; }

class OnePageProgram : public ListingProgram, public ::testing::WithParamInterface<OnePage> {};

TEST_P(OnePageProgram, PagerOnlyWhenTheScreenIsFull) {
    catalogue_of(GetParam().files);
    // The same q serves both cases: it answers "any key" on the full page and leaves the pager on
    // the longer one.
    const HeadlessResult result = run("<C-f>*.*<Enter><Enter><dump>q<C-q>");
    ASSERT_EQ(result.status, 0) << result.stderr_text;
    const auto shown = dumps(result);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0]->contains(GetParam().expected)) << shown[0]->joined();
}

// 22 files fill the page exactly and need no paging; the 23rd is the first that does.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnePageProgram,
    ::testing::Values(OnePage{"exactly_one_page", 22, "Hit any key to return to menu..."},
                      OnePage{"one_line_more", 23, "---Top: PgDn or Q for menu---"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListingProgram, SelectSortPrintToDiskAndExportFiles) {
    catalogue_of(3);
    // All files, sorted by size descending, to a disk file without headers; then the same as an
    // export file with quotes.
    const HeadlessResult result =
        run("PP<Enter>-6<Enter>DOUT.TXT<Enter>N<dump><Esc>"
            "P<Enter><Enter>E;YOUT.CSV<Enter><dump><Esc><C-q>");
    ASSERT_EQ(result.status, 0) << result.stderr_text;
    EXPECT_EQ(read_file(drive_c / "OUT.TXT"),
              "F003     TXT     300  12/ 1/26  12:00:00  WORK         Root\r\n"
              "F002     TXT     200  12/ 1/26  12:00:00  WORK         Root\r\n"
              "F001     TXT     100  12/ 1/26  12:00:00  WORK         Root\r\n");
    const std::string csv = read_file(drive_c / "OUT.CSV");
    // The slice includes the line feed, so CR LF is checked too. Were there no line feed, npos + 1
    // would be 0 and the empty slice would fail the comparison. Texts are quoted and numbers are
    // not, and the disk name keeps its padding to 11 characters.
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
              "\"F001\";\"TXT\";100;12;1;26;12;0;0;\"WORK       \";\"Root\";\"\";\"\";\"\"\r\n");
}

}  // namespace
}  // namespace dkv::test
