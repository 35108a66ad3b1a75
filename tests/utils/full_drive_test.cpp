// Outputs on a drive that fills up: run in-process under a file size limit (a write past it
// fails as on a full disk), the older file of the output's name must survive and nothing be
// left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalog/catalogue.h"
#include "catalog/startup.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/drive.h"
#include "support/catalogue_generator.h"
#include "support/file_size_limit.h"
#include "support/state_reset.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"
#include "tui/line_editor.h"
#include "tui/macros.h"
#include "tui/program_end.h"
#include "utils/dkmerge.h"
#include "utils/dkstamp.h"
#include "utils/utility.h"

namespace dkv {
namespace {

using test::FileSizeLimit;

// Runs dkmerge and dkstamp against a file size limit and checks what is left in the folder. The
// fixture resets process-wide state, points the drives at a temporary folder and puts two
// generated inputs there beside a small OUT.DIR. Each test queues its keys first, because the
// program reads them while it runs inside the test's own call. The status, the screen text and the
// folder are examined after the block holding the limit has ended.
int exit_status = -1;

class FullDrive : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_all_state();
        drives_configure("", dir.path().string());
        DosClockTime day;
        day.year = 2026;
        clock_set(day, 60);  // the banner pause ends at once
        program_end.instead = [](int status) { exit_status = status; };
        exit_status = -1;
        test::GeneratorOptions options;
        options.extended = true;
        options.id_entries = false;
        options.disks = 30;
        options.files = 20000;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no run starts on a
        // missing input; TearDown still follows.
        ASSERT_TRUE(test::generate_catalogue_file(options, (dir / "A.DIR").string()));
        options.prefix = "B";
        ASSERT_TRUE(test::generate_catalogue_file(options, (dir / "B.DIR").string()));
        ASSERT_TRUE(test::write_file(dir / "OUT.DIR", "the older file"));
    }
    void TearDown() override {
        // TearDown comes before the dir member is destroyed, so the drives stop pointing at the
        // folder while it still exists.
        drives_reset();
        clock_reset();
        reset_startup();
        reset_program_end();
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(e.path().filename().string());
        }
        // directory_iterator gives no particular order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    test::TempDir dir;
};

TEST_F(FullDrive, MergeKeepsTheOlderOutput) {
    queue_keys("<Enter>y<Enter><Enter>");
    int status = 0;
    {
        // 65,536 bytes leave little more than three for each of the 20000 files in A alone, so the
        // merged output cannot fit.
        FileSizeLimit limit(64 * 1024);
        status = dkmerge_run({"*", "A", "B", "OUT", "-", "-"});
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(screen_text().find("Error writing output file"), std::string::npos) << screen_text();
    EXPECT_EQ(test::read_file(dir / "OUT.DIR"), "the older file");
    EXPECT_EQ(files(), (std::vector<std::string>{"A.DIR", "B.DIR", "OUT.DIR"}));
}

TEST_F(FullDrive, StampKeepsTheOlderOutput) {
    // The arguments name just the input, so the output is typed in: C:\OUT.DIR is the older file
    // from SetUp.
    queue_keys("<C-End>C:\\OUT.DIR<Enter>y<Enter><Enter>");
    int status = 0;
    {
        FileSizeLimit limit(64 * 1024);
        status = dkstamp_run({"*", "A"});
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(screen_text().find("Error writing output file"), std::string::npos) << screen_text();
    EXPECT_EQ(test::read_file(dir / "OUT.DIR"), "the older file");
    EXPECT_EQ(files(), (std::vector<std::string>{"A.DIR", "B.DIR", "OUT.DIR"}));
}

}  // namespace
}  // namespace dkv
