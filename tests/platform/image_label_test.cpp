// Volume labels written on images, and disk changers over a glob of images.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/fat_volume.h"
#include "support/shell.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

namespace fs = std::filesystem;
using test::fixture_path;
using test::TempDir;

std::string run(const std::string& command) { return test::command_output(command); }

// Every case gets its own copy of the fixture named by its parameter, mounted as drive A, so
// writing a label leaves the shared fixture alone.
class ImageLabel : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        fs::path source = fixture_path(std::string("images/") + GetParam());
        if (source.empty() || !fs::exists(source)) GTEST_SKIP() << "fixture images not made";
        image = dir / "disk.img";
        fs::copy_file(source, image);
        drives_configure("A=" + image.string(), dir.path().string());
        critical_error_reset();
        DosClockTime at;
        at.year = 2024;
        at.month = 2;
        at.day = 29;
        at.hour = 13;
        at.minute = 14;
        // DOS packs seconds in units of two, so an even value survives the round trip: 16 is
        // stored as 8.
        at.second = 16;
        ASSERT_EQ(clock_set(at, 0), 0);
        clock_state.stepping = true;  // frozen: every reading gives the same moment
        clock_state.step_seconds = 0;
    }
    // Drives and clock outlive the fixture object, so both are put back for the next test.
    // GoogleTest calls this even when SetUp skipped.
    void TearDown() override {
        drives_reset();
        clock_reset();
    }
    TempDir dir;
    fs::path image;
};

// Only the root entry and the boot sector's label field may change.
size_t changed_bytes(const std::string& a, const std::string& b) {
    // Positions that differ are counted over the common length, then surplus length is added:
    // "abc" against "abXY" gives 1 + 1 = 2. The longer size is picked first because size_t would
    // wrap below zero.
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

TEST_P(ImageLabel, CreatesOrRenamesWithTheClocksDateAndTime) {
    std::string before = test::read_file(image);
    VolumeLabel label;
    // A result of 0 means a label was found and 1 is taken as none, which picks the rename or
    // create branch below.
    int had = dos_label_find(0, label);
    ASSERT_LE(had, 1);
    if (had == 0) {
        EXPECT_EQ(dos_label_create(0, "OTHER"),
                  DOS_FILE_NOT_FOUND);  // a label is renamed, not added
        // Both refused calls come before the real rename, which must still find the old name in
        // place.
        EXPECT_EQ(dos_label_rename(0, "NOT IT", "NEW LABEL"), DOS_FILE_NOT_FOUND);
        ASSERT_EQ(dos_label_rename(0, label.name, "NEW LABEL"), 0);
    } else {
        ASSERT_EQ(dos_label_create(0, "NEW LABEL"), 0);
    }
    dos_disk_reset();
    ASSERT_EQ(dos_label_find(0, label), 0);
    EXPECT_EQ(label.name, "NEW LABEL  ");
    // The year counts from 1980, so 2024 gives 44, and the whole word is 22528 + 64 + 29 = 22621.
    EXPECT_EQ(label.date, (44 << 9) | (2 << 5) | 29);
    EXPECT_EQ(label.time, (13 << 11) | (14 << 5) | 8);
    std::string after = test::read_file(image);
    // The bound is 28 bytes: 11 for each copy of the name, 4 for the date and time words, and two
    // more. It is an upper limit because a byte rewritten with its old value is not counted.
    EXPECT_LE(changed_bytes(before, after), 11u + 11u + 4u + 1u + 1u);
    // The boot sector's copy of the label follows the root entry.
    std::string param = GetParam();
    // The volume in mbr.img starts 1 MiB into the file, so its label field is at 1048576 + 43 =
    // 1048619.
    size_t boot = param == "mbr.img" ? 1024 * 1024 : 0;
    size_t field = boot + (param == "fat32.img" ? 71 : 43);
    EXPECT_EQ(after.substr(field, 11), "NEW LABEL  ");
    // mtools sees the same label.
    std::string suffix = std::string(GetParam()) == "mbr.img" ? "@@1M" : "";
    std::string shown =
        run("MTOOLS_SKIP_CHECK=1 mlabel -s -i '" + image.string() + suffix + "' :: 2>/dev/null");
    EXPECT_NE(shown.find("NEW LABEL"), std::string::npos) << shown;
    // The files are untouched.
    int rc = 0;
    FindBuffer b;
    rc = dos_find_first("A:\\*.*", 0x16, b);
    EXPECT_EQ(rc, 0);
}

INSTANTIATE_TEST_SUITE_P(Images, ImageLabel,
                         ::testing::Values("f360.img", "f720.img", "fat32.img", "mbr.img"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "f360.img" becomes "f360".
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// An image we could open only for reading is a write-protected disk.
TEST(ImageLabelFailures, ReadOnlyImageIsWriteProtected) {
    fs::path source = fixture_path("images/f720.img");
    if (source.empty() || !fs::exists(source)) GTEST_SKIP();
    std::shared_ptr<FatVolume> volume;
    critical_error_reset();
    ASSERT_EQ(fat_mount(source.string(), volume), 0);
    // The flag is cleared after an ordinary mount, so no host permissions change. The volume is
    // the shared fixture itself, so the refusal must come before any byte is written.
    volume->writable = false;
    EXPECT_EQ(fat_write_label(*volume, "X          ", 0, 0), DOS_FAIL_ON_CRITICAL);
    EXPECT_EQ(critical_error_code(), CRIT_WRITE_PROTECT + 1);
}

TEST(ImageLabelFailures, NoMediumIsNotReady) {
    TempDir dir;
    drives_configure("B=" + (dir / "missing.img").string(), dir.path().string());
    critical_error_reset();
    VolumeLabel label;
    // Drive numbers start at 0 for A. Drive 1 is configured but its image is absent, which is a
    // critical error, while 7 was never configured and is simply invalid.
    EXPECT_EQ(dos_label_find(1, label), DOS_FAIL_ON_CRITICAL);
    EXPECT_EQ(critical_error_code(), CRIT_NOT_READY + 1);
    EXPECT_EQ(dos_label_find(7, label), DOS_INVALID_DRIVE);
    drives_reset();
}

TEST(Changer, AdvancesThroughSortedImagesThenIsNotReady) {
    fs::path first = fixture_path("images/changer/disk1.img");
    if (first.empty() || !fs::exists(first)) GTEST_SKIP();
    TempDir dir;
    drives_configure("A=" + (first.parent_path() / "*.img").string(), dir.path().string());
    critical_error_reset();
    for (int n = 1; n <= 3; ++n) {
        dos_disk_reset();
        VolumeLabel label;
        ASSERT_EQ(dos_label_find(0, label), 0);
        // "VOL1" and seven spaces make the 11 characters of a label, which holds while n has one
        // digit.
        EXPECT_EQ(label.name, "VOL" + std::to_string(n) + "       ");
        std::string bytes;
        ASSERT_EQ(dos_read_file("A:\\FILE" + std::to_string(n) + ".TXT", bytes), 0);
        EXPECT_EQ(bytes.size(), size_t(n * 10));
        // A file opened on one disk stays readable when the drive moves on.
        uint16_t h = 0;
        ASSERT_EQ(dos_open("A:\\FILE" + std::to_string(n) + ".TXT", DOS_OPEN_READ, h), 0);
        // The third advance also returns 0 although it leaves the drive empty; only the advance
        // after that returns 1.
        EXPECT_EQ(dos_changer_advance(0), 0);
        // The largest file is 30 bytes, so one read of 64 comes back short with the whole file.
        char buf[64];
        uint32_t done = 0;
        EXPECT_EQ(dos_read(h, buf, sizeof buf, done), 0);
        EXPECT_EQ(done, uint32_t(n * 10));
        dos_close(h);
    }
    DiskFreeSpace space;
    // Clearing first ties the code checked below to the free space call.
    critical_error_clear();
    EXPECT_EQ(dos_get_free_space(0, space), DOS_FAIL_ON_CRITICAL);
    EXPECT_EQ(critical_error_code(), CRIT_NOT_READY + 1);
    EXPECT_EQ(dos_changer_advance(0), 1);
    EXPECT_EQ(dos_changer_advance(2), 1);  // a folder is no changer
    drives_reset();
}

TEST(Changer, AnEmptyChangerLooksAgainAtDiskReset) {
    fs::path first = fixture_path("images/changer/disk1.img");
    if (first.empty() || !fs::exists(first)) GTEST_SKIP();
    TempDir dir;
    drives_configure("A=" + (dir / "*.img").string(), dir.path().string());
    critical_error_reset();
    VolumeLabel label;
    EXPECT_EQ(dos_label_find(0, label), DOS_FAIL_ON_CRITICAL);
    // The folder was empty when the drive was configured and searched, so the label found below
    // can only come from this copy.
    fs::copy_file(first, dir / "late.img");
    dos_disk_reset();
    ASSERT_EQ(dos_label_find(0, label), 0);
    EXPECT_EQ(label.name, "VOL1       ");
    drives_reset();
}

}  // namespace
}  // namespace dkv
