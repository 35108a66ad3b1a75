// The comment editor driven in-process: the screen, every key of the table, the copy buffer, the
// passes, and the flag that says the catalogue has changed.
#include <string>
#include <vector>

#include "comments/comment_editor.h"
#include "comments_fixture.h"
#include "platform/keys.h"
#include "platform/terminal_screen.h"

namespace dkv::test {
namespace {

// Scripts addcom through queued keys over a small catalogue and judges it by the records, the
// recorded messages and pictures of the screen. SetUp builds three files, puts them in the subset
// and hangs a hook on the <dump> key; run then queues the keys, calls the editor and checks that
// none is left over. Each <dump> appends the screen to one shared list, which shot reads by number
// in the order of the dumps. The list and the hook outlive a test, so SetUp empties the first and
// TearDown takes off the second.
std::vector<std::vector<std::string>>& snapshots() {
    static std::vector<std::vector<std::string>> taken;
    return taken;
}
void take_snapshot() { snapshots().push_back(screen_lines()); }

class EditorTest : public CommentsTest {
protected:
    std::uint16_t d1 = 0, util = 0, a = 0, b = 0, c = 0;
    void SetUp() override {
        CommentsTest::SetUp();
        reset_comment_editor();
        snapshots().clear();
        key_input.on_dump = take_snapshot;
        // The files become records 0, 1 and 2. Only C has texts of its own, which is why most
        // tests of keeping or deleting first skip A and B.
        d1 = disk("DISK1");
        util = subdir(d1, "\\UTIL");
        a = file("A.TXT", d1, util);
        b = file("B.TXT", d1, util);
        c = file("C.TXT", d1, util, "Own comment", "Own category");
        // Comes last, because it copies the file count as it stands; a file added afterwards is
        // not in the subset.
        subset_all();
    }
    void TearDown() override {
        key_input.on_dump = nullptr;
        CommentsTest::TearDown();
    }
    // Runs the editor over the subset as indexing leaves it.
    void run(const std::string& keys, int mode = addcom_auto) {
        // A script that cannot be queued ends run here, before the editor is entered.
        ASSERT_TRUE(queue_keys(keys)) << keys;
        addcom(mode);
        // Keys left over mean that the editor returned earlier than the script expected.
        EXPECT_EQ(queued_key_count(), 0u);
    }
    const std::vector<std::string>& shot(std::size_t n) {
        // Static, so that the reference returned for a missing snapshot stays valid after the
        // call.
        static const std::vector<std::string> none;
        return n < snapshots().size() ? snapshots()[n] : none;
    }
};

TEST_F(EditorTest, ScreenShowsTheFrameTheFileAndTheIbmKeyHelp) {
    run("<dump><F10>");
    const std::vector<std::string>& s = shot(0);
    ASSERT_EQ(s.size(), 25u);
    // The title has 17 characters, so 31 blanks before it centre it on 80 columns: (80 - 17) / 2 =
    // 31, rounded down.
    EXPECT_EQ(s[0], std::string(31, ' ') + "Add comments menu");
    EXPECT_EQ(s[2], "Disk id: DISK1       File name:   A.TXT");
    EXPECT_EQ(s[3], "Subdirectory:  \\UTIL");
    EXPECT_EQ(s[5], "Copy buffer:");
    EXPECT_EQ(s[8], "Current file:");
    EXPECT_EQ(s[11], "New comment:");
    EXPECT_EQ(s[12], "   category:");
    EXPECT_EQ(s[14], "F 1 - copy comment                      F 2 - delete comment");
    EXPECT_EQ(s[15], "F 3 - copy category                     F 4 - delete category");
    EXPECT_EQ(s[16], "F 5 - copy both                         F 6 - change search direction");
    EXPECT_EQ(s[17], "F 7 - skip to next                      F 8 - view file");
    EXPECT_EQ(s[18], "F 9 - add comment and advance           F10 - return to main menu");
    EXPECT_EQ(s[19], "ENTER  - comment/category toggle        INSERT  - insert/overtype toggle");
    EXPECT_EQ(s[20], "Alt-F1 - toggle help                    Ctrl-END - delete to end");
    EXPECT_EQ(s[24], std::string(44, ' ') + " Searching  forward     INSERT OFF");
    // Column 44 holds the blank before "Searching", so the status colour has to cover the padding
    // as well as the words.
    EXPECT_EQ(screen_attr(24, 44), screen.status_attr);
}

TEST_F(EditorTest, OtherLayoutPairsF1ToF5WithF6ToF10) {
    // With this setting at 0 the commands run down the left column as F1 to F5 and down the right
    // as F6 to F10, so the same row shows F1 beside F6 instead of F2.
    settings.ibm_function_keys = 0;
    run("<dump><F10>");
    EXPECT_EQ(shot(0)[14], "F 1 - copy comment                      F 6 - delete comment");
    EXPECT_EQ(shot(0)[18], "F 5 - add comment and advance           F10 - return to main menu");
}

TEST_F(EditorTest, MemberShowsItsArchiveAndTheArchivesDirectory) {
    const std::uint16_t zip = file("PACK.ZIP", d1, util);
    // A member's subdir field holds the record number of its archive, not a subdirectory. The
    // editor has to go through PACK.ZIP to find both the name in brackets and \UTIL.
    const std::uint16_t m = member("INSIDE.DOC", zip);
    // The subset is cut down to this one record, so the editor opens on the member and not on A.
    file_subset.entries[0] = m;
    file_subset.count = 1;
    run("<dump><F10>");
    EXPECT_EQ(shot(0)[2], "Disk id: DISK1       File name:   INSIDE.DOC  [PACK.ZIP]");
    EXPECT_EQ(shot(0)[3], "Subdirectory:  \\UTIL");
}

TEST_F(EditorTest, AltF1ShowsTheMacrosAndIsKeptForTheNextRun) {
    set_macro(0, "GAMES");
    run("<A-F1><dump><F10>");
    EXPECT_NE(shot(0)[14].find("GAMES"), std::string::npos) << shot(0)[14];
    EXPECT_EQ(addcom_help_state, 1);
    // The first dump comes before any toggle and so proves that the macro help survived the end of
    // the previous run. Shift-F1 then brings back the key help for the second dump.
    run("<dump><S-F1><dump><F10>");
    EXPECT_NE(shot(1)[14].find("GAMES"), std::string::npos);
    // Searching backward from position 0 can match only at the start of the row, so this is a
    // prefix test.
    EXPECT_EQ(shot(2)[14].rfind("F 1 - copy comment", 0), 0u);
}

TEST_F(EditorTest, CopyBufferCarriesTheLastSavedTextsToTheNextFiles) {
    // A gets typed texts; B has none, so F1 and F3 fetch the copy buffer; C keeps its own on F5.
    run("First  <Enter>Games<F9><F1><F3><dump><F9><F5><dump><F9>");
    EXPECT_EQ(record(a).comment, "First");  // trailing blanks removed
    EXPECT_EQ(record(a).category, "Games");
    EXPECT_EQ(record(b).comment, "First");
    EXPECT_EQ(record(b).category, "Games");
    // C's own texts win although the copy buffer still holds First and Games: F5 falls back on the
    // buffer only for a file that has none.
    EXPECT_EQ(record(c).comment, "Own comment");
    EXPECT_EQ(record(c).category, "Own category");
    EXPECT_TRUE(catalogue.unsaved_changes);
    // The first dump is taken on B after F1 and F3, so the copy buffer and the new fields both
    // show what was saved for A.
    EXPECT_EQ(shot(0)[5], "Copy buffer: First");
    EXPECT_EQ(shot(0)[6], "             Games");
    EXPECT_EQ(shot(0)[11], "New comment: First");
    EXPECT_EQ(shot(1)[11], "New comment: Own comment");
    EXPECT_EQ(shot(1)[12], "   category: Own category");
    EXPECT_TRUE(was_shown("No more files match specification"));
}

TEST_F(EditorTest, EmptyFieldsKeepThePresentTextsAndOnlyMove) {
    // F7 passes A and B; F9 then saves C with both new fields empty, which must neither clear its
    // texts nor mark the catalogue as changed.
    run("<F7><F7><F9>");
    EXPECT_EQ(record(c).comment, "Own comment");
    EXPECT_EQ(record(c).category, "Own category");
    EXPECT_FALSE(catalogue.unsaved_changes);
}

TEST_F(EditorTest, DeleteKeysRemoveTheTextsAndMarkThem) {
    // The deletions take effect at once. F10 leaves without F9 and they still stand, unlike typed
    // text, which F10 drops.
    run("<F7><F7><F2><dump><F4><dump><F10>");
    EXPECT_EQ(record(c).comment, "");
    EXPECT_EQ(record(c).category, "");
    EXPECT_TRUE(catalogue.unsaved_changes);
    EXPECT_EQ(shot(0)[8], "Current file:(deleted)");
    EXPECT_EQ(shot(0)[9], "             Own category");
    EXPECT_EQ(shot(1)[9], "             (deleted)");
}

TEST_F(EditorTest, DeletingNothingChangesNothing) {
    // A has neither text, so both delete keys find nothing to remove and the unsaved flag stays
    // off.
    run("<F2><F4><F10>");
    EXPECT_FALSE(catalogue.unsaved_changes);
}

TEST_F(EditorTest, F10LeavesWithoutSavingTheTypedText) {
    run("typed<Enter>cat<F10>");
    EXPECT_EQ(record(a).comment, "");
    EXPECT_EQ(record(a).category, "");
    EXPECT_FALSE(catalogue.unsaved_changes);
    EXPECT_FALSE(was_shown("No more files match specification"));
}

TEST_F(EditorTest, BackwardFromTheFirstFileEndsThePass) {
    // A, skip to B, turn round, B is saved going back to A, A is saved, and the pass ends.
    run("<F7><F6><dump>back<F9>front<F9>");
    EXPECT_EQ(record(b).comment, "back");
    EXPECT_EQ(record(a).comment, "front");
    EXPECT_EQ(record(c).comment, "Own comment");
    // The 20 characters from column 44 are exactly " Searching backward ", one blank on each side
    // included.
    EXPECT_EQ(shot(0)[24].substr(44, 20), " Searching backward ");
    ASSERT_TRUE(was_shown("No more files match specification"));
    EXPECT_EQ(recorded_messages().back().flags, msg_bottom);
}

TEST_F(EditorTest, RefusedKeysBeepAndStay) {
    // Taken before the run, since only the increase counts.
    const int bells = video.bells;
    run("<Esc><F10>");
    EXPECT_GT(video.bells, bells);
}

TEST_F(EditorTest, OtherLayoutDeliversTheSameCommandsFromOtherKeys) {
    settings.ibm_function_keys = 0;
    // F2 copies the category (none: the copy buffer's, empty), F6 deletes C's comment.
    run("<F4><F4><F2><F6><F10>");
    // In this layout F4 is the skip key, so two of them lead to C. F2 fills the new category with
    // nothing, and the old one stays because nothing is saved.
    EXPECT_EQ(record(c).comment, "");
    EXPECT_EQ(record(c).category, "Own category");
}

TEST_F(EditorTest, CtrlRRedrawsAndKeepsWhatWasTyped) {
    // F9 after the redraw proves that the typed text survived in the field itself and not just on
    // the screen.
    run("abc<C-r><dump><F9><F10>");
    EXPECT_EQ(shot(0)[0], std::string(31, ' ') + "Add comments menu");
    EXPECT_EQ(shot(0)[11], "New comment: abc");
    EXPECT_EQ(record(a).comment, "abc");
}

struct MacroCase {
    const char* name;
    std::size_t typed;     // characters already in the category
    std::string expected;  // what follows them
};
// GoogleTest finds this by argument type and prints the name of a failing case instead of the
// bytes of the struct.
void PrintTo(const MacroCase& c, std::ostream* os) { *os << c.name; }

class MacroIntoCategory : public EditorTest, public ::testing::WithParamInterface<MacroCase> {};

TEST_P(MacroIntoCategory, AppendsAfterACommaWhileThereIsRoom) {
    const MacroCase& m = GetParam();
    // Macros are numbered by letter from Alt-A = 0, so Alt-X is 23.
    set_macro(23, "XYZ");  // Alt-X
    const std::string typed(m.typed, 'k');
    // Enter moves to the category only when something is typed there. In the Empty case the cursor
    // is still in the comment, and the macro goes into the category all the same.
    run((m.typed ? "<Enter>" + typed : std::string()) + "<A-x><F9><F10>");
    EXPECT_EQ(record(a).category, typed + m.expected);
    EXPECT_LE(record(a).category.size(), 64u);
}

// The category holds 64 characters. After 61, ", XYZ" would make 66, so only ", X" fits. After 62
// the comma and blank fill it, and saving trims the blank. After 63 the two-character separator
// has no room, so it is left out and the macro's first letter takes the last place. After 64
// nothing is added.
INSTANTIATE_TEST_SUITE_P(
    Lengths, MacroIntoCategory,
    ::testing::Values(MacroCase{"Empty", 0, "XYZ"}, MacroCase{"Short", 5, ", XYZ"},
                      MacroCase{"SixtyOne", 61, ", X"},
                      MacroCase{"SixtyTwo", 62, ","},  // ", ", trimmed on saving
                      MacroCase{"SixtyThree", 63, "X"}, MacroCase{"Full", 64, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, MenuModeWithNamesAloneOffersNewNamesAndRunsAnotherPass) {
    // Becomes record 3, which *.TXT does not match; only the second pass can reach it.
    file("NOTE.DOC", d1, util);
    // Names *.TXT sorted by name; at the end, *.DOC for a second pass.
    run("1<Enter>*.TXT<Enter><Enter><C-End>1<Enter>"
        "<F9><F9>txt<F9><dump>*.DOC<Enter><Enter>doc<F9><Esc>",
        addcom_menu);
    EXPECT_NE(shot(0)[14].find("No more matching files, enter new filespec or ESC"),
              std::string::npos)
        << shot(0)[14];
    // The first two F9 keys pass A and B with empty fields, so the text is typed at C, the last
    // *.TXT name.
    EXPECT_EQ(record(c).comment, "txt");
    EXPECT_EQ(record(3).comment, "doc");
}

TEST_F(EditorTest, MenuModeWithTwoOptionsEndsWithTheMessage) {
    // A second condition, the disk, is chosen besides the name. At the end the editor then gives
    // the message and returns instead of asking for another filespec.
    run("1,3<Enter>*.TXT<Enter><Enter>DISK1<Enter><C-End>1<Enter><F9><F9><F9>", addcom_menu);
    EXPECT_TRUE(was_shown("No more files match specification"));
}

TEST_F(EditorTest, NoDisksNoEditor) {
    // SetUp has already added a disk. The tables are emptied and allocated again, so that they
    // exist but hold no disk.
    reset_catalogue();
    settings.max_files = 10;
    ASSERT_TRUE(allocate_catalogue());
    init_root_subdir();
    run("");
    EXPECT_TRUE(was_shown("No disks in database"));
}

}  // namespace
}  // namespace dkv::test
