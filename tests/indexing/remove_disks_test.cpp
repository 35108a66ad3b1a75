// "Remove disks": by the label of the disk in the first indexing drive, and by typed names.
#include <gtest/gtest.h>

#include <cstring>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/remove_disks.h"
#include "indexing_fixture.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

class RemoveDisks : public IndexingTest {
protected:
    void SetUp() override {
        IndexingTest::SetUp();
        mount_image('A', "testdisk.img");
        run_diskadd(0, " ");  // TESTDISK, from its label
        ASSERT_EQ(catalogue.disk_count, 1);
        named("Other");
        catalogue.unsaved_changes = false;
        reset_console_for_test();
    }
    // A disk with one file, appended by hand.
    static void named(const char* name) {
        DiskRecord& d = catalogue.disks[catalogue.disk_count];
        d = DiskRecord{};
        std::string padded = name;
        pad_disk_name(padded);
        std::memcpy(d.name, padded.c_str(), 12);
        FileRecord& f = catalogue.files[catalogue.file_count++];
        f = FileRecord{};
        std::strcpy(f.name, "F");
        f.disk = catalogue.disk_count++;
    }
    static std::string names() {
        std::string out;
        for (unsigned d = 0; d < catalogue.disk_count; ++d)
            out += std::string(catalogue.disks[d].name) + "|";
        return out;
    }
    static bool on_screen(const std::string& text) {
        return screen_text().find(text) != std::string::npos;
    }
};

TEST_F(RemoveDisks, SpaceRemovesTheDiskWhoseLabelIsInTheDrive) {
    queue_keys(" <Enter>");
    remove_disks();
    EXPECT_EQ(names(), "Other      |");
    EXPECT_TRUE(on_screen("Volume TESTDISK    deleted"));
    EXPECT_TRUE(on_screen("to read volume name from disk drive A, E to enter by"));
    EXPECT_TRUE(on_screen("hand (^E mixed case), or ENTER to return to main menu:"));
    EXPECT_TRUE(catalogue.unsaved_changes);
    EXPECT_EQ(queued_key_count(), 0u);
    // The disk is gone now: the same label is not found again.
    queue_keys(" <Esc>");
    remove_disks();
    EXPECT_TRUE(on_screen("Volume TESTDISK   not found in database"));
}

TEST_F(RemoveDisks, UnlabelledDiskHasNoName) {
    mount_image('A', "nolabel.img");
    queue_keys(" x");
    remove_disks();
    EXPECT_TRUE(on_screen("No volume name found"));
    EXPECT_EQ(catalogue.disk_count, 2);
}

TEST_F(RemoveDisks, TypedNamesUpperCaseOrAsTyped) {
    queue_keys("Eother<Enter>");         // E: upper-cased, so "OTHER" is not "Other"
    queue_keys("<C-e>Other   <Enter>");  // Ctrl-E: as typed; trailing blanks do not matter
    queue_keys("etestdisk<Enter><Enter>");
    remove_disks();
    EXPECT_TRUE(on_screen("Volume OTHER      not found in database"));
    EXPECT_TRUE(on_screen("Volume Other       deleted"));
    EXPECT_EQ(names(), "");
    EXPECT_EQ(catalogue.file_count, 0);
    EXPECT_EQ(queued_key_count(), 0u);
}

TEST_F(RemoveDisks, EmptyNameReturnsAndNoDisksIsSaid) {
    queue_keys("E<Enter>");
    remove_disks();
    EXPECT_EQ(catalogue.disk_count, 2);
    EXPECT_EQ(queued_key_count(), 0u);
    free_catalogue();
    init_root_subdir();
    reset_console_for_test();
    remove_disks();
    EXPECT_TRUE(on_screen("No disks in database"));
}

}  // namespace
}  // namespace dkv::test
