// Symbolic links in a host folder: a link back to a folder above it would make the directory walk
// go round the same folders again and again, recording them each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/drive_table.h"
#include "platform/hostfs.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<DirEntry> entries;
    EXPECT_EQ(host_list_dir(folder.string(), true, nullptr, entries), 0);
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    return names;
}

TEST(HostLinks, LinksBackToAFolderAboveAreLeftOutOthersStay) {
    test::TempDir top;
    fs::create_directories(top / "DISK" / "SUB" / "DEEP");
    fs::create_directories(top / "ELSEWHERE");
    ASSERT_TRUE(test::write_file(top / "DISK" / "FILE.TXT", "x"));
    fs::create_directory_symlink("..", top / "DISK" / "SUB" / "PARENT");
    fs::create_directory_symlink(".", top / "DISK" / "SUB" / "SELF");
    fs::create_directory_symlink("../..", top / "DISK" / "SUB" / "DEEP" / "UPTWO");
    fs::create_directory_symlink(top / "ELSEWHERE", top / "DISK" / "SUB" / "OTHER");
    fs::create_symlink("../FILE.TXT", top / "DISK" / "SUB" / "FILELINK.TXT");

    EXPECT_EQ(names_in(top / "DISK" / "SUB"),
              (std::vector<std::string>{"DEEP", "FILELINK.TXT", "OTHER"}));
    EXPECT_TRUE(names_in(top / "DISK" / "SUB" / "DEEP").empty());
}

// Sibling folders linking to each other: inside A/TO_B (which is B) the link back to A leads to a
// folder the path already went through, under another name; B's own link to A is not on the way.
TEST(HostLinks, LinksToAFolderAlreadyOnThePathAreLeftOutWhateverTheirName) {
    test::TempDir top;
    fs::create_directories(top / "DISK" / "A");
    fs::create_directories(top / "DISK" / "B");
    ASSERT_TRUE(test::write_file(top / "DISK" / "B" / "IN_B.TXT", "b"));
    fs::create_directory_symlink("../B", top / "DISK" / "A" / "TO_B");
    fs::create_directory_symlink("../A", top / "DISK" / "B" / "TO_A");
    fs::create_directory_symlink(top / "DISK" / "A", top / "DISK" / "B" / "ALSO_A");

    EXPECT_EQ(names_in(top / "DISK" / "A"), (std::vector<std::string>{"TO_B"}));
    EXPECT_EQ(names_in(top / "DISK" / "B"),
              (std::vector<std::string>{"ALSO_A", "IN_B.TXT", "TO_A"}));
    EXPECT_EQ(names_in(top / "DISK" / "A" / "TO_B"), (std::vector<std::string>{"IN_B.TXT"}));
    EXPECT_EQ(names_in(top / "DISK" / "B" / "TO_A"), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace dkv
