// Comment import: one line against a layout, and the whole command on text files, among them a
// bulletin-board file list and the output of ls -l.
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "catalog/catalogue.h"
#include "comments/comment_import.h"
#include "comments_fixture.h"
#include "platform/drive.h"
#include "support/test_paths.h"
#include "tui/file_names.h"

namespace dkv::test {
namespace {

// Checks the comment import at two levels: single lines given to import_line with a hand-made
// layout, and the whole dkimport command answering its prompts from queued keys. A line goes
// through a name index built over the catalogue, and its comment lands in each record of that
// name; counts collect what was read and stored. The index must be built after the last record is
// added, which lines does for its callers. ImportCommand adds a temporary directory mounted as
// drive C: for the text files.
class ImportTest : public CommentsTest {
protected:
    std::uint16_t d1 = 0, d2 = 0;
    NameIndex index;
    ImportCounts counts;
    void SetUp() override {
        CommentsTest::SetUp();
        d1 = disk("DISK1");
        d2 = disk("DISK2");
    }
    // Imports the lines with the layout (the index built once all records are in).
    void lines(const ImportLayout& layout, std::initializer_list<const char*> texts) {
        // Counts are not cleared here, so a further import_line in the same test adds to them.
        build_name_index(index);
        for (const char* text : texts) import_line(text, layout, index, counts);
    }
    // Columns count from 1, and 0 for the category means that the line has none.
    static ImportLayout fn_ext(int comment_column, int category_column = 0) {
        ImportLayout layout;
        layout.comment_column = comment_column;
        layout.category_column = category_column;
        return layout;
    }
};

TEST_F(ImportTest, FnExtCommentGoesToTheNameOnEveryDisk) {
    const auto one = file("FOO.TXT", d1), two = file("FOO.TXT", d2), other = file("FOO.DOC", d1);
    file("BAR.TXT", d1);
    // The name takes columns 1 to 7 and three blanks follow, so the comment starts at 11.
    lines(fn_ext(11), {"FOO.TXT   My comment"});
    EXPECT_EQ(record(one).comment, "My comment");
    EXPECT_EQ(record(two).comment, "My comment");
    EXPECT_EQ(record(other).comment, "");
    EXPECT_EQ(counts.lines, 1u);
    EXPECT_EQ(counts.used, 1u);
    // Counted by record and not by line: one line reaches the copies on two disks.
    EXPECT_EQ(counts.comments, 2u);
    EXPECT_TRUE(catalogue.unsaved_changes);
    // Building the index uses the file subset as its work space, so an earlier selection can no
    // longer be taken up again.
    EXPECT_FALSE(file_subset.previous_valid);
}

TEST_F(ImportTest, ReplaceNoKeepsCommentsAndCategoriesAndDoesNotCount) {
    const auto kept = file("FOO.TXT", d1, 0, "Old", "Old cat");
    const auto bare = file("FOO.TXT", d2);
    ImportLayout layout = fn_ext(11);
    layout.common_category = "Common";
    lines(layout, {"FOO.TXT   New"});
    EXPECT_EQ(record(kept).comment, "Old");
    EXPECT_EQ(record(kept).category, "Old cat");
    EXPECT_EQ(record(bare).comment, "New");
    EXPECT_EQ(record(bare).category, "Common");
    // Only the bare copy took the comment. The common category goes along with a stored comment,
    // so the record that kept its comment kept its category too.
    EXPECT_EQ(counts.comments, 1u);
    layout.replace = true;
    // The index is still good, since import changes comments and not names.
    import_line("FOO.TXT   Newer", layout, index, counts);
    EXPECT_EQ(record(kept).comment, "Newer");
    EXPECT_EQ(record(kept).category, "Common");
    EXPECT_EQ(counts.categories, 0u);  // the common category is not counted
}

TEST_F(ImportTest, LongNameBeforeTheDotIsCutAndHasNoExtension) {
    const auto cut = file("LONGFILE", d1), with_ext = file("LONGFILE.TXT", d1);
    // The name before the dot is cut to LONGFILE and "txt" is dropped with the rest, so the record
    // without an extension matches and LONGFILE.TXT does not.
    lines(fn_ext(20), {"longfilename.txt   Cut to eight"});
    EXPECT_EQ(record(cut).comment, "Cut to eight");
    EXPECT_EQ(record(with_ext).comment, "");
}

TEST_F(ImportTest, FixedColumnsAndACategoryColumn) {
    const auto f = file("FOO.TXT", d1);
    ImportLayout layout;
    layout.fn_ext = false;
    layout.extension_column = 10;
    layout.comment_column = 14;
    layout.category_column = 30;
    // The extension starts at column 10, the comment at 14 and the category at 30. The comment
    // ends at 24 and the blanks up to 29 are trimmed. The lower-case name still finds FOO.TXT.
    lines(layout, {"foo      txt  The comment     Tools  "});
    EXPECT_EQ(record(f).comment, "The comment");  // ends before the category column
    EXPECT_EQ(record(f).category, "Tools");
    EXPECT_EQ(counts.categories, 1u);
}

TEST_F(ImportTest, CommentBeforeTheNameEndsBeforeTheName) {
    const auto f = file("README.TXT", d1);
    lines(
        [] {
            ImportLayout layout;
            // The name starts at 20, so the comment from column 1 can run to 19 at most; its four
            // trailing blanks are trimmed.
            layout.filename_column = 20;
            layout.comment_column = 1;
            return layout;
        }(),
        {"Before the name    readme.txt"});
    EXPECT_EQ(record(f).comment, "Before the name");
}

TEST_F(ImportTest, CommentColumnZeroUsesNoLine) {
    const auto f = file("FOO.TXT", d1);
    lines(fn_ext(0), {"FOO.TXT   My comment", "FOO.TXT"});
    EXPECT_EQ(record(f).comment, "");
    // Both lines count as read, though neither is used.
    EXPECT_EQ(counts.lines, 2u);
    EXPECT_EQ(counts.used, 0u);
    EXPECT_FALSE(catalogue.unsaved_changes);
}

TEST_F(ImportTest, CommentCutToTheLongestAllowed) {
    settings.comment_length = 10;
    const auto f = file("FOO.TXT", d1);
    lines(fn_ext(11), {"FOO.TXT   0123456789abcdef"});
    EXPECT_EQ(record(f).comment, "0123456789");
}

TEST_F(ImportTest, NamesMatchingNothingAreUsedButStoreNothing) {
    file("FOO.TXT", d1);
    file("FOX.TXT", d1);
    // FOP falls between two catalogued names, ZZZ comes after the last, and the third line has a
    // blank name. Used means that a name and a comment were found in the line, not that a record
    // matched.
    lines(fn_ext(11), {"FOP.TXT   Nobody", "ZZZ.TXT   Nobody", "        . Nobody"});
    EXPECT_EQ(counts.used, 3u);
    EXPECT_EQ(counts.comments, 0u);
    EXPECT_FALSE(catalogue.unsaved_changes);
}

TEST_F(ImportTest, DotIdLineCommentsTheIdEntries) {
    const auto id1 = file(".ID", d1), id2 = file(".ID", d2);
    lines(fn_ext(11), {".ID       Disk comment"});
    EXPECT_EQ(record(id1).comment, "Disk comment");
    EXPECT_EQ(record(id2).comment, "Disk comment");
}

TEST_F(ImportTest, IndexRangesCoverEveryFirstLetter) {
    for (const char* spec : {"B.A", "A.B", "C.A", "A.A", "B.B"}) file(spec, d1);
    build_name_index(index);
    // Ranges are half open: the two A names take places 0 and 1, the two B names 2 and 3. A letter
    // without names, such as D, has first equal to end.
    EXPECT_EQ(index.first['A'], 0u);
    EXPECT_EQ(index.end['A'], 2u);
    EXPECT_EQ(index.first['B'], 2u);
    EXPECT_EQ(index.end['B'], 4u);
    EXPECT_EQ(index.end['D'], index.first['D']);
}

// The index orders the records by name, then extension, then record, whatever bytes they share.
TEST_F(ImportTest, IndexSortsByNameThenExtensionThenRecord) {
    // Holds exact duplicates, names that begin other names (A, AB, ABC), a digit against a letter
    // (A0, AA), empty names and a name at full length.
    const char* specs[] = {"B.A",  "AB.B", "A.B",          ".ID", "ABC", "A.A",
                           "AB.B", "B",    "ZZZZZZZZ.ZZZ", ".ID", "A.A", "AA.A",
                           "A0.A", "A.AB", "A.AA",         "Z",   "AB.A"};
    std::vector<std::uint16_t> records;
    for (const char* spec : specs) records.push_back(file(spec, d1));
    build_name_index(index);
    std::vector<std::uint16_t> expected = records;
    // The record number comes last in the key, so no two keys are equal and std::sort can give
    // only one order, duplicates included.
    const auto key = [](std::uint16_t r) {
        const FileRecord& f = catalogue.files[r];
        return std::make_tuple(std::string(f.name), std::string(f.extension), r);
    };
    std::sort(expected.begin(), expected.end(),
              [&](std::uint16_t a, std::uint16_t b) { return key(a) < key(b); });
    // The sorted records are read from the file subset, where the index keeps them.
    ASSERT_EQ(file_subset.count, records.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(file_subset.entries[i], expected[i]) << "at " << i;
}

// Each line looks from where the line before it was found: whatever order the list is in, each
// name finds its records (two disks' copies, names of one letter) and a name between two
// catalogued ones finds none.
TEST_F(ImportTest, EveryNameIsFoundWhateverOrderTheLinesComeIn) {
    std::vector<std::string> names;
    // Gives F100, F103 and so on to F217. All have three digits, so text order and number order
    // agree.
    for (int i = 0; i < 40; ++i) names.push_back("F" + std::to_string(100 + 3 * i) + ".TXT");
    // Rising, falling and scattered. In the last, 17 and 40 share no factor, so i * 17 % 40 takes
    // each value from 0 to 39 once: 0, 17, 34, 11 and so on, jumping both ways.
    const std::vector<int> orders[] = {
        [] {
            std::vector<int> v(40);
            for (int i = 0; i < 40; ++i) v[i] = i;
            return v;
        }(),
        [] {
            std::vector<int> v(40);
            for (int i = 0; i < 40; ++i) v[i] = 39 - i;
            return v;
        }(),
        [] {
            std::vector<int> v(40);
            for (int i = 0; i < 40; ++i) v[i] = (i * 17) % 40;
            return v;
        }(),
    };
    for (const std::vector<int>& order : orders) {
        // Starts each order with a new catalogue. The base SetUp is called, so the two disks have
        // to be added again here.
        CommentsTest::SetUp();
        d1 = disk("DISK1");
        d2 = disk("DISK2");
        std::vector<std::pair<std::uint32_t, std::uint32_t>> records;
        for (const std::string& name : names) records.push_back({file(name, d1), file(name, d2)});
        index = NameIndex{};
        counts = ImportCounts{};
        build_name_index(index);
        for (const int i : order) {
            // One above a catalogued number, so it falls in the gap: F101 between F100 and F103.
            // For i = 39 it is F218, past the last name. Each hit thus follows a failed search.
            const std::string between = "F" + std::to_string(101 + 3 * i) + ".TXT";
            import_line((between + "   Nobody").c_str(), fn_ext(11), index, counts);
            // The names have 8 characters here, so column 11 is still a blank and the comment
            // begins at 12; the leading blank is dropped.
            import_line((names[i] + "   Comment " + std::to_string(i)).c_str(), fn_ext(11), index,
                        counts);
        }
        // 40 names on two disks; the lines for the gaps add nothing.
        EXPECT_EQ(counts.comments, 80u);
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(record(records[i].first).comment, "Comment " + std::to_string(i));
            EXPECT_EQ(record(records[i].second).comment, "Comment " + std::to_string(i));
        }
    }
}

// The whole command, with the text files on C:.
class ImportCommand : public ImportTest {
protected:
    TempDir dir;
    void SetUp() override {
        ImportTest::SetUp();
        drives_reset();
        // Drives count from A: = 0, so 2 is C:.
        drive_mount(2, dir.path().string());
    }
    void TearDown() override {
        drives_reset();
        ImportTest::TearDown();
    }
    // The script has to fit exactly: no key left over, and no read that found the queue empty. A
    // prompt too many or too few fails the test.
    void run(const std::string& keys) {
        ASSERT_TRUE(queue_keys(keys)) << keys;
        dkimport();
        EXPECT_EQ(queued_key_count(), 0u);
        EXPECT_EQ(exhausted_key_reads(), 0);
    }
    void put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(write_file(dir / name, bytes));
    }
    // Copies the file into the mounted directory, so that the command can open it by a C: path.
    void put_fixture(const std::string& name) {
        put(name, read_file(source_path("tests/data/comments/" + name)));
    }
};

TEST_F(ImportCommand, BulletinBoardFileList) {
    const auto pk1 = file("PKZ204G.EXE", d1), pk2 = file("PKZ204G.EXE", d2);
    const auto readme = file("README.TXT", d1, 0, "Keep me");
    const auto qedit = file("QEDIT.ZIP", d1), list = file("LIST90H.ZIP", d2);
    // Eight characters and no extension, the form to which a longer name in the list is cut.
    const auto good = file("GOODNIGH", d2);
    put_fixture("FILES.BBS");
    // Name at 1 in fn.ext form, descriptions from column 33, a common category, keep old ones.
    run("C:\\FILES.BBS<Enter>yy<Enter>33<Enter><Enter>Utilities<Enter>nn");
    EXPECT_EQ(record(pk1).comment, "PKZIP 2.04g - the standard file compressor.");
    EXPECT_EQ(record(pk2).comment, "PKZIP 2.04g - the standard file compressor.");
    EXPECT_EQ(record(pk2).category, "Utilities");
    EXPECT_EQ(record(list).comment, "LIST 9.0h text file viewer, pages and searches");
    EXPECT_EQ(record(readme).comment, "Keep me");
    EXPECT_EQ(record(readme).category, "");  // no comment stored, no common category
    EXPECT_EQ(record(qedit).comment, "QEdit 2.15 programmer's editor - fast, small");
    EXPECT_EQ(record(good).comment, "A long name in an old list");
    EXPECT_TRUE(on_screen("12 input lines")) << screen_text();
    EXPECT_TRUE(on_screen("9 appeared to have a filename and comment"));
    // Two copies of PKZ204G.EXE, QEDIT, LIST90H and GOODNIGH make 5. README.TXT keeps its old
    // comment and is not counted.
    EXPECT_TRUE(on_screen("5 comments added to database"));
    // Utilities was stored as the common category, which does not count as one added from the
    // file.
    EXPECT_TRUE(on_screen("0 categories added to database"));
}

TEST_F(ImportCommand, LsLongListingGivesSizeAndDateBeforeTheName) {
    const auto readme = file("README.TXT", d1), games = file("GAMES", d1);
    const auto good = file("GOODNIGH", d2);
    put_fixture("LS_L.TXT");
    // The name is at column 44 and the comment starts at 24, before it, so the comment ends where
    // the name begins and takes in just the size and date.
    run("C:\\LS_L.TXT<Enter>yy44<Enter>24<Enter><Enter><Enter>yn");
    EXPECT_EQ(record(readme).comment, "1523 Jun 15  1994");
    EXPECT_EQ(record(games).comment, "4096 Jan  1  1995");
    EXPECT_EQ(record(good).comment, "30211 Dec 24  1994");
    EXPECT_TRUE(on_screen("6 input lines"));
    EXPECT_TRUE(on_screen("3 comments added to database"));
}

TEST_F(ImportCommand, TabsAndALastLineWithoutLineEnd) {
    const auto foo = file("FOO.TXT", d1), bar = file("BAR.TXT", d1);
    // The tab after a 7-character name leads to column 9, the next stop at every eighth column,
    // which is the comment column given below.
    put("T.TXT", "foo.txt\tTabbed comment\nbar.txt\tNo line end");
    run("C:\\T.TXT<Enter>yy<Enter>9<Enter><Enter><Enter>nn");
    EXPECT_EQ(record(foo).comment, "Tabbed comment");
    EXPECT_EQ(record(bar).comment, "No line end");
}

TEST_F(ImportCommand, PreviewShowsTheFirstLinesUnderARuler) {
    file("FOO.TXT", d1);
    // This makes a line of 35 characters. The ruler expected below it is 30 long, the whole tens.
    put("T.TXT", "FOO.TXT   " + std::string(25, 'c') + "\r\nBAR\r\n");
    run("C:\\T.TXT<Enter>yn<Esc>");
    EXPECT_TRUE(on_screen("Beginning lines of comment file (and ruler):\nFOO.TXT   ccc"))
        << screen_text();
    EXPECT_TRUE(on_screen("ccccc\nBAR\n....+....1....+....2....+....3\n"));
    EXPECT_TRUE(on_screen("Is input format fn.ext (Y/N):"));
}

TEST_F(ImportCommand, AMissingFileIsAskedForAgain) {
    file("FOO.TXT", d1);
    // The blank passes the "Can't open" message, and Esc then leaves the name prompt that has come
    // back.
    run("C:\\NONE.TXT<Enter> <Esc>");
    EXPECT_TRUE(was_shown("Can't open C:\\NONE.TXT"));
    EXPECT_EQ(recorded_messages().back().flags, msg_quiet);
}

TEST_F(ImportCommand, TabOpensTheFileSelectionWindowAndComesBackWithItsName) {
    file("FOO.TXT", d1);
    std::string pattern;
    set_file_select_hook([&pattern](std::string& typed) {
        pattern = typed;
        typed = "C:\\NONE.TXT";
    });
    // Tab hands the typed pattern to the hook, and Enter accepts the name it put in place. That
    // file does not exist, so the message needs a blank before Esc.
    run("C:\\*.TXT<Tab><Enter> <Esc>");
    // The hook refers to the local pattern, so it must be gone before the test returns.
    set_file_select_hook(nullptr);
    EXPECT_EQ(pattern, "C:\\*.TXT");
    EXPECT_TRUE(was_shown("Can't open C:\\NONE.TXT"));
}

TEST_F(ImportCommand, EscAtAColumnChangesNothing) {
    const auto foo = file("FOO.TXT", d1);
    put("T.TXT", "FOO.TXT      comment\n");
    // The name column is accepted and Esc comes at the comment column, before any line is
    // imported.
    run("C:\\T.TXT<Enter>yy<Enter><Esc>");
    EXPECT_EQ(record(foo).comment, "");
    EXPECT_FALSE(catalogue.unsaved_changes);
}

TEST_F(ImportCommand, BinaryFileWithNulsAndLongLinesIsReadToItsEnd) {
    const auto foo = file("FOO.TXT", d1);
    std::string bytes = std::string(100000, 'x') + "\n";
    for (int i = 0; i < 5000; ++i) {
        // 131 is odd, so over 256 steps this passes through each byte value once, NULs and line
        // ends among them.
        const char noise = char((i * 131 + 7) & 0xFF);
        bytes.push_back(noise == 0x1A ? 'z' : noise);  // Ctrl-Z would end the text
    }
    // The length is given because a plain literal would stop at the first NUL. The two NULs keep
    // their places as columns 8 and 9 and the blanks are 10 and 11, so column 11 starts one blank
    // before the text.
    bytes += std::string("\nFOO.TXT\0\0  after the noise\r\n", 30);
    put("B.BIN", bytes);
    run("C:\\B.BIN<Enter>ny<Enter>11<Enter><Enter><Enter>yn");
    EXPECT_EQ(record(foo).comment, "after the noise");
}

TEST_F(ImportCommand, SecondPassReusesTheIndex) {
    const auto foo = file("FOO.TXT", d1), bar = file("BAR.TXT", d1);
    put("ONE.TXT", "FOO.TXT    first\n");
    put("TWO.TXT", "BAR.TXT    second\n");
    // The y that ends the first script line asks for another file, and the final n ends the
    // command.
    run("C:\\ONE.TXT<Enter>yy<Enter>12<Enter><Enter><Enter>ny"
        "C:\\TWO.TXT<Enter>yy<Enter>12<Enter><Enter><Enter>nn");
    EXPECT_EQ(record(foo).comment, "first");
    EXPECT_EQ(record(bar).comment, "second");
}

TEST_F(ImportCommand, EmptyCatalogueDoesNothing) {
    // The disks are there but no file is, so the command has to return before it reads a key; run
    // would report a read from the empty queue.
    run("");
    EXPECT_TRUE(was_shown("No files in database"));
}

}  // namespace
}  // namespace dkv::test
