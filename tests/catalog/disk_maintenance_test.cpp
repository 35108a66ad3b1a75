// Renaming, clearing and purging disks, the purge checked through a save and a load.
#include "catalog/disk_maintenance.h"

#include "catalogue_fixture.h"
#include "platform/drive.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

// Drives renaming, clearing and purging with queued keys, then checks the records, the unsaved
// flag and the screen. The fixtures build on each other: tables are allocated once the base set-up
// has reset the state, and the purge tests add a mounted drive so that the result can be saved and
// loaded back. Disks are added before the keys are queued and the command is called, since a
// command on an empty catalogue only reports that there are no disks.
class Maintenance : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        allocate(200, 40, 20);
    }
    // Names are stored padded to 11 characters, and the bar after each makes the padding visible
    // in a comparison: "ONE        |".
    static std::string names() {
        std::string out;
        for (unsigned d = 0; d < catalogue.disk_count; ++d)
            out += std::string(catalogue.disks[d].name) + "|";
        return out;
    }
    static bool on_screen(const std::string& text) {
        return screen_text().find(text) != std::string::npos;
    }
};

// One dialogue with `rename_disk`, run against the disks FIRST, Mixed and THIRD. `name` also
// becomes part of the test's name, so it must be unique and free of spaces.
struct RenameCase {
    const char* name;
    int upper_case;
    const char* keys;
    const char* disks_after;  // the three names afterwards
    const char* message;      // on the screen afterwards, or ""
};

std::ostream& operator<<(std::ostream& os, const RenameCase& c) { return os << c.name; }

class Rename : public Maintenance, public ::testing::WithParamInterface<RenameCase> {};

// With `upper_case` 1 the typed text is raised before the search, so "mixed" looks for MIXED and
// misses Mixed; with 0 it must match as typed. "third   " still collides with THIRD because names
// are compared padded. A disk's own name counts as taken too.
const RenameCase rename_cases[] = {
    {"UpperCase", 1, "first<Enter>renamed<Enter>", "RENAMED    |Mixed      |THIRD      |",
     "Name changed to RENAMED     in database."},
    {"MixedCaseKeepsTheCase", 0, "Mixed<Enter>New One<Enter>",
     "FIRST      |New One    |THIRD      |", "Name changed to New One     in database."},
    {"MixedCaseNeedsTheExactOldName", 0, "mixed<Enter>", "FIRST      |Mixed      |THIRD      |",
     "Not found in database"},
    {"UpperCaseCannotReachAMixedName", 1, "mixed<Enter>", "FIRST      |Mixed      |THIRD      |",
     "Not found in database"},
    {"OwnNameIsTaken", 1, "first<Enter>first<Enter>", "FIRST      |Mixed      |THIRD      |",
     "That name already exists in the database"},
    {"OtherNameIsTaken", 1, "first<Enter>third   <Enter>", "FIRST      |Mixed      |THIRD      |",
     "That name already exists in the database"},
    {"EmptyNewName", 1, "first<Enter><Enter>", "FIRST      |Mixed      |THIRD      |", ""},
    {"EmptyOldName", 1, "<Enter>", "FIRST      |Mixed      |THIRD      |", ""},
    {"EscAborts", 1, "fi<Esc>", "FIRST      |Mixed      |THIRD      |", "*** Command aborted ***"},
};

TEST_P(Rename, NamesAreFoundAndStoredPadded) {
    const RenameCase& c = GetParam();
    add_disk("FIRST");
    add_disk("Mixed");
    add_disk("THIRD");
    queue_keys(c.keys);
    rename_disk(c.upper_case);
    // No key may be left over: a dialogue that stopped early, for instance before asking for the
    // new name, would fail here.
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(names(), c.disks_after);
    // True when the message starts with "Name changed", so a refused or abandoned rename must
    // leave the unsaved flag clear.
    const bool changed = std::string(c.message).rfind("Name changed", 0) == 0;
    EXPECT_EQ(catalogue.unsaved_changes, changed);
    if (*c.message) {
        EXPECT_TRUE(on_screen(c.message)) << screen_text();
    }
    EXPECT_TRUE(on_screen("Enter old disk name:"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Rename, ::testing::ValuesIn(rename_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Maintenance, EmptyCatalogueHasNoDisksToMaintain) {
    rename_disk(1);
    clear_catalogue();
    purge_dups();
    // The screen is not reset between the three commands, so it must hold the message once for
    // each of them.
    const std::string text = screen_text();
    int said = 0;
    for (auto at = text.find("No disks in database"); at != std::string::npos;
         at = text.find("No disks in database", at + 1))
        ++said;
    EXPECT_EQ(said, 3);
    EXPECT_EQ(exhausted_key_reads(), 0);  // nothing was asked
}

// Enter takes the offered N and keeps the disk; a lower-case y then clears it.
TEST_F(Maintenance, ClearAsksWithDefaultNoWhenUnsaved) {
    add_disk("ONE");
    add_file("A", "TXT", 0, 0, false, "comment");
    catalogue.unsaved_changes = true;
    queue_keys("<Enter>");
    clear_catalogue();
    EXPECT_TRUE(on_screen("Warning: in-memory data has not been saved to disk"));
    EXPECT_TRUE(on_screen("Clear database in memory? N"));
    EXPECT_EQ(catalogue.disk_count, 1);
    queue_keys("y");
    clear_catalogue();
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_EQ(catalogue.file_count, 0);
    // The "Root" entry remains, as subdirectory 0 is expected to exist even in an empty catalogue.
    EXPECT_EQ(catalogue.subdir_count, 1);
    EXPECT_TRUE(catalogue.unsaved_changes);  // left as it was
}

// With nothing unsaved there is no warning and Enter alone clears, the reverse of the default for
// unsaved data.
TEST_F(Maintenance, ClearAsksWithDefaultYesWhenSaved) {
    add_disk("ONE");
    file_subset.previous_valid = true;
    queue_keys("<Enter>");
    clear_catalogue();
    EXPECT_FALSE(on_screen("Warning"));
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_FALSE(catalogue.unsaved_changes);
    EXPECT_FALSE(file_subset.previous_valid);  // the subset named records that are gone
}

// Adds to the maintenance fixture a temporary drive for saving, a builder for disks whose records
// refer to each other, and checks on those references. The tag given to each disk is repeated in
// its comments and subdirectory name, so a record can be traced to its original disk after the
// numbers have changed.
class Purge : public Maintenance {
protected:
    TempDir dir;
    void SetUp() override {
        Maintenance::SetUp();
        drives_reset();
        drive_mount(2, dir.path().string());
        catalogue.file_name = "C:\\DSKVAULT.DIR";
    }
    void TearDown() override {
        drives_reset();
        Maintenance::TearDown();
    }
    // A disk indexed on `date` with a subdirectory, a file in it, an archive and a member, each
    // file carrying the disk's name as its comment.
    void disk(const std::string& name, std::uint16_t date, const std::string& tag,
              int extra_files = 0) {
        add_disk(name);
        // `add_disk` appends, so the new disk is the last one; its number goes into the records
        // below.
        const std::uint16_t d = std::uint16_t(catalogue.disk_count - 1);
        catalogue.disks[d].indexed = date;
        const std::uint16_t sub = add_subdir(d, "\\" + tag);
        add_file("IN" + tag, "TXT", d, sub, false, tag);
        // The archive's own file index is kept because a member stores that index in `subdir`,
        // where an ordinary file stores a subdirectory number. A purge has to renumber the two
        // kinds differently.
        const std::uint16_t zip = add_file("ARC", "ZIP", d, 0, false, tag, "cat" + tag);
        add_file("MEM", "DOC", d, zip, true, tag);
        for (int i = 0; i < extra_files; ++i) add_file("EXTRA", "", d, 0);
        // Set by hand, as `add_file` does not count files on the disk. The purge compares this
        // number when two dates are equal.
        catalogue.disks[d].files = std::uint16_t(3 + extra_files);
        catalogue.disks[d].subdirs = 1;
    }
    // Every reference points where it should: the member to its archive, the file to its
    // subdirectory of the same disk, the comment to its disk.
    static void expect_consistent() {
        for (unsigned i = 0; i < catalogue.file_count; ++i) {
            const FileRecord& f = catalogue.files[i];
            // For a member `subdir` is a file index, and its archive must come earlier in the
            // table. The ASSERT also keeps the lookups below within the table.
            if (is_member(f)) {
                ASSERT_LT(f.subdir, i);
                EXPECT_EQ(std::string(catalogue.files[f.subdir].name), "ARC");
                // Subdirectory 0 is "Root", which belongs to no particular disk, so files there
                // are passed over.
                EXPECT_EQ(disk_of(catalogue.files[f.subdir]), disk_of(f));
            } else if (f.subdir != 0) {
                ASSERT_LT(f.subdir, catalogue.subdir_count);
                EXPECT_EQ(catalogue.subdirs[f.subdir].disk, disk_of(f));
                // The comment is the tag and the subdirectory was named from it, so this catches a
                // reference that moved to another disk's subdirectory.
                EXPECT_EQ(catalogue.subdirs[f.subdir].name, "\\" + f.comment.str());
            }
        }
    }
    // One entry per file, its current disk number followed by its tag: "0c " is a file of the disk
    // tagged c, now disk 0. Extra files have no comment and show as "2 ".
    static std::string comments() {
        std::string out;
        for (unsigned i = 0; i < catalogue.file_count; ++i)
            out += std::to_string(disk_of(catalogue.files[i])) + catalogue.files[i].comment.str() +
                   " ";
        return out;
    }
};

// BACKUP1 has dates 100, 300 and 200, so c stays. The OTHER disks share date 50: b has 3 files, f
// and g have 5, and the earlier of those two stays. With ZED that leaves c, d and f, renumbered 0,
// 1 and 2 in their old order.
TEST_F(Purge, KeepsTheDiskIndexedLastAndRenumbersTheRest) {
    disk("BACKUP1", 100, "a");
    disk("OTHER", 50, "b");
    disk("BACKUP1", 300, "c");  // the newest of its name
    disk("ZED", 10, "d");
    disk("BACKUP1", 200, "e");
    disk("OTHER", 50, "f", 2);  // same date, more files: kept
    disk("OTHER", 50, "g", 2);  // as many files, later in the catalogue: removed
    catalogue.unsaved_changes = false;
    purge_dups();
    EXPECT_EQ(names(), "BACKUP1    |ZED        |OTHER      |");
    EXPECT_TRUE(on_screen("Sorting volume names"));
    EXPECT_TRUE(
        printed_has("Volume BACKUP1     - duplicate deleted\n"
                    "Volume BACKUP1     - duplicate deleted\n"
                    "Volume OTHER       - duplicate deleted\n"
                    "Volume OTHER       - duplicate deleted\n"))
        << printed();
    EXPECT_TRUE(on_screen("4 duplicates removed"));
    EXPECT_TRUE(catalogue.unsaved_changes);
    EXPECT_EQ(comments(), "0c 0c 0c 1d 1d 1d 2f 2f 2f 2 2 ");
    // "Root" plus one subdirectory for each of the three disks kept.
    EXPECT_EQ(catalogue.subdir_count, 4);
    expect_consistent();

    // What was saved loads back the same.
    const std::string before = names() + comments();
    save();
    // Empties the tables, so that what is compared below can only have come from the file; "Root"
    // is then put back before loading.
    free_catalogue();
    init_root_subdir();
    get();
    EXPECT_EQ(names() + comments(), before);
    expect_consistent();
    // File 1 is the archive of the first disk kept, the only kind of file here given a category.
    EXPECT_EQ(catalogue.files[1].category, "catc");
}

// Equal dates and file counts do not make duplicates when the names differ, and a purge that
// removes nothing must not mark the catalogue as unsaved.
TEST_F(Purge, NoDuplicatesChangesNothing) {
    disk("ONE", 1, "a");
    disk("TWO", 1, "b");
    catalogue.unsaved_changes = false;
    purge_dups();
    EXPECT_TRUE(on_screen("0 duplicates removed"));
    EXPECT_FALSE(catalogue.unsaved_changes);
    EXPECT_EQ(names(), "ONE        |TWO        |");
}

}  // namespace
}  // namespace dkv::test
