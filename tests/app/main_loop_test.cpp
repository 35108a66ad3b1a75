// The main menu's housekeeping, the quit commands and the Ctrl-Break handler, in-process.
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalogue.h"
#include "catalog/startup.h"
#include "platform/memory.h"
#include "support/state_reset.h"
#include "tui/console.h"
#include "tui/console_testing.h"
#include "tui/program_end.h"

namespace dkv {
namespace {

// Calls after_command, quit_program and on_ctrl_break directly and judges them by the simulated
// screen's text, the key queue's counters and the recorded exit status. record_exit takes the
// place of ending the process, so a quit comes back to the test with its status and the screen of
// that moment kept in these globals. Free memory is read through a replaceable source, so the
// low-memory warning can be switched on and off. All this state is global, so SetUp has to run
// before each case, rows of the quit table included.
int exit_status = -1;
// Meaningful only once exit_status has left -1: SetUp resets the status but leaves the text of an
// earlier exit here.
std::string screen_at_exit;
void record_exit(int status) {
    exit_status = status;
    screen_at_exit = screen_text();
}

uint64_t low_memory() { return 1000; }
uint64_t plenty_of_memory() { return 500000; }

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::reset_all_state();
        // With this hook in place quit_program returns to its caller even when it ends the
        // program, which lets the quit table check its result.
        program_end.instead = &record_exit;
        exit_status = -1;
        set_free_memory_source(&plenty_of_memory);
    }
    void TearDown() override {
        memory_reset();
        reset_catalogue();
        reset_startup();
        reset_program_end();
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        // Searching again one character past each hit also counts overlapping hits: "aa" occurs
        // twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

// The second after_command is the real check: the notice must not be repeated while the catalogue
// stays empty.
TEST_F(MainLoopTest, NoDatabaseNoticeShowsOnceWhileEmpty) {
    after_command();
    after_command();
    EXPECT_EQ(count(screen_text(), "No database loaded"), 1);
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(exhausted_key_reads(), 0);  // the notice does not wait
}

// A call with disks present must not use up the one showing. The notice still has to appear when
// disk_count drops to 0, and then once over two calls.
TEST_F(MainLoopTest, NoDatabaseNoticeWaitsUntilTheCatalogueIsEmpty) {
    catalogue.disk_count = 2;
    after_command();
    EXPECT_EQ(count(screen_text(), "No database loaded"), 0);
    catalogue.disk_count = 0;  // "^R remove all disks", say
    after_command();
    after_command();
    EXPECT_EQ(count(screen_text(), "No database loaded"), 1);
}

TEST_F(MainLoopTest, LowMemoryWarnsOnTheStatusLineBeforeEveryKey) {
    catalogue.disk_count = 1;
    set_free_memory_source(&low_memory);
    after_command();
    EXPECT_EQ(screen_line(24), "Warning, only 1000 bytes of memory left");
    // Wipes the first warning, so that the second comparison proves it was written again and not
    // merely left standing.
    reset_console_for_test();
    after_command();
    EXPECT_EQ(screen_line(24), "Warning, only 1000 bytes of memory left");
    EXPECT_EQ(exhausted_key_reads(), 0);
    set_free_memory_source(&plenty_of_memory);
    reset_console_for_test();
    after_command();
    EXPECT_EQ(count(screen_text(), "Warning"), 0);
}

TEST_F(MainLoopTest, CtrlBreakOnlyRaisesTheFlagAndTheNextKeyClearsIt) {
    on_ctrl_break();
    EXPECT_TRUE(abort_requested);
    EXPECT_EQ(exit_status, -1);
    after_command();
    EXPECT_FALSE(abort_requested);
}

struct QuitCase {
    const char* name;
    int quick;
    bool unsaved_changes;
    uint16_t disks;
    const char* keys;
    // Also selects which text is examined: the screen kept at exit if true, the current one if
    // false.
    bool ends;
    bool asks;
    bool warns;
};

TEST_F(MainLoopTest, QuitAsksByWhatIsUnsaved) {
    const QuitCase cases[] = {
        {"quick, saved", 1, false, 3, "", true, false, false},
        {"quick, unsaved, Enter keeps the default N", 1, true, 3, "<Enter>", false, true, true},
        {"quick, unsaved, Y", 1, true, 3, "y", true, true, true},
        // An emptied catalogue is never reported as unsaved.
        {"quick, changes but no disks", 1, true, 0, "", true, false, false},
        {"quit, saved, Enter takes the default Y", 0, false, 3, "<Enter>", true, true, false},
        {"quit, saved, N", 0, false, 3, "n", false, true, false},
        {"quit, unsaved, Enter keeps the default N", 0, true, 3, "<Enter>", false, true, true},
        {"quit, unsaved, Esc asks again, then Y", 0, true, 3, "<Esc>Y", true, true, true},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, not per row. Without this call the first row's
        // exit status 0 would still stand in the second row, which expects -1.
        SetUp();
        catalogue.unsaved_changes = c.unsaved_changes;
        catalogue.disk_count = c.disks;
        ASSERT_TRUE(queue_keys(c.keys));
        EXPECT_EQ(quit_program(c.quick), 0);
        std::string text = c.ends ? screen_at_exit : screen_text();
        EXPECT_EQ(exit_status, c.ends ? 0 : -1);
        // Even the row where Esc asks again expects the question once on the screen, not twice.
        EXPECT_EQ(count(text, "Return to DOS? "), c.asks ? 1 : 0) << text;
        EXPECT_EQ(count(text, "Warning: in-memory data has not been saved to disk"),
                  c.warns ? 1 : 0);
        // Together these two show that the script was used up exactly: no key left over, and no
        // read after the last one.
        EXPECT_EQ(queued_key_count(), 0u);
        EXPECT_EQ(exhausted_key_reads(), 0);
    }
}

TEST_F(MainLoopTest, BannerNamesVersionDateAndEdition) {
    show_banner();
    std::string text = screen_text();
    EXPECT_NE(text.find("DSKVAULT disk indexing program version 5.23 - July 15, 1992\n"
                        "Standard version for most MS/PC-DOS machines"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace dkv
