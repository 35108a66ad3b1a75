// The disk maintenance commands through the main menu of a whole headless run, and what the
// catalogue file keeps of them.
#include <gtest/gtest.h>

#include <string>

#include "config_bytes.h"
#include "support/catalogue_bytes.h"
#include "support/headless.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

// Runs the whole program on a catalogue of four disks, two of them named WORK, and checks a purge,
// a rename and a removal twice: by the messages on the dumped screens and by the bytes of the
// catalogue file written afterwards. The commands build on each other in one key script, so the
// final counts hold only if all three took effect. This helper counts a text's occurrences, which
// tells one remaining copy from two.
int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(MaintenanceProgram, PurgeRenameAndRemoveThenWrite) {
    test::TempDir drive_c;
    ASSERT_TRUE(test::write_file(drive_c / "DSKVAULT.CNF", test::config_with_max_files(3000)));
    test::TestCatalogue c;
    c.disks = {{"WORK", 2, 0}, {"GAMES", 1, 0}, {"WORK", 1, 0}, {"OLD", 1, 0}};
    // The second number after the size is the subdirectory, the first the index into the disks
    // above: COPY lies on the second WORK (2) and STALE on OLD (3).
    c.files = {{"README", "TXT", 1200, 0, 0, "kept", ""},
               {"ARC", "EXE", 34000, 0, 0, "", ""},
               {"DOOM", "EXE", 700000, 1, 0, "", "shooter"},
               {"COPY", "TXT", 10, 2, 0, "the copy", ""},
               {"STALE", "DAT", 10, 3, 0, "", ""}};
    ASSERT_TRUE(test::write_file(drive_c / "MYDISKS.DIR", test::catalogue_bytes(c)));

    test::HeadlessRun run;
    run.program = "dskvault";
    run.args = {"*", "MYDISKS"};
    run.workdir = drive_c.path();
    run.env = {{"DKVCLOCK", "2026-12-22 12:00:00"}, {"DKVICNF", ""}, {"DKVIDIR", ""}};
    // Purge, "ReName a disk", "Remove disks" by a typed name, write, statistics, quick quit.
    run.keys =
        "V<dump>Ngames<Enter>play<Enter><dump>REold<Enter><Enter><dump>W<Enter><dump>D<dump>"
        "<C-q>";
    const test::HeadlessResult r = test::run_headless(run);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    std::string all;
    // The screens are joined because the messages appear at different dumps; a text may be found
    // on whichever one shows it.
    for (const test::HeadlessScreen& s : r.screens) all += s.joined() + "\n";
    EXPECT_NE(all.find("Volume WORK        - duplicate deleted"), std::string::npos) << all;
    EXPECT_NE(all.find("1 duplicates removed"), std::string::npos);
    EXPECT_NE(all.find("Name changed to PLAY        in database."), std::string::npos);
    EXPECT_NE(all.find("Volume OLD         deleted"), std::string::npos);
    // Four disks less the duplicate WORK and OLD leave 2; five files less COPY and STALE leave 3.
    EXPECT_NE(all.find("         2  disks"), std::string::npos) << all;
    EXPECT_NE(all.find("         3  files"), std::string::npos);

    const std::string saved = test::read_file(drive_c / "MYDISKS.DIR");
    // Disk names are stored padded to 11 characters, so the 7 spaces after WORK match a whole name
    // field.
    EXPECT_EQ(count_of(saved, "WORK       "), 1);
    EXPECT_EQ(count_of(saved, "PLAY       "), 1);
    EXPECT_EQ(count_of(saved, "GAMES"), 0);
    EXPECT_EQ(count_of(saved, "the copy"), 0);  // the removed duplicate's comment went with it
    EXPECT_EQ(count_of(saved, "kept"), 1);
}

}  // namespace
}  // namespace dkv
