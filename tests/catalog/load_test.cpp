/*
 * Feeds catalogue bytes to load_catalogue and checks the tables, messages and status that come
 * out. The catalogue is shared state: a plain load replaces what it holds, while a merge appends
 * and raises the numbers in the new records. A load that fails or is turned away must leave just
 * "Root" after a plain load, and the old tables after a merge. Bad references inside a complete
 * file are repaired instead, and the load goes on. Tests that load repeatedly either build on the
 * previous load or call reset_catalogue and allocate first.
 */
#include "catalogue_fixture.h"
#include "config/settings.h"
#include "support/catalogue_bytes.h"

namespace dkv::test {
namespace {

class Load : public CatalogueTest {
protected:
    // Makes room for 100 files, 20 subdirectories and 10 disks. The tests on the maxima depend on
    // these numbers, and reset_catalogue has to be followed by the same allocate call before the
    // next load.
    void SetUp() override {
        CatalogueTest::SetUp();
        allocate(100, 20, 10);
    }
    LoadResult load(const std::string& bytes, bool merge = false) {
        // load_catalogue takes the choice between load and merge from this shared flag, not from
        // an argument. It is cleared again afterwards so that a later plain load does not append.
        catalogue.merging = merge;
        LineReader in = memory_reader(bytes);
        LoadResult result = load_catalogue(in, "C:\\TEST.DIR");
        catalogue.merging = false;
        return result;
    }
    static std::string saved() {
        std::string out;
        LineWriter writer = string_writer(out);
        EXPECT_EQ(write_catalogue(writer), 0);
        EXPECT_TRUE(writer.flush());
        return out;
    }
};

// One disk, "Root" and one subdirectory, an archive with a member and a file in the subdirectory.
Bytes small_file(const std::string& version = "5.23") {
    Bytes b;
    b.header(1, 2, 3, version)
        .disk("ONE", 1000, 10, 3, 1, 0x1A21, 'N')
        .subdir(0, "Root")
        .subdir(0, "\\DOCS");
    return b;
}

TEST_F(Load, RoundTripKeepsEveryField) {
    Bytes b = small_file();
    // The records get the indices 0, 1 and 2 in this order, so INNER's word 0 names PACK, while
    // the 1 in NOTES is the subdirectory \DOCS.
    b.record("PACK", "ZIP", 0, 0, "archive comment", "archives")
        .record("INNER", "TXT", 0x8000, 0, "", "member category")
        .record("NOTES", "DOC", 0, 1, "notes");
    LoadResult result = load(b.data);
    EXPECT_EQ(result.status, LoadResult::loaded);
    EXPECT_FALSE(result.comments_cut);
    EXPECT_EQ(catalogue.disk_count, 1);
    EXPECT_EQ(catalogue.subdir_count, 2);
    EXPECT_EQ(catalogue.file_count, 3);
    EXPECT_EQ(catalogue.subdirs[1].name, "\\DOCS");
    EXPECT_EQ(catalogue.files[0].category, "archives");
    EXPECT_TRUE(is_member(catalogue.files[1]));
    EXPECT_EQ(catalogue.files[2].comment, "notes");
    EXPECT_EQ(catalogue.files[2].size, 1234u);
    // Writing the tables again must reproduce the input byte for byte, which covers the fields not
    // compared one by one above.
    EXPECT_EQ(saved(), b.data);
    EXPECT_TRUE(shown().empty());
    // The exact comparison also rules out any line asking to reindex a disk.
    EXPECT_EQ(printed(), "\nLoading from C:\\TEST.DIR...");
}

// A line feed inside a text would end its line early and shift every record after it; the
// writer puts a blank in its place, so the file still reads back whole.
TEST_F(Load, LineFeedsInsideTextsAreSavedAsBlanks) {
    add_disk("ONE");
    add_subdir(0, "\\TWO\nLINES");
    add_file("A", "", 0, 1, false, "first\nsecond", "cat\negory");
    add_file("B", "", 0, 0, false, "after");
    const std::string bytes = saved();
    // Empties the tables first, so that what is compared below can only come from the saved bytes.
    reset_catalogue();
    allocate(100, 20, 10);
    ASSERT_EQ(load(bytes).status, LoadResult::loaded);
    ASSERT_EQ(catalogue.file_count, 2);
    EXPECT_EQ(catalogue.subdirs[1].name, "\\TWO LINES");
    EXPECT_EQ(catalogue.files[0].comment, "first second");
    EXPECT_EQ(catalogue.files[0].category, "cat egory");
    EXPECT_STREQ(catalogue.files[1].name, "B");
    EXPECT_EQ(catalogue.files[1].comment, "after");
}

TEST_F(Load, ReleaseOneFilesHaveNoCategoryMarkers) {
    Bytes b = small_file("1.00");
    b.file("A", "TXT", 0, 0, 1, 0, 0).text("first");
    // A single blank stands where the comment's marker would be, so B has no comment and C's
    // record starts at the next byte. If the loader looked for a category marker too, it would eat
    // the first byte of C.
    b.file("B", "TXT", 0, 0, 2, 0, 1).raw(" ");
    b.file("C", "TXT", 0, 0, 3, 0, 0).text("third");
    ASSERT_EQ(load(b.data).status, LoadResult::loaded);
    ASSERT_EQ(catalogue.file_count, 3);
    EXPECT_EQ(catalogue.files[0].comment, "first");
    EXPECT_STREQ(catalogue.files[1].name, "B");
    EXPECT_EQ(catalogue.files[2].comment, "third");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(catalogue.files[i].category.empty());
}

TEST_F(Load, VersionLinesOfAnyLength) {
    // Only the start of the version line decides about categories: "1.00 with a long tail" still
    // counts as release 1, and an empty line does not.
    struct Case {
        std::string version;
        bool release1;
    } cases[] = {{"5.23", false},
                 {"1.00", true},
                 {"6.01 for a later release", false},
                 {"1.00 with a long tail", true},
                 {"", false}};
    for (const Case& c : cases) {
        Bytes b = small_file(c.version);
        for (const char* name : {"A", "B", "C"}) {
            b.file(name, "TXT", 0, 0, 1, 0, 0).text("comment");
            if (!c.release1) b.text("category");  // release-1 records end after the comment
        }
        ASSERT_EQ(load(b.data).status, LoadResult::loaded) << c.version;
        ASSERT_EQ(catalogue.file_count, 3);
        // The last record is the telling one. A wrong choice of layout, or a version line not read
        // to its end, shifts the records, and the third would no longer be C.
        EXPECT_STREQ(catalogue.files[2].name, "C") << c.version;
        EXPECT_EQ(catalogue.files[2].comment, "comment") << c.version;
        EXPECT_EQ(catalogue.files[2].category, c.release1 ? "" : "category") << c.version;
    }
}

TEST_F(Load, MergeRenumbersTheFilesRecords) {
    // In memory: 5 disks, "Root" + 3 subdirectories, 20 files.
    for (uint16_t d = 0; d < 5; ++d) add_disk("MEM" + std::to_string(d));
    // Puts the three subdirectories on disks 1 to 3; with "Root" that makes four entries in
    // memory, indices 0 to 3.
    for (uint16_t s = 1; s < 4; ++s) add_subdir(s, "\\S" + std::to_string(s));
    for (int i = 0; i < 20; ++i) add_file("M", "", static_cast<uint16_t>(i / 4), 0);
    // The file: 2 disks, "Root" + 2 subdirectories, 10 files.
    Bytes b;
    b.header(2, 3, 10).disk("NEW0", 1, 1, 5, 1, 0, 'N').disk("NEW1", 1, 1, 5, 1, 0, 'N');
    b.subdir(0, "Root").subdir(0, "\\A").subdir(1, "\\B");
    // I0 names record 0 of the file, its archive Z0, and I1 below names record 5, Z1. These are
    // positions within the file, before any renumbering.
    b.record("Z0", "ZIP", 0, 0).record("I0", "", 0x8000, 0).record("F0", "", 0, 1, "kept");
    b.record("F1", "", 0, 0).record("F2", "", 0, 1);
    b.record("Z1", "ZIP", 1, 0).record("I1", "", 0x8001, 5).record("F3", "", 1, 2);
    b.record("F4", "", 1, 0).record("F5", "", 1, 2, "", "cat");
    LoadResult result = load(b.data, true);
    ASSERT_EQ(result.status, LoadResult::loaded);
    EXPECT_EQ(catalogue.disk_count, 7);
    // 4 + 3 - 1: the file's own "Root" is not added a second time.
    EXPECT_EQ(catalogue.subdir_count, 6);
    EXPECT_EQ(catalogue.file_count, 30);
    EXPECT_EQ(catalogue.subdirs[4].name, "\\A");
    EXPECT_EQ(catalogue.subdirs[4].disk, 5);
    EXPECT_EQ(catalogue.subdirs[5].disk, 6);
    // Disks are raised by 5. Subdirectories are raised by 3, one less than the four in memory
    // because the file's "Root" is dropped, but 0 stays 0 as both share one "Root". A member's
    // word is raised by the 20 files instead, so I1 goes from 0x8001, 5 to 0x8006, 25.
    struct Expect {
        int index;
        uint16_t disk, subdir;
    } expect[] = {{20, 5, 0}, {21, 0x8005, 20}, {22, 5, 4}, {23, 5, 0}, {24, 5, 4},
                  {25, 6, 0}, {26, 0x8006, 25}, {27, 6, 5}, {28, 6, 0}, {29, 6, 5}};
    for (const Expect& e : expect) {
        EXPECT_EQ(catalogue.files[e.index].disk, e.disk) << e.index;
        EXPECT_EQ(catalogue.files[e.index].subdir, e.subdir) << e.index;
    }
    EXPECT_EQ(catalogue.files[22].comment, "kept");
    EXPECT_EQ(catalogue.files[29].category, "cat");
    EXPECT_EQ(catalogue.subdirs[0].name, "Root");
    EXPECT_TRUE(shown().empty());
}

TEST_F(Load, CountsAgainstTheMaxima) {
    Bytes exact;
    // Each count equals the room made in SetUp, so a comparison that refused equality would turn
    // this file away.
    exact.header(10, 20, 100);
    for (int d = 0; d < 10; ++d) exact.disk("D" + std::to_string(d), 0, 0, 10, 2, 0, 'N');
    exact.subdir(0, "Root");
    for (int s = 1; s < 20; ++s)
        exact.subdir(static_cast<uint32_t>(s / 2), "\\S" + std::to_string(s));
    for (int f = 0; f < 100; ++f) exact.record("F", "", static_cast<uint32_t>(f / 10), 0);
    ASSERT_EQ(load(exact.data).status, LoadResult::loaded);
    EXPECT_EQ(catalogue.file_count, 100);

    Bytes over;
    // Nothing follows the header, yet the message is about size and not a read error: the counts
    // are compared before any record is read.
    over.header(3, 4, 101);
    EXPECT_EQ(load(over.data).status, LoadResult::ended);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].text, "Database too large, requires 101 files, 4 subdirectories, 3 disks");
    EXPECT_FALSE(waited(shown()[0]));
    EXPECT_EQ(shown()[1].text, "Configuration info must be changed to read this database.");
    // The plain load has already given up the 10 disks loaded above, although the new file is
    // turned away.
    EXPECT_EQ(catalogue.disk_count, 0);
    EXPECT_EQ(catalogue.subdir_count, 1);
}

TEST_F(Load, MergeTotalsCountTheFilesRootOnce) {
    add_disk("MEM");
    for (int s = 1; s < 15; ++s) add_subdir(0, "\\S");  // 15 entries in memory
    Bytes b;
    // The header's 6 subdirectories include "Root"; the disk record's 5 do not.
    b.header(1, 6, 0).disk("NEW", 0, 0, 0, 5, 0, 'N').subdir(0, "Root");
    for (int s = 1; s < 6; ++s) b.subdir(0, "\\T");
    EXPECT_EQ(load(b.data, true).status, LoadResult::loaded);  // 15 + 6 - 1 = 20: fits
    EXPECT_EQ(catalogue.subdir_count, 20);
}

// Every way a header can be wrong, on a plain load and on a merge.
TEST_F(Load, BadHeadersEndTheLoad) {
    // The literals with counts hold three 16-bit words, low byte first, for disks, subdirectories
    // and files. They need the explicit length of 20, 9 + 5 bytes for the two lines and 6 for the
    // words, because the words contain NULs.
    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"DKEXTEND\n5.23\n", "This database requires DSKVAULT/Extended"},
        {"DSKVAULX\n5.23\n", "C:\\TEST.DIR is not a DSKVAULT database!"},
        {"", "C:\\TEST.DIR is not a DSKVAULT database!"},
        // The ninth character is dropped by the line limit: the rest reads as garbage.
        {"DSKVAULTT\n", "Error reading database, nv, ns, nf = -1, -1, -1."},
        {"DSKVAULT\n5.23\n\x01", "Error reading database, nv, ns, nf = -1, -1, -1."},
        {std::string("DSKVAULT\n5.23\n\x01\0\0\0\0\0", 20),  // no "Root" entry
         "Error reading database, nv, ns, nf = -1, -1, -1."},
        {std::string("DSKVAULT\n5.23\n\0\0\1\0\1\0", 20),  // a file but no disk
         "Error reading database, nv, ns, nf = -1, -1, -1."},
    };
    for (bool merge : {false, true}) {
        for (const Case& c : cases) {
            // Memory is filled afresh for each case, since a plain load empties it and would leave
            // nothing for the next case to lose.
            reset_catalogue();
            allocate(100, 20, 10);
            add_disk("KEPT");
            add_file("KEEP", "ME", 0, 0, false, "comment");
            catalogue.unsaved_changes = true;
            clear_recorded_messages();
            // The status differs between the cases, so only loaded is ruled out here.
            EXPECT_NE(load(c.bytes, merge).status, LoadResult::loaded);
            ASSERT_EQ(shown().size(), 1u) << c.bytes;
            EXPECT_EQ(shown()[0].text, c.message);
            EXPECT_EQ(catalogue.subdir_count, 1);
            EXPECT_EQ(catalogue.subdirs[0].name, "Root");
            // A plain load drops the old contents even when the very first line is wrong. A merge
            // must not have touched them.
            EXPECT_EQ(catalogue.disk_count, merge ? 1 : 0);
            EXPECT_EQ(catalogue.file_count, merge ? 1 : 0);
            if (merge) {
                EXPECT_EQ(catalogue.files[0].comment, "comment");
            }
        }
    }
}

TEST_F(Load, TruncatedFilesRollBack) {
    Bytes b = small_file();
    b.record("PACK", "ZIP", 0, 0, "archive comment", "archives")
        .record("INNER", "TXT", 0x8000, 0, "", "member category")
        .record("NOTES", "DOC", 0, 1, "notes");
    const std::string& full = b.data;
    // The indices tell how far the load came, with -1 for a table not yet reached. Disks and files
    // give the record being read, so a cut in the first file shows 0. Subdirectories give the last
    // one complete: a cut inside "Root" still shows -1, and one inside "\DOCS" shows 0. In the
    // last case only a line feed is missing, and that too fails the load.
    struct Case {
        std::size_t cut;
        const char* message;
    } cases[] = {
        {18, "Error reading database, nv, ns, nf = -1, -1, -1."},  // inside the counts
        {30, "Error reading database, nv, ns, nf = 0, -1, -1."},   // inside the disk record
        {50, "Error reading database, nv, ns, nf = 0, -1, -1."},   // inside "Root"
        {58, "Error reading database, nv, ns, nf = 0, 0, -1."},    // inside "\DOCS"
        {70, "Error reading database, nv, ns, nf = 0, 1, 0."},     // inside the first file
        {full.size() - 1, "Error reading database, nv, ns, nf = 0, 1, 2."},  // last line's LF
    };
    for (bool merge : {false, true}) {
        for (const Case& c : cases) {
            reset_catalogue();
            allocate(100, 20, 10);
            add_disk("KEPT");
            add_subdir(0, "\\KEPT");
            add_file("KEEP", "ME", 0, 1, false, "comment");
            clear_recorded_messages();
            EXPECT_EQ(load(full.substr(0, c.cut), merge).status, LoadResult::failed);
            ASSERT_EQ(shown().size(), 1u);
            // The merge reports its own indices, raised by what is in memory.
            if (!merge) {
                EXPECT_EQ(shown()[0].text, c.message) << c.cut;
            }
            EXPECT_EQ(catalogue.disk_count, merge ? 1 : 0);
            EXPECT_EQ(catalogue.subdir_count, merge ? 2 : 1);
            EXPECT_EQ(catalogue.file_count, merge ? 1 : 0);
            EXPECT_EQ(catalogue.subdirs[0].name, "Root");
            // Nothing of the failed load lingers beyond the counts.
            EXPECT_TRUE(catalogue.files[1].comment.empty());
            // After a merge the one file and two subdirectories in memory end at files[0] and
            // subdirs[1], so files[1] and subdirs[2] are the first slots the failed load could
            // have filled.
            EXPECT_TRUE(catalogue.files[2].category.empty());
            EXPECT_TRUE(catalogue.subdirs[2].name.empty());
        }
    }
}

TEST_F(Load, RunningOutOfMemoryRollsBack) {
    Bytes b = small_file();
    b.record("PACK", "ZIP", 0, 0, "archive comment", "archives")
        .record("INNER", "TXT", 0x8000, 0, "", "member category")
        .record("NOTES", "DOC", 0, 1, "notes");
    for (bool merge : {false, true}) {
        reset_catalogue();
        allocate(100, 20, 10);
        add_disk("KEPT");
        add_file("KEEP", "ME", 0, 0, false, "comment");
        clear_recorded_messages();
        // Memory runs out while the first file record's comment is read.
        std::size_t pos = 0;
        const std::string& bytes = b.data;
        LineReader in(
            [&pos, &bytes](char* out, std::size_t n) -> long {
                // The throw comes from inside a read, so the exception passes through the line
                // reader and must be caught in load_catalogue. The reader has to ask for small
                // pieces: one large request would hand over the whole file before pos is tested
                // again.
                if (pos >= 95) throw std::bad_alloc();
                std::size_t take = std::min(n, bytes.size() - pos);
                std::memcpy(out, bytes.data() + pos, take);
                pos += take;
                return static_cast<long>(take);
            },
            5);
        catalogue.merging = merge;
        EXPECT_EQ(load_catalogue(in, "C:\\TEST.DIR").status, LoadResult::failed);
        catalogue.merging = false;
        ASSERT_EQ(shown().size(), 1u);
        // One message only: the rollback must not be followed by a report of a read error for the
        // same load.
        EXPECT_EQ(shown()[0].text, "Out of memory in routine getdkv, quit and restart recommended");
        EXPECT_EQ(catalogue.disk_count, merge ? 1 : 0);
        EXPECT_EQ(catalogue.file_count, merge ? 1 : 0);
        EXPECT_EQ(catalogue.subdir_count, 1);
        EXPECT_EQ(catalogue.subdirs[0].name, "Root");
        EXPECT_TRUE(catalogue.files[1].comment.empty());
    }
}

TEST_F(Load, ArchiveMembersAreRepaired) {
    Bytes b;
    b.header(3, 1, 7)
        .disk("FIRST", 0, 0, 2, 0, 0, 'N')
        .disk("SECOND", 0, 0, 3, 0, 0, 'N')
        .disk("THIRD", 0, 0, 2, 0, 0, 'N')
        .subdir(0, "Root");
    // The records have the indices 0 to 6, and a member's last number is one of them. Which repair
    // applies depends on the archive named: WRONGVOL follows ARC directly, so its disk is
    // corrected, while OTHER stands among the records of disk 1 and cannot belong to an archive on
    // disk 0.
    b.record("ARC", "ZIP", 0, 0)
        .record("WRONGVOL", "", 0x8002, 0)  // disk 2, but its archive is on disk 0: volume repaired
        .record("ARC2", "ZIP", 1, 0)
        .record("AHEAD", "", 0x8001, 6)  // names a later record: cut loose
        .record("OTHER", "", 0x8001, 0)  // names a record of disk 0: cut loose, same disk
        .record("ARC3", "ZIP", 2, 0)
        .record("ONMEMBER", "", 0x8002, 1);  // names another member: cut loose
    LoadResult result = load(b.data);
    ASSERT_EQ(result.status, LoadResult::loaded);
    EXPECT_TRUE(result.reindex);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text,
              "Invalid volume number found for archive file member(s).  Attempting\n"
              "repair, some disks may be flagged for reindexing");
    // WRONGVOL stays a member of record 0: the word keeps 0x8000 and only the disk below it
    // changes from 2 to 0.
    EXPECT_EQ(catalogue.files[1].disk, 0x8000);
    EXPECT_EQ(catalogue.files[1].subdir, 0);
    // Cutting loose clears the member bit and points the record at "Root", because its old word
    // was a file index and would mean nothing as a subdirectory.
    for (int i : {3, 4}) {
        EXPECT_EQ(catalogue.files[i].disk, 1) << i;
        EXPECT_EQ(catalogue.files[i].subdir, 0) << i;
    }
    EXPECT_EQ(catalogue.files[6].disk, 2);
    // One line per disk that needs reindexing.
    EXPECT_TRUE(printed_has("\nPlease reindex SECOND\nPlease reindex THIRD")) << printed();
}

// Records out of disk order: a member may only name an archive that the run of records of its
// disk contains, or removing a disk that lies between them would renumber it below zero.
TEST_F(Load, MembersDoNotReachBackAcrossAnotherDisk) {
    Bytes b;
    b.header(2, 1, 4).disk("FIRST", 0, 0, 1, 0, 0, 'N').disk("SECOND", 0, 0, 3, 0, 0, 'N');
    b.subdir(0, "Root")
        .record("ARC", "ZIP", 1, 0)
        .record("BETWEEN", "", 0, 0)
        .record("BACK", "", 1, 0)
        .record("MEMBER", "", 0x8001, 0);
    // MEMBER names record 0, which is on its own disk 1, but BETWEEN on disk 0 breaks the run. The
    // run that holds MEMBER starts at record 2, so the archive is out of reach.
    ASSERT_EQ(load(b.data).status, LoadResult::loaded);
    EXPECT_EQ(catalogue.files[3].disk, 1);  // a file in the root of SECOND now
    EXPECT_EQ(catalogue.files[3].subdir, 0);
    EXPECT_TRUE(printed_has("\nPlease reindex SECOND")) << printed();

    // The name is given as stored, padded with blanks to 11 characters. BETWEEN goes with its
    // disk, so MEMBER moves from index 3 to 2 and SECOND becomes disk 0.
    EXPECT_EQ(remove_disk("FIRST      ", "deleted"), 0);
    ASSERT_EQ(catalogue.file_count, 3);
    EXPECT_EQ(catalogue.files[2].disk, 0);
    EXPECT_EQ(catalogue.files[2].subdir, 0);
}

TEST_F(Load, InconsistentSubdirectoriesAreReportedOnce) {
    Bytes b;
    b.header(2, 3, 4)
        .disk("FIRST", 0, 0, 2, 1, 0, 'N')
        .disk("SECOND", 0, 0, 2, 1, 0, 'N')
        .subdir(0, "Root")
        .subdir(0, "\\A")
        .subdir(1, "\\B");
    b.record("OK", "", 0, 1)
        .record("BAD", "", 1, 1)    // \A is on disk 0: reported, kept
        .record("WORSE", "", 1, 9)  // beyond the table: reported once already, pointed at the root
        .record("ALSO", "", 1, 1);
    ASSERT_EQ(load(b.data).status, LoadResult::loaded);
    // Three records are inconsistent, but the user is stopped once, and the text names the disk of
    // the first one found.
    EXPECT_EQ(menu_waits(), 1);
    EXPECT_TRUE(
        printed_has("\nInconsistent subdirectory info found starting at disk SECOND\n"
                    "Contact Tessaly for help with data recovery"))
        << printed();
    // A wrong but existing index is kept, since it can still be looked up. Index 9 lies past the
    // three entries and would be read out of bounds, so it becomes 0.
    EXPECT_EQ(catalogue.files[1].subdir, 1);
    EXPECT_EQ(catalogue.files[2].subdir, 0);
}

TEST_F(Load, RecordsOnDisksBeyondTheFileStayOnTheCurrentDisk) {
    Bytes b;
    b.header(2, 1, 3).disk("FIRST", 0, 0, 1, 0, 0, 'N').disk("SECOND", 0, 0, 2, 0, 0, 'N');
    b.subdir(0, "Root").record("A", "", 1, 0).record("LOST", "", 0x7FFE, 0).record("B", "", 1, 0);
    ASSERT_EQ(load(b.data).status, LoadResult::loaded);
    EXPECT_EQ(menu_waits(), 1);
    // LOST takes the disk of the record before it, so the records of disk 1 stay together and
    // first_file_of_disk still finds them from index 0.
    EXPECT_EQ(catalogue.files[1].disk, 1);
    EXPECT_EQ(first_file_of_disk(1), 0);

    // Merged, the out-of-range word must not wrap round onto a disk already in memory.
    ASSERT_EQ(load(b.data, true).status, LoadResult::loaded);
    ASSERT_EQ(catalogue.file_count, 6);
    // Raised by the 2 disks in memory, 0x7FFE would become 0x8000: the member bit with disk 0
    // below it. LOST has to follow its neighbour instead, to 1 + 2 = 3.
    EXPECT_EQ(catalogue.files[4].disk, 3);
    EXPECT_EQ(first_file_of_disk(3), 3);
}

TEST_F(Load, SubdirectoriesOnDisksBeyondTheFileGoOnItsLastDisk) {
    Bytes b;
    b.header(2, 3, 1).disk("FIRST", 0, 0, 1, 1, 0, 'N').disk("SECOND", 0, 0, 0, 1, 0, 'N');
    b.subdir(0, "Root").subdir(0, "\\A").subdir(0xFFFF, "\\LOST").record("A", "", 0, 1);
    ASSERT_EQ(load(b.data).status, LoadResult::loaded);
    EXPECT_EQ(catalogue.subdirs[1].disk, 0);
    // Unlike a file record, a lost subdirectory goes to the file's last disk, index 1, and not to
    // the disk of the entry before it, which is 0 here.
    EXPECT_EQ(catalogue.subdirs[2].disk, 1);

    // Merged behind the two disks in memory: raised by 2, the lost entry on disk 3.
    ASSERT_EQ(load(b.data, true).status, LoadResult::loaded);
    ASSERT_EQ(catalogue.subdir_count, 5);
    EXPECT_EQ(catalogue.subdirs[3].disk, 2);
    EXPECT_EQ(catalogue.subdirs[4].disk, 3);
}

TEST_F(Load, CommentsAreCutToTheConfiguredLength) {
    settings.comment_length = 10;
    Bytes b;
    b.header(1, 1, 3).disk("ONE", 0, 0, 3, 0, 0, 'N').subdir(0, "Root");
    // The first ten characters are "0123456" and three blanks; with the blanks gone, seven remain,
    // fewer than the limit allows.
    b.record("A", "", 0, 0, "0123456   789", "category");  // cut at 10, blanks removed
    b.record("B", "", 0, 0, "short");
    // The X takes the place of the comment's marker and has no text after it, so the C that
    // follows already belongs to the category.
    b.file("C", "", 0, 0, 0, 0, 0).raw("X").raw("C").line("after odd marker");
    LoadResult result = load(b.data);
    ASSERT_EQ(result.status, LoadResult::loaded);
    EXPECT_TRUE(result.comments_cut);
    EXPECT_EQ(catalogue.files[0].comment, "0123456");
    EXPECT_EQ(catalogue.files[0].category, "category");
    EXPECT_EQ(catalogue.files[1].comment, "short");
    EXPECT_TRUE(catalogue.files[2].comment.empty());  // any marker but 'C' means none
    EXPECT_EQ(catalogue.files[2].category, "after odd marker");
}

TEST_F(Load, OverlongLinesAreCutAndTheRecordsAfterThemStillRead) {
    settings.comment_length = 1023;
    Bytes b;
    b.header(1, 2, 2).disk("ONE", 0, 0, 2, 1, 0, 'N').subdir(0, "Root");
    // Each overlong text must be read through to its line feed even though only its start is kept.
    // Otherwise its tail would be taken for the next marker or record and NEXT would be lost.
    b.subdir(0, "\\" + std::string(400, 'D'));
    b.record("LONG", "", 0, 1, std::string(1500, 'c'), std::string(300, 'k'));
    b.record("NEXT", "TXT", 0, 0, "fine", "also fine");
    LoadResult result = load(b.data);
    ASSERT_EQ(result.status, LoadResult::loaded);
    // The limits count the terminator, so one character less is kept. Comments follow
    // comment_length instead, and categories stop at 254 characters.
    EXPECT_EQ(catalogue.subdirs[1].name.size(), kSubdirNameLimit - 1);
    EXPECT_EQ(catalogue.files[0].comment, std::string(1023, 'c'));
    EXPECT_EQ(catalogue.files[0].category, std::string(254, 'k'));
    EXPECT_STREQ(catalogue.files[1].name, "NEXT");
    EXPECT_EQ(catalogue.files[1].category, "also fine");
    EXPECT_TRUE(shown().empty());
}

TEST_F(Load, NulBytesEndNamesAndTexts) {
    Bytes b;
    b.header(1, 2, 1).disk("ONE", 0, 0, 1, 1, 0, 'N').subdir(0, "Root");
    // The lengths are given because the literals hold a NUL. What follows it is consumed up to the
    // line feed but not kept, so the record behind still starts in the right place.
    b.subdir(0, std::string("\\DIR\0JUNK", 9));
    b.file("A", "", 0, 0, 0, 0, 1)
        .raw("C")
        .line(std::string("text\0hidden", 11))
        .raw("C")
        .line(std::string("\0", 1));
    ASSERT_EQ(load(b.data).status, LoadResult::loaded);
    EXPECT_EQ(catalogue.subdirs[1].name, "\\DIR");
    EXPECT_EQ(catalogue.files[0].comment, "text");
    EXPECT_TRUE(catalogue.files[0].category.empty());
}

}  // namespace
}  // namespace dkv::test
