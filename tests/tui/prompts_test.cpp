// getname and get_number, and the file-name prompt and checks, from key scripts.
#include "tui/prompts.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/terminal_screen.h"
#include "support/state_reset.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"
#include "tui/file_names.h"
#include "tui/line_editor.h"

namespace dkv {
namespace {

// Drives the prompts with scripted keys and checks the returned value, the screen text, the bell
// count and the flags in edit_state. A script is queued before the call, because the prompt reads
// its keys while it runs. Keys left in the queue afterwards show that a question was not asked.
// The file-name tests also plug in hooks for the drive check and the selection window, and these
// are global, so their fixtures take them out again.
class PromptTest : public ::testing::Test {
protected:
    void SetUp() override { test::reset_all_state(); }
};

TEST_F(PromptTest, GetNumber) {
    struct Case {
        const char* keys;
        std::int32_t result;
        bool error;
        int bells;
    };
    // Blanks are accepted before the number but not after it, and a lone sign is no number.
    // Leaving the field empty or pressing Esc is no error and rings no bell.
    const Case cases[] = {
        {"12<Enter>", 12, false, 0},
        {"12x<Enter>", 99, true, 1},
        {"<Enter>", 99, false, 0},
        {"-7<Enter>", -7, false, 0},
        {"+5<Enter>", 5, false, 0},
        {"  3<Enter>", 3, false, 0},
        {"3 <Enter>", 99, true, 1},
        {"-<Enter>", 99, true, 1},
        {"2147483647<Enter>", 2147483647, false, 0},
        {"2147483648<Enter>", 99, true, 1},  // does not fit a 32-bit number
        {"-2147483648<Enter>", INT32_MIN, false, 0},
        {"12<Esc>", 99, false, 0},
    };
    for (const Case& c : cases) {
        // GoogleTest runs SetUp once for the whole test, so the loop repeats it to keep keys and
        // screen text of one row out of the next.
        SetUp();
        edit_state.number_error = !c.error;  // cleared or set by the call, whatever it was
        queue_keys(c.keys);
        int bells = video.bells;
        // The default 99 comes back for bad input as well as for an empty or cancelled entry;
        // number_error is what tells these apart.
        EXPECT_EQ(get_number(99, 12), c.result) << c.keys;
        EXPECT_EQ(edit_state.number_error, c.error) << c.keys;
        EXPECT_EQ(video.bells - bells, c.bells) << c.keys;
    }
}

TEST_F(PromptTest, GetNumberTypesOverTheDefaultShownUnderTheCursor) {
    scr_puts("Enter starting column for filename: 1", 1);
    // Column 36 is where the default 1 stands, right after the 36 characters of the prompt. A
    // typed 7 must replace it, not push it along.
    con_goto(36, 0, 1);
    queue_keys("<Enter>");
    EXPECT_EQ(get_number(1, 3), 1);
    EXPECT_EQ(screen_line(0), "Enter starting column for filename: 1");
    reset_console_for_test();
    scr_puts("Enter starting column for filename: 1", 1);
    con_goto(36, 0, 1);
    queue_keys("7<Enter>");
    EXPECT_EQ(get_number(1, 3), 7);
    EXPECT_EQ(screen_line(0), "Enter starting column for filename: 7");
}

TEST_F(PromptTest, Getname) {
    queue_keys("disk one<Enter>");
    // With 1 as the second argument typed letters become capitals; the calls with 0 leave the case
    // of the default alone.
    EXPECT_EQ(getname(11, 1, ""), "DISK ONE");
    EXPECT_TRUE(screen.below_menu_dirty);

    queue_keys("<End>2<Enter>");
    EXPECT_EQ(getname(11, 0, "Disk"), "Disk2");

    // The default is cut to the field.
    queue_keys("<Enter>");
    EXPECT_EQ(getname(4, 0, "ABCDEFG"), "ABCD");

    // An empty entry gives none.
    queue_keys("<C-End><Enter>");
    EXPECT_EQ(getname(11, 0, "OLD"), std::nullopt);
    // An empty entry and Esc both return nullopt, so a caller has to look at edit_aborted to know
    // which it was.
    EXPECT_FALSE(edit_state.edit_aborted);

    // A 22-character limit takes no 23rd character.
    queue_keys("ABCDEFGHIJKLMNOPQRSTUVWX<Enter>");
    // The script types 24 letters, A to X; the field keeps the 22 up to V and drops W and X.
    EXPECT_EQ(getname(22, 0, ""), "ABCDEFGHIJKLMNOPQRSTUV");
}

TEST_F(PromptTest, GetnameEscapeAbortsTheCommand) {
    scr_puts("Enter new name: ", 1);
    queue_keys("abc<Esc>");
    EXPECT_EQ(getname(11, 1, "OLDNAME"), std::nullopt);
    EXPECT_TRUE(edit_state.edit_aborted);
    // The notice goes where the cursor stood in the field.
    EXPECT_EQ(screen_line(0), "Enter new name: ABC*** Command aborted ***");

    // Too close to the right edge: the notice starts on a new line.
    reset_console_for_test();
    // The notice is 23 characters long, so from column 60 it would run to column 82.
    con_goto(60, 2, 1);
    queue_keys("<Esc>");
    EXPECT_EQ(getname(11, 0, ""), std::nullopt);
    EXPECT_EQ(screen_line(3), "*** Command aborted ***");
}

TEST_F(PromptTest, CheckBlankInName) {
    struct Case {
        const char* name;
        int result;
        const char* cleaned;
    };
    // Trailing blanks are cut from the caller's string and don't count; a blank further in gives
    // 1, and even then the trailing ones are removed.
    const Case cases[] = {
        {"C:\\DSKVAULT.DIR", 0, "C:\\DSKVAULT.DIR"},
        {"C:\\DSKVAULT.DIR   ", 0, "C:\\DSKVAULT.DIR"},
        {"C:\\MY DISKS.DIR", 1, "C:\\MY DISKS.DIR"},
        {"C:\\MY DISKS.DIR  ", 1, "C:\\MY DISKS.DIR"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string name = c.name;
        queue_keys(" ");  // the message waits for a key
        int bells = video.bells;
        EXPECT_EQ(check_blank_in_name(name), c.result) << c.name;
        EXPECT_EQ(name, c.cleaned);
        EXPECT_EQ(video.bells, bells);  // said without the alarm
        EXPECT_EQ(screen_text().find("You don't really want a blank in the middle\nof the file "
                                     "name do you? - hit any key") != std::string::npos,
                  c.result == 1)
            << c.name;
        // The queued blank is used up when the message appears and is still there when it doesn't.
        EXPECT_EQ(queued_key_count(), c.result == 1 ? 0u : 1u) << c.name;
    }
}

class ConfirmOverwriteTest : public PromptTest {
protected:
    void SetUp() override {
        // The full reset goes first, so that it cannot undo the drive setup that follows.
        PromptTest::SetUp();
        drives_configure("", folder.path().string());
        ASSERT_TRUE(test::write_file(folder / "OLD.DIR", "x"));
    }
    void TearDown() override {
        drives_reset();
        // The hook set in a test captures a local string by reference and would dangle once the
        // test body has returned.
        edit_state.drive_check = nullptr;
    }
    // Stands in for drive C:, so C:\OLD.DIR in the tests is the file written by SetUp. As a member
    // it outlives TearDown, which drops the mapping first.
    test::TempDir folder;
};

TEST_F(ConfirmOverwriteTest, AsksOnlyForAnExistingFile) {
    std::string old_name = "C:\\OLD.DIR", new_name = "C:\\NEW.DIR";
    queue_keys("y");
    // 0 means go ahead and 1 means leave the file alone.
    EXPECT_EQ(confirm_overwrite(old_name), 0);
    EXPECT_EQ(screen_line(0), "File C:\\OLD.DIR already exists, OK to overwrite it (Y/N)? Y");

    queue_keys("n");
    EXPECT_EQ(confirm_overwrite(old_name), 1);

    // No default: Enter asks again until Y or N.
    reset_console_for_test();
    queue_keys("<Enter>N");
    EXPECT_EQ(confirm_overwrite(old_name), 1);
    EXPECT_NE(screen_text().find("Y or N answer required: N"), std::string::npos);

    reset_console_for_test();
    // With no keys queued and the screen still empty afterwards, a new name is shown to pass
    // without a question.
    EXPECT_EQ(confirm_overwrite(new_name), 0);
    EXPECT_EQ(screen_text(), "");
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(exhausted_key_reads(), 0);
}

TEST_F(ConfirmOverwriteTest, BlankInNameOrDriveNotReadyRefuses) {
    std::string blank = "C:\\MY OLD.DIR";
    queue_keys(" ");
    // No such file exists, so the 1 comes from the blank in the name and not from a refused
    // overwrite.
    EXPECT_EQ(confirm_overwrite(blank), 1);
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(exhausted_key_reads(), 0);

    std::string checked;
    edit_state.drive_check = [&checked](const std::string& path) {
        checked = path;
        // A nonzero result refuses the drive. OLD.DIR exists, yet no key is asked for, so the
        // drive check comes before the overwrite question.
        return 1;
    };
    std::string padded = "C:\\OLD.DIR  ";
    EXPECT_EQ(confirm_overwrite(padded), 1);
    // The hook receives the name with its trailing blanks already cut, so the name check has to
    // run before the drive check.
    EXPECT_EQ(checked, "C:\\OLD.DIR");
    EXPECT_EQ(padded, "C:\\OLD.DIR");
    EXPECT_EQ(exhausted_key_reads(), 0);
}

class AskFileNameTest : public PromptTest {
protected:
    void TearDown() override {
        // The hooks capture locals of the tests, and one test switches the popup off; both
        // settings would otherwise carry over.
        set_file_select_hook(nullptr);
        set_file_popup_enabled(true);
    }
};

TEST_F(AskFileNameTest, PromptAndEdit) {
    std::string name = "C:\\DSKVAULT.CNF";
    queue_keys("<C-Right>other.cnf<C-End><Enter>");
    ask_file_name(0, FileKind::configuration, name);
    EXPECT_EQ(name, "C:\\OTHER.CNF");
    EXPECT_FALSE(edit_state.edit_aborted);
    EXPECT_EQ(screen_line(0), "Enter/edit input configuration file name, TAB popup, or ESC:");
    EXPECT_EQ(screen_line(1), "C:\\OTHER.CNF");

    reset_console_for_test();
    queue_keys("<Esc>");
    ask_file_name(1, FileKind::database, name);
    EXPECT_TRUE(edit_state.edit_aborted);
    EXPECT_EQ(screen_line(0), "Enter/edit output database file name, TAB popup, or ESC:");
}

TEST_F(AskFileNameTest, EscapeKeepsTheNameAsItWas) {
    // The name is the remembered default of the next prompt: a cancelled edit leaves it alone.
    std::string name = "C:\\DSKVAULT.DIR";
    queue_keys("<C-Right>half<C-End><Esc>");
    ask_file_name(1, FileKind::database, name);
    EXPECT_TRUE(edit_state.edit_aborted);
    EXPECT_EQ(name, "C:\\DSKVAULT.DIR");

    // Likewise when the selection window is left with Esc after it changed the text.
    set_file_select_hook([](std::string& typed) {
        typed = "C:\\OTHER.DIR";
        // The window reports Esc through the same flag as the line editor, so the flag must be
        // checked after the hook returns and before its text is stored.
        edit_state.edit_aborted = true;
    });
    queue_keys("x<Tab>");
    ask_file_name(0, FileKind::database, name);
    EXPECT_EQ(name, "C:\\DSKVAULT.DIR");
}

TEST_F(AskFileNameTest, TabHandsTheTextToTheSelectionWindow) {
    // Without a window Tab is refused and the text stays.
    std::string name = "C:\\*.DIR";
    int bells = video.bells;
    queue_keys("<Tab><Enter>");
    ask_file_name(0, FileKind::database, name);
    EXPECT_EQ(name, "C:\\*.DIR");
    EXPECT_EQ(video.bells - bells, 1);

    std::string pattern;
    set_file_select_hook([&pattern](std::string& typed) {
        pattern = typed;
        typed = "C:\\CAT\\MAIN.DIR";
    });
    // There is no Enter after Tab: the window's choice ends the prompt at once. The hook sees the
    // text as edited so far, including the X just typed.
    queue_keys("<End>x<Tab>");
    ask_file_name(0, FileKind::database, name);
    EXPECT_EQ(pattern, "C:\\*.DIRX");
    EXPECT_EQ(name, "C:\\CAT\\MAIN.DIR");
    EXPECT_EQ(queued_key_count(), 0u);
}

TEST_F(AskFileNameTest, UtilitiesHaveNoPopup) {
    set_file_popup_enabled(false);
    bool called = false;
    // A hook is installed on purpose, so that the disabled popup alone keeps Tab from calling it;
    // the prompt then leaves out the TAB hint too.
    set_file_select_hook([&called](std::string&) { called = true; });
    std::string name = "C:\\DSKVAULT.DIR";
    queue_keys("<Tab><Enter>");
    ask_file_name(0, FileKind::database, name);
    EXPECT_FALSE(called);
    EXPECT_EQ(screen_line(0), "Enter/edit input database file name or ESC:");
}

}  // namespace
}  // namespace dkv
