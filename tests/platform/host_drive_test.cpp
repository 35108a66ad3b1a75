// DOS services over a host folder mapped as C:.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "image_listing.h"
#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/drive_table.h"
#include "platform/fat_volume.h"
#include "platform/hostfs.h"
#include "support/shell.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

struct Listed {
    std::string name;
    uint8_t attribute;
    uint32_t size;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Listed& l) {
    return os << l.name << " attr " << int(l.attribute) << " size " << l.size;
}

std::vector<Listed> list(const std::string& pattern, uint8_t attributes) {
    std::vector<Listed> out;
    FindBuffer b;
    for (int rc = dos_find_first(pattern, attributes, b); rc == 0; rc = dos_find_next(b))
        out.push_back({b.name, b.attribute, b.size});
    return out;
}

void set_mtime(const fs::path& p, std::time_t t) {
    struct timespec times[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, p.c_str(), times, 0);
}

class HostDrive : public ::testing::Test {
protected:
    void SetUp() override {
        drives_configure("", dir.path().string());
        critical_error_reset();
    }
    void TearDown() override { drives_reset(); }
    TempDir dir;
};

TEST_F(HostDrive, ListsSortedWithAliasesAndAttributes) {
    write_file(dir / "readme.txt", "hello");
    write_file(dir / "README.TXT", "x");
    write_file(dir / "Long File Name.text", "abc");
    write_file(dir / ".profile", "p");
    write_file(dir / "ro.dat", "r");
    chmod((dir / "ro.dat").c_str(), 0444);
    fs::create_directory(dir / "Sub");
    write_file(dir / "Sub" / "inner.c", "int x;");
    mkfifo((dir / "pipe").c_str(), 0644);
    fs::create_symlink(dir / "missing", dir / "dangling");
    fs::create_symlink(dir / "readme.txt", dir / "link.txt");

    EXPECT_EQ(list("C:\\*.*", 0), (std::vector<Listed>{{"LONGFI~1.TEX", 0x20, 3},
                                                       {"README.TXT", 0x20, 1},
                                                       {"LINK.TXT", 0x20, 5},
                                                       {"README~1.TXT", 0x20, 5},
                                                       {"RO.DAT", 0x21, 1}}));
    EXPECT_EQ(list("C:\\*.*", 0x16), (std::vector<Listed>{{"PROFIL~1", 0x22, 1},
                                                          {"LONGFI~1.TEX", 0x20, 3},
                                                          {"README.TXT", 0x20, 1},
                                                          {"SUB", 0x10, 0},
                                                          {"LINK.TXT", 0x20, 5},
                                                          {"README~1.TXT", 0x20, 5},
                                                          {"RO.DAT", 0x21, 1}}));
    EXPECT_EQ(list("c:\\sub\\*.*", 0x10),
              (std::vector<Listed>{{".", 0x10, 0}, {"..", 0x10, 0}, {"INNER.C", 0x20, 6}}));
    EXPECT_EQ(list("C:\\*.TXT", 0),
              (std::vector<Listed>{
                  {"README.TXT", 0x20, 1}, {"LINK.TXT", 0x20, 5}, {"README~1.TXT", 0x20, 5}}));
    FindBuffer b;
    EXPECT_EQ(dos_find_first("C:\\*.XYZ", 0, b), DOS_NO_MORE_FILES);
    EXPECT_EQ(dos_find_first("C:\\NOSUCH\\*.*", 0, b), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(dos_find_first("Q:\\*.*", 0, b), DOS_INVALID_DRIVE);
    EXPECT_EQ(dos_find_next(b), DOS_NO_MORE_FILES);
}

// A link back up the tree would make an endless tree; it is left out, so the walk ends cleanly.
TEST_F(HostDrive, LinkLoopsAreNotFollowed) {
    fs::create_directories(dir / "a" / "b");
    fs::create_directory_symlink("..", dir / "a" / "b" / "up");
    fs::create_symlink("self",
                       dir / "self");  // a link to itself cannot be examined and is left out
    int error = 0;
    std::vector<test::Listed> walked = test::walk_drive('C', error, 1000);
    EXPECT_EQ(error, 0);
    EXPECT_LT(walked.size(), 200u);
    for (const test::Listed& l : walked) {
        EXPECT_NE(l.name, "SELF");
        EXPECT_NE(l.name, "UP");
    }
}

TEST_F(HostDrive, SambaAttributesAndTimes) {
    write_file(dir / "sys.bin", "s");
    write_file(dir / "old.txt", "o");
    write_file(dir / "future.txt", "f");
    ASSERT_EQ(setxattr((dir / "sys.bin").c_str(), "user.DOSATTRIB", "0x7", 3, 0), 0);
    setenv("TZ", "UTC", 1);
    tzset();
    set_mtime(dir / "sys.bin", 709221601);      // 1992-06-22 14:00:01 UTC
    set_mtime(dir / "old.txt", 100000);         // 1970
    set_mtime(dir / "future.txt", 4449513600);  // 2111
    FindBuffer b;
    ASSERT_EQ(dos_find_first("C:\\SYS.BIN", 0x06, b), 0);
    EXPECT_EQ(b.attribute, 0x07);
    EXPECT_EQ(b.date, ((1992 - 1980) << 9) | (6 << 5) | 22);
    EXPECT_EQ(b.time, (14 << 11) | 0);  // seconds at DOS's 2-second resolution
    EXPECT_EQ(dos_find_first("C:\\SYS.BIN", 0, b), DOS_NO_MORE_FILES);  // hidden and system
    // A folder's stored bits apply too, but the host decides what is a directory.
    fs::create_directory(dir / "private");
    ASSERT_EQ(setxattr((dir / "private").c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
    EXPECT_EQ(dos_find_first("C:\\PRIVATE", 0x10, b), DOS_NO_MORE_FILES);
    ASSERT_EQ(dos_find_first("C:\\PRIVATE", 0x12, b), 0);
    EXPECT_EQ(b.attribute, 0x32);
    ASSERT_EQ(dos_find_first("C:\\OLD.TXT", 0, b), 0);
    EXPECT_EQ(b.date, (0 << 9) | (1 << 5) | 1);
    ASSERT_EQ(dos_find_first("C:\\FUTURE.TXT", 0, b), 0);
    EXPECT_EQ(b.date, (127 << 9) | (12 << 5) | 31);
}

TEST(SambaAttribute, TextAndBinaryForms) {
    using namespace std::string_literals;
    struct Case {
        std::string value;
        int attribute;
    } cases[] = {
        {"0x21", 0x21},
        {"0x2\0"s, 0x02},
        {"0X27\0"s + "\0\0\x03\0\x03\0\0\0\x01\0\0\0\x20\0\0\0"s, 0x27},  // text wins
        // empty text, version 5, valid flags 11h, attribute 22h (what newer Samba writes)
        {"\0\0\x05\0\x05\0\0\0\x11\0\0\0\x22\0\0\0\0\0\0\0"s, 0x22},
        {"\0\0\x04\0\x04\0\0\0\x10\0\0\0\x22\0\0\0"s, -1},  // attribute not marked valid
        {"\0\0\x01\0\x01\0\0\0\x06\0\0\0"s, 0x06},
        {"\0\0\x05\0\x05\0"s, -1},                          // cut short
        {"\0\0\x09\0\x09\0\0\0\x01\0\0\0\x20\0\0\0"s, -1},  // unknown version
        {"garbage", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_dosattrib(c.value), c.attribute) << testing::PrintToString(c.value);
}

TEST_F(HostDrive, HugeFilesClampTo32Bits) {
    { std::ofstream f(dir / "big.img"); }
    fs::resize_file(dir / "big.img", 5ull << 30);
    FindBuffer b;
    ASSERT_EQ(dos_find_first("C:\\BIG.IMG", 0, b), 0);
    EXPECT_EQ(b.size, 0xFFFFFFFFu);
}

TEST_F(HostDrive, FilesByHandle) {
    uint16_t h = 0;
    ASSERT_EQ(dos_create("C:\\NEW.TXT", 0, h), 0);
    EXPECT_GE(h, 5);
    uint32_t done = 0;
    ASSERT_EQ(dos_write(h, "hello world", 11, done), 0);
    EXPECT_EQ(done, 11u);
    uint32_t pos = 0;
    ASSERT_EQ(dos_seek(h, 6, DOS_SEEK_SET, pos), 0);
    char buf[16] = {};
    ASSERT_EQ(dos_read(h, buf, sizeof buf, done), 0);
    EXPECT_EQ(std::string(buf, done), "world");
    EXPECT_EQ(dos_seek(h, -20, DOS_SEEK_CUR, pos), DOS_INVALID_FUNCTION);
    ASSERT_EQ(dos_seek(h, -5, DOS_SEEK_END, pos), 0);
    EXPECT_EQ(pos, 6u);
    ASSERT_EQ(dos_close(h), 0);
    EXPECT_EQ(dos_close(h), DOS_INVALID_HANDLE);
    EXPECT_EQ(read_file(dir / "NEW.TXT"), "hello world");
    ASSERT_EQ(dos_create("C:\\HIDDEN.SYS", DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM, h), 0);
    dos_close(h);
    uint8_t attribute = 0;
    ASSERT_EQ(dos_get_attributes("C:\\HIDDEN.SYS", attribute), 0);
    EXPECT_EQ(attribute, DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE);
    // Created again over the old file, it takes the new attribute, as DOS gives it.
    struct Again {
        uint8_t attribute;
        uint8_t seen;
    } again[] = {
        {0, DOS_ATTR_ARCHIVE},
        {DOS_ATTR_READ_ONLY, DOS_ATTR_ARCHIVE | DOS_ATTR_READ_ONLY},
    };
    for (const Again& a : again) {
        ASSERT_EQ(dos_create("C:\\HIDDEN.SYS", DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM, h), 0);
        dos_close(h);
        ASSERT_EQ(dos_create("C:\\HIDDEN.SYS", a.attribute, h), 0);
        dos_close(h);
        ASSERT_EQ(dos_get_attributes("C:\\HIDDEN.SYS", attribute), 0);
        EXPECT_EQ(attribute, a.seen) << int(a.attribute);
    }
    chmod((dir / "HIDDEN.SYS").c_str(), 0644);

    // Names resolve case-insensitively against what DOS shows.
    write_file(dir / "lower.txt", "abc");
    std::string bytes;
    ASSERT_EQ(dos_read_file("c:\\LOWER.TXT", bytes), 0);
    EXPECT_EQ(bytes, "abc");
    write_file(dir / "a long name.txt", "long");
    ASSERT_EQ(dos_read_file("C:\\ALONGN~1.TXT", bytes), 0);
    EXPECT_EQ(bytes, "long");
    // Creating an existing file by another case replaces it instead of making a twin.
    ASSERT_EQ(dos_write_file("C:\\Lower.Txt", "new"), 0);
    EXPECT_EQ(read_file(dir / "lower.txt"), "new");
    EXPECT_FALSE(fs::exists(dir / "LOWER.TXT"));

    struct Case {
        const char* path;
        int mode;
        int rc;
    } cases[] = {
        {"C:\\NOPE.TXT", DOS_OPEN_READ, DOS_FILE_NOT_FOUND},
        {"C:\\NODIR\\X.TXT", DOS_OPEN_READ, DOS_PATH_NOT_FOUND},
        {"C:\\", DOS_OPEN_READ, DOS_FILE_NOT_FOUND},
        {"C:\\*.TXT", DOS_OPEN_READ, DOS_FILE_NOT_FOUND},
        {"C:\\LOWER.TXT", 7, DOS_INVALID_ACCESS},
        {"R:\\X", DOS_OPEN_READ, DOS_INVALID_DRIVE},
    };
    for (const Case& c : cases) EXPECT_EQ(dos_open(c.path, c.mode, h), c.rc) << c.path;
    fs::create_directory(dir / "d");
    EXPECT_EQ(dos_open("C:\\D", DOS_OPEN_READ, h), DOS_ACCESS_DENIED);
    write_file(dir / "ro.txt", "r");
    chmod((dir / "ro.txt").c_str(), 0444);
    EXPECT_EQ(dos_open("C:\\RO.TXT", DOS_OPEN_WRITE, h), DOS_ACCESS_DENIED);
    EXPECT_EQ(dos_delete("C:\\RO.TXT"), DOS_ACCESS_DENIED);
    EXPECT_EQ(dos_read(99, buf, 1, done), DOS_INVALID_HANDLE);
}

// "." and ".." show the times of the folder and of the one above it.
TEST_F(HostDrive, DotEntriesCarryTheTimesOfTheFolderAndItsParent) {
    setenv("TZ", "UTC", 1);
    tzset();
    fs::create_directories(dir / "outer" / "inner");
    set_mtime(dir / "outer" / "inner", 709221601);  // 1992-06-22 14:00:01 UTC
    set_mtime(dir / "outer", 709308000);            // 1992-06-23 14:00:00 UTC
    FindBuffer b;
    ASSERT_EQ(dos_find_first("C:\\OUTER\\INNER\\*.*", DOS_ATTR_DIRECTORY, b), 0);
    EXPECT_EQ(b.name, ".");
    EXPECT_EQ(b.date, ((1992 - 1980) << 9) | (6 << 5) | 22);
    EXPECT_EQ(b.time, 14 << 11);
    ASSERT_EQ(dos_find_next(b), 0);
    EXPECT_EQ(b.name, "..");
    EXPECT_EQ(b.date, ((1992 - 1980) << 9) | (6 << 5) | 23);
    EXPECT_EQ(b.time, 14 << 11);
}

// A folder removed behind our back is not found, whether it had been searched before or only
// seen in its parent; the drive itself is fine, so there is no critical error.
TEST_F(HostDrive, FoldersRemovedBehindOurBackAreNotFound) {
    fs::create_directories(dir / "a" / "searched");
    fs::create_directories(dir / "a" / "listed");
    write_file(dir / "a" / "searched" / "f.txt", "f");
    set_mtime(dir / "a", 1000000000);  // long unchanged: its names may be remembered
    set_mtime(dir.path(), 1000000000);
    EXPECT_EQ(list("C:\\A\\SEARCHED\\*.*", 0).size(), 1u);
    EXPECT_EQ(list("C:\\A\\*.*", DOS_ATTR_DIRECTORY).size(), 4u);  // ., .., LISTED, SEARCHED
    fs::remove_all(dir / "a" / "searched");
    fs::remove_all(dir / "a" / "listed");
    FindBuffer b;
    EXPECT_EQ(dos_find_first("C:\\A\\SEARCHED\\*.*", 0, b), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(dos_find_first("C:\\A\\LISTED\\*.*", 0, b), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(critical_error_code(), 0);
    EXPECT_EQ(list("C:\\A\\*.*", DOS_ATTR_DIRECTORY).size(), 2u);
}

// Searches of the same folder one after another may share one look at it, but never hide a change.
TEST_F(HostDrive, SearchesSeeEveryChange) {
    write_file(dir / "a.txt", "1");
    EXPECT_EQ(list("C:\\*.*", 0), (std::vector<Listed>{{"A.TXT", 0x20, 1}}));
    uint16_t h = 0;
    ASSERT_EQ(dos_open("C:\\A.TXT", DOS_OPEN_WRITE, h), 0);
    uint32_t done = 0, pos = 0;
    ASSERT_EQ(dos_seek(h, 0, DOS_SEEK_END, pos), 0);
    ASSERT_EQ(dos_write(h, "234", 3, done), 0);
    ASSERT_EQ(dos_close(h), 0);
    EXPECT_EQ(list("C:\\*.*", 0), (std::vector<Listed>{{"A.TXT", 0x20, 4}}));
    write_file(dir / "b.txt", "22");  // behind our back
    EXPECT_EQ(list("C:\\*.*", 0), (std::vector<Listed>{{"A.TXT", 0x20, 4}, {"B.TXT", 0x20, 2}}));
    ASSERT_EQ(dos_delete("C:\\A.TXT"), 0);
    EXPECT_EQ(list("C:\\*.*", 0), (std::vector<Listed>{{"B.TXT", 0x20, 2}}));
    // A name looked up a moment after the folder changed behind our back is found.
    uint8_t attribute = 0;
    EXPECT_EQ(dos_get_attributes("C:\\B.TXT", attribute), 0);
    write_file(dir / "c.txt", "3");
    EXPECT_EQ(dos_get_attributes("C:\\C.TXT", attribute), 0);
}

// Each folder listed for the names looked up in it, by the refusal seam that sees every listing.
std::vector<std::string> listed_folders;

TEST_F(HostDrive, TwoFoldersLookedUpInTurnAreListedOnceEach) {
    // Small letters: a name spelled in capitals on the host is opened without a listing.
    write_file(dir / "x.txt", "top");
    write_file(dir / "y.txt", "top");
    for (const char* folder : {"one", "two"}) {
        fs::create_directory(dir / folder);
        write_file(dir / folder / "a.txt", folder);
        write_file(dir / folder / "b.txt", folder);
        set_mtime(dir / folder, std::time(nullptr) - 60);  // settled: its index may be kept
    }
    set_mtime(dir.path(), std::time(nullptr) - 60);
    listed_folders.clear();
    host_list_refusal = [](const std::string& host_dir) {
        listed_folders.push_back(fs::path(host_dir).filename().string());
        return 0;
    };
    uint8_t attribute = 0;
    // As a walk does: names in a folder and in one of its subfolders in turn.
    for (const char* path : {"C:\\X.TXT", "C:\\ONE\\A.TXT", "C:\\Y.TXT", "C:\\ONE\\B.TXT"})
        EXPECT_EQ(dos_get_attributes(path, attribute), 0) << path;
    // A third folder's names take the place of those looked up in least recently (ONE's: TWO
    // is found by the top folder's).
    EXPECT_EQ(dos_get_attributes("C:\\TWO\\A.TXT", attribute), 0);
    EXPECT_EQ(dos_get_attributes("C:\\ONE\\A.TXT", attribute), 0);
    EXPECT_EQ(dos_get_attributes("C:\\X.TXT", attribute), 0);
    host_list_refusal = nullptr;
    // A look-up the index cannot answer first tries the name as spelled on the host, opening the
    // folder as a listing would: each such look-up shows twice in a row.
    listed_folders.erase(std::unique(listed_folders.begin(), listed_folders.end()),
                         listed_folders.end());
    const std::string top = dir.path().filename().string();
    EXPECT_EQ(listed_folders, (std::vector<std::string>{top, "one", "two", "one", top}));
}

TEST_F(HostDrive, RenameAndDelete) {
    write_file(dir / "dskvault.dir", "catalogue");
    write_file(dir / "other.bak", "old");
    ASSERT_EQ(dos_rename("C:\\DSKVAULT.DIR", "C:\\DSKVAULT.BAK"), 0);
    EXPECT_EQ(read_file(dir / "DSKVAULT.BAK"), "catalogue");
    EXPECT_EQ(dos_rename("C:\\DSKVAULT.BAK", "C:\\OTHER.BAK"), DOS_ACCESS_DENIED);
    EXPECT_EQ(read_file(dir / "other.bak"), "old");
    EXPECT_EQ(dos_rename("C:\\NONE.X", "C:\\Y"), DOS_FILE_NOT_FOUND);
    ASSERT_EQ(dos_delete("C:\\OTHER.BAK"), 0);
    EXPECT_FALSE(fs::exists(dir / "other.bak"));
    EXPECT_EQ(dos_delete("C:\\OTHER.BAK"), DOS_FILE_NOT_FOUND);
}

// What `ls` shows of a folder, one raw name a line.
std::string ls(const fs::path& folder) {
    return test::command_output("LC_ALL=C ls -1 '" + folder.string() + "'");
}

// Accented host names are shown, found and made in CP437, and stay UTF-8 on the host.
TEST_F(HostDrive, AccentedNames) {
    write_file(dir / "caf\xc3\xa9.txt", "coffee");
    write_file(dir /
                   "\xc3\x9c"
                   "bersicht.doc",
               "overview");
    fs::create_directory(dir / "m\xc3\xbcsli");
    write_file(dir / "m\xc3\xbcsli" / "k\xc3\xb6rner", "oats");
    EXPECT_EQ(list("C:\\*.*", 0x10), (std::vector<Listed>{{"CAF\x90.TXT", 0x20, 6},
                                                          {"M\x9aSLI", 0x10, 0},
                                                          {"\x9a"
                                                           "BERSI~1.DOC",
                                                           0x20, 8}}));
    EXPECT_EQ(list("C:\\caf\x82.*", 0), (std::vector<Listed>{{"CAF\x90.TXT", 0x20, 6}}));
    EXPECT_EQ(list("C:\\M\x81SLI\\*.*", 0), (std::vector<Listed>{{"K\x99RNER", 0x20, 4}}));
    // Opened by any case of the name, including the accented letters' own.
    struct Open {
        const char* path;
        const char* content;
    } opens[] = {
        {"C:\\CAF\x90.TXT", "coffee"},
        {"C:\\caf\x82.txt", "coffee"},
        {"C:\\\x81"
         "bersi~1.doc",
         "overview"},
        {"C:\\m\x81sli\\K\x94RNER", "oats"},
    };
    for (const Open& o : opens) {
        uint16_t h = 0;
        ASSERT_EQ(dos_open(o.path, DOS_OPEN_READ, h), 0) << o.path;
        char buf[16] = {};
        uint32_t done = 0;
        ASSERT_EQ(dos_read(h, buf, sizeof buf, done), 0);
        EXPECT_EQ(std::string(buf, done), o.content) << o.path;
        dos_close(h);
    }
    uint16_t h = 0;
    EXPECT_EQ(dos_open("C:\\CAFE.TXT", DOS_OPEN_READ, h), DOS_FILE_NOT_FOUND);
    // Made by the program: the CP437 name reaches the host in UTF-8, and is read back the same.
    ASSERT_EQ(dos_create("C:\\ni\xa4o.\x84", 0, h), 0);
    dos_close(h);
    ASSERT_EQ(dos_rename("C:\\caf\x82.txt", "C:\\\xc9t\x82.txt"), 0);
    EXPECT_EQ(ls(dir.path()),
              "NI\xc3\x91O.\xc3\x84\nm\xc3\xbcsli\n\xc3\x9c"
              "bersicht.doc\n\xe2\x95\x94T\xc3\x89.TXT\n");
    EXPECT_EQ(list("C:\\*.*", 0), (std::vector<Listed>{{"NI\xa5O.\x8e", 0x20, 0},
                                                       {"\x9a"
                                                        "BERSI~1.DOC",
                                                        0x20, 8},
                                                       {"\xc9T\x90.TXT", 0x20, 6}}));
    // Made again under another case of its name, it is the same file.
    ASSERT_EQ(dos_create("C:\\NI\xa5O.\x8e", 0, h), 0);
    dos_close(h);
    EXPECT_EQ(list("C:\\NI*.*", 0).size(), 1u);
}

TEST_F(HostDrive, DrivesDirectoriesAndSpace) {
    EXPECT_EQ(dos_get_current_drive(), 2);
    std::string cwd = "x";
    ASSERT_EQ(dos_get_current_dir(2, cwd), 0);
    EXPECT_EQ(cwd, "");
    fs::create_directories(dir / "util" / "arc");
    write_file(dir / "util" / "arc" / "pk.exe", "MZ");
    ASSERT_EQ(dos_chdir("\\UTIL\\ARC"), 0);
    ASSERT_EQ(dos_get_current_dir(2, cwd), 0);
    EXPECT_EQ(cwd, "UTIL\\ARC");
    std::string bytes;
    EXPECT_EQ(dos_read_file("PK.EXE", bytes), 0);
    EXPECT_EQ(dos_read_file("C:PK.EXE", bytes), 0);
    EXPECT_EQ(dos_chdir("\\NOPE"), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(dos_set_current_drive(5), DOS_INVALID_DRIVE);
    EXPECT_FALSE(dos_drive_valid(0));
    EXPECT_TRUE(dos_drive_valid(2));

    DiskFreeSpace space;
    ASSERT_EQ(dos_get_free_space(2, space), 0);
    EXPECT_GT(space.total_clusters, 0);
    EXPECT_GE(disk_total_bytes(space), disk_free_bytes(space));
    EXPECT_EQ(dos_get_free_space(0, space), DOS_INVALID_DRIVE);
    EXPECT_EQ(space.sectors_per_cluster, 0xFFFF);

    // A folder that went away is a drive without medium.
    TempDir gone_parent;
    drive_mount(3, (gone_parent / "usb").string());
    critical_error_clear();
    EXPECT_EQ(dos_get_free_space(3, space), DOS_FAIL_ON_CRITICAL);
    EXPECT_EQ(critical_error_code(), CRIT_NOT_READY + 1);
    fs::create_directory(gone_parent / "usb");
    dos_disk_reset();
    EXPECT_EQ(dos_get_free_space(3, space), 0);
    VolumeLabel label;
    EXPECT_NE(dos_label_find(3, label), DOS_FAIL_ON_CRITICAL);
    EXPECT_EQ(dos_label_create(3, "NEW"), DOS_ACCESS_DENIED);
}

TEST_F(HostDrive, EnvironmentMapping) {
    TempDir other;
    EXPECT_EQ(
        drives_configure("D=" + other.path().string() + ";bad;A=" + (other / "none*.img").string(),
                         dir.path().string()),
        1);
    EXPECT_TRUE(dos_drive_valid(3));
    EXPECT_TRUE(dos_drive_valid(0));
    EXPECT_TRUE(dos_drive_valid(2));
    DiskFreeSpace space;
    critical_error_clear();
    EXPECT_EQ(dos_get_free_space(0, space), DOS_FAIL_ON_CRITICAL);  // an empty changer
    EXPECT_EQ(critical_error_code(), CRIT_NOT_READY + 1);
}

TEST(FreeSpaceScaling, ProductsFitDosRegisters) {
    struct Case {
        uint64_t cluster_bytes, total, free;
    } cases[] = {
        {512, 2847, 2000},
        {4096, 122000000, 50000000},
        {32768, 65536, 65536},
        {1024, 100, 200},
    };
    for (const Case& c : cases) {
        DiskFreeSpace s;
        scale_free_space(c.cluster_bytes, c.total, c.free, s);
        uint64_t total = uint64_t{s.total_clusters} * s.sectors_per_cluster * s.bytes_per_sector;
        uint64_t expected = std::min<uint64_t>(c.cluster_bytes * c.total, 0xFFFFFFFFull);
        EXPECT_LE(total, 0xFFFFFFFFull);
        EXPECT_LE(s.free_clusters, s.total_clusters);
        EXPECT_GE(total, expected - expected / 50) << c.cluster_bytes << " " << c.total;
    }
}

}  // namespace
}  // namespace dkv

namespace dkv {
namespace {

// A folder on a mounted device has that device's label (an ext4 image on a loop device, when we
// may mount one).
TEST(HostLabel, FolderOnAMountedDeviceHasItsLabel) {
    test::TempDir dir;
    std::string image = (dir / "ext.img").string(), point = (dir / "mnt").string();
    std::filesystem::create_directory(point);
    const test::ScopedMount ext(
        "truncate -s 4M " + test::shell_quoted(image) + " && mkfs.ext4 -q -L 'My K\xc3\xa4se' " +
            test::shell_quoted(image) + " 2>/dev/null && mount -o loop " +
            test::shell_quoted(image) + " " + test::shell_quoted(point) + " 2>/dev/null",
        point);
    if (!ext.mounted()) GTEST_SKIP() << "cannot mount a loop device here";
    drives_configure("D=" + point + "/lost+found", dir.path().string());
    VolumeLabel label;
    ASSERT_EQ(dos_label_find(3, label), 0);
    EXPECT_EQ(label.name, "MY K\x8eSE    ");  // the UTF-8 label in CP437, upper-cased
    EXPECT_EQ(label.date, 0);
    FindBuffer b;
    ASSERT_EQ(dos_find_first("D:\\*.*", DOS_ATTR_VOLUME, b), 0);
    EXPECT_EQ(b.name, "MY K\x8eSE    ");
    drives_reset();
}

// Some file systems keep no user extended attributes (FAT, many USB media; ramfs stands in for
// them here): the bits come from the host, and after the first refusal no more reads are tried on
// that device until a disk reset.
TEST(HostAttributes, DeviceWithoutExtendedAttributes) {
    test::TempDir dir;
    std::string point = (dir / "mnt").string();
    std::filesystem::create_directory(point);
    const test::ScopedMount ramfs(
        "mount -t ramfs none " + test::shell_quoted(point) + " 2>/dev/null", point);
    if (!ramfs.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    write_file(std::filesystem::path(point) / "plain.txt", "p");
    write_file(std::filesystem::path(point) / "locked.txt", "l");
    std::filesystem::permissions(std::filesystem::path(point) / "locked.txt",
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    drives_configure("D=" + point, dir.path().string());
    FindBuffer b;
    ASSERT_EQ(dos_find_first("D:\\LOCKED.TXT", 0, b), 0);
    EXPECT_EQ(b.attribute, DOS_ATTR_ARCHIVE | DOS_ATTR_READ_ONLY);
    EXPECT_EQ(drive_table.devices_without_xattrs.size(), 1u);
    ASSERT_EQ(dos_find_first("D:\\PLAIN.TXT", 0, b), 0);
    EXPECT_EQ(b.attribute, DOS_ATTR_ARCHIVE);
    EXPECT_EQ(drive_table.devices_without_xattrs.size(), 1u);
    dos_disk_reset();
    EXPECT_TRUE(drive_table.devices_without_xattrs.empty());
    drives_reset();
}

}  // namespace
}  // namespace dkv
