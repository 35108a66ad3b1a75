// Saving when things go wrong: a disk that fills up, a backup that is the only good copy left,
// files of the user's beside the catalogue, and tables without room for subdirectories.
#include <filesystem>
#include <set>

#include "catalogue_fixture.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "platform/drive.h"
#include "support/file_size_limit.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

class SaveFaults : public CatalogueTest {
protected:
    TempDir dir;

    void SetUp() override {
        CatalogueTest::SetUp();
        drives_reset();
        drive_mount(2, dir.path().string());
        catalogue.file_name = "C:\\CAT.DIR";
        allocate(400, 20, 10);
    }
    void TearDown() override {
        drives_reset();
        reset_config_state();
        CatalogueTest::TearDown();
    }
    // A disk of `files` files, each with a comment: about 60 bytes a file in the catalogue file.
    static void disk_of_files(const std::string& name, int files) {
        add_disk(name);
        const auto disk = static_cast<std::uint16_t>(catalogue.disk_count - 1);
        for (int i = 0; i < files; ++i)
            add_file("F" + std::to_string(i), "TXT", disk, 0, false,
                     "a comment long enough to fill the disk up");
    }
    std::string host(const std::string& name) const { return read_file(dir / name); }
    std::set<std::string> host_names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        return names;
    }
};

// Every "kept in" message names a file that holds the previous catalogue.
void expect_kept_copies_exist(const std::filesystem::path& dir, const std::string& previous) {
    const std::string kept = "The previous database is kept in C:\\";
    for (const ShownMessage& s : recorded_messages()) {
        if (s.text.rfind(kept, 0) != 0) continue;
        EXPECT_EQ(read_file(dir / s.text.substr(kept.size())), previous) << s.text;
    }
}

TEST_F(SaveFaults, AFullDiskNeverCostsThePreviousCatalogue) {
    disk_of_files("SMALL", 1);
    save();
    const std::string previous = host("CAT.DIR");
    ASSERT_FALSE(previous.empty());
    disk_of_files("BIG", 300);  // about 19 KB
    catalogue.unsaved_changes = true;

    // Twice, as a user would try again: the first attempt must not leave the second one an
    // incomplete file to take for the previous catalogue.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        {
            FileSizeLimit full(4096);
            save();
        }
        ASSERT_FALSE(shown().empty());
        EXPECT_EQ(shown()[0].text, "Error writing file");
        EXPECT_TRUE(was_shown("The previous database is kept in C:\\CAT.DIR"));
        expect_kept_copies_exist(dir.path(), previous);
        EXPECT_EQ(host("CAT.DIR"), previous);
        EXPECT_EQ(host_names(), std::set<std::string>{"CAT.DIR"});
        EXPECT_TRUE(catalogue.unsaved_changes);
    }

    // With room again the save goes through, and the backup is the previous catalogue.
    save();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(host("CAT.BAK"), previous);
    EXPECT_GT(host("CAT.DIR").size(), 19000u);
    EXPECT_FALSE(catalogue.unsaved_changes);
}

TEST_F(SaveFaults, ABackupLeftAsTheOnlyGoodCopyOutlivesTheNextSave) {
    // A failed save that could not take its incomplete file away said the previous catalogue is
    // in the backup: the next save writes over the incomplete file and leaves the backup alone,
    // whether it succeeds or fails too.
    disk_of_files("NEW", 2);
    for (const bool room : {false, true}) {
        SCOPED_TRACE(room ? "with room" : "full");
        write_file(dir / "CAT.DIR", "incomplete");
        write_file(dir / "CAT.BAK", "previous");
        catalogue.only_good_backup = "C:\\CAT.BAK";
        if (room) {
            save();
        } else {
            FileSizeLimit full(20);
            save();
        }
        EXPECT_FALSE(printed_has("Erasing old .BAK file")) << printed();
        if (room) {
            EXPECT_TRUE(shown().empty());
            EXPECT_EQ(host("CAT.BAK"), "previous");
            EXPECT_EQ(host("CAT.DIR").substr(0, 9), "DSKVAULT\n");
        } else {
            EXPECT_TRUE(was_shown("The previous database is kept in C:\\CAT.DIR"));
            expect_kept_copies_exist(dir.path(), "previous");
        }
        EXPECT_TRUE(catalogue.only_good_backup.empty());
    }

    // From then on saves rotate the backup as always.
    const std::string saved = host("CAT.DIR");
    save();
    EXPECT_TRUE(printed_has("Erasing old .BAK file")) << printed();
    EXPECT_EQ(host("CAT.BAK"), saved);
}

TEST_F(SaveFaults, TemporaryFilesNeverTakeAUsersName) {
    // Files the user keeps beside the catalogue and the configuration, under every name the
    // temporary file could once have had.
    const std::set<std::string> own = {"CAT.$$$", "CAT.$$1", "DSKVAULT.$$$"};
    for (const std::string& name : own) write_file(dir / name, "mine: " + name);
    write_file(dir / "CAT.DIR", "old catalogue");
    write_file(dir / "DSKVAULT.CNF", "old configuration");
    disk_of_files("ONE", 1);

    settings.create_bak = 0;
    save("Y");  // overwrite
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(host("CAT.DIR").substr(0, 9), "DSKVAULT\n");

    config_state.file_name = "C:\\DSKVAULT.CNF";
    reset_console_for_test();
    queue_keys("<Enter>");
    save_config();
    EXPECT_NE(host("DSKVAULT.CNF"), "old configuration");

    std::set<std::string> expected = own;
    expected.insert({"CAT.DIR", "DSKVAULT.CNF"});
    EXPECT_EQ(host_names(), expected);  // nothing left behind either
    for (const std::string& name : own) EXPECT_EQ(host(name), "mine: " + name);
}

TEST_F(SaveFaults, NoRoomForSubdirectoriesStillKeepsRoot) {
    // "Maximum number of Subdirectories" 0: the tables keep the one entry every catalogue has.
    allocate(100, 0, 10);
    EXPECT_EQ(settings.max_subdirs, 1);
    ASSERT_EQ(catalogue.subdir_count, 1);
    EXPECT_EQ(catalogue.subdirs[0].name, "Root");
    disk_of_files("FLAT", 3);
    save();
    ASSERT_TRUE(shown().empty());

    catalogue.name_given = true;
    get(0, "N");  // no merge: the file replaces what is in memory
    EXPECT_EQ(recorded_texts(), std::vector<std::string>{"\nMerge with in-memory database? "});
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.file_count, 3);
    EXPECT_EQ(catalogue.subdir_count, 1);
}

}  // namespace
}  // namespace dkv::test
