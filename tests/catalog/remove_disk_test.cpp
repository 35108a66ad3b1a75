#include "catalogue_fixture.h"

namespace dkv::test {
namespace {

using RemoveDisk = CatalogueTest;

// Three disks, each with a subdirectory, an archive with a member, and commented files.
void three_disks() {
    for (uint16_t d = 0; d < 3; ++d) {
        std::string tag = std::to_string(d);
        add_disk("DISK" + tag);
        uint16_t sub = add_subdir(d, "\\UTIL" + tag);
        add_file("", "ID", d, 0, false, "root of " + tag);
        uint16_t archive = add_file("PACK" + tag, "ZIP", d, 0, false, "", "cat " + tag);
        add_file("MEMBER" + tag, "TXT", d, archive, true, "member of " + tag);
        add_file("", "ID", d, sub);
        add_file("TOOL" + tag, "EXE", d, sub);
    }
}

TEST_F(RemoveDisk, FirstOfThreeRenumbersEverything) {
    allocate(100, 10, 5);
    three_disks();
    ASSERT_EQ(remove_disk("DISK0      ", "deleted"), 0);
    EXPECT_EQ(printed(), "Volume DISK0       deleted");
    EXPECT_TRUE(catalogue.unsaved_changes);

    ASSERT_EQ(catalogue.disk_count, 2);
    EXPECT_STREQ(catalogue.disks[0].name, "DISK1      ");
    EXPECT_STREQ(catalogue.disks[1].name, "DISK2      ");

    ASSERT_EQ(catalogue.subdir_count, 3);
    EXPECT_EQ(catalogue.subdirs[0].name, "Root");
    EXPECT_EQ(catalogue.subdirs[0].disk, 0);
    EXPECT_EQ(catalogue.subdirs[1].name, "\\UTIL1");
    EXPECT_EQ(catalogue.subdirs[1].disk, 0);
    EXPECT_EQ(catalogue.subdirs[2].name, "\\UTIL2");
    EXPECT_EQ(catalogue.subdirs[2].disk, 1);

    ASSERT_EQ(catalogue.file_count, 10);
    for (int i = 0; i < 10; ++i) {
        const FileRecord& f = catalogue.files[i];
        int disk = i / 5;
        EXPECT_EQ(disk_of(f), disk) << i;
        switch (i % 5) {
            case 0:
                EXPECT_EQ(f.comment, "root of " + std::to_string(disk + 1));
                break;
            case 1:
                EXPECT_EQ(f.category, "cat " + std::to_string(disk + 1));
                break;
            case 2:  // the member still names its archive, five records lower
                EXPECT_TRUE(is_member(f));
                EXPECT_EQ(f.subdir, i - 1);
                break;
            default:
                EXPECT_EQ(f.subdir, disk + 1) << i;  // the disk's own subdirectory entry
        }
    }
    // The freed slots hold nothing.
    EXPECT_TRUE(catalogue.files[10].comment.empty());
}

TEST_F(RemoveDisk, MiddleDiskAndDiskWithoutSubdirectories) {
    allocate(100, 10, 5);
    add_disk("A");
    add_file("ONE", "", 0, 0);
    add_disk("B");  // no subdirectories
    add_file("TWO", "", 1, 0);
    add_disk("C");
    uint16_t sub = add_subdir(2, "\\X");
    add_file("THREE", "", 2, sub);
    ASSERT_EQ(remove_disk("B          ", "replaced "), 0);
    EXPECT_EQ(catalogue.subdir_count, 2);
    EXPECT_EQ(catalogue.subdirs[1].disk, 1);
    ASSERT_EQ(catalogue.file_count, 2);
    EXPECT_STREQ(catalogue.files[1].name, "THREE");
    EXPECT_EQ(catalogue.files[1].disk, 1);
    EXPECT_EQ(catalogue.files[1].subdir, 1);
}

// A loaded catalogue may keep a file whose subdirectory lies on another disk (the loader reports
// it and loads on). Removing that other disk points the file at the root, never below entry 0.
TEST_F(RemoveDisk, FilesNamingAnotherDisksSubdirectory) {
    allocate(100, 10, 5);
    add_disk("A");
    add_subdir(0, "\\A1");
    add_subdir(0, "\\A2");
    uint16_t a3 = add_subdir(0, "\\A3");
    add_file("ONE", "", 0, a3);
    add_disk("B");
    uint16_t b1 = add_subdir(1, "\\B1");
    add_file("ASTRAY", "", 1, 2);  // \A2, on disk A
    add_file("HOME", "", 1, b1);
    ASSERT_EQ(remove_disk("A          ", "deleted"), 0);
    ASSERT_EQ(catalogue.subdir_count, 2);
    ASSERT_EQ(catalogue.file_count, 2);
    EXPECT_EQ(catalogue.files[0].subdir, 0);  // its entry went with disk A
    EXPECT_EQ(catalogue.files[1].subdir, 1);  // \B1, three entries lower
}

TEST_F(RemoveDisk, NameNotFoundOrBeforeStart) {
    allocate(100, 10, 5);
    add_disk("A");
    add_disk("B");
    EXPECT_EQ(remove_disk("Z          ", "deleted"), 1);
    EXPECT_EQ(remove_disk("A          ", "deleted", 1), 1);
    EXPECT_EQ(catalogue.disk_count, 2);
    EXPECT_FALSE(catalogue.unsaved_changes);
    EXPECT_TRUE(printed().empty());
}

}  // namespace
}  // namespace dkv::test
