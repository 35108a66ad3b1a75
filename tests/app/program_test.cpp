// Whole runs of dskvault, headless: start-up with and without files and arguments, the catalogue
// commands of the main menu, the quit commands and the date check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config/config_format.h"
#include "config/settings.h"
#include "config_bytes.h"
#include "support/catalogue_bytes.h"
#include "support/headless.h"
#include "support/test_paths.h"
#include "tui/screen.h"

namespace dkv {
namespace {

using test::config_with_max_files;

using test::catalogue_bytes;
using test::read_file;
using test::write_file;

// Each test writes the files it needs into a temporary directory that serves as drive C:, starts
// dskvault there with a script of keys, and checks the exit status and the text of the screens
// captured on the way. run_dskvault does the launching and reduces the result to a ProgramRun,
// whose screens are indexed in the order of the <dump> marks in the script. A change to a script's
// marks therefore shifts the indexes its checks use. Tests about saving run the program twice in
// the same directory, so that the second run sees just what the first one wrote.
bool shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

// A headless run's screens at its <dump> marks, as text, and everything it showed.
struct ProgramRun {
    // Stays -1 for a run that timed out, so a hang fails a check for status 0 as well as one for
    // status 1.
    int status = -1;
    std::vector<std::string> screens;
    std::string stderr_text;
    // Serves as the failure message of most status checks and for checks that a text appeared
    // nowhere; standard error comes first, then the captured screens in order.
    std::string all_text() const {
        std::string out = stderr_text;
        for (const std::string& s : screens) out += s + "\n";
        return out;
    }
};

// Both lists may stay empty: then the program starts without arguments and with just the fixed
// environment of run_dskvault.
struct RunOptions {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
};

// dskvault in drive_c (C:\) from the keys, on a fixed day of 2026 (the stepping test clock also
// ends the banner pause at once).
ProgramRun run_dskvault(const std::filesystem::path& drive_c, const std::string& keys,
                        const RunOptions& options = {}) {
    test::HeadlessRun run;
    run.program = "dskvault";
    run.args = options.args;
    run.keys = keys;
    run.workdir = drive_c;
    run.env = {{"DKVCLOCK", "2026-12-22 12:00:00"}, {"DKVICNF", ""}, {"DKVIDIR", ""}};
    // Later entries win: setenv runs in order.
    for (const auto& e : options.env) run.env.push_back(e);
    test::HeadlessResult result = test::run_headless(run);
    ProgramRun out;
    out.status = result.timed_out ? -1 : result.status;
    for (const test::HeadlessScreen& screen : result.screens) {
        // Besides the marks, the screen where the script ran out is kept, so a run that stopped at
        // an unexpected question can be seen. It may add an entry, which is why tests ask for at
        // least the number of screens they index.
        if (screen.reason == "dump" || screen.reason == "keys-ended")
            out.screens.push_back(screen.joined());
    }
    out.stderr_text = result.stderr_text;
    return out;
}

// The framework builds a new fixture for each test, so each one starts with a drive C: of its own
// and no files from another.
class ProgramTest : public ::testing::Test {
protected:
    test::TempDir drive_c;
    // A failed ASSERT leaves this helper, not the calling test: the failure is recorded, but the
    // test carries on and starts the program without the file.
    void put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(write_file(drive_c / name, bytes));
    }
};

TEST_F(ProgramTest, StartWithoutFilesGivesAnEmptyCatalogue) {
    // The four marks catch the banner with the missing-configuration notice, the load prompt after
    // Enter, the main menu after Esc, and the statistics after d.
    ProgramRun run = run_dskvault(drive_c.path(), "<dump><Enter><dump><Esc><dump>d<dump>qy");
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 4u);
    EXPECT_TRUE(
        shows(run.screens[0], "DSKVAULT disk indexing program version 5.23 - July 15, 1992"));
    EXPECT_TRUE(shows(run.screens[0], "Configuration file C:\\DSKVAULT.CNF not found."))
        << run.screens[0];
    // The counterpart of the DKVDISP test below: without that setting the hint about garbage
    // characters must stay away.
    EXPECT_FALSE(shows(run.screens[0], "If you see garbage characters"));
    EXPECT_TRUE(shows(run.screens[1], "database file name")) << run.screens[1];
    EXPECT_TRUE(shows(run.screens[2], "Dskvault Main Menu"));
    EXPECT_TRUE(shows(run.screens[2], "No database loaded"));
    EXPECT_TRUE(shows(run.screens[3], "         0  files          (3000 max)")) << run.screens[3];
    // An empty catalogue still counts one subdirectory, the Root entry that stands at the front of
    // the table.
    EXPECT_TRUE(shows(run.screens[3], "         1  subdirectories (600 max)"));
    EXPECT_TRUE(shows(run.screens[3], "         0  disks          (300 max)"));
    EXPECT_TRUE(shows(run.screens[3], "Current database name: C:\\DSKVAULT.DIR"));
}

TEST_F(ProgramTest, EnvironmentNamesTheDefaultFiles) {
    RunOptions options;
    // Both names are given without an extension; the checks expect .CNF and .DIR to be added to
    // them.
    options.env = {{"DKVICNF", "C:\\CFG\\MY"}, {"DKVIDIR", "C:\\CATS\\MINE"}};
    ProgramRun run = run_dskvault(drive_c.path(), "<dump><Enter><dump><Esc><C-q>", options);
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_TRUE(shows(run.screens[0], "Configuration file C:\\CFG\\MY.CNF not found."))
        << run.screens[0];
    EXPECT_TRUE(shows(run.screens[1], "C:\\CATS\\MINE.DIR")) << run.screens[1];
}

TEST_F(ProgramTest, DosDisplayTypeWarnsAboutGarbageUnderTheBanner) {
    RunOptions options;
    options.env = {{"DKVDISP", "DOS"}};
    ProgramRun run = run_dskvault(drive_c.path(), "<dump><Enter><Esc><C-q>", options);
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 1u);
    // The line ends are part of the text searched for, so the hint has to follow the banner's last
    // line directly and be followed by a blank line.
    EXPECT_TRUE(shows(run.screens[0],
                      "Standard version for most MS/PC-DOS machines\n"
                      "If you see garbage characters below, see the overview "
                      "section of the manual.\n\n"))
        << run.screens[0];
}

TEST_F(ProgramTest, StarAndNameLoadWithoutAsking) {
    put("DSKVAULT.CNF", config_with_max_files(3000));
    put("MYDISKS.DIR", catalogue_bytes(test::two_disks()));
    RunOptions options;
    // The first argument stands for the configuration, with "*" keeping the default name, and the
    // second names the catalogue.
    options.args = {"*", "MYDISKS"};
    ProgramRun run = run_dskvault(drive_c.path(), "<dump>d<dump>qy", options);
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_FALSE(shows(run.all_text(), "database file name"));
    EXPECT_FALSE(shows(run.screens[0], "No database loaded"));
    EXPECT_TRUE(shows(run.screens[1], "         3  files")) << run.screens[1];
    // The catalogue has one subdirectory of its own, \UTIL; Root makes it two.
    EXPECT_TRUE(shows(run.screens[1], "         2  subdirectories"));
    EXPECT_TRUE(shows(run.screens[1], "         2  disks"));
    EXPECT_TRUE(shows(run.screens[1], "Current database name: C:\\MYDISKS.DIR"));
}

TEST_F(ProgramTest, OtherAndEqualsReadOtherConfigurationAndCatalogue) {
    // The unusual limit of 1234 is the evidence that this configuration was read, since the
    // default of 3000 would look the same as no file at all.
    put("OTHER.CNF", config_with_max_files(1234));
    put("OTHER.DIR", catalogue_bytes(test::one_disk()));
    // A decoy: had "=" led to the default catalogue instead of the configuration's name, the
    // statistics would show two disks instead of one.
    put("DSKVAULT.DIR", catalogue_bytes(test::two_disks()));
    RunOptions options;
    options.args = {"OTHER", "="};
    ProgramRun run = run_dskvault(drive_c.path(), "d<dump>qy", options);
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_TRUE(shows(run.screens[0], "         1  files          (1234 max)")) << run.screens[0];
    EXPECT_TRUE(shows(run.screens[0], "         1  disks"));
    EXPECT_TRUE(shows(run.screens[0], "Current database name: C:\\OTHER.DIR"));
}

TEST_F(ProgramTest, ThirdArgumentIsReportedAndTheFirstTwoStillApply) {
    RunOptions options;
    options.args = {"A", "B", "C", "D"};
    // Neither A.CNF nor B.DIR exists: each is reported by name. Without a configuration the
    // loader asks for the catalogue name, offering B.
    ProgramRun run =
        run_dskvault(drive_c.path(), "<dump><Enter><dump><Enter><Enter>d<dump>qy", options);
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 3u);
    // The message names C, the first argument too many, and covers D with "starting with".
    EXPECT_TRUE(shows(run.screens[0], "Extra command line parameter(s) starting with C ignored"))
        << run.screens[0];
    EXPECT_TRUE(shows(run.screens[0], "Configuration file C:\\A.CNF not found."));
    EXPECT_TRUE(shows(run.screens[1], "C:\\B.DIR")) << run.screens[1];
    EXPECT_TRUE(shows(run.screens[2], "Current database name: C:\\B.DIR")) << run.screens[2];
}

TEST_F(ProgramTest, SavedCatalogueLoadsAgainInTheNextRun) {
    put("DSKVAULT.CNF", config_with_max_files(3000));
    // Kept for the end of the first run, where the backup must equal these bytes.
    const std::string original = catalogue_bytes(test::two_disks());
    put("MYDISKS.DIR", original);
    RunOptions options;
    options.args = {"*", "MYDISKS"};
    // Merge the same file once more (4 disks, unsaved): the disks whose names now occur twice
    // are listed; write it, quit without a warning.
    ProgramRun first =
        run_dskvault(drive_c.path(), "gy<Enter><dump> <dump>w<Enter><dump>q<dump>y", options);
    ASSERT_EQ(first.status, 0) << first.all_text();
    // Screen 0 is the duplicate listing, 1 follows the key that ends its pause, 2 comes after the
    // write and 3 is the quit question.
    ASSERT_GE(first.screens.size(), 4u);
    const std::string& duplicates = first.screens[0];
    EXPECT_TRUE(shows(duplicates, "MYDISKS.DIR Duplicate Volume Listing")) << duplicates;
    EXPECT_TRUE(shows(duplicates, "  Volume     bytes free   bytes total   files   subdirs"));
    const auto twice = [&](const std::string& name) {
        // Names are padded to 11 characters in the listing: GAMES is followed by 6 spaces and WORK
        // by 7, so six spaces match both. The second search starts one character further on, so it
        // cannot find the same entry again.
        const size_t at = duplicates.find(name + "      ");
        return at != std::string::npos && duplicates.find(name + "      ", at + 1) != std::string::npos;
    };
    EXPECT_TRUE(twice("GAMES") && twice("WORK")) << duplicates;
    EXPECT_TRUE(shows(duplicates, "Hit any key to return to menu..."));
    EXPECT_TRUE(shows(first.screens[2], "Ready")) << first.screens[2];
    // Quitting still asks, but writing the file must have cleared the mark for unsaved changes
    // that the merge had set.
    EXPECT_FALSE(shows(first.screens[3], "has not been saved"));
    // The catalogue as it was before the write has to survive byte for byte under the .BAK name.
    EXPECT_EQ(read_file(drive_c / "MYDISKS.BAK"), original);

    ProgramRun second = run_dskvault(drive_c.path(), "d<dump>qy", options);
    ASSERT_EQ(second.status, 0) << second.all_text();
    ASSERT_GE(second.screens.size(), 1u);
    // Three files merged with themselves give 6, and two disks give 4. Subdirectories come to 3,
    // not 4, because \UTIL is doubled while the single Root entry is shared.
    EXPECT_TRUE(shows(second.screens[0], "         6  files")) << second.screens[0];
    EXPECT_TRUE(shows(second.screens[0], "         3  subdirectories"));
    EXPECT_TRUE(shows(second.screens[0], "         4  disks"));
}

TEST_F(ProgramTest, CtrlGLoadsAConfigurationAndTheCatalogueOfItsName) {
    put("DSKVAULT.CNF", config_with_max_files(3000));
    put("OTHER.CNF", config_with_max_files(1234));
    put("OTHER.DIR", catalogue_bytes(test::one_disk()));
    ProgramRun run =
        run_dskvault(drive_c.path(), "<Esc><C-g><dump>C:\\OTHER.CNF<C-End><Enter>d<dump><C-q>");
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_TRUE(shows(run.screens[0], "configuration file name")) << run.screens[0];
    // The limit shows that the new configuration replaced the one read at start-up, and the disk
    // count that the catalogue of the same name was loaded with it.
    EXPECT_TRUE(shows(run.screens[1], "         1  files          (1234 max)")) << run.screens[1];
    EXPECT_TRUE(shows(run.screens[1], "         1  disks"));
    EXPECT_TRUE(shows(run.screens[1], "Current database name: C:\\OTHER.DIR"));
}

// "^G" with the merge answered Y must not throw away the catalogue in memory because the other
// configuration has other size limits: the user is asked, as when the limits are changed in the
// menus, and keeping the data merges into the tables as they are.
TEST_F(ProgramTest, CtrlGMergeKeepsTheCatalogueWhenTheLimitsDiffer) {
    put("DSKVAULT.CNF", config_with_max_files(3000));
    put("FIRST.DIR", catalogue_bytes(test::two_disks()));
    put("OTHER.CNF", config_with_max_files(4000));
    put("OTHER.DIR", catalogue_bytes(test::one_disk()));
    RunOptions options;
    options.args = {"*", "FIRST"};
    ProgramRun run = run_dskvault(
        drive_c.path(), "<C-g>Y<C-End>C:\\OTHER.CNF<Enter><dump>N<dump>d<dump><C-q>Y", options);
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 3u);
    EXPECT_TRUE(shows(run.screens[0], "Size limits cannot be changed with a database in memory."))
        << run.screens[0];
    // The two disks in memory and the one merged make 3.
    EXPECT_TRUE(shows(run.screens[2], "         3  disks          (300 max)")) << run.screens[2];
    // OTHER.CNF asks for 4000 files; the old figure shows that the tables kept their size.
    EXPECT_TRUE(shows(run.screens[2], "(3000 max)")) << run.screens[2];
}

// A mistyped drive mapping is named at start-up; without it the user only meets "Invalid drive
// mode letter" later, with no hint why.
TEST_F(ProgramTest, MistypedDriveMappingIsNamedAtStartUp) {
    RunOptions options;
    // The first entry is well formed. The second has two letters where one drive letter belongs,
    // and it must be quoted in full so that the user can find it.
    options.env = {{"DKVDRIVES", "A=/tmp;BX=/tmp;C"}};
    ProgramRun run = run_dskvault(drive_c.path(), "<dump><Esc><Esc><Esc><C-q>", options);
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_TRUE(shows(run.screens[0], "DKVDRIVES entry \"BX=/tmp\" not understood"))
        << run.screens[0];
    options.env = {{"DKVDRIVES", "A=/tmp"}};
    ProgramRun good = run_dskvault(drive_c.path(), "<dump><Esc><Esc><C-q>", options);
    ASSERT_GE(good.screens.size(), 1u);
    // Searching for the variable's name alone rules out a complaint of whatever wording about a
    // correct mapping.
    EXPECT_FALSE(shows(good.screens[0], "DKVDRIVES")) << good.screens[0];
}

TEST_F(ProgramTest, AboutShowsTheBannerBelowTheMenu) {
    put("DSKVAULT.CNF", config_with_max_files(3000));
    // The existing configuration and the Esc at the load prompt lead straight to the main menu,
    // where b picks the item.
    ProgramRun run = run_dskvault(drive_c.path(), "<Esc>b<dump><C-q>");
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_TRUE(shows(run.screens[0], "Dskvault Main Menu"));
    EXPECT_TRUE(shows(run.screens[0],
                      "DSKVAULT disk indexing program version 5.23 - July 15, 1992\n"
                      "Standard version for most MS/PC-DOS machines"))
        << run.screens[0];
}

// The three count lines of the statistics on a screen.
std::string statistics_counts(const std::string& screen) {
    size_t from = screen.find("  files ");
    size_t to = screen.find("  disks ", from);
    if (from == std::string::npos || to == std::string::npos) return {};
    // With no line end before the match this is npos, and adding 1 wraps to 0, so the cut starts
    // at the beginning of the text. The length stays right by the same wrap-around.
    size_t line_start = screen.rfind('\n', from);
    return screen.substr(line_start + 1, screen.find('\n', to) - line_start - 1);
}

// A floppy image made by mkfs.fat and mtools, indexed through the menus; quitting warns until
// the catalogue is written; the next run loads what was written.
TEST_F(ProgramTest, IndexedDiskIsSavedAndLoadsInTheNextRun) {
    RunOptions options;
    // Drive A: is mapped to the image file itself, so indexing needs no real floppy drive.
    options.env = {{"DKVDRIVES", "A=" + test::fixture_path("indexing/testdisk.img").string()}};
    // Space for the missing configuration, Esc at the load prompt, "Add or label disks",
    // "Start Indexing", Space for the disk, X when done, Esc back to the main menu.
    ProgramRun first = run_dskvault(
        drive_c.path(), " <Esc>ai<Space>x<Esc>q<dump><Enter>d<dump>w<Enter>q<dump>y", options);
    ASSERT_EQ(first.status, 0) << first.all_text();
    ASSERT_GE(first.screens.size(), 3u);
    EXPECT_TRUE(shows(first.screens[0], "Warning: in-memory data has not been saved to disk"))
        << first.screens[0];
    EXPECT_TRUE(shows(first.screens[0], "Return to DOS? N"));
    std::string counts = statistics_counts(first.screens[1]);
    // Besides checking the disk, this makes sure the counts are not empty, or the comparison with
    // the second run could succeed on two empty texts.
    EXPECT_TRUE(shows(counts, "         1  disks")) << first.screens[1];
    EXPECT_FALSE(shows(first.screens[2], "has not been saved")) << first.screens[2];
    EXPECT_EQ(read_file(drive_c / "DSKVAULT.DIR").substr(0, 14), "DSKVAULT\n5.23\n");

    // There is still no configuration file, so Space passes that notice again; Enter then accepts
    // the offered catalogue name, the one just written.
    ProgramRun second = run_dskvault(drive_c.path(), " <Enter>d<dump>qy", options);
    ASSERT_EQ(second.status, 0) << second.all_text();
    ASSERT_GE(second.screens.size(), 1u);
    EXPECT_EQ(statistics_counts(second.screens[0]), counts) << second.screens[0];
}

TEST_F(ProgramTest, QuitCommandsWithUnsavedChangesAskWithDefaultNo) {
    put("DSKVAULT.CNF", config_with_max_files(3000));
    put("MYDISKS.DIR", catalogue_bytes(test::two_disks()));
    RunOptions options;
    options.args = {"*", "MYDISKS"};
    // After the merge (and its list of the names now found twice): ^Q and Enter stay, Q and
    // Enter stay, ^Q and Y leave.
    ProgramRun run = run_dskvault(drive_c.path(), "gy<Enter> <C-q><dump><Enter>q<dump><Enter><C-q>y",
                                  options);
    ASSERT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 2u);
    // Screen 0 comes from Ctrl-Q and screen 1 from Q: with unsaved changes both must give the same
    // warning and the same default. That the second screen exists also shows that Enter did not
    // end the program.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shows(run.screens[i], "Warning: in-memory data has not been saved to disk"))
            << run.screens[i];
        EXPECT_TRUE(shows(run.screens[i], "Return to DOS? N"));
    }
}

TEST_F(ProgramTest, QuickQuitWithNothingUnsavedEndsAtOnce) {
    put("DSKVAULT.CNF", config_with_max_files(3000));
    put("MYDISKS.DIR", catalogue_bytes(test::two_disks()));
    RunOptions options;
    options.args = {"*", "MYDISKS"};
    // The script holds no answer, so the status 0 depends on the program ending without a
    // question.
    ProgramRun run = run_dskvault(drive_c.path(), "<C-q>", options);
    EXPECT_EQ(run.status, 0) << run.all_text();
    EXPECT_FALSE(shows(run.all_text(), "Return to DOS?"));
}

TEST_F(ProgramTest, QuitWithNothingUnsavedAsksWithDefaultYes) {
    // The last Enter accepts the default. With nothing unsaved that default is Y, so it ends the
    // program, where the same key would stay if there were changes.
    ProgramRun run = run_dskvault(drive_c.path(), "<Enter><Esc>q<dump><Enter>");
    EXPECT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_TRUE(shows(run.screens[0], "Return to DOS? Y")) << run.screens[0];
    EXPECT_FALSE(shows(run.screens[0], "has not been saved"));
}

// 16384 subdirectories need more than one 64 KB block: the tables cannot be allocated.
TEST_F(ProgramTest, TablesThatCannotBeAllocatedOfferToQuitOrTheSizeLimitsMenu) {
    // For 16384 entries a 64 KB block has room for just 4 bytes each, less than an entry takes.
    // The file limit is left at its usual 3000, so the subdirectory table is what fails.
    put("DSKVAULT.CNF", config_with_max_files(3000, 16384));
    ProgramRun quits = run_dskvault(drive_c.path(), "<dump>y");
    // Giving up at this question ends with status 1, unlike a normal quit from the menu, which
    // ends with 0.
    EXPECT_EQ(quits.status, 1) << quits.all_text();
    ASSERT_GE(quits.screens.size(), 1u);
    EXPECT_TRUE(
        shows(quits.screens[0], "Not enough memory.  Do you want to give up and return to DOS? N"))
        << quits.screens[0];

    // N: the size-limits menu once, where a smaller limit is set; its way out allocates the tables
    // and the main menu follows, with no catalogue offered.
    ProgramRun stays = run_dskvault(drive_c.path(), "n<dump>s500<Enter><Esc><dump>d<dump><C-q>");
    ASSERT_EQ(stays.status, 0) << stays.all_text();
    ASSERT_GE(stays.screens.size(), 3u);
    EXPECT_TRUE(shows(stays.screens[0], "Database size limits")) << stays.screens[0];
    EXPECT_TRUE(shows(stays.screens[1], "Dskvault Main Menu")) << stays.screens[1];
    EXPECT_FALSE(shows(stays.all_text(), "database file name"));
    // The limit of 500 shows that the tables were allocated with the value typed, not the one in
    // the file; the one subdirectory is Root.
    EXPECT_TRUE(shows(stays.screens[2], "         1  subdirectories (500 max)"))
        << stays.screens[2];
}

TEST_F(ProgramTest, ClockBefore1992AnsweredNoEndsBeforeAnyFileIsRead) {
    // Deliberately unusable: reading it would be expected to bring up a message with its name, so
    // the absence of "DSKVAULT.CNF" below stands for the file not being touched.
    put("DSKVAULT.CNF", "not a configuration file");
    RunOptions options;
    // This entry is added behind the fixed clock of run_dskvault and so overrides it.
    options.env = {{"DKVCLOCK", "1991-06-01 10:00:00"}};
    ProgramRun run = run_dskvault(drive_c.path(), "<dump>n", options);
    // Refusing to continue is a failed start, so it ends with 1 like giving up for lack of memory.
    EXPECT_EQ(run.status, 1) << run.all_text();
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_TRUE(shows(run.screens[0], "You have not initialized the date properly."))
        << run.screens[0];
    EXPECT_TRUE(shows(run.screens[0], "Do you want to continue? N"));
    EXPECT_FALSE(shows(run.all_text(), "database file name"));
    EXPECT_FALSE(shows(run.all_text(), "DSKVAULT.CNF"));
}

TEST_F(ProgramTest, ClockBefore1992AnsweredYesCarriesOn) {
    RunOptions options;
    options.env = {{"DKVCLOCK", "1991-06-01 10:00:00"}};
    // After y the start goes on as usual: Enter passes the notice about the missing configuration,
    // and the mark then catches the load prompt, which the refused start must not reach.
    ProgramRun run = run_dskvault(drive_c.path(), "y<Enter><dump><Esc>qy", options);
    EXPECT_EQ(run.status, 0) << run.all_text();
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_TRUE(shows(run.screens[0], "database file name")) << run.screens[0];
}

}  // namespace
}  // namespace dkv
