// The catalogue commands with their real console, prompts and drive check, driven by keys.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"
#include "config/settings.h"
#include "platform/drive.h"
#include "support/small_catalogue.h"
#include "support/state_reset.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

// Runs saving and loading from queued keys and checks the screen text, the catalogue in memory and
// the file left behind. A temporary directory is mounted as drive 2, so the offered name
// C:\DSKVAULT.DIR ends up as DSKVAULT.DIR in that directory. The mount follows the base class's
// set-up and is dropped before its tear-down.
class ConsoleFlow : public SmallCatalogueTest {
protected:
    TempDir dir;
    ConsoleFlow() : SmallCatalogueTest(100, 20, 10) {}
    void SetUp() override {
        SmallCatalogueTest::SetUp();
        drive_mount(2, dir.path().string());
        catalogue.file_name = "C:\\DSKVAULT.DIR";
    }
    void TearDown() override {
        drives_reset();
        SmallCatalogueTest::TearDown();
    }
};

TEST_F(ConsoleFlow, SaveThenReplaceThroughThePrompts) {
    add_disk("FIRST");
    add_file("A", "TXT", 0, 0, false, "kept comment");
    queue_keys("<Enter>");  // the output name as offered
    save_catalogue();
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_NE(screen_text().find("Ready"), std::string::npos) << screen_text();
    ASSERT_FALSE(read_file(dir / "DSKVAULT.DIR").empty());

    // This disk exists only in memory, so a count of 1 after the load shows that the old contents
    // were replaced rather than merged.
    add_disk("UNSAVED");
    catalogue.unsaved_changes = true;
    queue_keys("NY<Enter>");  // no merge, yes destroy, the input name as offered
    getdkv(0);
    EXPECT_EQ(queued_key_count(), 0u);
    std::string text = screen_text();
    EXPECT_NE(text.find("Merge with in-memory database?"), std::string::npos) << text;
    EXPECT_NE(text.find("Database has not been saved"), std::string::npos) << text;
    EXPECT_NE(text.find("Database load completed"), std::string::npos) << text;
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.files[0].comment, "kept comment");
    EXPECT_FALSE(catalogue.unsaved_changes);
}

// Answering Y to the merge question starts a merge, so leaving at the name must also clear
// `merging`. The second Esc leaves the save's name prompt, and no file may appear.
TEST_F(ConsoleFlow, EscapeAtTheNamePromptKeepsTheCatalogue) {
    add_disk("FIRST");
    queue_keys("Y<Esc>");  // merge, then abandon at the name
    getdkv(0);
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_FALSE(catalogue.merging);
    queue_keys("<Esc>");
    save_catalogue();
    EXPECT_FALSE(std::filesystem::exists(dir / "DSKVAULT.DIR"));
}

}  // namespace
}  // namespace dkv::test
