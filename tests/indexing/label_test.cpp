// Volume labels written on images and read back by mtools and sleuthkit; the label line and the
// directory display of the list-directory command; the drive check.
#include "indexing/volume_label.h"

#include "config/settings.h"
#include "indexing/diskadd.h"
#include "indexing/drive_check.h"
#include "indexing/indexing_fixture.h"
#include "indexing/scan_state.h"
#include "indexing/scanner.h"
#include "support/shell.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

std::string run_tool(const std::string& command) { return command_output(command); }

// The variable turns off mtools' own consistency check of the image, and -s only shows the label.
// Error output is merged in, so a failing tool shows up in the text the tests search and print.
std::string mlabel_of(const std::filesystem::path& image) {
    return run_tool("MTOOLS_SKIP_CHECK=1 mlabel -s -i '" + image.string() + "' :: 2>&1");
}

class LabelTest : public IndexingTest {};

TEST_F(LabelTest, WrittenOnUnlabelledImageAndReadBackByTools) {
    const auto image = mount_image('A', "blank.img");
    // label_disk takes no argument; the drive comes from the settings, and the name from the
    // queued keys.
    settings.label_drive.set_letter('A');
    ASSERT_TRUE(queue_keys("newlabel<Enter>"));
    label_disk();
    EXPECT_NE(screen_text().find("Disk is not labeled"), std::string::npos);
    // The name typed in small letters comes back in capitals, padded to the 11 characters of a
    // label: NEWLABEL, three blanks, then the space before the next word.
    EXPECT_NE(screen_text().find("New volume label NEWLABEL    written"), std::string::npos)
        << screen_text();
    EXPECT_NE(mlabel_of(image).find("Volume label is NEWLABEL"), std::string::npos)
        << mlabel_of(image);
    EXPECT_NE(run_tool("fls '" + image.string() + "'").find("NEWLABEL    (Volume Label Entry)"),
              std::string::npos);
    // And indexing now finds it, stamped with the (test) clock.
    FILEDIRX("A:\\*.*", search_label, scan_index);
    // The label search leaves the stamp in the shared scan state. The fixture's clock gives 21 *
    // 512 + 2 * 32 + 3 = 10819.
    EXPECT_EQ(scan.label_date, dos_date(2001, 2, 3));
}

TEST_F(LabelTest, ExistingLabelIsRenamed) {
    const auto image = mount_image('A', "testdisk.img");
    settings.label_drive.set_letter('A');
    ASSERT_TRUE(queue_keys("renamed<Enter>"));
    label_disk();
    EXPECT_NE(screen_text().find("Volume name: TESTDISK"), std::string::npos) << screen_text();
    EXPECT_NE(screen_text().find("Volume label changed to RENAMED"), std::string::npos)
        << screen_text();
    EXPECT_NE(mlabel_of(image).find("Volume label is RENAMED"), std::string::npos)
        << mlabel_of(image);
    const std::string listing = run_tool("fls '" + image.string() + "'");
    // Both checks are needed: the new label is present, and no entry is left under the old name,
    // so the disk does not end up with two labels.
    EXPECT_NE(listing.find("RENAMED     (Volume Label Entry)"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("TESTDISK"), std::string::npos) << listing;
}

TEST_F(LabelTest, EmptyNameWritesNothing) {
    const auto image = mount_image('A', "blank.img");
    ASSERT_TRUE(queue_keys("<Enter>"));
    // Enter alone is an empty name: no value comes back, and mtools confirms that the image was
    // left without a label.
    EXPECT_FALSE(write_volume_label("A:\\").has_value());
    EXPECT_NE(mlabel_of(image).find("has no label"), std::string::npos);
}

TEST_F(LabelTest, OptionLLabelsTheDiskAndIndexesIt) {
    const auto image = mount_image('A', "nolabel.img");
    // L writes the typed name to the disk before indexing, unlike E, which only names the disk in
    // the catalogue. That is why the message about an unwritten name must be missing below.
    run_diskadd(0, " Lfresh<Enter>");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_STREQ(catalogue.disks[0].name, "FRESH      ");
    // Record 0 is the root's .ID entry, which carries the date of the volume label.
    EXPECT_EQ(catalogue.files[0].date, dos_date(2001, 2, 3));  // the new label's stamp
    EXPECT_EQ(screen_text().find("Name used but not written"), std::string::npos);
    EXPECT_NE(mlabel_of(image).find("Volume label is FRESH"), std::string::npos);
}

TEST_F(LabelTest, LabelReadOfUnlabelledDiskClearsTheStamp) {
    mount_image('A', "nolabel.img");
    // Stale values that are not zero, so that the zeros below prove the search cleared them.
    // Otherwise the stamp of one disk could end up on the next one without a label.
    scan.label_date = 77;
    scan.label_time = 88;
    EXPECT_FALSE(FILEDIRX("A:\\*.*", search_label, scan_index).has_value());
    EXPECT_EQ(scan.label_date, 0);
    EXPECT_EQ(scan.label_time, 0);
}

TEST_F(LabelTest, ListDirectoryShowsTheTreeAndRecordsNothing) {
    mount_image('A', "testdisk.img");
    ASSERT_TRUE(queue_keys("<Enter>"));
    list_directory();
    const std::string text = screen_text();
    EXPECT_NE(text.find("Volume label is TESTDISK"), std::string::npos) << text;
    EXPECT_NE(text.find("A:\\UTIL\\*.*"), std::string::npos) << text;
    EXPECT_NE(text.find("  COMMAND.COM"), std::string::npos) << text;
    EXPECT_NE(text.find("No files match A:\\DOCS\\*.*"), std::string::npos) << text;
    // Listing walks the directories but must leave the catalogue as SetUp made it: no files, no
    // disks, and the root as the single directory entry.
    EXPECT_EQ(catalogue.file_count, 0);
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_EQ(catalogue.subdir_count, 1);
}

TEST_F(LabelTest, ListDirectoryOfOneTypedPattern) {
    mount_image('A', "testdisk.img");
    // A typed drive, folder and pattern replace the whole-drive listing that a bare Enter gives.
    // The pattern is shown in capitals and matches names whatever their case.
    ASSERT_TRUE(queue_keys("a:\\util\\*.com<Enter>"));
    list_directory();
    const std::string text = screen_text();
    EXPECT_NE(text.find("A:\\UTIL\\*.COM"), std::string::npos) << text;
    EXPECT_NE(text.find("  COMMAND.COM"), std::string::npos) << text;
    // A name with another extension must be filtered out.
    EXPECT_EQ(text.find("X.A01"), std::string::npos) << text;
}

TEST_F(LabelTest, DriveCheck) {
    mount_image('A', "testdisk.img");
    // 0 means the drive can be used, 1 that the caller should give up.
    EXPECT_EQ(check_drive("A:\\"), 0);
    // No keys are queued yet, so an unmapped letter has to fail at once, without the retry
    // question.
    EXPECT_EQ(check_drive("Q:\\X"), 1);  // unmapped letter
    EXPECT_NE(screen_text().find("Invalid drive mode letter Q:"), std::string::npos);
    // A missing image is not ready: Y asks again, N cancels.
    mount_path('B', scratch / "missing.img");
    // Mapping a missing image succeeds; only the check notices it. Y leads to a second failed try,
    // N ends with 1, and the empty queue afterwards shows that both questions were asked.
    ASSERT_TRUE(queue_keys("YN"));
    EXPECT_EQ(check_drive("B:"), 1);
    EXPECT_NE(screen_text().find("Error reading drive B:, is disk properly inserted?"),
              std::string::npos);
    EXPECT_EQ(queued_key_count(), 0u);
}

}  // namespace
}  // namespace dkv::test
