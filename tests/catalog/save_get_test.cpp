// Saving and loading through the DOS file services: a host folder as C:, a floppy image as A:.
#include "catalog/rescue.h"
#include "catalogue_fixture.h"
#include "config/config_extras.h"
#include "config/config_file.h"
#include "config/config_format.h"
#include "config/settings.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "support/catalogue_bytes.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

constexpr const char* kMergeQuestion = "\nMerge with in-memory database? ";
constexpr const char* kUnsavedQuestion =
    "\nDatabase has not been saved, reading will destroy the in-memory data.\n"
    "Do you want to do this? ";

class SaveGet : public CatalogueTest {
protected:
    TempDir dir;
    int duplicate_checks = 0;

    void SetUp() override {
        CatalogueTest::SetUp();
        drives_reset();
        drive_mount(2, dir.path().string());
        catalogue.file_name = "C:\\DSKVAULT.DIR";
        catalogue_hooks.check_duplicate_volumes = [this] { ++duplicate_checks; };
        allocate(100, 20, 10);
    }
    void TearDown() override {
        drives_reset();
        reset_config_state();
        CatalogueTest::TearDown();
    }
    void one_disk(const std::string& name, const std::string& comment) {
        add_disk(name);
        add_file("FILE", "TXT", static_cast<uint16_t>(catalogue.disk_count - 1), 0, false, comment);
    }
    std::string host(const std::string& name) const { return read_file(dir / name); }
};

TEST_F(SaveGet, TwoSavesKeepExactlyOneBackup) {
    one_disk("FIRST", "first");
    catalogue.unsaved_changes = true;
    save();
    EXPECT_FALSE(catalogue.unsaved_changes);
    EXPECT_TRUE(printed_has("\nSaving to file C:\\DSKVAULT.DIR...\nReady")) << printed();
    std::string first = host("DSKVAULT.DIR");
    ASSERT_FALSE(first.empty());

    one_disk("SECOND", "second");
    save();
    EXPECT_TRUE(
        printed_has("Old file renamed C:\\DSKVAULT.BAK\n"
                    "\nSaving to file C:\\DSKVAULT.DIR...\nReady"))
        << printed();
    EXPECT_FALSE(printed_has("Erasing"));
    EXPECT_EQ(host("DSKVAULT.BAK"), first);

    save();
    EXPECT_TRUE(
        printed_has("Erasing old .BAK file\nOld file renamed C:\\DSKVAULT.BAK\n"
                    "\nSaving to file C:\\DSKVAULT.DIR...\nReady"))
        << printed();
    EXPECT_NE(host("DSKVAULT.BAK"), first);
    EXPECT_EQ(host("DSKVAULT.BAK"), host("DSKVAULT.DIR"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DSKVAULT.BAK", "DSKVAULT.DIR"}));
    EXPECT_TRUE(shown().empty());
}

TEST_F(SaveGet, RefusedNamesAndEmptyCatalogue) {
    save();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "No disks in database");
    one_disk("ONE", "");
    struct Case {
        std::string name;
        std::string message;
    } cases[] = {
        {"C:\\CATS.BAK", "You don't really want to use .BAK as the file extension do you?"},
        {"c:\\cats.bak  ", "You don't really want to use .BAK as the file extension do you?"},
        {"C:\\MY CATS.DIR",
         "You don't really want a blank in the middle\nof the file name do you?"},
    };
    for (const Case& c : cases) {
        clear_recorded_messages();
        catalogue.file_name = c.name;
        save();
        ASSERT_EQ(shown().size(), 1u);
        EXPECT_EQ(shown()[0].text, c.message);
    }
    EXPECT_EQ(catalogue.file_name, "C:\\MY CATS.DIR");  // trailing blanks went
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(SaveGet, WithoutBackupsTheUserConfirmsTheOverwrite) {
    settings.create_bak = 0;
    write_file(dir / "DSKVAULT.DIR", "old contents");
    one_disk("ONE", "");
    save("n ");  // and a key for the message
    EXPECT_TRUE(printed_has("C:\\DSKVAULT.DIR already exists, OK to overwrite it (Y/N)? N\n"))
        << printed();
    EXPECT_EQ(recorded_texts(), std::vector<std::string>{"Database not saved"});
    EXPECT_TRUE(waited(shown()[0]));
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(host("DSKVAULT.DIR"), "old contents");

    save("Y");
    EXPECT_TRUE(
        printed_has("C:\\DSKVAULT.DIR already exists, OK to overwrite it (Y/N)? Y\n"
                    "\nSaving to file C:\\DSKVAULT.DIR...\nReady"))
        << printed();
    EXPECT_EQ(host("DSKVAULT.DIR").substr(0, 9), "DSKVAULT\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "DSKVAULT.BAK"));
    EXPECT_FALSE(std::filesystem::exists(dir / "DSKVAULT.$$$"));

    // A catalogue whose own extension is the one the new file is first written under.
    write_file(dir / "ODD.$$$", "old contents");
    catalogue.file_name = "C:\\ODD.$$$";
    save("Y");
    EXPECT_EQ(host("ODD.$$$").substr(0, 9), "DSKVAULT\n");
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);  // DSKVAULT.DIR and ODD.$$$
}

TEST_F(SaveGet, FailuresLeaveThePreviousCatalogue) {
    write_file(dir / "DSKVAULT.DIR", "previous");
    std::filesystem::create_directory(dir / "DSKVAULT.BAK");  // cannot be erased
    one_disk("ONE", "");
    catalogue.unsaved_changes = true;
    save();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text,
              "Unable to rename C:\\DSKVAULT.DIR as C:\\DSKVAULT.BAK, new file not saved");
    EXPECT_EQ(host("DSKVAULT.DIR"), "previous");
    EXPECT_TRUE(catalogue.unsaved_changes);

    // A floppy image is write-protected: the catalogue on it cannot be renamed, nor a new one
    // created. Each refusal is the disk's critical error with the retry question first.
    std::filesystem::path image = fixture_path("catalog/catdisk.img");
    ASSERT_FALSE(image.empty());
    std::filesystem::copy_file(image, dir / "disk.img");
    drive_mount(0, (dir / "disk.img").string());
    struct Case {
        const char* name;
        bool make_backup;
        const char* message;
    } cases[] = {
        {"A:\\DSKVAULT.DIR", true,
         "Unable to rename A:\\DSKVAULT.DIR as A:\\DSKVAULT.BAK, new file not saved"},
        {"A:\\NEW.DIR", true, "Unable to open file A:\\NEW.DIR for output"},
        // Without backups, confirmed: the new file cannot be written beside the old one.
        {"A:\\DSKVAULT.DIR", false, "Unable to open file A:\\DSKVAULT.DIR for output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.create_bak = c.make_backup ? 1 : 0;
        catalogue.file_name = c.name;
        // Overwrite (when asked); retry once, then give up.
        save(c.make_backup ? "yn" : "Yyn");
        const std::string error = "Write protect error writing drive A:\n";
        EXPECT_EQ(recorded_texts(), (std::vector<std::string>{error, error, c.message}));
        const std::string screen = screen_text();
        const std::string question = error + "Hit Y to retry, N to cancel operation: ";
        const size_t first = screen.find(question);
        ASSERT_NE(first, std::string::npos) << screen;
        EXPECT_NE(screen.find(question, first + 1), std::string::npos) << screen;  // retried
        EXPECT_EQ(queued_key_count(), 0u);
    }
    EXPECT_TRUE(catalogue.unsaved_changes);
    catalogue.name_given = true;
    get(0, "NY");  // no merge; drop the unsaved catalogue: the floppy's is still whole
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_STREQ(catalogue.disks[0].name, "FLOPPY     ");
}

// A load lends its longer texts from one arena: every change to them, a merge on top and the
// next load (which empties the catalogue and gives the arena back) keep every text whole.
TEST_F(SaveGet, LoadedTextsSurviveChangesMergesAndTheNextLoad) {
    const std::string comment(200, 'c'), category = "A category past sixteen";
    const std::string folder = "\\A FOLDER\\DEEPER THAN SIXTEEN";
    settings.comment_length = max_comment_length;
    add_disk("TEXTS");
    const std::uint16_t sub = add_subdir(0, folder);
    add_file("ONE", "TXT", 0, sub, false, comment, category);
    add_file("TWO", "TXT", 0, 0, false, "short", comment + "2");
    save();
    get(0, "N");
    ASSERT_EQ(catalogue.file_count, 2);
    EXPECT_TRUE(catalogue.files[0].comment.lent());
    EXPECT_FALSE(catalogue.files[1].comment.lent());  // kept in the record itself
    EXPECT_EQ(catalogue.subdirs[sub].name, folder);

    // Changed in place, cleared, copied and moved: the arena is never written into.
    catalogue.files[0].comment = catalogue.files[0].comment.view().substr(10);
    EXPECT_FALSE(catalogue.files[0].comment.lent());
    EXPECT_EQ(catalogue.files[0].comment, comment.substr(10));
    catalogue.files[1].category.clear();
    FileRecord copy = catalogue.files[0];
    catalogue.files[1] = std::move(catalogue.files[0]);
    EXPECT_EQ(catalogue.files[1].category, category);
    EXPECT_EQ(copy.category, category);

    get(0, "N");  // not merged: the catalogue is emptied and the file read again
    ASSERT_EQ(catalogue.file_count, 2);
    EXPECT_EQ(catalogue.files[0].comment, comment);
    EXPECT_EQ(catalogue.files[1].category, comment + "2");
    EXPECT_EQ(catalogue.subdirs[sub].name, folder);
    EXPECT_EQ(copy.category, category);  // a copy has its own room
}

TEST_F(SaveGet, LoadsAFileFromAFloppyImage) {
    std::filesystem::path image = fixture_path("catalog/catdisk.img");
    ASSERT_FALSE(image.empty());
    drive_mount(0, image.string());
    catalogue.file_name = "A:\\DSKVAULT.DIR";
    catalogue.name_given = true;
    get();
    EXPECT_FALSE(catalogue.name_given);
    EXPECT_TRUE(shown().empty()) << shown()[0].text;
    EXPECT_EQ(printed(), "\nLoading from A:\\DSKVAULT.DIR...\n\nDatabase load completed");
    EXPECT_EQ(queued_key_count(), 1u);  // no name was asked for
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_STREQ(catalogue.disks[0].name, "FLOPPY     ");
    EXPECT_EQ(catalogue.disks[0].bytes_total, 1474560u);
    ASSERT_EQ(catalogue.file_count, 1);
    EXPECT_EQ(catalogue.files[0].comment, "read me first");
    EXPECT_EQ(duplicate_checks, 0);
}

TEST_F(SaveGet, LoadSaveAndMergeThroughTheQuestions) {
    one_disk("FIRST", "a comment");
    save();
    std::string saved = host("DSKVAULT.DIR");

    // Replacing an unsaved catalogue asks twice; declining keeps it.
    one_disk("UNSAVED", "");
    catalogue.unsaved_changes = true;
    get(0, "NN");
    EXPECT_EQ(recorded_texts(), (std::vector<std::string>{kMergeQuestion, kUnsavedQuestion}));
    for (const ShownMessage& question : shown()) EXPECT_EQ(question.flags, msg_no_wait);
    EXPECT_EQ(catalogue.disk_count, 2);

    // Replacing: the file's contents and a clear flag.
    get(0, "NY");
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_FALSE(catalogue.unsaved_changes);
    EXPECT_EQ(catalogue.files[0].comment, "a comment");

    // Merging: both, unsaved, and the duplicate-name check.
    get(0, "Y");
    EXPECT_EQ(recorded_texts(), std::vector<std::string>{kMergeQuestion});
    EXPECT_EQ(catalogue.disk_count, 2);
    EXPECT_EQ(catalogue.file_count, 2);
    EXPECT_EQ(disk_of(catalogue.files[1]), 1);
    EXPECT_TRUE(catalogue.unsaved_changes);
    EXPECT_FALSE(catalogue.merging);
    EXPECT_EQ(duplicate_checks, 1);
}

// A catalogue of several megabytes: the load readies the heap for the whole file at once, and
// long texts cross the read blocks. Loaded, it saves back to the same bytes; merged into itself it
// doubles; a file cut short ends in the read error, and the whole one loads after it.
TEST_F(SaveGet, ALargeCatalogueLoadsBackByteForByteAndMerges) {
    constexpr unsigned kFiles = 8000;
    allocate(2 * kFiles + 1, 64, 20);
    settings.comment_length = max_comment_length;
    for (int d = 0; d < 10; ++d) add_disk("DISK" + std::to_string(d));
    for (std::uint16_t j = 1; j < 31; ++j)
        add_subdir((j - 1) / 3, "\\" + std::string(253, 'a' + j % 26));
    const std::size_t lengths[] = {1023, 17, 0, 1023, 15, 16, 1000, 900};
    for (unsigned k = 0; k < kFiles; ++k) {
        const std::uint16_t disk = static_cast<std::uint16_t>(k * 10 / kFiles);
        add_file("F" + std::to_string(k), "TXT", disk, 0, false,
                 std::string(lengths[k % 8], static_cast<char>('a' + k % 26)),
                 std::string(lengths[(k + 3) % 8] % 255, static_cast<char>('A' + k % 26)));
    }
    save();
    const std::string saved = host("DSKVAULT.DIR");
    ASSERT_GT(saved.size(), std::size_t{4} << 20);

    get(0, "N");  // replaced, not merged
    ASSERT_EQ(catalogue.file_count, kFiles);
    EXPECT_EQ(catalogue.subdir_count, 31);
    EXPECT_EQ(catalogue.files[kFiles - 1].comment,
              std::string(lengths[(kFiles - 1) % 8], 'a' + (kFiles - 1) % 26));
    save();
    EXPECT_EQ(host("DSKVAULT.DIR"), saved);

    get(0, "Y");
    ASSERT_EQ(catalogue.file_count, 2 * kFiles);
    EXPECT_EQ(catalogue.disk_count, 20);
    EXPECT_EQ(catalogue.files[kFiles].comment, catalogue.files[0].comment);
    EXPECT_EQ(disk_of(catalogue.files[kFiles]), 10);

    ASSERT_TRUE(write_file(dir / "CUT.DIR", saved.substr(0, saved.size() / 2)));
    catalogue.file_name = "C:\\CUT.DIR";
    get(0, "NY");  // not merged; the unsaved merge given up
    const std::vector<std::string> texts = recorded_texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.starts_with("Error reading database, nv, ns, nf = 9, 30, ");
    })) << printed();
    EXPECT_EQ(catalogue.file_count, 0);
    catalogue.file_name = "C:\\DSKVAULT.DIR";
    get(0);
    EXPECT_EQ(catalogue.file_count, kFiles);
}

// Each rescue file an earlier run left is named once, in the order the names are taken; a folder
// of such a name and names outside the list are not.
TEST_F(SaveGet, StartUpNamesTheRescueFilesThatAreThere) {
    for (const char* name : {"DSKVAULT.S02", "DSKVAULT.SAV", "dskvault.s10", "DSKVAULT.SXY"})
        ASSERT_TRUE(write_file(dir / name, "kept"));
    std::filesystem::create_directory(dir / "DSKVAULT.S03");
    reset_console_for_test();
    mention_rescue_files();
    const std::string said = "Unsaved changes of an earlier run were written to C:\\DSKVAULT.";
    EXPECT_EQ(recorded_texts(),
              (std::vector<std::string>{said + "SAV", said + "S02", said + "S10"}));
}

TEST_F(SaveGet, MissingFileKeepsTheCatalogueAndTheNewName) {
    one_disk("KEEP", "");
    queue_keys("Y");                              // merge
    queue_keys("C:\\NOTHERE.DIR<C-End><Enter>");  // typed over the offered name
    queue_keys(" ");                              // for the message
    getdkv(0);
    EXPECT_EQ(queued_key_count(), 0u);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].text, kMergeQuestion);
    EXPECT_EQ(
        shown()[1].text,
        "File C:\\NOTHERE.DIR not found, any in-memory\ndata preserved, default name updated");
    EXPECT_EQ(catalogue.file_name, "C:\\NOTHERE.DIR");
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_FALSE(catalogue.merging);
}

TEST_F(SaveGet, LoadEndsWithItsWarnings) {
    settings.comment_length = 4;
    Bytes b;
    b.header(2, 1, 3).disk("A", 0, 0, 1, 0, 0, 'N').disk("B", 0, 0, 2, 0, 0, 'N').subdir(0, "Root");
    b.record("X", "", 0, 0, "too long a comment")
        .record("Z", "ZIP", 1, 0)
        .record("M", "", 0x8001, 0);
    write_file(dir / "DSKVAULT.DIR", b.data);
    catalogue.name_given = true;
    get();
    // The warning waits for its key; the pause after the reindex lines comes after it.
    EXPECT_EQ(recorded_texts(),
              (std::vector<std::string>{"Warning, long comment(s) were found and truncated",
                                        "Hit any key to return to menu..."}));
    EXPECT_TRUE(waited(shown()[0]));
    EXPECT_TRUE(
        printed_has("\nLoading from C:\\DSKVAULT.DIR...\nPlease reindex B\n"
                    "\nDatabase load completed"))
        << printed();
    EXPECT_EQ(catalogue.files[0].comment, "too");
}

}  // namespace
}  // namespace dkv::test

namespace dkv::test {
namespace {

TEST_F(SaveGet, ConfigurationLoadTakesTheCatalogueOfTheSameName) {
    one_disk("MINE", "mine");
    catalogue.file_name = "C:\\MINE.DIR";
    save();
    one_disk("EXTRA", "");
    catalogue.unsaved_changes = true;
    Settings same_limits;  // the configuration keeps the tables as they are
    same_limits.max_files = 100;
    same_limits.max_subdirs = 20;
    same_limits.max_disks = 10;
    ASSERT_TRUE(write_file(dir / "MINE.CNF", encode_config(same_limits, gather_config_extras())));
    config_state.file_name = "C:\\MINE.CNF";
    catalogue.file_name = "C:\\OTHER.DIR";
    get(1, "NY");  // no merge; yes, drop the unsaved disks; the configuration file as offered
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(exhausted_key_reads(), 0);  // no second prompt: the name came from the configuration
    // Asked once, not again after the detour.
    EXPECT_EQ(recorded_texts(), (std::vector<std::string>{kMergeQuestion, kUnsavedQuestion}));
    EXPECT_EQ(catalogue.file_name, "C:\\MINE.DIR");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_STREQ(catalogue.disks[0].name, "MINE       ");
    EXPECT_FALSE(catalogue.unsaved_changes);
    EXPECT_FALSE(catalogue.name_given);
}

}  // namespace
}  // namespace dkv::test
