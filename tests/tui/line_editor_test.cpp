// The field editor driven from key scripts: text, window, cursor and screen.
#include "tui/line_editor.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "platform/terminal_screen.h"
#include "support/state_reset.h"
#include "tui/console_testing.h"
#include "tui/macros.h"
#include "tui/screen.h"

namespace dkv {
namespace {

constexpr int kRow = 5;

class LineEditorTest : public ::testing::Test {
protected:
    void SetUp() override { test::reset_all_state(); }

    // Edits text at (column, kRow) with the keys; returns the key that ended the edit.
    KeyCode edit(std::string& text, const std::string& keys, int max_length, int width,
                 unsigned flags, int column = 0) {
        EXPECT_TRUE(queue_keys(keys)) << keys;
        KeyCode key = edit_line(max_length, width, column, kRow, text, flags);
        EXPECT_EQ(queued_key_count(), 0u) << "keys left over: " << keys;
        return key;
    }

    static int cursor_column() { return screen.cursor_offset / 2 % screen.columns; }
    static int cursor_row() { return screen.cursor_offset / 2 / screen.columns; }
};

std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('A' + i % 26);
    return s;
}

TEST_F(LineEditorTest, WideFieldScrollsByAThirdOfTheWindow) {
    // A 100-character field in a 20-cell window at column 10: the window moves on by 6 characters
    // each time the cursor reaches its right edge.
    struct Case {
        int typed;
        int first_shown;
    };
    const Case cases[] = {{19, 0}, {20, 6}, {25, 6}, {26, 12}, {32, 18}, {100, 84}};
    for (const Case& c : cases) {
        SetUp();
        std::string text;
        std::string typed = letters(c.typed);
        EXPECT_EQ(edit(text, typed + "<Esc>", 100, 20, 0, 10), key_esc);
        EXPECT_EQ(text, typed);
        std::string shown = typed.substr(static_cast<std::size_t>(c.first_shown), 20);
        EXPECT_EQ(screen_line(kRow), std::string(10, ' ') + shown) << c.typed;
        EXPECT_EQ(cursor_column(), 10 + std::min(c.typed, 100) - c.first_shown) << c.typed;
    }
}

TEST_F(LineEditorTest, WindowFollowsTheCursorBack) {
    std::string text = letters(40);
    // Cursor starts at the end: the window shows the last part, the cursor inside it.
    edit(text, "<Esc>", 100, 20, kEditCursorAtEnd);
    EXPECT_EQ(screen_line(kRow), text.substr(26, 14));
    EXPECT_EQ(cursor_column(), 14);
    // Going left past the window's start moves it back by 6; Home shows the start.
    edit(text,
         "<Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left>"
         "<Left><Left><Esc>",
         100, 20, kEditCursorAtEnd);
    EXPECT_EQ(screen_line(kRow), text.substr(20, 20));
    EXPECT_EQ(cursor_column(), 5);
    edit(text, "<Home><Esc>", 100, 20, kEditCursorAtEnd);
    EXPECT_EQ(screen_line(kRow), text.substr(0, 20));
    EXPECT_EQ(cursor_column(), 0);
}

TEST_F(LineEditorTest, OverwriteAndInsert) {
    std::string text = "ABCDEF";
    edit(text, "xy<Enter>", 20, 20, 0);
    EXPECT_EQ(text, "xyCDEF");
    EXPECT_FALSE(edit_state.insert_mode);

    // Ins switches to insert mode for this and every later edit, and says so on the last row.
    edit(text, "<Ins>12<Enter>", 20, 20, 0);
    EXPECT_EQ(text, "12xyCDEF");
    EXPECT_TRUE(edit_state.insert_mode);
    EXPECT_EQ(screen_line(24).substr(67), " INSERT  ON");
    EXPECT_EQ(screen_attr(24, 67), screen.status_attr);
    EXPECT_EQ(screen.current_colour_set, 0);
    edit(text, "<End>!<Enter>", 20, 20, 0);
    EXPECT_EQ(text, "12xyCDEF!");

    edit(text, "<Ins>Z<Enter>", 20, 20, 0);
    EXPECT_EQ(text, "Z2xyCDEF!");
    EXPECT_EQ(screen_line(24).substr(67), " INSERT OFF");
}

TEST_F(LineEditorTest, TypingPastTheMaximum) {
    std::string text;
    int bells = video.bells;
    edit(text, "ABCDEFG<Enter>", 5, 5, 0);
    EXPECT_EQ(text, "ABCDE");
    EXPECT_EQ(video.bells - bells, 2);

    // In insert mode a full field loses its last character to the one typed in the middle.
    edit_state.insert_mode = true;
    edit(text, "<Right>x<Enter>", 5, 5, 0);
    EXPECT_EQ(text, "AxBCD");
}

TEST_F(LineEditorTest, WordMotionOverAPath) {
    // The cursor lands where '#' is inserted.
    struct Case {
        const char* keys;
        const char* result;
    };
    const Case cases[] = {
        // From the middle of the file name to its first character, then to the directory's.
        {"<Home><Right><Right><Right><Right><Right><Right><Right><Right><Right><C-Left>#",
         "C:\\DIR\\#FILE.TXT"},
        {"<Home><Right><Right><Right><Right><Right><Right><Right><Right><Right><C-Left><C-Left>#",
         "C:\\#DIR\\FILE.TXT"},
        {"<C-Left><C-Left><C-Left><C-Left>#", "#C:\\DIR\\FILE.TXT"},
        {"<C-Left>#", "C:\\DIR\\FILE.#TXT"},
        {"<C-Left><C-Left><C-Left><C-Left><C-Left><C-Left>#", "#C:\\DIR\\FILE.TXT"},
        // Ctrl+Right goes past the delimiter that ends the word.
        {"<Home><C-Right>#", "C:\\#DIR\\FILE.TXT"},
        {"<Home><C-Right><C-Right>#", "C:\\DIR\\#FILE.TXT"},
        {"<Home><C-Right><C-Right><C-Right><C-Right>#", "C:\\DIR\\FILE.TXT#"},
    };
    for (const Case& c : cases) {
        SetUp();
        edit_state.insert_mode = true;
        std::string text = "C:\\DIR\\FILE.TXT";
        edit(text, std::string(c.keys) + "<Enter>", 40, 40, kEditCursorAtEnd);
        EXPECT_EQ(text, c.result) << c.keys;
    }
}

TEST_F(LineEditorTest, DeletingKeys) {
    struct Case {
        const char* start;
        const char* keys;
        const char* result;
    };
    const Case cases[] = {
        {"ABCDEF", "<Right><Right><Del><Enter>", "ABDEF"},
        {"ABCDEF", "<End><Del><Enter>", "ABCDEF"},
        {"ABCDEF", "<Right><Right><BS><Enter>", "ACDEF"},
        {"ABCDEF", "<BS><Enter>", "ABCDEF"},
        {"ABCDEF", "<Right><Right><C-End><Enter>", "AB"},
        {"ABCDEF", "<Right><Right><Right><PgUp>x<Enter>", "xBCDEF"},
        {"ABCDEFGHIJKLMNOP", "<PgDn>x<Enter>", "ABCDExGHIJKLMNOP"},  // width 10: 5 to the right
    };
    for (const Case& c : cases) {
        SetUp();
        std::string text = c.start;
        edit(text, c.keys, 20, 10, 0);
        EXPECT_EQ(text, c.result) << c.start << " " << c.keys;
    }
}

TEST_F(LineEditorTest, CutToEndBlanksOnlyTheWindow) {
    scr_puts("<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<", 1);  // row 0, to see spills
    std::string text = letters(30);
    con_goto(0, kRow, 1);
    scr_puts(std::string(50, '>'), 1);
    edit(text, "<Right><Right><C-End><Esc>", 40, 10, 0);
    EXPECT_EQ(text, "AB");
    EXPECT_EQ(screen_line(kRow), "AB        " + std::string(40, '>'));
}

TEST_F(LineEditorTest, BackspaceAtTheWindowStartShowsMoreText) {
    std::string text = letters(30);
    // Cursor at the end: window starts at 16 (p 30 - width 20 = 10, then one step of 6).
    edit(text,
         "<Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left><Left>"
         "<BS><Esc>",
         40, 20, kEditCursorAtEnd);
    EXPECT_EQ(text, letters(30).erase(16, 1));
    EXPECT_EQ(screen_line(kRow), text.substr(10, 20));
    EXPECT_EQ(cursor_column(), 6);
}

TEST_F(LineEditorTest, KeysThatEndTheEdit) {
    struct Case {
        const char* start;
        const char* keys;
        unsigned flags;
        KeyCode ended;
    };
    const Case cases[] = {
        {"AB", "<Enter>", 0, key_enter},
        {"AB", "<C-j>", 0, key_enter},
        {"AB", "<C-r>", kEditRefuseControl, 18},
        {"AB", "<Esc>", 0, key_esc},
        // Navigation mode: the field hands movement on at its edges.
        {"AB", "<Up>", kEditNavigation, key_up},
        {"AB", "<Down>", kEditNavigation, key_down},
        {"AB", "<Left>", kEditNavigation, key_left},
        {"AB", "<Right><Right><Right>", kEditNavigation, key_right},
        {"AB", "<Home>", kEditNavigation, key_home},
        {"AB", "<Right><End><End>", kEditNavigation, key_end},
        {"AB", "<C-Left>", kEditNavigation, key_ctrl_left},
        {"AB", "<End><C-Right>", kEditNavigation, key_ctrl_right},
        {"AB", "<Up><Down><Left><Home><C-Left><Enter>", 0, key_enter},
        // Unhandled keys: returned, refused, or returned before macro expansion.
        {"AB", "<C-b>", 0, 2},
        {"AB", "<C-b><Tab><Enter>", kEditRefuseControl, key_enter},
        {"AB", "<Tab>", 0, key_tab},
        {"AB", "<Tab>", kEditTabEnds | kEditRefuseControl, key_tab},
        {"AB", "<F3>", 0, key_f2},  // the IBM layout delivers F3 as F2
        {"AB", "<F1><Enter>", kEditRefuseControl, key_enter},
        {"AB", "<A-m>", kEditMacros | kEditExtendedEnds, 0x3200},
    };
    set_macro(12, "MACRO");
    for (const Case& c : cases) {
        std::string text = c.start;
        set_macro(12, "MACRO");
        EXPECT_EQ(edit(text, c.keys, 20, 20, c.flags), c.ended) << c.keys;
        EXPECT_EQ(text, c.start) << c.keys;
        EXPECT_EQ(edit_state.edit_aborted, c.ended == key_esc) << c.keys;
    }
}

TEST_F(LineEditorTest, EnterMovesToTheNextLine) {
    std::string text = "X";
    edit(text, "<Enter>", 20, 20, 0, 30);
    EXPECT_EQ(cursor_row(), kRow + 1);
    EXPECT_EQ(cursor_column(), 0);
}

TEST_F(LineEditorTest, AltMacroIsAppendedAtTheEnd) {
    set_macro(0, "arc files");  // Alt+A
    std::string text = "ZIP ";
    edit(text, "<Right><A-a>!<Enter>", 24, 24, kEditMacros);
    EXPECT_EQ(text, "ZIP arc files!");

    text = "zip ";
    edit(text, "<A-a><Enter>", 24, 24, kEditMacros | kEditUpperCase);
    EXPECT_EQ(text, "zip ARC FILES");  // only the typed and expanded text is upper-cased

    // 20 of 24 characters used: only 4 of the macro fit.
    text = letters(20);
    edit(text, "<A-a><Enter>", 24, 24, kEditMacros);
    EXPECT_EQ(text, letters(20) + "arc ");

    // Without the flag, or with an empty macro, Alt+letter is just another key.
    text = "X";
    EXPECT_EQ(edit(text, "<A-a>", 24, 24, 0), 0x1E00);
    EXPECT_EQ(edit(text, "<A-b>", 24, 24, kEditMacros), 0x3000);
    int bells = video.bells;
    edit(text, "<A-b><Enter>", 24, 24, kEditMacros | kEditRefuseControl);
    EXPECT_EQ(video.bells - bells, 1);
    EXPECT_EQ(text, "X");
}

TEST_F(LineEditorTest, UpperCaseAndCursorAtEnd) {
    std::string text = "ab";
    edit(text, "cd<Enter>", 20, 20, kEditUpperCase | kEditCursorAtEnd);
    EXPECT_EQ(text, "abCD");
}

TEST_F(LineEditorTest, PlaceholderStaysUntilTheFirstTypedKey) {
    con_goto(4, kRow, 1);
    scr_puts("(none)", 1);
    std::string text;
    edit(text, "<Home><Right><Esc>", 12, 12, kEditPlaceholder, 4);
    EXPECT_EQ(screen_line(kRow), "    (none)");

    edit(text, "<Home>x<Esc>", 12, 12, kEditPlaceholder, 4);
    EXPECT_EQ(screen_line(kRow), "    x");
    EXPECT_EQ(text, "x");

    // Backspace counts as typing: the placeholder goes although nothing changes.
    con_goto(4, kRow, 1);
    scr_puts("(none)", 1);
    text.clear();
    edit(text, "<BS><Esc>", 12, 12, kEditPlaceholder, 4);
    EXPECT_EQ(screen_line(kRow), "");
}

TEST_F(LineEditorTest, NegativeColumnEditsAtTheCursor) {
    con_goto(0, 3, 1);
    scr_puts("Name: ", 1);
    std::string text = "OLD";
    queue_keys("<End>X<Enter>");
    edit_line(10, 10, -1, 0, text, 0);
    EXPECT_EQ(text, "OLDX");
    EXPECT_EQ(screen_line(3), "Name: OLDX");
}

TEST_F(LineEditorTest, NarrowWindowsStillScroll) {
    std::string text;
    edit(text, "ABCDE<Esc>", 10, 1, 0, 0);
    EXPECT_EQ(text, "ABCDE");
    EXPECT_EQ(screen_line(kRow), "");  // the cursor sits on the empty cell after E
    edit(text, "<Esc>", 10, 2, 0, 0);
    EXPECT_EQ(screen_line(kRow), "AB");
}

TEST_F(LineEditorTest, NarrowWindowsPageByOneCharacter) {
    // width - 5 is no step at all in a window of 5 or fewer cells, and a backward one below
    // that: PgUp and PgDn still move one character the way they say.
    struct Case {
        int width;
        const char* keys;
        const char* result;
    };
    const Case cases[] = {
        {3, "<Right><Right><PgUp>#", "A#BCDEF"}, {3, "<PgDn><PgDn>#", "AB#CDEF"},
        {5, "<End><PgUp>#", "ABCDE#F"},          {5, "<PgUp>#", "#ABCDEF"},
        {1, "<End><PgDn>#", "ABCDEF#"},
    };
    for (const Case& c : cases) {
        SetUp();
        edit_state.insert_mode = true;
        std::string text = "ABCDEF";
        edit(text, std::string(c.keys) + "<Enter>", 20, c.width, 0);
        EXPECT_EQ(text, c.result) << c.width << " " << c.keys;
    }
}

TEST_F(LineEditorTest, SameScreenThroughTheDosDisplayType) {
    // Through DOS the field is drawn with ANSI sequences; what shows must be the same.
    std::string screens[2];
    for (int16_t type : {int16_t{display_vga}, int16_t{display_dos}}) {
        SetUp();
        set_display(&type);
        scr_clear(1);
        con_goto(0, kRow, 1);
        scr_puts(std::string(40, '>'), 1);
        std::string text;
        edit(text, letters(27) + "<Home><C-Right><Del><End><BS><BS><Left><C-End><Esc>", 100, 20, 0,
             10);
        EXPECT_EQ(text, letters(24)) << type;
        screens[type == display_dos] = screen_line(kRow);
    }
    EXPECT_EQ(screens[0], screens[1]);
    EXPECT_EQ(screens[0], std::string(10, '>') + letters(24).substr(12) + std::string(8, ' ') +
                              std::string(10, '>'));
}

TEST(InsertChar, ShiftsAndCuts) {
    struct Case {
        const char* text;
        char c;
        std::size_t position;
        std::size_t max_length;
        const char* result;
    };
    const Case cases[] = {
        {"ABC", 'x', 0, 10, "xABC"}, {"ABC", 'x', 3, 10, "ABCx"}, {"ABC", 'x', 1, 3, "AxB"},
        {"", 'x', 0, 1, "x"},        {"ABC", 'x', 9, 10, "ABCx"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        insert_char(text, c.c, c.position, c.max_length);
        EXPECT_EQ(text, c.result) << c.text << " " << c.position;
    }
}

}  // namespace
}  // namespace dkv
