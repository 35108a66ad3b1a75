/*
 * Checks the catalogue's basic operations one at a time: the limits on files, subdirectories and
 * disks, the ID records, the disk lookups and the padding of names. Each test first sizes the
 * tables with allocate, then fills them through the fixture's helpers or the operations under
 * test. Results are read back from the one shared catalogue, and refusals also from the recorded
 * messages.
 */
#include "catalogue_fixture.h"

namespace dkv::test {
namespace {

using Primitives = CatalogueTest;

TEST_F(Primitives, CommitFileStopsOneShortOfTheMaximum) {
    allocate(1000, 20, 5);
    int refused_at = -1;
    for (int i = 0; i < 1200 && refused_at < 0; ++i) {
        add_file("F", "TXT", 0, 0);
        --catalogue.file_count;  // the builder counts; commit_file does it here
        if (commit_file() != 0) refused_at = i;
    }
    // Passes 0 to 998 commit 999 records, so pass 999 is the first refused, with one of the 1000
    // slots still unused.
    EXPECT_EQ(refused_at, 999);
    EXPECT_EQ(catalogue.file_count, 999);
    EXPECT_TRUE(catalogue.abort_indexing);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "Reached limit of 1000 files");
    EXPECT_TRUE(waited(shown()[0]));
}

TEST_F(Primitives, CommitSubdirCountsRootTowardsTheLimit) {
    allocate(100, 4, 5);
    EXPECT_EQ(commit_subdir(), 0);  // entries 1 and 2 fit beside "Root"
    EXPECT_EQ(commit_subdir(), 0);
    EXPECT_EQ(commit_subdir(), 1);
    EXPECT_EQ(catalogue.subdir_count, 3);
    EXPECT_TRUE(was_shown("Reached limit of 4 subdirectories"));
}

TEST_F(Primitives, DiskRoomAllowsTheFullTableAndNeverCounts) {
    allocate(100, 10, 2);
    EXPECT_EQ(check_disk_room(), 0);
    add_disk("ONE");
    EXPECT_EQ(check_disk_room(), 0);
    add_disk("TWO");
    // The check comes before a disk is added: it passes with 1 of 2 slots taken and refuses only
    // at 2 of 2.
    EXPECT_EQ(check_disk_room(), 1);
    EXPECT_EQ(catalogue.disk_count, 2);
    EXPECT_TRUE(catalogue.abort_indexing);
    EXPECT_TRUE(was_shown("Reached limit of 2 disks"));
}

TEST_F(Primitives, IdEntriesOfRootAndSubdirectory) {
    allocate(100, 10, 5);
    add_disk("FIRST");
    make_id_entry(IdKind::root, 0, 0x1A21, 0x6000);  // belongs to the disk being indexed
    const FileRecord& root = catalogue.files[0];
    EXPECT_STREQ(root.name, "");
    EXPECT_STREQ(root.extension, "ID");
    // FIRST holds index 0, so the disk still being indexed will take index 1.
    EXPECT_EQ(root.disk, 1);
    EXPECT_EQ(root.subdir, 0);
    EXPECT_EQ(root.date, 0x1A21);
    EXPECT_EQ(root.time, 0x6000);
    // Committing moves the count on, so the next entry is built in files[1] instead of over the
    // root's.
    ASSERT_EQ(commit_file(), 0);
    make_id_entry(IdKind::subdir, 3, 0x1A21, 0x6000);
    const FileRecord& sub = catalogue.files[1];
    EXPECT_EQ(sub.subdir, 3);
    EXPECT_EQ(sub.date, 0);
    EXPECT_EQ(sub.time, 0);
    EXPECT_EQ(sub.size, 0u);
}

TEST_F(Primitives, FindDiskIsExactAndStartsWhereAsked) {
    allocate(100, 10, 5);
    add_disk("WORK");
    add_disk("work");
    add_disk("WORK");
    EXPECT_EQ(find_disk("WORK       "), 0);
    // Starting at 1 skips the first WORK, and "work" differs in case, so index 2 is found.
    EXPECT_EQ(find_disk("WORK       ", 1), 2);
    EXPECT_EQ(find_disk("work       "), 1);
    EXPECT_EQ(find_disk("WORK"), kNotFound);  // names are compared padded
    EXPECT_EQ(find_disk("WORK       ", 3), kNotFound);
}

TEST_F(Primitives, FirstFileOfDiskByBinarySearch) {
    allocate(100, 10, 10);
    // Disks 0..4 with 3, 0, 1, 4 and 2 records; disk 1 has none.
    const int records[] = {3, 0, 1, 4, 2};
    // Disks are filled in ascending order, which keeps the records sorted by disk as a binary
    // search needs.
    for (int disk = 0; disk < 5; ++disk) {
        add_disk("D" + std::to_string(disk));
        for (int i = 0; i < records[disk]; ++i) add_file("F", "", static_cast<uint16_t>(disk), 0);
    }
    // Each expected index is the sum of the earlier disks' records: disk 3 starts at 3 + 0 + 1 =
    // 4.
    struct Case {
        uint16_t disk;
        uint16_t first;
    } cases[] = {{0, 0}, {2, 3}, {3, 4}, {4, 8}};
    for (const Case& c : cases) EXPECT_EQ(first_file_of_disk(c.disk), c.first) << c.disk;
    // A disk without records yields a neighbour's record, which the caller must check.
    uint16_t none = first_file_of_disk(1);
    EXPECT_NE(disk_of(catalogue.files[none]), 1);
}

TEST_F(Primitives, RequireAndPad) {
    allocate(100, 10, 5);
    EXPECT_EQ(require_disks(), 1);
    EXPECT_EQ(require_files(), 1);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].text, "No disks in database");
    EXPECT_FALSE(waited(shown()[0]));
    EXPECT_EQ(shown()[1].text, "No files in database");
    add_disk("A");
    add_file("X", "", 0, 0);
    EXPECT_EQ(require_disks(), 0);
    EXPECT_EQ(require_files(), 0);

    std::string name = "AB";
    // Names are padded to 11 characters: "AB" gains nine blanks, and a name already that long
    // stays unchanged.
    EXPECT_EQ(pad_disk_name(name), "AB         ");
    std::string full = "ELEVENCHARS";
    EXPECT_EQ(pad_disk_name(full), "ELEVENCHARS");
}

}  // namespace
}  // namespace dkv::test
