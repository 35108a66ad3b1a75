#include "catalogue_fixture.h"
#include "config/config_extras.h"
#include "config/config_file.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "platform/drive.h"
#include "platform/memory.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

std::uint64_t free_bytes = 0x7FFFFFFF;

// Keys for a start-up without a configuration file: one to pass its "not found" message, ESC
// at the catalogue name prompt (an empty catalogue).
constexpr const char* kStartWithoutFiles = " <Esc>";

constexpr const char* kGiveUpQuestion =
    "Not enough memory.  Do you want to give up and return to DOS? ";
constexpr const char* kEraseQuestion =
    "Size limits cannot be changed with a database in memory.\n"
    "Do you want to erase data in memory? ";

class SizeLimits : public CatalogueTest {
protected:
    TempDir dir;

    void SetUp() override {
        CatalogueTest::SetUp();
        free_bytes = 0x7FFFFFFF;
        set_free_memory_source([] { return free_bytes; });
        drives_reset();
        drive_mount(2, dir.path().string());
        config_state.file_name = "C:\\DSKVAULT.CNF";
    }
    void TearDown() override {
        memory_reset();
        drives_reset();
        reset_config_state();
        CatalogueTest::TearDown();
    }
    // A configuration file that holds these maxima and every other setting at its default.
    void write_config(const std::string& dos_name, std::uint16_t files, std::uint16_t subdirs,
                      std::uint16_t disks) {
        Settings limits;
        limits.max_files = files;
        limits.max_subdirs = subdirs;
        limits.max_disks = disks;
        ASSERT_TRUE(write_file(dir / dos_name, encode_config(limits, gather_config_extras())));
        config_state.file_name = "C:\\" + dos_name;
    }
    // Every key queued was read, and no read found the queue empty: each message and prompt
    // the keys were meant for came, and no other.
    static void expect_keys_used() {
        EXPECT_EQ(queued_key_count(), 0u);
        EXPECT_EQ(exhausted_key_reads(), 0);
    }
    void set_limits(std::uint16_t files, std::uint16_t subdirs, std::uint16_t disks) {
        settings.max_files = files;
        settings.max_subdirs = subdirs;
        settings.max_disks = disks;
    }
};

TEST_F(SizeLimits, StartUpDefaultsFollowFreeMemory) {
    struct Case {
        std::uint32_t free;
        std::uint16_t files, subdirs, disks;
    } cases[] = {{119001, 3000, 600, 300}, {119000, 1000, 200, 100}};
    for (const Case& c : cases) {
        free_bytes = c.free;
        queue_keys(kStartWithoutFiles);
        EXPECT_EQ(set_size_limits(0), 0);
        EXPECT_EQ(catalogue.max_files, c.files) << c.free;
        EXPECT_EQ(catalogue.max_subdirs, c.subdirs);
        EXPECT_EQ(catalogue.max_disks, c.disks);
    }
    expect_keys_used();  // the configuration was looked for and the name asked, twice
    EXPECT_EQ(catalogue.subdir_count, 1);
    EXPECT_EQ(catalogue.subdirs[0].name, "Root");
}

TEST_F(SizeLimits, ConfigurationFailureForgetsAGivenName) {
    catalogue.name_given = true;  // no configuration file: the name is asked after all
    queue_keys(kStartWithoutFiles);
    set_size_limits(0);
    expect_keys_used();
}

TEST_F(SizeLimits, ClampAndTheSingleBlockRule) {
    struct Case {
        std::uint16_t files, subdirs, disks;
        bool fits;
        std::uint16_t stored_subdirs;
    } cases[] = {
        {16384, 16383, 16384, true, 16383},  // largest accepted: 32768 and 65532 bytes
        {20000, 100, 100, true, 100},        // files clamped to 16384 (32768-byte subset)
        {100, 20000, 100, false, 16384},     // 16384 x 4 bytes is one byte too many
        {100, 16384, 100, false, 16384},
    };
    for (const Case& c : cases) {
        reset_console_for_test();
        queue_keys("<Enter>");  // the default answer, if asked
        set_limits(c.files, c.subdirs, c.disks);
        EXPECT_EQ(allocate_catalogue(), c.fits) << c.files << " " << c.subdirs;
        EXPECT_EQ(settings.max_subdirs, c.stored_subdirs);
        EXPECT_LE(settings.max_files, kTableClamp);
        if (c.fits) {
            EXPECT_EQ(catalogue.max_subdirs, c.subdirs);
            EXPECT_EQ(catalogue.files.size(), catalogue.max_files);
            EXPECT_TRUE(shown().empty());
        } else {
            EXPECT_EQ(catalogue.max_files, 0);
            ASSERT_EQ(shown().size(), 1u);
            EXPECT_EQ(shown()[0].text, kGiveUpQuestion);
            EXPECT_EQ(shown()[0].flags, msg_no_wait);
            EXPECT_EQ(screen_line(0), std::string(kGiveUpQuestion) + "N");  // the default stays
            EXPECT_EQ(quit_status, -1);
        }
    }
}

TEST_F(SizeLimits, FailedStartUpAllocationReportsOneOrQuits) {
    write_config("BIG.CNF", 3000, 16384, 300);
    queue_keys("<Enter>");  // N, the default
    EXPECT_EQ(set_size_limits(0), 1);
    EXPECT_EQ(catalogue.max_files, 0);
    EXPECT_EQ(quit_status, -1);
    expect_keys_used();  // no catalogue is offered without tables

    queue_keys("y");
    set_size_limits(0);
    EXPECT_EQ(quit_status, 1);
    EXPECT_EQ(recorded_texts(), (std::vector<std::string>{kGiveUpQuestion, kGiveUpQuestion}));
    expect_keys_used();
}

TEST_F(SizeLimits, ChangingLimitsWithDisksLoaded) {
    queue_keys(kStartWithoutFiles);
    set_size_limits(0);
    add_disk("KEEP");
    add_file("F", "", 0, 0, false, "a comment");
    set_limits(500, 50, 20);
    clear_recorded_messages();
    queue_keys("<Enter>");  // N, the default
    EXPECT_EQ(set_size_limits(5), 0);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, kEraseQuestion);
    EXPECT_EQ(shown()[0].flags, msg_no_wait);
    EXPECT_EQ(settings.max_files, 3000);  // put back
    EXPECT_EQ(settings.max_disks, 300);
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.files[0].comment, "a comment");

    set_limits(500, 50, 20);
    queue_keys("Y");
    file_subset.previous_valid = true;
    EXPECT_EQ(set_size_limits(6), 0);
    EXPECT_EQ(catalogue.max_files, 500);
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_EQ(catalogue.subdir_count, 1);
    EXPECT_FALSE(file_subset.previous_valid);
    EXPECT_NE(printed().find("Freeing previously used space..."), std::string::npos);
    EXPECT_NE(printed().find("         1  subdirectories (50 max)"), std::string::npos);
    expect_keys_used();
}

TEST_F(SizeLimits, UnchangedLimitsKeepTheCatalogue) {
    queue_keys(kStartWithoutFiles);
    set_size_limits(0);
    add_disk("KEEP");
    for (int mode : {2, 4, 5}) {
        if (mode == 4) queue_keys(" ");  // the utilities' start-up reads the configuration
        EXPECT_EQ(set_size_limits(mode), 0);
        EXPECT_EQ(catalogue.disk_count, 1) << mode;
    }
    expect_keys_used();
    EXPECT_FALSE(was_shown(kEraseQuestion));
}

TEST_F(SizeLimits, ReloadWithConfigurationDerivesTheCatalogueName) {
    queue_keys(kStartWithoutFiles);
    set_size_limits(0);
    add_disk("OLD");
    catalogue.unsaved_changes = true;
    std::filesystem::create_directory(dir / "CATS");
    write_config("CATS/MINE.CNF", 800, 80, 40);
    config_state.file_name = "C:\\CATS\\MINE.CNF";
    queue_keys(" ");  // for "File C:\CATS\MINE.DIR not found, ..."
    set_size_limits(3);
    EXPECT_FALSE(was_shown(kEraseQuestion));  // mode 3 does not ask
    EXPECT_EQ(catalogue.max_files, 800);
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_EQ(catalogue.file_name, "C:\\CATS\\MINE.DIR");
    EXPECT_FALSE(catalogue.unsaved_changes);
    expect_keys_used();  // the first start-up's prompt only: name_given skips the second
    EXPECT_FALSE(catalogue.name_given);
}

TEST_F(SizeLimits, StatisticsShowAllTheMemoryThereIs) {
    free_bytes = 6ull << 30;  // more than 32 bits can count
    queue_keys(kStartWithoutFiles);
    set_size_limits(0);
    reset_console_for_test();
    show_statistics();
    EXPECT_TRUE(printed_has("\n6442450944  bytes of (contiguous) memory remaining.")) << printed();
}

TEST_F(SizeLimits, StatisticsOfAFreshStart) {
    free_bytes = 500000;
    queue_keys(kStartWithoutFiles);
    set_size_limits(0);
    catalogue.file_name = "C:\\DSKVAULT.DIR";
    reset_console_for_test();
    show_statistics();
    EXPECT_EQ(printed(),
              "         0  files          (3000 max)\n"
              "         1  subdirectories (600 max)\n"
              "         0  disks          (300 max)\n"
              "    500000  bytes of (contiguous) memory remaining.\n\n"
              "Current database name: C:\\DSKVAULT.DIR");
}

}  // namespace
}  // namespace dkv::test
