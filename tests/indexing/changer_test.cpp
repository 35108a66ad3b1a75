// A collection of floppy images with unreadable ones among them, indexed through a changer.
#include <filesystem>
#include <fstream>

#include "catalog/catalogue.h"
#include "indexing/indexing_fixture.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

class ChangerTest : public IndexingTest {
protected:
    // The folder behind the changer: good images with `bad` written between them.
    std::filesystem::path folder() { return scratch / "floppies"; }
    void copy_in(const std::string& fixture, const std::string& as) {
        std::filesystem::create_directories(folder());
        std::filesystem::copy_file(fixture_path("indexing/" + fixture), folder() / as);
    }
    void write_in(const std::string& as, const std::string& bytes) {
        std::filesystem::create_directories(folder());
        std::ofstream(folder() / as, std::ios::binary) << bytes;
    }
};

// An image that cannot be read is given up when the user cancels the retry question, or after the
// error reading it, as a disk taken out of the drive would be; the next run goes on with the image
// after it.
TEST_F(ChangerTest, CancelledUnreadableImageIsSkippedByTheNextRun) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::ifstream good(fixture_path("indexing/changer/03.img"), std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(good)),
                            std::istreambuf_iterator<char>());
    // Where the root directory begins: reserved sectors and the FATs, from the boot sector.
    auto word = [&](size_t at) {
        return static_cast<uint8_t>(image[at]) | (static_cast<uint8_t>(image[at + 1]) << 8);
    };
    const size_t root_at =
        static_cast<size_t>(word(14) + static_cast<uint8_t>(image[16]) * word(22)) * word(11);
    const Case cases[] = {
        {"empty file", ""},
        {"boot sector only", image.substr(0, 512)},
        {"no boot sector", std::string(368640, '\xF6')},
        // The drive answers, but the label cannot be read: the error comes after the drive check.
        {"cut off in the root directory", image.substr(0, root_at + 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        std::filesystem::remove_all(folder());
        SetUp();
        copy_in("changer/01.img", "01.img");
        write_in("02.img", c.bytes);
        copy_in("changer/03.img", "03.img");
        mount_path('A', folder() / "*.img");

        run_diskadd(0, "  N");  // N: cancel the retry, or dismiss the error message
        ASSERT_EQ(catalogue.disk_count, 1) << screen_text();
        run_diskadd(0, " N");
        ASSERT_EQ(catalogue.disk_count, 2) << screen_text();
        EXPECT_STREQ(catalogue.disks[1].name, "DISK03     ");
    }
}

}  // namespace
}  // namespace dkv::test
