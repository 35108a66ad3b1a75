// Whole indexing runs on floppy images made by mkfs.fat and mtools, checked against mdir.
#include "indexing/diskadd.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "config/settings.h"
#include "indexing/indexing_fixture.h"
#include "indexing/mdir_listing.h"
#include "indexing/scan_state.h"
#include "indexing/scanner.h"
#include "platform/critical_error.h"
#include "platform/memory.h"
#include "tui/console_testing.h"

namespace dkv::test {
namespace {

const char kTestdisk[] = "TESTDISK   ";

class DiskaddTest : public IndexingTest {};

TEST_F(DiskaddTest, FullIndexMatchesMdirRecordByRecord) {
    settings.index_hidden = 1;  // mdir -a lists hidden entries too
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    ASSERT_EQ(catalogue.disk_count, 1);
    const MdirListing expected = read_mdir_listing(fixture_path("indexing/testdisk.mdir"));
    ASSERT_FALSE(expected.records.empty());

    const auto records = records_of(0);
    const auto paths = record_paths(0);
    std::vector<std::string> expected_paths;
    for (const auto& e : expected.records) expected_paths.push_back(e.path);
    ASSERT_EQ(paths, expected_paths);
    for (size_t i = 0; i < records.size(); ++i) {
        const ExpectedRecord& e = expected.records[i];
        if (e.id_entry) {
            if (i == 0) continue;  // the root entry carries the label's stamp, checked below
            EXPECT_EQ(records[i]->date, 0) << e.path;
            EXPECT_EQ(records[i]->size, 0u) << e.path;
            continue;
        }
        EXPECT_EQ(records[i]->date, e.date) << e.path;
        EXPECT_EQ(records[i]->time >> 11, e.hour) << e.path;
        EXPECT_EQ((records[i]->time >> 5) & 63, e.minute) << e.path;
        EXPECT_EQ(records[i]->size, e.size) << e.path;
    }
    // The root .ID entry holds the label's creation stamp (mkfs.fat at 1993-04-05 10:20:30).
    EXPECT_EQ(records[0]->date, dos_date(1993, 4, 5));
    EXPECT_EQ(records[0]->time, dos_time(10, 20, 30));

    const DiskRecord& disk = catalogue.disks[0];
    EXPECT_STREQ(disk.name, kTestdisk);
    EXPECT_EQ(disk.files, expected.files);
    EXPECT_EQ(disk.subdirs, expected.subdirs);
    EXPECT_EQ(disk.bootable, 'Y');  // \UTIL\COMMAND.COM
    EXPECT_EQ(disk.bytes_free, expected.bytes_free);
    EXPECT_EQ(disk.bytes_total, 2847u * 512u);
    EXPECT_EQ(disk.indexed, dos_date(2001, 2, 3));
    EXPECT_TRUE(catalogue.unsaved_changes);
    // Subdirectory entries belong to the disk and carry full paths.
    ASSERT_EQ(catalogue.subdir_count, 1 + expected.subdirs);
    EXPECT_EQ(catalogue.subdirs[2].name, "\\UTIL\\ARC");
    EXPECT_EQ(catalogue.subdirs[2].disk, 0);
}

struct FilterCase {
    bool hidden;
    bool ignore_backed_up;
    bool has_hidden_file, has_secret_dir, has_backup;
};

TEST_F(DiskaddTest, HiddenAndBackedUpOptions) {
    const FilterCase cases[] = {
        {false, false, false, false, true},
        {true, false, true, true, true},
        {false, true, false, false, false},
        {true, true, true, true, false},
    };
    for (const auto& c : cases) {
        reset_catalogue();
        settings.max_files = 1000;
        ASSERT_TRUE(allocate_catalogue());
        init_root_subdir();
        settings.index_hidden = c.hidden;
        settings.ignore_backed_up = c.ignore_backed_up;
        mount_image('A', "testdisk.img");
        run_diskadd(0, " ");
        ASSERT_EQ(catalogue.disk_count, 1);
        SCOPED_TRACE(testing::Message()
                     << "hidden " << c.hidden << " ignore backed up " << c.ignore_backed_up);
        EXPECT_EQ(find_record(0, "Root", "HID", "DAT") != nullptr, c.has_hidden_file);
        EXPECT_EQ(find_record(0, "\\SECRET", "IN", "TXT") != nullptr, c.has_secret_dir);
        EXPECT_EQ(find_record(0, "Root", "OLD", "BAK") != nullptr, c.has_backup);
        EXPECT_NE(find_record(0, "Root", "README", "TXT"), nullptr);
    }
}

TEST_F(DiskaddTest, DirectoryWithOnlySubdirectoriesSaysNoFilesMatch) {
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    EXPECT_NE(screen_text().find("No files match A:\\DOCS\\*.*"), std::string::npos)
        << screen_text();
    EXPECT_NE(find_record(0, "\\DOCS\\SUB", "NOTE", "TXT"), nullptr);
}

TEST_F(DiskaddTest, CountsWithAndWithoutIdEntries) {
    // Without .ID entries every record is a file: 5 files on the disk without hidden ones
    // (README, OLD.BAK, COMMAND.COM, X.A01, NOTE.TXT), 4 directories (the hidden one skipped).
    for (int ids : {1, 0}) {
        reset_catalogue();
        ASSERT_TRUE(allocate_catalogue());
        init_root_subdir();
        settings.make_id_entries = static_cast<uint16_t>(ids);
        mount_image('A', "testdisk.img");
        run_diskadd(0, " ");
        ASSERT_EQ(catalogue.disk_count, 1);
        EXPECT_EQ(catalogue.disks[0].files, 5) << ids;
        EXPECT_EQ(catalogue.disks[0].subdirs, 4) << ids;
        EXPECT_EQ(catalogue.file_count, ids ? 5 + 4 + 1 : 5) << ids;
    }
}

TEST_F(DiskaddTest, DummyEntries) {
    mount_image('A', "testdisk.img");
    run_diskadd(1, " ");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.disks[0].files, 1);
    EXPECT_EQ(catalogue.disks[0].subdirs, 0);
    EXPECT_EQ(catalogue.disks[0].bootable, '?');
    EXPECT_EQ(catalogue.file_count, 1);

    settings.dummy_subdirs = 1;
    run_diskadd(1, " ");  // the same name: replaced without a question
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.disks[0].subdirs, 4);
    EXPECT_EQ(catalogue.disks[0].files, 1);
    EXPECT_EQ(catalogue.file_count, 1 + 4);  // root and subdirectory .ID entries, no files

    settings.make_id_entries = 0;
    run_diskadd(1, " ");
    EXPECT_NE(screen_text().find("Must enable .ID entries to make dummy entries"),
              std::string::npos);
    EXPECT_EQ(catalogue.file_count, 5);
}

TEST_F(DiskaddTest, UnlabelledDiskNamedByHandOrLeft) {
    mount_image('A', "nolabel.img");
    run_diskadd(0, " <Enter>");  // ENTER at the option prompt ends the command
    EXPECT_NE(screen_text().find("Enter option L,E,^E,D,ENTER:"), std::string::npos)
        << screen_text();
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_EQ(catalogue.file_count, 0);

    run_diskadd(0, " Emydisk<Enter>");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_STREQ(catalogue.disks[0].name, "MYDISK     ");
    EXPECT_EQ(catalogue.files[0].date, 0);  // no label, no stamp
    EXPECT_NE(screen_text().find("Name used but not written to disk"), std::string::npos);

    run_diskadd(0, std::string(" ") + "<C-e>MixedCase<Enter>");
    ASSERT_EQ(catalogue.disk_count, 2);
    EXPECT_STREQ(catalogue.disks[1].name, "MixedCase  ");
}

TEST_F(DiskaddTest, ManualNameOverridesTheLabel) {
    mount_image('A', "testdisk.img");
    run_diskadd(4, "N other<Enter>");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_STREQ(catalogue.disks[0].name, "OTHER      ");
    EXPECT_EQ(catalogue.files[0].date, 0);  // never recognised by the label's date

    run_diskadd(4, "N <Enter>");  // nothing typed: the label is used
    ASSERT_EQ(catalogue.disk_count, 2);
    EXPECT_STREQ(catalogue.disks[1].name, kTestdisk);
}

TEST_F(DiskaddTest, IndexingDrivesAlternate) {
    settings.index_drive2.set_letter('B');
    mount_image('A', "testdisk.img");
    mount_image('B', "nolabel.img");
    run_diskadd(0, " ");
    EXPECT_NE(screen_text().find("read next disk from drive B"), std::string::npos)
        << screen_text();
    // A new command starts again from the first drive; after B's disk it is A's turn.
    reset_console_for_test();
    run_diskadd(0, "  Esecond<Enter>");
    ASSERT_EQ(catalogue.disk_count, 2);
    EXPECT_STREQ(catalogue.disks[0].name, kTestdisk);
    EXPECT_STREQ(catalogue.disks[1].name, "SECOND     ");
    const std::string text = screen_text();
    EXPECT_GT(text.rfind("read next disk from drive A"), text.rfind("read next disk from drive B"))
        << text;
}

TEST_F(DiskaddTest, StartingDirectory) {
    settings.start_path = "A:util\\";
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    EXPECT_EQ(settings.start_path, "A:\\UTIL");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.subdirs[1].name, "\\UTIL");
    EXPECT_NE(find_record(0, "\\UTIL", "COMMAND", "COM"), nullptr);
    EXPECT_NE(find_record(0, "\\UTIL\\ARC", "X", "A01"), nullptr);
    EXPECT_EQ(find_record(0, "Root", "README", "TXT"), nullptr);

    settings.start_path = "A:\\NOWHERE";
    const uint16_t files_before = catalogue.file_count;
    run_diskadd(0, " ");
    EXPECT_NE(screen_text().find("Starting subdirectory not found"), std::string::npos);
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.file_count, files_before);
}

TEST_F(DiskaddTest, StartingDirectoryRefusedByAFullTableLeavesNoRecord) {
    reset_catalogue();
    settings.max_subdirs = 2;  // the root entry fills it: the starting directory cannot be added
    ASSERT_TRUE(allocate_catalogue());
    init_root_subdir();
    settings.start_path = "A:\\UTIL";
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    EXPECT_NE(screen_text().find("Reached limit of 2 subdirectories"), std::string::npos)
        << screen_text();
    EXPECT_EQ(catalogue.disk_count, 0);
    // The disk's root .ID entry went with it; left there it would belong to the next disk added.
    EXPECT_EQ(catalogue.file_count, 0);
}

TEST_F(DiskaddTest, FileLimitStopsAtMaximumMinusOne) {
    reset_catalogue();
    settings.max_files = 6;
    ASSERT_TRUE(allocate_catalogue());
    init_root_subdir();
    mount_image('A', "testdisk.img");
    run_diskadd(0, "  ");  // a second disk would be asked for if the limit did not end the command
    EXPECT_EQ(catalogue.file_count, 5);
    ASSERT_EQ(catalogue.disk_count, 1);  // completed with what was recorded
    EXPECT_TRUE(catalogue.abort_indexing);
    EXPECT_NE(screen_text().find("Reached limit of 6 files"), std::string::npos);
}

TEST_F(DiskaddTest, DiskTableFullEndsBeforeAsking) {
    reset_catalogue();
    settings.max_disks = 1;
    ASSERT_TRUE(allocate_catalogue());
    init_root_subdir();
    mount_image('A', "testdisk.img");
    run_diskadd(0, "  ");
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_NE(screen_text().find("Reached limit of 1 disks"), std::string::npos);
}

TEST_F(DiskaddTest, ChangerRunStopsAtDamagedDiskKeepingItAsSick) {
    mount_changer('A', {"changer/01.img", "changer/02.img", "changer/03.img"});
    run_diskadd(0, "   ");
    ASSERT_EQ(catalogue.disk_count, 2) << screen_text();
    EXPECT_STREQ(catalogue.disks[0].name, "DISK01     ");
    EXPECT_STREQ(catalogue.disks[1].name, "Sick Disk  ");
    // What was read before the damaged directory stays.
    EXPECT_NE(find_record(1, "Root", "FIRST", "TXT"), nullptr);
    EXPECT_NE(find_record(1, "Root", "LAST", "TXT"), nullptr);
    EXPECT_TRUE(catalogue.unsaved_changes);
    // Its figures describe the records kept: FIRST, LAST and the BAD directory.
    EXPECT_EQ(catalogue.disks[1].files, 2);
    EXPECT_EQ(catalogue.disks[1].subdirs, 1);
    EXPECT_NE(screen_text().find("error reading disk."), std::string::npos) << screen_text();
    // The run ended: the third disk was never asked for.
    EXPECT_EQ(find_disk("DISK03     ", 0), kNotFound);
    // The damaged image is in the catalogue now, so the next run goes on with the one after it
    // rather than adding it a second time.
    run_diskadd(0, " ");
    ASSERT_EQ(catalogue.disk_count, 3) << screen_text();
    EXPECT_STREQ(catalogue.disks[2].name, "DISK03     ");
}

TEST_F(DiskaddTest, DisplayOfADamagedDiskShowsTheErrorAndKeepsNothing) {
    mount_changer('A', {"changer/02.img"});
    ASSERT_TRUE(queue_keys("<Enter> "));
    list_directory();
    const std::string text = screen_text();
    EXPECT_NE(text.find("  FIRST.TXT"), std::string::npos) << text;
    EXPECT_NE(text.find("error reading disk."), std::string::npos) << text;
    EXPECT_EQ(text.find("Sick Disk"), std::string::npos) << text;
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_EQ(catalogue.file_count, 0);
    EXPECT_EQ(catalogue.subdir_count, 1);
    EXPECT_FALSE(critical_error.trap_installed);
}

// Every record belongs to a counted disk and lies in one of its directories (or archives).
void expect_catalogue_consistent(const std::string& context) {
    for (uint16_t i = 0; i < catalogue.file_count; ++i) {
        const FileRecord& r = catalogue.files[i];
        ASSERT_LT(disk_of(r), catalogue.disk_count) << context << " record " << i;
        if (is_member(r)) {
            ASSERT_LT(r.subdir, i) << context << " record " << i;
        } else {
            ASSERT_LT(r.subdir, catalogue.subdir_count) << context << " record " << i;
            if (r.subdir != 0) {
                ASSERT_EQ(catalogue.subdirs[r.subdir].disk, disk_of(r))
                    << context << " record " << i;
            }
        }
    }
    for (uint16_t i = 1; i < catalogue.subdir_count; ++i) {
        ASSERT_LT(catalogue.subdirs[i].disk, catalogue.disk_count) << context << " subdir " << i;
    }
}

TEST_F(DiskaddTest, DamagedImagesEndCleanlyWithAConsistentCatalogue) {
    const std::string original = read_file(fixture_path("indexing/testdisk.img"));
    ASSERT_FALSE(original.empty());
    const auto image = scratch / "damaged.img";
    uint32_t seed = 8;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    settings.index_hidden = 1;
    for (int round = 0; round < 300; ++round) {
        // A few bytes changed where this 1.44 MB image keeps its structure: the boot sector, the
        // start of the first FAT, the used part of the root directory, the first clusters (the
        // subdirectories).
        const std::pair<uint32_t, uint32_t> areas[] = {
            {0, 64}, {512, 64}, {19 * 512, 512}, {33 * 512, 8 * 512}};
        std::string bytes = original;
        for (uint32_t k = 1 + next() % 4; k > 0; --k) {
            const auto& [start, size] = areas[next() % 4];
            bytes[start + next() % size] = static_cast<char>(next());
        }
        ASSERT_TRUE(write_file(image, bytes));
        mount_path('A', image);
        reset_console_for_test();
        // One disk already there, so that a damaged disk may also replace one.
        reset_catalogue();
        ASSERT_TRUE(allocate_catalogue());
        init_root_subdir();
        FileRecord& old = catalogue.files[catalogue.file_count++];
        old = FileRecord{};
        std::memcpy(old.extension, "ID", 3);
        old.comment = "an older disk";
        std::memcpy(catalogue.disks[0].name, kTestdisk, 12);
        catalogue.disk_count = 1;
        // Space for the disk, a name if it lost its label; N to whatever is asked after.
        ASSERT_TRUE(queue_keys(" Edamaged<Enter>" + std::string(20, 'N')));
        diskadd(0);
        EXPECT_EQ(exhausted_key_reads(), 0) << "round " << round;
        expect_catalogue_consistent("round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
}

TEST_F(DiskaddTest, ChangerIndexesEveryImageWithOneKeyEach) {
    mount_changer('A', {"changer/01.img", "testdisk.img", "changer/03.img", "nolabel.img"});
    run_diskadd(0, "   ");  // three disks; then the keys run out, which reads as Esc
    ASSERT_EQ(catalogue.disk_count, 3);
    EXPECT_STREQ(catalogue.disks[0].name, "DISK01     ");
    EXPECT_STREQ(catalogue.disks[1].name, kTestdisk);
    EXPECT_STREQ(catalogue.disks[2].name, "DISK03     ");
}

TEST_F(DiskaddTest, CommandComInsideAnArchiveIsNotBootable) {
    mount_image('A', "archboot.img");
    run_diskadd(0, " ");
    ASSERT_EQ(catalogue.disk_count, 1);
    const auto paths = record_paths(0);
    const std::vector<std::string> expected = {"Root|.ID", "Root|BOOT.ZIP",
                                               "member of BOOT|COMMAND.COM"};
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(catalogue.disks[0].bootable, 'N');
    EXPECT_EQ(catalogue.disks[0].files, 2);  // members count as files
}

TEST_F(DiskaddTest, AutoCategoryOnFilesAndDirectoryEntries) {
    settings.auto_category_on = 1;
    settings.auto_category = "floppies 1993";
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    ASSERT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.files[0].category, "");  // the disk's own entry is left for the user
    EXPECT_EQ(find_record(0, "Root", "README", "TXT")->category, "floppies 1993");
    EXPECT_EQ(find_record(0, "\\UTIL", "", "ID")->category, "floppies 1993");
    EXPECT_EQ(find_record(0, "\\UTIL\\ARC", "X", "A01")->category, "floppies 1993");
}

TEST_F(DiskaddTest, LowMemoryCutsEachDirectoryShortAndWarns) {
    set_free_memory_source([]() -> uint64_t { return 1000; });
    mount_image('A', "testdisk.img");
    run_diskadd(0, " ");
    ASSERT_EQ(catalogue.disk_count, 1);
    // Only the first file of the root (README.TXT) is kept; OLD.BAK is skipped, the walk goes on.
    EXPECT_NE(find_record(0, "Root", "README", "TXT"), nullptr);
    EXPECT_EQ(find_record(0, "Root", "OLD", "BAK"), nullptr);
    EXPECT_NE(find_record(0, "\\UTIL", "COMMAND", "COM"), nullptr);
    const std::string text = screen_text();
    EXPECT_NE(text.find("Almost out of memory, directory partially processed"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Warning, only 1000 bytes of memory left"), std::string::npos) << text;
}

TEST_F(DiskaddTest, OddNameBytesAreRecordedAsListed) {
    // A damaged entry: ONE.TXT's name holds the byte FFh, which names are shown with as a blank.
    const auto image = mount_image('A', "nolabel.img");
    {
        std::fstream f(image, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(5 * 512 + 2);  // root directory of a 360 KB floppy, first entry, third name byte
        f.put('\xFF');
    }
    run_diskadd(0, " Eodd<Enter>");
    ASSERT_EQ(catalogue.disk_count, 1) << screen_text();
    const auto paths = record_paths(0);
    const std::vector<std::string> expected = {"Root|.ID", "Root|ON .TXT", "Root|TWO.TXT"};
    EXPECT_EQ(paths, expected);
}

}  // namespace
}  // namespace dkv::test
