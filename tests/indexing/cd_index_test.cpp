// Indexing a CD image made by xorriso that holds the reader tests' archives: the disk takes the
// CD's label and size, and every archive's members are catalogued as its archiver lists them.
#include <fstream>
#include <set>

#include "config/settings.h"
#include "indexing/indexing_fixture.h"

namespace dkv::test {
namespace {

class CdIndexTest : public IndexingTest {};

// The member names an archiver's lister gave (the "M" lines of NAME.expect).
std::multiset<std::string> expected_members(const std::string& archive) {
    std::multiset<std::string> out;
    std::ifstream in(fixture_path("archives/" + archive + ".expect"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("M\t", 0) != 0) continue;
        std::string name = line.substr(2, line.find('\t', 2) - 2);
        out.insert(name.substr(name.find_last_of("/\\") + 1));
    }
    return out;
}

TEST_F(CdIndexTest, ArchivesOnACdAreIndexedWithTheirMembers) {
    std::filesystem::path image = fixture_path("isos/archives.iso");
    if (image.empty() || !std::filesystem::exists(image)) GTEST_SKIP() << "fixtures not made";
    mount_path('A', image);
    run_diskadd(0, " ");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_STREQ(catalogue.disks[0].name, "ARCHIVES   ");
    EXPECT_EQ(catalogue.disks[0].bytes_free, 0u);
    EXPECT_EQ(catalogue.disks[0].bytes_total,
              static_cast<uint32_t>(std::filesystem::file_size(image)));
    const std::vector<std::string> paths = record_paths(0);
    for (const char* archive : {"paths.zip", "comments.arj", "level1.lzh", "methods.arc"}) {
        SCOPED_TRACE(archive);
        std::string stem(archive, std::string(archive).find('.'));
        for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::multiset<std::string> got;
        for (const std::string& p : paths)
            if (p.rfind("member of " + stem + "|", 0) == 0) got.insert(p.substr(p.find('|') + 1));
        std::multiset<std::string> expected = expected_members(archive);
        ASSERT_FALSE(expected.empty());
        // Archives of one stem (PATHS.ZIP, PATHS.ARJ) share "member of PATHS".
        for (const std::string& name : expected)
            EXPECT_GE(got.count(name), expected.count(name)) << name;
    }
}

}  // namespace
}  // namespace dkv::test
