// Labels, covers and the volume listing through the menus of a whole headless run, with a printer
// definition shipped in printers/ named by DKVPRINT.
#include <gtest/gtest.h>

#include <string>

#include "config_bytes.h"
#include "support/catalogue_bytes.h"
#include "support/headless.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

class VolumesProgram : public ::testing::Test {
protected:
    test::TempDir drive_c;
    void SetUp() override {
        ASSERT_TRUE(test::write_file(drive_c / "DSKVAULT.CNF", test::config_with_max_files(3000)));
        ASSERT_TRUE(
            test::write_file(drive_c / "MYDISKS.DIR", test::catalogue_bytes(test::two_disks())));
        ASSERT_TRUE(test::write_file(drive_c / "LABEL35.DEF",
                                     test::read_file(test::source_path("printers/LABEL35.DEF"))));
    }
    // Runs dskvault on MYDISKS with the keys; the run's status.
    int run(const std::string& keys) {
        test::HeadlessRun r;
        r.program = "dskvault";
        r.args = {"*", "MYDISKS"};
        r.keys = keys;
        r.workdir = drive_c.path();
        r.env = {{"DKVCLOCK", "2026-12-22 12:00:00"},
                 {"DKVICNF", ""},
                 {"DKVIDIR", ""},
                 {"DKVPRINT", "C:\\LABEL35.DEF"}};
        const test::HeadlessResult result = test::run_headless(r);
        return result.timed_out ? -1 : result.status;
    }
};

TEST_F(VolumesProgram, LabelsCoversAndVolumeListFromTheMenus) {
    // "File/volume listing Menu": Disk Labels (the definition offered, every disk, to a file, no
    // alignment record), Disk Covers (three columns, every disk, no more keys, the blank lines
    // offered), List Volumes by name without comments; quick quit.
    const std::string keys =
        "PL<Enter><Enter>DLABELS.TXT<Enter>YN"
        "C3<Enter>DCOVERS.TXT<Enter>Y<Enter><Enter><Enter>"
        "V0NDVOLUMES.TXT<Enter>Y<Esc><C-q>";
    ASSERT_EQ(run(keys), 0);
    const std::string labels = test::read_file(drive_c / "LABELS.TXT");
    // LABEL35.DEF: a margin of 2, labels of 24 with 3 between, 14 lines printed, the id last.
    EXPECT_EQ(labels.substr(0, 55), "  GAMES        1457K, 1K f   WORK         1457K, 1K f\r\n")
        << labels;
    EXPECT_NE(labels.find("\r\n  Catalogued by DSKVAULT     Catalogued by DSKVAULT\r\n"),
              std::string::npos);
    const std::string covers = test::read_file(drive_c / "COVERS.TXT");
    EXPECT_NE(covers.find("    | GAMES        1457K,  1K free"), std::string::npos) << covers;
    EXPECT_NE(covers.find("    | WORK         1457K,  1K free"), std::string::npos);
    EXPECT_NE(covers.find("DOOM"), std::string::npos);
    const std::string volumes = test::read_file(drive_c / "VOLUMES.TXT");
    EXPECT_NE(volumes.find("MYDISKS.DIR Volume Listing"), std::string::npos) << volumes;
    EXPECT_LT(volumes.find("\r\nGAMES "), volumes.find("\r\nWORK "));
}

}  // namespace
}  // namespace dkv
