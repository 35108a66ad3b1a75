// Creating files that must never replace another: services 5Bh (create new) and 5Ah (create
// unique), on a host folder and on a write-protected image.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

// Checks that the two creating services make new files only and leave existing ones as they were.
// Each test starts with a fresh temporary folder mounted as drive C and no critical error
// recorded, and looks at the results from the host's side. The image test also mounts a disk image
// as drive A, where both services must fail and record a write-protect error.
class DosCreate : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override {
        drives_reset();
        drive_mount(2, dir.path().string());
        critical_error_reset();
    }
    void TearDown() override { drives_reset(); }
};

TEST_F(DosCreate, CreateNewNeverTouchesAnExistingFile) {
    ASSERT_TRUE(write_file(dir / "KEEP.TXT", "kept"));
    ASSERT_TRUE(write_file(dir / "lower.txt", "kept too"));
    uint16_t handle = 0;
    EXPECT_EQ(dos_create_new("C:\\KEEP.TXT", 0, handle), DOS_FILE_EXISTS);
    EXPECT_EQ(dos_create_new("C:\\LOWER.TXT", 0, handle), DOS_FILE_EXISTS);  // any case
    // The contents are read again because a return code alone would not show that the file had
    // been emptied before the refusal.
    EXPECT_EQ(read_file(dir / "KEEP.TXT"), "kept");
    EXPECT_EQ(read_file(dir / "lower.txt"), "kept too");

    ASSERT_EQ(dos_create_new("C:\\NEW.TXT", 0, handle), DOS_OK);
    uint32_t done = 0;
    EXPECT_EQ(dos_write(handle, "new", 3, done), DOS_OK);
    EXPECT_EQ(dos_close(handle), DOS_OK);
    EXPECT_EQ(read_file(dir / "NEW.TXT"), "new");
}

TEST_F(DosCreate, CreateUniqueMakesAFreshNameEachTime) {
    std::set<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        DosFile file;
        std::string path;
        ASSERT_EQ(dos_create_unique("C:\\", 0, file.handle, path), DOS_OK);
        file.open = true;
        EXPECT_EQ(path.rfind("C:\\", 0), 0u) << path;
        // "C:\" is 3 characters, and the name is 8 + 1 + 3 = 12.
        EXPECT_EQ(path.size(), 3u + 12u) << path;  // eight digits, ".$$$"
        EXPECT_EQ(path.substr(path.size() - 4), ".$$$");
        paths.insert(path);
    }
    EXPECT_EQ(paths.size(), 3u);
    size_t files = 0;
    // Counts the files on the host, which shows that each call created its file and did not just
    // return a name.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3u);
}

TEST_F(DosCreate, ImagesRefuseBothAsWriteProtected) {
    const std::filesystem::path image = test::fixture_path("catalog/catdisk.img");
    // Stops here if the image can't be found, so that an empty path is not mounted.
    ASSERT_FALSE(image.empty());
    drive_mount(0, image.string());
    uint16_t handle = 0;
    std::string path;
    EXPECT_EQ(dos_create_new("A:\\NEW.TXT", 0, handle), DOS_ACCESS_DENIED);
    EXPECT_EQ(critical_error_code(), CRIT_WRITE_PROTECT + 1);
    EXPECT_STREQ(critical_error_text(critical_error_code()), "Write protect");
    // Cleared between the calls, so that the code found after the second one must come from
    // dos_create_unique itself.
    critical_error_clear();
    EXPECT_EQ(dos_create_unique("A:\\", 0, handle, path), DOS_ACCESS_DENIED);
    EXPECT_EQ(critical_error_code(), CRIT_WRITE_PROTECT + 1);
}

}  // namespace
}  // namespace dkv
