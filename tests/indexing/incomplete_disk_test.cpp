// Disks that cannot be indexed whole: a re-index near the file limit, directories too deep for a
// DOS path, folders the host keeps closed. Nothing is lost without a word.
#include <cerrno>
#include <filesystem>
#include <string>

#include "config/settings.h"
#include "indexing/diskadd.h"
#include "indexing/indexing_fixture.h"
#include "platform/hostfs.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

namespace fs = std::filesystem;

const char kCutShortQuestion[] =
    "Disk not indexed completely, replace the one in the database anyway?";

class IncompleteDisk : public IndexingTest {
protected:
    void TearDown() override {
        host_list_refusal = nullptr;
        IndexingTest::TearDown();
    }

    // Tables for at most `files` file records (one slot stays free, so files - 1 are usable).
    void limit_files(uint16_t files) {
        settings.max_files = files;
        ASSERT_TRUE(allocate_catalogue());
        init_root_subdir();
    }

    // A folder mapped as A: with files F1.TXT .. Fn.TXT.
    fs::path folder_with_files(int n) {
        const fs::path root = scratch / "disk";
        fs::create_directories(root);
        for (int i = 1; i <= n; ++i)
            EXPECT_TRUE(write_file(root / ("F" + std::to_string(i) + ".TXT"), "x"));
        return root;
    }

    bool said(const std::string& text) const {
        return screen_text().find(text) != std::string::npos;
    }

    uint16_t files_of(int disk) const { return catalogue.disks[disk].files; }
};

// The audit's case: a limit of 7, a disk of 2 files grown to 5 and indexed again. The old index
// frees its room as it is replaced, so the new one fits whole.
TEST_F(IncompleteDisk, ReindexNearTheLimitUsesTheRoomOfTheReplacedDisk) {
    limit_files(7);
    const fs::path root = folder_with_files(2);
    mount_path('A', root);
    run_diskadd(0, " Elimrep<Enter>");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.file_count, 3);  // the root .ID entry and two files

    for (int i = 3; i <= 5; ++i)
        ASSERT_TRUE(write_file(root / ("F" + std::to_string(i) + ".TXT"), "x"));
    run_diskadd(0, " Elimrep<Enter>");
    // Full now, the table stops the next disk (and only that) at its room check.
    const size_t replaced = screen_text().find("Volume LIMREP      replaced");
    ASSERT_NE(replaced, std::string::npos) << screen_text();
    EXPECT_GT(screen_text().find("Reached limit"), replaced) << screen_text();
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(files_of(0), 5);
    EXPECT_EQ(catalogue.file_count, 6);
    EXPECT_EQ(catalogue.files.size(), 7u);  // the tables are back to the limit
}

// A new index cut short by the limit even with the old one's room never replaces it unasked:
// N keeps the catalogued disk as it was, Y takes what was read.
TEST_F(IncompleteDisk, IndexCutShortByTheLimitReplacesOnlyWhenTheUserSaysSo) {
    limit_files(7);
    const fs::path root = folder_with_files(2);
    mount_path('A', root);
    run_diskadd(0, " Elimrep<Enter>");
    ASSERT_EQ(catalogue.file_count, 3);
    catalogue.files[1].comment = "kept";
    for (int i = 3; i <= 8; ++i)
        ASSERT_TRUE(write_file(root / ("F" + std::to_string(i) + ".TXT"), "x"));

    // The limit message waits for a key; then the question.
    run_diskadd(0, " Elimrep<Enter> N");
    EXPECT_TRUE(said("Reached limit of 7 files")) << screen_text();
    EXPECT_TRUE(said(kCutShortQuestion)) << screen_text();
    EXPECT_FALSE(said("replaced")) << screen_text();
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.file_count, 3);
    EXPECT_EQ(files_of(0), 2);
    EXPECT_EQ(catalogue.files[1].comment, "kept");
    EXPECT_EQ(catalogue.files.size(), 7u);

    reset_console_for_test();
    run_diskadd(0, " Elimrep<Enter> Y");
    EXPECT_TRUE(said(kCutShortQuestion)) << screen_text();
    EXPECT_TRUE(said("Volume LIMREP      replaced")) << screen_text();
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.file_count, 6);  // .ID and the five files that fitted
    EXPECT_EQ(files_of(0), 5);
    EXPECT_EQ(catalogue.files[1].comment, "kept");  // carried over to F1.TXT
}

// A disk that fails half-way is kept as "Sick Disk" beside the disk of its name; when the two do
// not fit the limit together, the catalogued one stays whole and the part read is let go.
TEST_F(IncompleteDisk, SickDiskThatDoesNotFitBesideTheOneItReplacesIsNotKept) {
    limit_files(7);
    mount_path('A', folder_with_files(3));
    run_diskadd(0, " Edisk02<Enter>");
    ASSERT_EQ(catalogue.file_count, 4);

    mount_changer('A', {"changer/02.img"});  // labelled DISK02, a directory past its end
    run_diskadd(0, " ");
    EXPECT_TRUE(said("error reading disk.")) << screen_text();
    EXPECT_TRUE(said("No room to keep this disk beside the one of its name")) << screen_text();
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_STREQ(catalogue.disks[0].name, "DISK02     ");
    EXPECT_EQ(catalogue.file_count, 4);
    EXPECT_EQ(catalogue.subdir_count, 1);
    EXPECT_EQ(catalogue.files.size(), 7u);
}

// A tree deeper than a DOS path can name: the directory where the path gets too long is named and
// left out with all below it, the disk says it is incomplete, and a re-index of it asks first.
TEST_F(IncompleteDisk, DirectoriesTooDeepForADosPathAreNamedAndLeftOut) {
    fs::path dir = scratch / "deep";
    std::string dos = "A:";
    for (int level = 0; level < 50; ++level) {
        const std::string name = "D" + std::string(level < 10 ? "0" : "") + std::to_string(level);
        dir /= name;
        if (level < 16) dos += "\\" + name;  // sixteen levels of four characters: 64, the most
        fs::create_directories(dir);
        ASSERT_TRUE(write_file(dir / "F.TXT", "x"));
    }
    mount_path('A', scratch / "deep");

    run_diskadd(0, " Edeep<Enter>");
    ASSERT_EQ(catalogue.disk_count, 1) << screen_text();
    // The screen wraps the long path at its width.
    std::string shown = screen_text();
    for (size_t at; (at = shown.find('\n')) != std::string::npos;) shown.erase(at, 1);
    EXPECT_NE(shown.find("Path too long error reading directory " + dos + "\\D16\\, left out."),
              std::string::npos)
        << screen_text();
    EXPECT_TRUE(said("1 directory left out: this disk is indexed incompletely.")) << screen_text();
    EXPECT_EQ(catalogue.disks[0].subdirs, 16);
    EXPECT_EQ(files_of(0), 16);
    for (uint16_t j = 1; j < catalogue.subdir_count; ++j)
        EXPECT_LE(catalogue.subdirs[j].name.size(), 64u) << catalogue.subdirs[j].name;

    reset_console_for_test();
    run_diskadd(0, " Edeep<Enter>Y");
    EXPECT_TRUE(said(kCutShortQuestion)) << screen_text();
    EXPECT_TRUE(said("Volume DEEP        replaced")) << screen_text();
    EXPECT_EQ(catalogue.disk_count, 1);
}

// A folder the host will not let us read is that folder only: the rest of the disk is indexed
// and the disk keeps its name. (Tests run as root, so the host layer's seam closes the folder.)
TEST_F(IncompleteDisk, FolderClosedByTheHostIsNamedAndTheRestIndexed) {
    const fs::path root = scratch / "tree";
    for (const char* name : {"a", "b", "c"}) {
        fs::create_directories(root / name);
        ASSERT_TRUE(write_file(root / name / "in.txt", "x"));
    }
    static std::string closed;
    closed = (root / "b").string();
    host_list_refusal = [](const std::string& dir) { return dir == closed ? EACCES : 0; };
    mount_path('A', root);

    run_diskadd(0, " Ehostdisk<Enter>");
    ASSERT_EQ(catalogue.disk_count, 1) << screen_text();
    EXPECT_STREQ(catalogue.disks[0].name, "HOSTDISK   ");
    EXPECT_FALSE(said("Sick Disk")) << screen_text();
    EXPECT_TRUE(said("Access denied error reading directory A:\\B\\, left out.\n"))
        << screen_text();
    EXPECT_TRUE(said("1 directory left out: this disk is indexed incompletely.")) << screen_text();
    const std::vector<std::string> expected = {"Root|.ID", "\\A|.ID", "\\A|IN.TXT",
                                               "\\B|.ID",  "\\C|.ID", "\\C|IN.TXT"};
    EXPECT_EQ(record_paths(0), expected);
    EXPECT_EQ(files_of(0), 2);
}

}  // namespace
}  // namespace dkv::test
