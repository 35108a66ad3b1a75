#include "catalogue_fixture.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "platform/memory.h"

namespace dkv::test {
namespace {

std::uint32_t free_bytes = 0x7FFFFFFF;

class SizeLimits : public CatalogueTest {
protected:
    int config_reads = 0;

    void SetUp() override {
        CatalogueTest::SetUp();
        free_bytes = 0x7FFFFFFF;
        set_free_memory_source([] { return free_bytes; });
        catalogue_hooks.read_config = [this] {
            ++config_reads;
            return 0;
        };
    }
    void TearDown() override {
        memory_reset();
        reset_config_state();
        CatalogueTest::TearDown();
    }
    // Every catalogue name prompt finds no key, reads ESC and starts with an empty catalogue.
    static int name_prompts() { return exhausted_key_reads(); }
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
        EXPECT_EQ(set_size_limits(0), 0);
        EXPECT_EQ(catalogue.max_files, c.files) << c.free;
        EXPECT_EQ(catalogue.max_subdirs, c.subdirs);
        EXPECT_EQ(catalogue.max_disks, c.disks);
    }
    EXPECT_EQ(config_reads, 2);
    EXPECT_EQ(name_prompts(), 2);
    EXPECT_EQ(catalogue.subdir_count, 1);
    EXPECT_EQ(catalogue.subdirs[0].name, "Root");
}

TEST_F(SizeLimits, ConfigurationFailureForgetsAGivenName) {
    catalogue_hooks.read_config = [] { return 1; };
    catalogue.name_given = true;
    set_size_limits(0);
    EXPECT_EQ(name_prompts(), 1);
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
        shown.clear();
        questions.clear();
        set_limits(c.files, c.subdirs, c.disks);
        EXPECT_EQ(allocate_catalogue(), c.fits) << c.files << " " << c.subdirs;
        EXPECT_EQ(settings.max_subdirs, c.stored_subdirs);
        EXPECT_LE(settings.max_files, kTableClamp);
        if (c.fits) {
            EXPECT_EQ(catalogue.max_subdirs, c.subdirs);
            EXPECT_EQ(catalogue.files.size(), catalogue.max_files);
        } else {
            EXPECT_EQ(catalogue.max_files, 0);
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0],
                      "Not enough memory.  Do you want to give up and return to DOS? ");
            EXPECT_EQ(quit_status, -1);  // the default answer stays
        }
    }
}

TEST_F(SizeLimits, FailedStartUpAllocationReportsOneOrQuits) {
    catalogue_hooks.read_config = [this] {
        set_limits(3000, 16384, 300);
        return 0;
    };
    EXPECT_EQ(set_size_limits(0), 1);
    EXPECT_EQ(catalogue.max_files, 0);
    EXPECT_EQ(name_prompts(), 0);  // no catalogue is offered without tables

    answers = {true};
    set_size_limits(0);
    EXPECT_EQ(quit_status, 1);
}

TEST_F(SizeLimits, ChangingLimitsWithDisksLoaded) {
    set_size_limits(0);
    add_disk("KEEP");
    add_file("F", "", 0, 0, false, "a comment");
    set_limits(500, 50, 20);
    answers = {false};
    EXPECT_EQ(set_size_limits(5), 0);
    EXPECT_EQ(questions.back(),
              "Size limits cannot be changed with a database in memory.\n"
              "Do you want to erase data in memory? ");
    EXPECT_EQ(settings.max_files, 3000);  // put back
    EXPECT_EQ(settings.max_disks, 300);
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.files[0].comment, "a comment");

    set_limits(500, 50, 20);
    answers = {true};
    file_subset.previous_valid = true;
    EXPECT_EQ(set_size_limits(6), 0);
    EXPECT_EQ(catalogue.max_files, 500);
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_EQ(catalogue.subdir_count, 1);
    EXPECT_FALSE(file_subset.previous_valid);
    EXPECT_NE(printed.find("Freeing previously used space..."), std::string::npos);
    EXPECT_NE(printed.find("         1  subdirectories (50 max)"), std::string::npos);
}

TEST_F(SizeLimits, UnchangedLimitsKeepTheCatalogue) {
    set_size_limits(0);
    add_disk("KEEP");
    for (int mode : {2, 4, 5}) {
        EXPECT_EQ(set_size_limits(mode), 0);
        EXPECT_EQ(catalogue.disk_count, 1) << mode;
    }
    EXPECT_TRUE(questions.empty());
}

TEST_F(SizeLimits, ReloadWithConfigurationDerivesTheCatalogueName) {
    set_size_limits(0);
    add_disk("OLD");
    catalogue.unsaved_changes = true;
    config_state.file_name = "D:\\CATS\\MINE.CNF";
    catalogue_hooks.read_config = [this] {
        set_limits(800, 80, 40);
        return 0;
    };
    set_size_limits(3);
    EXPECT_TRUE(questions.empty());  // mode 3 does not ask
    EXPECT_EQ(catalogue.max_files, 800);
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_EQ(catalogue.file_name, "D:\\CATS\\MINE.DIR");
    EXPECT_FALSE(catalogue.unsaved_changes);
    EXPECT_EQ(name_prompts(), 1);  // the first start-up only: name_given skips the prompt
    EXPECT_FALSE(catalogue.name_given);
}

TEST_F(SizeLimits, StatisticsOfAFreshStart) {
    free_bytes = 500000;
    set_size_limits(0);
    catalogue.file_name = "C:\\DSKVAULT.DIR";
    printed.clear();
    show_statistics();
    EXPECT_EQ(printed,
              "         0  files          (3000 max)\n"
              "         1  subdirectories (600 max)\n"
              "         0  disks          (300 max)\n"
              "    500000  bytes of (contiguous) memory remaining.\n\n"
              "Current database name: C:\\DSKVAULT.DIR");
}

}  // namespace
}  // namespace dkv::test
