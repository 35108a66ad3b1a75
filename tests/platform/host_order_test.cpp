// A host folder's entries come in the order of their host names' bytes, and aliases are given
// out in that order: names alike in their first eight bytes, shorter and longer ones, small and
// capital letters and bytes past ASCII.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/drive_table.h"
#include "platform/hostfs.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

TEST(HostOrder, EntriesFollowTheBytesOfTheirHostNames) {
    test::TempDir top;
    const std::vector<std::string> names = {
        "longname two.txt",
        "longname one.txt",
        "longname",
        "longnam",
        "longnamf",
        "LONGNAME",
        "abcdefgh1",
        "abcdefgh",
        "abcdefg~",
        "z",
        "Z",
        "\xC3\xA9t\xC3\xA9",
        "\x7F"
        "del",
        "a b",
        "a.b.c",
    };
    for (const std::string& name : names) ASSERT_TRUE(test::write_file(top / name, "x"));
    std::vector<DirEntry> listed;
    ASSERT_EQ(host_list_dir(top.path().string(), true, nullptr, listed), 0);
    std::vector<std::string> want = names, got;
    std::sort(want.begin(), want.end());
    for (const DirEntry& e : listed) got.push_back(e.host_name);
    EXPECT_EQ(got, want);
    // The two long names alike in their first eight bytes get their aliases in byte order.
    const auto alias_of = [&](const std::string& host) {
        for (const DirEntry& e : listed)
            if (e.host_name == host) return e.name;
        return std::string();
    };
    EXPECT_EQ(alias_of("longname one.txt"), "LONGNA~1.TXT");
    EXPECT_EQ(alias_of("longname two.txt"), "LONGNA~2.TXT");
}

}  // namespace
}  // namespace dkv
