// The file selection window on a host folder: what it lists, where the cursor starts, walking
// into and out of subdirectories, the grid's moves, and the way back to the prompt.
#include "select/selwin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "config/settings.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/keys.h"
#include "platform/terminal_screen.h"
#include "select/selwin_grid.h"
#include "support/state_reset.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"
#include "tui/file_names.h"
#include "tui/line_editor.h"
#include "tui/prompts.h"

namespace dkv {
namespace {

// Drives the file selection window with queued keys on a temporary folder that stands for drive
// C:, and checks the returned name, the abort flag and the screen. A <dump> among the keys calls
// the snapshot function while the window is still open, since the screen is cleared by the time it
// returns. The last part tests the cursor arithmetic directly on SelwinGrid and SelwinCursor,
// without files or a screen. The dump callback and the file selection hook are global, so tests
// that set them depend on their being cleared again.
class Selwin : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, so that the drive set up on the next line is not reset with the rest.
        test::reset_all_state();
        drives_configure("", folder.path().string());
        make("CAT/OLD/ARCHIVE.CNF");
        make("CAT/SUB/DEEP.CNF");
        make("CAT/MAIN.CNF");
        make("CAT/OTHER.CNF");
        make("CAT/README");
        make("CAT/NOTES.TXT");
    }
    void TearDown() override {
        key_input.on_dump = nullptr;
        drives_reset();
    }
    void make(const std::string& path) {
        // Creating the parent folders here is also what makes the subdirectories that the window
        // lists.
        std::filesystem::create_directories((folder / path).parent_path());
        test::write_file(folder / path, "x");
    }
    // Runs the window on name with the keys queued; the <dump> snapshots land in `seen`.
    int run(std::string& name, const std::string& keys) {
        EXPECT_TRUE(queue_keys(keys));
        const int result = selwin(name);
        // The window must have used every key: a queue with keys left means it closed early.
        EXPECT_EQ(queued_key_count(), 0u);
        return result;
    }
    test::TempDir folder;
};

TEST_F(Selwin, ListsSubdirectoriesAndTheMatchingFilesAndReturnsTheChoice) {
    // X.CNF does not exist. Only its folder and extension count, and they become the pattern
    // *.CNF.
    std::string name = "C:\\CAT\\X.CNF";
    // The cursor starts on the first file, after [..], [OLD] and [SUB].
    EXPECT_EQ(run(name, "<Enter>"), 0);
    EXPECT_EQ(name, "C:\\CAT\\MAIN.CNF");
    EXPECT_FALSE(edit_state.edit_aborted);
}

// Kept outside the fixture because the callback is a plain function with no test object to write
// to. Each dump overwrites the last, so after several only the final screen can be checked.
std::string shown;
uint8_t shown_attrs[25][80];
void snapshot() {
    shown = screen_text();
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            shown_attrs[row][column] = screen_attr(row, column);
}

TEST_F(Selwin, TheWindowShowsBracketsThePatternAndTheHelp) {
    key_input.on_dump = snapshot;
    std::string name = "C:\\CAT\\X.CNF";
    run(name, "<dump><Esc>");
    // OTHER.CNF is on row 4, and 19 line breaks further is row 23, where the two prompt lines
    // begin. Rows 0 to 22 are left for entries.
    EXPECT_EQ(shown, "[..]\n[OLD]\n[SUB]\nMAIN.CNF\nOTHER.CNF" + std::string(19, '\n') +
                         "Files matching C:\\CAT\\*.CNF\n"
                         "Space/enter - select, arrows or PgUp/PgDn - move cursor");
    EXPECT_EQ(shown_attrs[3][0], 0x50);  // the bar on MAIN.CNF, 12 cells
    EXPECT_EQ(shown_attrs[3][11], 0x50);
    EXPECT_EQ(shown_attrs[3][12], 0x07);
}

TEST_F(Selwin, WithoutExtensionOnlyFilesWithoutOneAreListed) {
    key_input.on_dump = snapshot;
    // A name ending in the backslash has no extension, so of the four files in CAT only README
    // fits, and the cursor starts on it.
    std::string name = "C:\\CAT\\";
    run(name, "<dump><Enter>");
    EXPECT_NE(shown.find("README"), std::string::npos);
    EXPECT_EQ(shown.find("MAIN.CNF"), std::string::npos);
    EXPECT_EQ(name, "C:\\CAT\\README");
}

TEST_F(Selwin, IntoASubdirectoryWithTheSameExtensionAndBackUp) {
    key_input.on_dump = snapshot;
    // A.CNF sets the extension, which is carried along through each change of folder. Home reaches
    // [..] and Enter opens C:\CAT; there Home and two Downs reach [SUB], and after Enter the
    // cursor is already on DEEP.CNF.
    std::string name = "C:\\CAT\\OLD\\A.CNF";
    // [..] is the first entry; in C:\CAT, [SUB] is the third; in SUB its first file.
    run(name, "<Home><Enter><dump><Home><Down><Down><Enter><dump><Enter>");
    EXPECT_EQ(name, "C:\\CAT\\SUB\\DEEP.CNF");
}

TEST_F(Selwin, DotDotFromTheCurrentDirectoryGoesToItsParent) {
    ASSERT_EQ(dos_chdir("C:\\CAT\\OLD"), 0);
    key_input.on_dump = snapshot;
    // With no folder in the name the window lists the current directory. Going up has to work out
    // the parent from it, and the new pattern has a path but no drive letter.
    std::string name = "*.CNF";
    run(name, "<Home><Enter><dump><Esc>");
    EXPECT_NE(shown.find("Files matching \\CAT\\*.CNF"), std::string::npos) << shown;
    EXPECT_NE(shown.find("MAIN.CNF"), std::string::npos);
}

TEST_F(Selwin, EscSetsTheAbortFlagAndKeepsTheName) {
    std::string name = "C:\\CAT\\X.CNF";
    // Down moves the bar to OTHER.CNF first, which shows that moving alone does not change the
    // name.
    EXPECT_EQ(run(name, "<Down><Esc>"), 1);
    EXPECT_EQ(name, "C:\\CAT\\X.CNF");
    EXPECT_TRUE(edit_state.edit_aborted);
    EXPECT_EQ(screen_text(), "");
}

TEST_F(Selwin, AnUnreadableDirectoryShowsOnlyThePrompt) {
    key_input.on_dump = snapshot;
    std::string name = "C:\\NOWHERE\\X.CNF";
    // Enter finds no entry to take, so it rings the bell and the window stays open until Esc.
    EXPECT_EQ(run(name, "<dump><Enter><Esc>"), 1);
    EXPECT_EQ(shown, std::string(23, '\n') +
                         "Files matching C:\\NOWHERE\\*.CNF\n"
                         "Space/enter - select, arrows or PgUp/PgDn - move cursor");
    EXPECT_GE(video.bells, 1);  // Enter on nothing
}

TEST_F(Selwin, ThirtySubdirectoriesPutTheFirstFileInTheSecondColumn) {
    // The file X only serves to create each folder; it is one level too deep to be listed.
    for (int i = 0; i < 30; ++i) make("MANY/D" + std::to_string(i) + "/X");
    for (int i = 0; i < 5; ++i) make("MANY/F" + std::to_string(i) + ".CNF");
    std::string name = "C:\\MANY\\X.CNF";
    key_input.on_dump = snapshot;
    run(name, "<dump><Enter>");
    // [..] and 30 subdirectories: the first file is entry 31, column 1, row 8.
    EXPECT_EQ(shown_attrs[8][15], 0x50);
    EXPECT_EQ(name, "C:\\MANY\\F0.CNF");
}

TEST_F(Selwin, TabAtTheFilePromptOpensTheWindow) {
    install_file_selection_window();
    std::string name = "C:\\CAT\\X.CNF";
    // The cursor opens on MAIN.CNF, so one Down selects OTHER.CNF.
    ASSERT_TRUE(queue_keys("<Tab><Down><Enter>"));
    ask_file_name(0, FileKind::configuration, name);
    EXPECT_EQ(name, "C:\\CAT\\OTHER.CNF");
    EXPECT_FALSE(edit_state.edit_aborted);
    // The hook is global, and left in place it would open the window at Tab in later tests.
    set_file_select_hook(nullptr);
}

TEST_F(Selwin, TabAtADiskFileNamePromptOpensTheWindowToo) {
    install_file_selection_window();
    ASSERT_TRUE(queue_keys("c:\\cat\\<Tab><Enter>"));
    // The typed path is in small letters, yet the result comes back in capitals. With no extension
    // typed, README is again the only file offered.
    EXPECT_EQ(get_file_name(57, ""), std::optional<std::string>("C:\\CAT\\README"));
    ASSERT_TRUE(queue_keys("c:\\cat\\<Tab><Esc>"));
    // Esc in the window cancels the whole prompt; it does not go back to the typed text.
    EXPECT_EQ(get_file_name(57, ""), std::nullopt);
    EXPECT_TRUE(edit_state.edit_aborted);
    set_file_select_hook(nullptr);
}

// The grid's moves on a page of 5 columns of 4 rows holding 11 entries:
//   0 4 8
//   1 5 9
//   2 6 10
//   3 7
struct GridCase {
    const char* name;
    int column, row;
    KeyCode key;
    int to_column, to_row;
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class SelwinGridMoves : public ::testing::TestWithParam<GridCase> {};

TEST_P(SelwinGridMoves, MovesTheCursor) {
    const GridCase& c = GetParam();
    // Entries run down the columns, so a cell holds entry page_offset + column * 4 + row. Column
    // 2, row 2 is entry 10, the last one, and column 2, row 3 would be entry 11, which does not
    // exist.
    SelwinGrid grid{5, 4, 11};
    SelwinCursor cursor{0, c.column, c.row};
    EXPECT_EQ(move_selwin_cursor(grid, cursor, c.key), GridMove::moved);
    EXPECT_EQ(cursor.column, c.to_column);
    EXPECT_EQ(cursor.row, c.to_row);
}

// Moves wrap within the row or column and land only on cells that hold an entry. Left from column
// 0 in row 3 therefore goes to column 1, entry 7, while in row 1 it reaches column 2, entry 9.
INSTANTIATE_TEST_SUITE_P(
    Keys, SelwinGridMoves,
    ::testing::Values(GridCase{"HomeToTheCorner", 2, 2, key_home, 0, 0},
                      GridCase{"UpFromTopToLastRowWithEntry", 2, 0, key_up, 2, 2},
                      GridCase{"UpFromTopOfFullColumn", 0, 0, key_up, 0, 3},
                      GridCase{"UpOneRow", 1, 2, key_up, 1, 1},
                      GridCase{"DownPastLastRowToTop", 0, 3, key_down, 0, 0},
                      GridCase{"DownPastLastEntryToTop", 2, 2, key_down, 2, 0},
                      GridCase{"DownOneRow", 1, 1, key_down, 1, 2},
                      GridCase{"LeftFromFirstColumnToLastWithEntry", 0, 3, key_left, 1, 3},
                      GridCase{"LeftFromFirstColumnInAFullRow", 0, 1, key_left, 2, 1},
                      GridCase{"RightWhereNoEntryToFirst", 1, 3, key_right, 0, 3},
                      GridCase{"RightOneColumn", 0, 2, key_right, 1, 2},
                      GridCase{"CtrlLeftToFirstColumn", 2, 1, key_ctrl_left, 0, 1},
                      GridCase{"CtrlRightToLastColumnWithEntry", 0, 3, key_ctrl_right, 1, 3},
                      GridCase{"EndToLastRowWithEntry", 2, 0, key_end, 2, 2},
                      GridCase{"CtrlEndToLastEntry", 0, 0, key_ctrl_end, 2, 2},
                      GridCase{"PgUpOnFirstPageToCorner", 2, 2, key_pgup, 0, 0},
                      GridCase{"PgDnOnLastPageToLastEntry", 0, 1, key_pgdn, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelwinPages, PgDnAndPgUpTurnPagesWithTheCursorInTheCorner) {
    SelwinGrid grid{2, 3, 14};  // pages of 6: 0-5, 6-11, 12-13
    // Starts away from the corner, at column 1, row 2, which is entry 5.
    SelwinCursor cursor{0, 1, 2};
    EXPECT_EQ(move_selwin_cursor(grid, cursor, key_pgdn), GridMove::new_page);
    EXPECT_EQ(cursor.page_offset, 6u);
    EXPECT_EQ(move_selwin_cursor(grid, cursor, key_pgdn), GridMove::new_page);
    EXPECT_EQ(cursor.page_offset, 12u);
    EXPECT_EQ(move_selwin_cursor(grid, cursor, key_pgdn), GridMove::moved);
    // There is no further page, so PgDn moves within this one: offset 12, column 0, row 1 gives
    // entry 13.
    EXPECT_EQ(cursor.entry(grid), 13u);  // the last entry
    EXPECT_EQ(move_selwin_cursor(grid, cursor, key_down), GridMove::moved);
    EXPECT_EQ(cursor.row, 0);  // no entry below: back to the top
    EXPECT_EQ(move_selwin_cursor(grid, cursor, key_pgup), GridMove::new_page);
    EXPECT_EQ(cursor.page_offset, 6u);
    EXPECT_EQ(cursor.column, 0);
    EXPECT_EQ(cursor.row, 0);
    // An unknown key is reported to the caller and not treated as a move.
    EXPECT_EQ(move_selwin_cursor(grid, cursor, 'x'), GridMove::unknown_key);
}

}  // namespace
}  // namespace dkv
