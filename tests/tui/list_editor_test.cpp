// The list editor in line mode and in the grid, and the list primitives.
#include "tui/list_editor.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "platform/keys.h"
#include "platform/terminal_screen.h"
#include "support/state_reset.h"
#include "tui/console_testing.h"
#include "tui/line_editor.h"
#include "tui/screen.h"

namespace dkv {
namespace {

FileSpecList make_list(const std::vector<std::pair<std::string, std::string>>& entries) {
    FileSpecList list;
    for (const auto& [name, extension] : entries) append_list(list, name, extension);
    return list;
}

std::vector<std::string> entries_of(const FileSpecNode* first) {
    std::vector<std::string> out;
    for (const FileSpecNode* node = first; node != nullptr; node = node->next.get())
        out.push_back(node->name + "." + node->extension);
    return out;
}

using Entries = std::vector<std::string>;

class ListEditorTest : public ::testing::Test {
protected:
    void SetUp() override { test::reset_all_state(); }

    Entries run(FileSpecList incoming, const std::string& keys, int full_screen) {
        EXPECT_TRUE(queue_keys(keys)) << keys;
        FileSpecList result = GET_LIST(std::move(incoming), full_screen);
        EXPECT_EQ(queued_key_count(), 0u) << "keys left over: " << keys;
        EXPECT_EQ(exhausted_key_reads(), 0) << "ran out of keys: " << keys;
        return entries_of(result.get());
    }

    static FileSpecList three() { return make_list({{"A", "TXT"}, {"B", "DOC"}, {"C", ""}}); }
};

TEST_F(ListEditorTest, LineModeReplacesTheIncomingList) {
    Entries got = run(three(), "*.bak<Enter>readme<Enter>ab*<Enter><Enter>", 0);
    EXPECT_EQ(got, (Entries{"*.BAK", "README.", "AB*.*"}));
    EXPECT_FALSE(edit_state.edit_aborted);
    // The screen is kept: the prompts and what was typed are still there.
    EXPECT_EQ(screen_line(0), "Hit TAB to edit filespec's in full-screen display");
    EXPECT_EQ(screen_line(1), "Filespec: *.BAK");
    EXPECT_EQ(screen_line(3), "Filespec: AB*");
    EXPECT_EQ(screen_line(4), "Filespec:");
}

TEST_F(ListEditorTest, LineModeEmptyFirstLineGivesAnEmptyList) {
    EXPECT_EQ(run(three(), "<Enter>", 0), Entries{});
}

TEST_F(ListEditorTest, LineModeNeverReturnsADeletedEntry) {
    // A lone dot splits into an empty name and extension: a deleted entry, which takes the
    // place of the incoming list but must not reach the caller as an entry that matches nothing.
    EXPECT_EQ(run(three(), ".<Enter><Enter>", 0), Entries{});
    SetUp();
    EXPECT_EQ(run(three(), ".<Enter>a.b<Enter><Enter>", 0), Entries{"A.B"});
    EXPECT_EQ(screen_line(1), "Filespec: .");  // the screen is still kept
}

TEST_F(ListEditorTest, LineModeEscapeKeepsWhatWasStored) {
    EXPECT_EQ(run(three(), "x.y<Enter>zz<Esc>", 0), Entries{"X.Y"});
    EXPECT_TRUE(edit_state.edit_aborted);
    EXPECT_EQ(screen_text(), "");
    // Nothing stored yet: the old list is not lost.
    EXPECT_EQ(run(three(), "<Esc>", 0), (Entries{"A.TXT", "B.DOC", "C."}));
    EXPECT_TRUE(edit_state.edit_aborted);
}

TEST_F(ListEditorTest, LineModeTabOpensTheIncomingListInTheGrid) {
    Entries got = run(three(), "<Tab><F10>", 0);
    EXPECT_EQ(got, (Entries{"A.TXT", "B.DOC", "C."}));

    // After an entry was typed, Tab shows the new list instead.
    got = run(three(), "new.1<Enter><Tab><F10>", 0);
    EXPECT_EQ(got, Entries{"NEW.1"});

    // Other keys are refused in line mode.
    int bells = video.bells;
    got = run(three(), "<C-a><Up>q<Enter><Enter>", 0);
    EXPECT_EQ(got, Entries{"Q."});
    EXPECT_EQ(video.bells - bells, 1);
}

TEST_F(ListEditorTest, LineModeSwitchesToTheGridAt100Entries) {
    std::string keys;
    for (int i = 0; i < 100; ++i) keys += "F" + std::to_string(i) + "<Enter>";
    keys += "<F10>";
    Entries got = run(nullptr, keys, 0);
    ASSERT_EQ(got.size(), 100u);
    EXPECT_EQ(got[99], "F99.");
    EXPECT_EQ(screen_text(), "");  // F10 in the grid clears the screen
}

TEST_F(ListEditorTest, GridShowsEntriesInColumnsWithHelp) {
    FileSpecList list;
    for (int i = 0; i < 23; ++i) append_list(list, "N" + std::to_string(i), "X");
    find_list(2, list.get())->name.clear();  // a deleted entry
    find_list(2, list.get())->extension.clear();
    redraw_list(list.get());
    EXPECT_EQ(screen_line(0), "N0.X           N20.X");
    EXPECT_EQ(screen_line(2), ".              N22.X");
    EXPECT_EQ(screen_line(19), "N19.X");
    EXPECT_EQ(screen_line(24), "^R - Redraw,  ^A - delete All, ^E - delete Entry, F10 - done");
    EXPECT_EQ(screen_attr(24, 5), screen.highlight_attr);  // the R of Redraw
    EXPECT_EQ(screen.cursor_offset, 0);
}

TEST_F(ListEditorTest, GridDrawsNoMoreThanItReaches) {
    // A configuration file may hold a longer list; the entries past 100 are kept, not drawn.
    FileSpecList list;
    for (int i = 0; i < 130; ++i) append_list(list, "N" + std::to_string(i), "X");
    redraw_list(list.get());
    EXPECT_EQ(screen_line(0), "N0.X           N20.X          N40.X          N60.X          N80.X");
    EXPECT_EQ(screen_line(20), "");
    EXPECT_EQ(count_list(list.get()), 130);

    // The cursor stays inside the grid: End goes to its last cell, Left to its last column.
    const std::pair<const char*, int> cases[] = {
        {"<End><End>", 99},
        {"<Down><Left>", 81},
        {"<Down><End><C-Right>", 81},
        {"<End><End><End><Right>", 19},
    };
    for (const auto& [keys, index] : cases) {
        SetUp();
        queue_keys(std::string(keys) + "<C-End>Q<F10>");
        Entries got = entries_of(GET_LIST(copy_list(list.get()), 1).get());
        ASSERT_EQ(got.size(), 130u) << keys;
        EXPECT_EQ(got[static_cast<std::size_t>(index)], "Q.") << keys;
    }
}

struct MoveCase {
    const char* keys;  // from column 0, row 0 of the three-entry list; then "Z" is typed
    Entries result;
};

TEST_F(ListEditorTest, GridCursorMovesAndWraps) {
    // The field of an entry opens with the cursor on its first character, so End and Right
    // first move inside the text; at its end they move the grid cursor.
    const MoveCase cases[] = {
        // End goes to the free position after the last entry.
        {"<End><End>", {"A.TXT", "B.DOC", "C.", "Z."}},
        {"<End>", {"A.TXT", "B.DOC", "C."}},  // still in the field: "A.TXTZ" keeps 3 letters
        // Down from the free position wraps to row 0; Right there stays in the row at column 0.
        {"<End><End><Down>", {"Z.", "B.DOC", "C."}},
        {"<End><End><Right>", {"A.TXT", "B.DOC", "C.", "Z."}},
        // Up from the top goes to the free position of the column.
        {"<Up>", {"A.TXT", "B.DOC", "C.", "Z."}},
        {"<Down><Down>", {"A.TXT", "B.DOC", "Z."}},
        {"<Down><Down><Down><Down>", {"Z.", "B.DOC", "C."}},
        {"<Left>", {"Z.", "B.DOC", "C."}},
        {"<End><Right>", {"Z.", "B.DOC", "C."}},
        {"<Down><Home>", {"Z.", "B.DOC", "C."}},
        {"<Down><C-Right>", {"A.TXT", "B.Z", "C."}},  // inside the field: to the next word
        {"<Down><End><C-Right>", {"A.TXT", "Z.", "C."}},
        {"<Down><Enter>", {"A.TXT", "B.DOC", "Z."}},            // Enter stores and moves on
        {"<End><End><Enter>", {"A.TXT", "B.DOC", "C.", "Z."}},  // an empty free position stays
    };
    for (const MoveCase& c : cases) {
        SetUp();
        // The typed Z replaces the field's text: clear the field first.
        Entries got = run(three(), std::string(c.keys) + "<C-End>z<F10>", 1);
        EXPECT_EQ(got, c.result) << c.keys;
    }
}

TEST_F(ListEditorTest, GridWrapsAcrossColumns) {
    FileSpecList list;
    for (int i = 0; i < 25; ++i) append_list(list, "N" + std::to_string(i), "");
    struct Case {
        const char* keys;
        int column;
        int row;
    };
    const Case cases[] = {
        {"<End><End>", 1, 5},
        {"<Down><Down><Left>", 1, 2},  // the last column holding an entry in row 2
        {"<Down><Down><End><Right><End><Right>", 0, 2},  // past the last entry: back to column 0
        {"<End><Right><Up>", 1, 5},  // from row 0 up to the free position of column 1
        {"<End><Right><Down><Down><Down><Down><Down><Down>", 1, 0},  // past the free position
        {"<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
         "<Down><Down><Down><Down><Down><Down>",
         0, 0},  // row 20 becomes row 0
        {"<Down><Down><End><Right><C-Left>", 0, 2},
        {"<Down><Down><End><Right><End><C-Right>", 1, 2},
    };
    // Q typed where the cursor ended up shows the position.
    for (const Case& c : cases) {
        SetUp();
        queue_keys(std::string(c.keys) + "<C-End>Q<F10>");
        FileSpecList result = GET_LIST(copy_list(list.get()), 1);
        int index = c.column * 20 + c.row;
        Entries got = entries_of(result.get());
        if (index == 25) {
            ASSERT_EQ(got.size(), 26u) << c.keys;
        } else {
            ASSERT_EQ(got.size(), 25u) << c.keys;
        }
        EXPECT_EQ(got[static_cast<std::size_t>(index)], "Q.") << c.keys;
    }
}

TEST_F(ListEditorTest, DeleteEntryThenRedrawOrDone) {
    // Ctrl+E marks the entry; the mark shows in its field.
    queue_keys("<Down><C-e><Esc>");
    FileSpecList incoming = three();
    FileSpecList result = GET_LIST(std::move(incoming), 1);
    EXPECT_EQ(entries_of(result.get()), (Entries{"A.TXT", "C."}));

    SetUp();
    EXPECT_EQ(run(three(), "<Down><C-e><C-r><F10>", 1), (Entries{"A.TXT", "C."}));
    SetUp();
    EXPECT_EQ(run(three(), "<Down><C-e><F10>", 1), (Entries{"A.TXT", "C."}));
    // On the free position Ctrl+E changes nothing.
    SetUp();
    EXPECT_EQ(run(three(), "<End><End><C-e><F10>", 1), (Entries{"A.TXT", "B.DOC", "C."}));
}

// The screens at each <dump> of a key script, taken before the editor clears the screen on exit.
std::vector<std::vector<std::string>>& snapshots() {
    static std::vector<std::vector<std::string>> taken;
    return taken;
}

void take_snapshot() { snapshots().push_back(screen_lines()); }

TEST_F(ListEditorTest, DeletedMarkShownAndErasedByTyping) {
    snapshots().clear();
    key_input.on_dump = take_snapshot;
    EXPECT_EQ(run(three(), "<Down><C-e><dump><Down><Up><dump>n<dump>ew<F10>", 1),
              (Entries{"A.TXT", "NEW.", "C."}));
    key_input.on_dump = nullptr;
    ASSERT_EQ(snapshots().size(), 3u);
    EXPECT_EQ(snapshots()[0][1], "(deleted)");
    EXPECT_EQ(snapshots()[1][1], "(deleted)");  // still marked when the cursor comes back
    EXPECT_EQ(snapshots()[2][1], "N");          // the first key erased the mark
    EXPECT_EQ(snapshots()[2][0], "A.TXT");
}

TEST_F(ListEditorTest, RedrawShowsTheCompactedList) {
    snapshots().clear();
    key_input.on_dump = take_snapshot;
    EXPECT_EQ(run(three(), "<C-e><C-r><dump><F10>", 1), (Entries{"B.DOC", "C."}));
    key_input.on_dump = nullptr;
    ASSERT_EQ(snapshots().size(), 1u);
    EXPECT_EQ(snapshots()[0][0], "B.DOC");
    EXPECT_EQ(snapshots()[0][1], "C.");
    EXPECT_EQ(snapshots()[0][2], "");
}

TEST_F(ListEditorTest, ClearAllThenType) {
    EXPECT_EQ(run(three(), "<C-a>one<Enter>two<F10>", 1), (Entries{"ONE.", "TWO."}));
    SetUp();
    EXPECT_EQ(run(three(), "<C-a><F10>", 1), Entries{});
}

TEST_F(ListEditorTest, StarMeansAnyExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"*", "*.*"},
        {"*.*", "*.*"},
        {"AB*", "AB*.*"},
        {"ab*.", "AB*."},
        {"readme.txt", "README.TXT"},
        {"abcdefghij.t", "ABCDEFGH.T"},
        {"a?c", "A?C."},
        {".bak", ".BAK"},
    };
    for (const auto& [typed, stored] : cases) {
        SetUp();
        EXPECT_EQ(run(nullptr, std::string(typed) + "<Enter><Enter>", 0), Entries{stored}) << typed;
    }
    FileSpecList star;
    queue_keys("*<Enter><Enter>");
    star = GET_LIST(nullptr, 0);
    ASSERT_TRUE(star);
    EXPECT_EQ(star->name, "*");
    EXPECT_EQ(star->extension, "*");
}

TEST_F(ListEditorTest, UnknownKeyInTheGridStoresAndBeeps) {
    int bells = video.bells;
    EXPECT_EQ(run(three(), "<C-End>q<C-b><F10>", 1), (Entries{"Q.", "B.DOC", "C."}));
    EXPECT_EQ(video.bells - bells, 1);
}

TEST_F(ListEditorTest, VectorFormForTheExceptionList) {
    std::vector<ExceptionSpec> specs = {{"COMMAND", "COM"}};
    queue_keys("<End><End>*.bak<F10>");
    GET_LIST(specs, 1);
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(specs[1].name, "*");
    EXPECT_EQ(specs[1].extension, "BAK");
}

TEST(ListPrimitives, CountFindCompactCopy) {
    reset_console_for_test();
    FileSpecList list = make_list({{"A", "1"}, {"", ""}, {"B", "2"}, {"", ""}});
    EXPECT_EQ(count_list(list.get()), 4);
    EXPECT_EQ(count_list(nullptr), 0);
    EXPECT_EQ(find_list(2, list.get())->name, "B");
    EXPECT_EQ(find_list(4, list.get()), nullptr);
    EXPECT_EQ(find_list(0, nullptr), nullptr);

    FileSpecList copy = copy_list(list.get());
    EXPECT_NE(copy.get(), list.get());
    EXPECT_EQ(entries_of(copy.get()), entries_of(list.get()));

    list = compact_list(std::move(list));
    EXPECT_EQ(entries_of(list.get()), (Entries{"A.1", "B.2"}));
    EXPECT_EQ(compact_list(make_list({{"", ""}})), nullptr);
    EXPECT_EQ(count_list(copy.get()), 4);  // the copy is its own

    free_list(copy);
    EXPECT_EQ(copy, nullptr);

    EXPECT_EQ(specs_from_list(make_list({{"X", ""}, {"", ""}, {"", "Y"}}).get()).size(), 2u);
}

TEST(ListPrimitives, NegativeIndexIsReported) {
    reset_console_for_test();
    FileSpecList list = make_list({{"A", "1"}});
    queue_keys(" ");
    EXPECT_EQ(find_list(-1, list.get()), list.get());
    EXPECT_NE(screen_text().find("find_list called with n < 0"), std::string::npos);
}

TEST(ListPrimitives, LongChainsAreFreedWithoutDeepRecursion) {
    FileSpecList list;
    FileSpecList* tail = &list;
    for (int i = 0; i < 1000000; ++i) {
        *tail = std::make_unique<FileSpecNode>("N", "X");
        tail = &(*tail)->next;
    }
    free_list(list);
    EXPECT_EQ(list, nullptr);
}

}  // namespace
}  // namespace dkv
