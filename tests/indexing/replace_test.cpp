// Indexing a disk whose name is already catalogued: the three questions, and the comments that
// survive re-indexing.
#include "indexing/diskadd.h"

#include "config/settings.h"
#include "indexing/indexing_fixture.h"
#include "indexing/scan_state.h"
#include "indexing/scanner.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

// Covers what happens when a disk is indexed whose name the catalogue already holds. The first
// tests index an image from drive A with run_diskadd and check which question replace_question
// chooses; the next ones run the whole command again and check which records, comments and
// categories remain. The last two write records straight into the catalogue to test carry_comments
// and bootable_flag alone. The three texts here are compared whole, so they must match the
// program's wording exactly.
const char kSameDisk[] = "This looks like a previously cataloged disk, re-index? ";
const char kOtherDisk[] =
    "This volume name is already in the database, but judging by the\n"
    "volume date, this appears to be a different disk, index anyway? ";
const char kNoDate[] = "This volume is already in the database (date not available), replace it? ";

class ReplaceTest : public IndexingTest {
protected:
    // The question a second disk in drive A would get after the first was indexed.
    std::string question_for(const std::string& second_image) {
        mount_image('A', second_image);
        // The label search has to run after mounting and before scan.label_date and
        // scan.label_time are read, so that the stamp passed on belongs to the image now in the
        // drive. Nothing is indexed, so disk 0 stays as it was and a test can ask repeatedly.
        FILEDIRX("A:\\*.*", search_label, scan_index);
        return replace_question(0, scan.label_date, scan.label_time);
    }
};

TEST_F(ReplaceTest, QuestionsByLabelStamp) {
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(question_for("testdisk.img"), kSameDisk);
    EXPECT_EQ(question_for("testdisk_other.img"), kOtherDisk);
}

TEST_F(ReplaceTest, WithoutIdEntriesTheDateIsNotAvailable) {
    // Must be set before the disk is indexed. The same image gets kSameDisk in the test above;
    // with ID entries off it gets kNoDate.
    settings.make_id_entries = 0;
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(question_for("testdisk.img"), kNoDate);
}

TEST_F(ReplaceTest, ManuallyNamedDiskIsNeverRecognised) {
    mount_image('A', "testdisk.img");
    run_diskadd(4, "N <Enter>");
    ASSERT_EQ(catalogue.disk_count, 1);
    // The very same image is in the drive, yet a disk named by hand is not matched by its label
    // stamp and falls back to kNoDate.
    EXPECT_EQ(question_for("testdisk.img"), kNoDate);
}

TEST_F(ReplaceTest, AnsweringNoEndsTheCommandAndKeepsTheOldDisk) {
    settings.ask_before_replacing = 1;
    // The second image leads to the question that N answers. The third image and the last blank
    // among the keys are there for a further disk, which must not be reached.
    mount_changer('A', {"testdisk.img", "testdisk_other.img", "changer/01.img"});
    run_diskadd(0, "  N ");
    // Only a piece of the first line is looked for, because kOtherDisk has a line break right
    // after "judging by the".
    EXPECT_NE(screen_text().find("judging by the"), std::string::npos) << screen_text();
    ASSERT_EQ(catalogue.disk_count, 1);
    // The stamp of the first image shows that record 0 still belongs to the old disk.
    EXPECT_EQ(catalogue.files[0].time, dos_time(10, 20, 30));
    // Disk names are looked up padded with blanks to 11 characters.
    EXPECT_EQ(find_disk("DISK01     ", 0), kNotFound);  // no further disk was asked for
}

TEST_F(ReplaceTest, ReindexingKeepsCommentsAndCategories) {
    settings.ask_before_replacing = 1;
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    ASSERT_EQ(catalogue.disk_count, 1);
    // Kept to show later that replacing the disk neither loses nor doubles records.
    const uint16_t records = catalogue.file_count;

    catalogue.files[0].comment = "the whole disk";
    // find_record returns a pointer to const. The record itself lies in the modifiable catalogue,
    // so casting const away to write the comment is well defined.
    const_cast<FileRecord*>(find_record(0, "Root", "README", "TXT"))->comment = "read me first";
    // A directory's ID record has an empty name and the extension ID, so only its path tells it
    // from those of other directories. That is why \UTIL\ARC is checked below for an empty
    // comment.
    const_cast<FileRecord*>(find_record(0, "\\UTIL", "", "ID"))->comment = "utilities";
    const_cast<FileRecord*>(find_record(0, "\\DOCS\\SUB", "NOTE", "TXT"))->category = "notes";
    // A file of the same name in another directory must not pick the comment up.
    ASSERT_NE(find_record(0, "\\UTIL", "COMMAND", "COM"), nullptr);
    const_cast<FileRecord*>(find_record(0, "\\UTIL", "COMMAND", "COM"))->comment = "shell";

    // The blank starts indexing the disk in the drive and Y answers the question about replacing
    // it.
    run_diskadd(0, " Y");
    EXPECT_NE(screen_text().find("previously cataloged disk"), std::string::npos) << screen_text();
    EXPECT_NE(screen_text().find("Volume TESTDISK    replaced"), std::string::npos)
        << screen_text();
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.file_count, records);
    EXPECT_EQ(catalogue.files[0].comment, "the whole disk");
    EXPECT_EQ(find_record(0, "Root", "README", "TXT")->comment, "read me first");
    EXPECT_EQ(find_record(0, "\\UTIL", "", "ID")->comment, "utilities");
    EXPECT_EQ(find_record(0, "\\UTIL\\ARC", "", "ID")->comment, "");
    EXPECT_EQ(find_record(0, "\\DOCS\\SUB", "NOTE", "TXT")->category, "notes");
    EXPECT_EQ(find_record(0, "\\UTIL", "COMMAND", "COM")->comment, "shell");
    EXPECT_EQ(find_record(0, "Root", "OLD", "BAK")->comment, "");
    // The subdirectory table was compacted: no entries of the old disk are left.
    EXPECT_EQ(catalogue.subdir_count, 1 + 4);
}

TEST_F(ReplaceTest, WithoutAskingTheDiskIsReplacedSilently) {
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    run_diskadd(0, " ");
    // The question must be absent, but the line saying that the volume was replaced still appears.
    EXPECT_EQ(screen_text().find("re-index?"), std::string::npos);
    EXPECT_NE(screen_text().find("Volume TESTDISK    replaced"), std::string::npos)
        << screen_text();
    EXPECT_EQ(catalogue.disk_count, 1);
}

// Records built by hand: how archive members are matched when carrying comments over.
TEST_F(ReplaceTest, MembersMatchByArchiveOrBySizeAndDate) {
    // Appends a record and returns its index, which the caller passes as subdir for the members of
    // an archive. The slot is reset first so that no field keeps an earlier value.
    auto add = [](const char* name, const char* ext, uint16_t disk, uint16_t subdir, uint32_t size,
                  uint16_t date) {
        FileRecord& r = catalogue.files[catalogue.file_count++];
        r = FileRecord{};
        std::snprintf(r.name, sizeof r.name, "%s", name);
        std::snprintf(r.extension, sizeof r.extension, "%s", ext);
        r.disk = disk;
        r.subdir = subdir;
        r.size = size;
        r.date = date;
        return catalogue.file_count - 1;
    };
    constexpr uint16_t member = kArchiveMember;
    // Old disk 0: A.ZIP holding X.TXT; B.ZIP holding Y.TXT; a loose Z.TXT.
    const int a = add("A", "ZIP", 0, 0, 100, 1);
    catalogue.files[add("X", "TXT", member | 0, static_cast<uint16_t>(a), 10, 5)].comment =
        "x in a";
    const int b = add("B", "ZIP", 0, 0, 100, 1);
    catalogue.files[add("Y", "TXT", member | 0, static_cast<uint16_t>(b), 20, 6)].comment =
        "y in b";
    catalogue.files[add("Z", "TXT", 0, 0, 30, 7)].comment = "loose z";
    catalogue.disk_count = 1;
    // This is 5 here. Records before it belong to the old disk and those from it on to the new
    // one, and carry_comments needs that boundary.
    const uint16_t first_new = catalogue.file_count;
    // New disk 1: X.TXT now in B.ZIP (other archive: no), Y.TXT loose with the same size and
    // date (yes), Z.TXT now a member with another size (no).
    const int nb = add("B", "ZIP", 1, 0, 100, 1);
    // Name, size 10 and date 5 all equal the old X.TXT, so the different archive is the only thing
    // that can prevent a match.
    const int nx = add("X", "TXT", member | 1, static_cast<uint16_t>(nb), 10, 5);
    const int ny = add("Y", "TXT", 1, 0, 20, 6);
    const int nz = add("Z", "TXT", member | 1, static_cast<uint16_t>(nb), 31, 7);
    ASSERT_TRUE(carry_comments(0, first_new));
    EXPECT_EQ(catalogue.files[nx].comment, "");
    EXPECT_EQ(catalogue.files[ny].comment, "y in b");
    EXPECT_EQ(catalogue.files[nz].comment, "");
}

TEST_F(ReplaceTest, BootableOnlyForCommandComOutsideArchives) {
    auto add = [](const char* name, const char* ext, uint16_t disk) {
        FileRecord& r = catalogue.files[catalogue.file_count++];
        r = FileRecord{};
        std::snprintf(r.name, sizeof r.name, "%s", name);
        std::snprintf(r.extension, sizeof r.extension, "%s", ext);
        r.disk = disk;
    };
    add("BOOT", "ZIP", 0);
    // The member flag on disk 0; subdir stays 0, which is the index of BOOT.ZIP.
    add("COMMAND", "COM", kArchiveMember);
    EXPECT_EQ(bootable_flag(0), 'N');
    // Near misses, one with a longer name and one with a shorter extension: both parts must match
    // in full.
    add("COMMANDS", "COM", 0);
    add("COMMAND", "CO", 0);
    EXPECT_EQ(bootable_flag(0), 'N');
    add("COMMAND", "COM", 0);
    EXPECT_EQ(bootable_flag(0), 'Y');
    // Starting at file_count leaves no records to look at, so the answer is N although COMMAND.COM
    // lies before that point.
    EXPECT_EQ(bootable_flag(catalogue.file_count), 'N');
}

}  // namespace
}  // namespace dkv::test
