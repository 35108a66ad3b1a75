// Opening a file of a host folder by its DOS name gives the entry a listing of the folder shows
// under that name, whichever way the lookup finds it: spellings that differ only in case, aliases
// of long names, links, and entries a listing leaves out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/hostfs.h"
#include "support/shell.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

namespace fs = std::filesystem;

// What a folder holds: each host name with its contents; "->TARGET" makes a link, "/" a folder,
// "|" a FIFO.
struct HostEntry {
    const char* name;
    const char* contents;
};

struct LookupCase {
    const char* name;
    std::vector<HostEntry> folder;
    // Each DOS name asked for, with what opening it reads: the contents, or "<not found>",
    // "<denied>".
    std::vector<std::pair<const char*, const char*>> opened;
};

std::ostream& operator<<(std::ostream& os, const LookupCase& c) { return os << c.name; }

const LookupCase kLookups[] = {
    {"BothSpellingsTheCapitalsWin",
     {{"big.dir", "small letters"}, {"BIG.DIR", "capitals"}},
     {{"BIG.DIR", "capitals"}, {"big.dir", "capitals"}, {"BIG~1.DIR", "small letters"}}},
    {"OnlySmallLetters", {{"big.dir", "small letters"}}, {{"BIG.DIR", "small letters"}}},
    {"MixedCaseSortsFirst",
     {{"Big.Dir", "mixed"}, {"big.dir", "small letters"}},
     {{"BIG.DIR", "mixed"}, {"BIG~1.DIR", "small letters"}}},
    {"ALongNamesAlias",
     {{"big.directory", "long"}},
     {{"BIG~1.DIR", "long"}, {"BIG.DIR", "<not found>"}}},
    {"AnAliasSpelledOnTheHostIsThatFile",
     {{"big.directory", "long"}, {"BIG~1.DIR", "short"}},
     {{"BIG~1.DIR", "short"}, {"BIG~2.DIR", "long"}}},
    {"ALongNameCutTo83IsNotTheFile",
     {{"BIGGERFILE.DIR", "long"}, {"BIGGERFI.DIR", "short"}},
     {{"BIGGERFI.DIR", "short"}, {"BIGGERFILE.DIR", "short"}, {"BIGGER~1.DIR", "long"}}},
    {"ALinkToAFileIsTheFile",
     {{"target.txt", "through the link"}, {"BIG.DIR", "->target.txt"}},
     {{"BIG.DIR", "through the link"}}},
    {"ADanglingLinkKeepsItsNameButIsNotShown",
     {{"BIG.DIR", "->missing"}, {"big.dir", "small letters"}},
     {{"BIG.DIR", "<not found>"}, {"BIG~1.DIR", "small letters"}}},
    {"AFifoIsNotShownSoTheOtherSpellingHasTheName",
     {{"BIG.DIR", "|"}, {"big.dir", "small letters"}},
     {{"BIG.DIR", "small letters"}}},
    {"AFolderIsNoFile", {{"BIG.DIR", "/"}}, {{"BIG.DIR", "<denied>"}}},
};

std::string open_and_read(const std::string& path) {
    uint16_t handle = 0;
    const int rc = dos_open(path, DOS_OPEN_READ, handle);
    if (rc == DOS_FILE_NOT_FOUND) return "<not found>";
    if (rc == DOS_ACCESS_DENIED) return "<denied>";
    if (rc != 0) return "<error " + std::to_string(rc) + ">";
    char buffer[256];
    uint32_t done = 0;
    dos_read(handle, buffer, sizeof buffer, done);
    dos_close(handle);
    return std::string(buffer, done);
}

class HostLookup : public ::testing::TestWithParam<LookupCase> {
protected:
    void SetUp() override {
        for (const HostEntry& e : GetParam().folder) {
            const std::string contents = e.contents;
            const fs::path path = dir / e.name;
            if (contents == "/")
                fs::create_directory(path);
            else if (contents == "|")
                mkfifo(path.c_str(), 0644);
            else if (contents.rfind("->", 0) == 0)
                fs::create_symlink(contents.substr(2), path);
            else
                ASSERT_TRUE(test::write_file(path, contents));
        }
        drives_configure("", dir.path().string());
        critical_error_reset();
    }
    void TearDown() override { drives_reset(); }
    test::TempDir dir;
};

TEST_P(HostLookup, OpeningANameReadsTheEntryTheListingShowsUnderIt) {
    for (const auto& [name, contents] : GetParam().opened)
        EXPECT_EQ(open_and_read(std::string("C:\\") + name), contents) << name;
    // Asked again once the folder's listing is known, the answers are the same.
    FindBuffer entry;
    ASSERT_EQ(dos_find_first("C:\\*.*", DOS_ATTR_DIRECTORY, entry), 0);
    for (const auto& [name, contents] : GetParam().opened)
        EXPECT_EQ(open_and_read(std::string("C:\\") + name), contents) << name << ", again";
}

INSTANTIATE_TEST_SUITE_P(Folders, HostLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

// What opening examines of the file found by its spelling: its stored DOS attributes and its
// permissions, as the listing shows them.
TEST(HostLookupAttributes, StoredAttributesAndReadOnlyCount) {
    test::TempDir dir;
    ASSERT_TRUE(test::write_file(dir / "KEPT.DAT", "k"));
    ASSERT_TRUE(test::write_file(dir / "RO.DAT", "r"));
    chmod((dir / "RO.DAT").c_str(), 0444);
    const bool xattrs = setxattr((dir / "KEPT.DAT").c_str(), "user.DOSATTRIB", "0x22", 4, 0) == 0;
    drives_configure("", dir.path().string());
    uint16_t handle = 0;
    EXPECT_EQ(dos_open("C:\\RO.DAT", DOS_OPEN_READ_WRITE, handle), DOS_ACCESS_DENIED);
    ASSERT_EQ(dos_open("C:\\RO.DAT", DOS_OPEN_READ, handle), 0);
    dos_close(handle);
    uint8_t attribute = 0;
    ASSERT_EQ(dos_get_attributes("C:\\RO.DAT", attribute), 0);
    EXPECT_EQ(attribute, DOS_ATTR_ARCHIVE | DOS_ATTR_READ_ONLY);
    if (xattrs) {
        ASSERT_EQ(dos_get_attributes("C:\\KEPT.DAT", attribute), 0);
        EXPECT_EQ(attribute, DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE);
    }
    drives_reset();
}

// A folder the listing may not read gives the same answer to a lookup by spelling.
TEST(HostLookupAttributes, AFolderThatCannotBeListedRefusesTheLookupToo) {
    test::TempDir dir;
    ASSERT_TRUE(test::write_file(dir / "CAT.DIR", "c"));
    drives_configure("", dir.path().string());
    host_list_refusal = [](const std::string&) { return EACCES; };
    uint16_t handle = 0;
    EXPECT_EQ(dos_open("C:\\CAT.DIR", DOS_OPEN_READ, handle), DOS_ACCESS_DENIED);
    host_list_refusal = nullptr;
    EXPECT_EQ(dos_open("C:\\CAT.DIR", DOS_OPEN_READ, handle), 0);
    dos_close(handle);
    drives_reset();
}

// A FAT file system answers to its own short names and to any case: there the listing decides.
// Made in this order, the FAT's own short names are the other way round from the aliases the
// listing gives (which follow the sorted host names).
TEST(HostLookupAttributes, AFileSystemWithShortNamesOfItsOwnIsListed) {
    test::TempDir dir;
    const std::string image = (dir / "fat.img").string(), point = (dir / "mnt").string();
    fs::create_directory(point);
    const test::ScopedMount fat(
        "truncate -s 2M " + test::shell_quoted(image) + " && mkfs.vfat " +
            test::shell_quoted(image) + " >/dev/null 2>&1 && mount -o loop " +
            test::shell_quoted(image) + " " + test::shell_quoted(point) + " 2>/dev/null",
        point);
    if (!fat.mounted()) GTEST_SKIP() << "cannot mount a FAT image here";
    ASSERT_TRUE(test::write_file(fs::path(point) / "big.dirt", "made first"));
    ASSERT_TRUE(test::write_file(fs::path(point) / "big.directory", "made second"));
    ASSERT_TRUE(test::write_file(fs::path(point) / "small.txt", "small"));
    drives_configure("", point);
    critical_error_reset();
    EXPECT_EQ(open_and_read("C:\\BIG~1.DIR"), "made second");
    EXPECT_EQ(open_and_read("C:\\BIG~2.DIR"), "made first");
    EXPECT_EQ(open_and_read("C:\\SMALL.TXT"), "small");
    drives_reset();
}

}  // namespace
}  // namespace dkv
