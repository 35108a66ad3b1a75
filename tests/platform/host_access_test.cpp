// A host folder that permissions keep closed: refused as that folder only (access denied), never
// taken for a drive without its medium.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/drive_table.h"
#include "platform/hostfs.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

namespace fs = std::filesystem;

class HostAccess : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(top / "SECRET");
        fs::create_directories(top / "OPEN");
        ASSERT_TRUE(test::write_file(top / "SECRET" / "IN.TXT", "x"));
        ASSERT_TRUE(test::write_file(top / "OPEN" / "IN.TXT", "x"));
        drives_reset();
        critical_error_reset();
        ASSERT_EQ(drive_mount(2, top.path().string()), 0);
        closed = (top / "SECRET").string();
        host_list_refusal = [](const std::string& dir) { return dir == closed ? EACCES : 0; };
    }
    void TearDown() override {
        host_list_refusal = nullptr;
        drives_reset();
        critical_error_reset();
    }

    test::TempDir top;
    static inline std::string closed;
};

TEST_F(HostAccess, ClosedFolderIsAccessDeniedWithoutACriticalError) {
    FindBuffer found;
    EXPECT_EQ(dos_find_first("C:\\SECRET\\*.*", DOS_ATTR_DIRECTORY, found), DOS_ACCESS_DENIED);
    EXPECT_EQ(critical_error_code(), 0);
    uint16_t handle = 0;
    EXPECT_EQ(dos_open("C:\\SECRET\\IN.TXT", DOS_OPEN_READ, handle), DOS_ACCESS_DENIED);
    EXPECT_EQ(critical_error_code(), 0);
    // The folders beside it are read as ever, and the closed one is still listed in its parent.
    EXPECT_EQ(dos_find_first("C:\\OPEN\\*.*", 0, found), 0);
    EXPECT_EQ(found.name, "IN.TXT");
    ASSERT_EQ(dos_find_first("C:\\*.*", DOS_ATTR_DIRECTORY, found), 0);
    EXPECT_EQ(found.name, "OPEN");
    ASSERT_EQ(dos_find_next(found), 0);
    EXPECT_EQ(found.name, "SECRET");
}

TEST_F(HostAccess, OtherFailuresStillMeanTheDriveIsNotReady) {
    host_list_refusal = [](const std::string& dir) { return dir == closed ? EIO : 0; };
    FindBuffer found;
    EXPECT_EQ(dos_find_first("C:\\SECRET\\*.*", 0, found), DOS_FAIL_ON_CRITICAL);
    EXPECT_NE(critical_error_code(), 0);
}

// The real thing, without the seam: a folder of mode 000 read by someone the permissions stop.
// As root the listing runs in a child process that has become "nobody" (when it can).
TEST_F(HostAccess, RealPermissionsAreTakenForAccessDenied) {
    host_list_refusal = nullptr;
    fs::permissions(top.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(top / "SECRET", fs::perms::none);
    std::vector<DirEntry> entries;
    if (geteuid() != 0) {
        EXPECT_EQ(host_list_dir(closed, true, nullptr, entries), kHostDenied);
        return;
    }
    constexpr uid_t kNobody = 65534;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(99);
        _exit(host_list_dir(closed, true, nullptr, entries));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot become nobody here";
    EXPECT_EQ(WEXITSTATUS(status), kHostDenied);
}

}  // namespace
}  // namespace dkv
