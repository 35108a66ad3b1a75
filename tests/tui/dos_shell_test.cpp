// Push to DOS: the command processor chosen, the prompt it gets (changed once a run), and a
// processor that cannot be run.
#include "tui/dos_shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "config/settings.h"
#include "support/test_paths.h"
#include "tui/console_testing.h"

namespace dkv {
namespace {

class DosShell : public ::testing::Test {
protected:
    void SetUp() override {
        reset_settings();
        reset_console_for_test();
        reset_dos_shell();
        for (const char* name : {"COMSPEC", "PROMPT", "PS1"}) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::string(v) : std::string("\x01"));
            unsetenv(name);
        }
        // The "command processor" records what it was given.
        script_ = folder_ / "shell.sh";
        test::write_file(script_, "#!/bin/sh\nprintf '%s|%s\\n' \"$PROMPT\" \"$PS1\" >> " +
                                      (folder_ / "seen").string() + "\n");
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        const char* names[] = {"COMSPEC", "PROMPT", "PS1"};
        for (int i = 0; i < 3; ++i) {
            if (saved_[i] == "\x01")
                unsetenv(names[i]);
            else
                setenv(names[i], saved_[i].c_str(), 1);
        }
        reset_dos_shell();
    }
    std::string seen() { return test::read_file(folder_ / "seen"); }
    test::TempDir folder_;
    std::filesystem::path script_;
    std::vector<std::string> saved_;
};

TEST_F(DosShell, ComspecGetsTheReminderInPromptAndPs1OnceARun) {
    setenv("COMSPEC", script_.c_str(), 1);
    EXPECT_EQ(dos_shell(), 0);
    EXPECT_EQ(dos_shell(), 0);  // the second push adds nothing more
    EXPECT_EQ(seen(),
              "type EXIT to return to Dskvault$_$n$g|type exit to return to Dskvault\n$ \n"
              "type EXIT to return to Dskvault$_$n$g|type exit to return to Dskvault\n$ \n");
    EXPECT_EQ(screen_text(), "");  // taken back and cleared for the menu to redraw
}

TEST_F(DosShell, AnOldPromptFollowsTheReminder) {
    setenv("COMSPEC", script_.c_str(), 1);
    setenv("PROMPT", "$p$g", 1);
    setenv("PS1", "% ", 1);
    dos_shell();
    EXPECT_EQ(seen(),
              "type EXIT to return to Dskvault$_$p$g|type exit to return to Dskvault\n% \n");
}

TEST_F(DosShell, WithChangePromptOffThePromptIsLeftAlone) {
    settings.change_prompt = 0;
    setenv("COMSPEC", script_.c_str(), 1);
    dos_shell();
    EXPECT_EQ(seen().find("Dskvault"), std::string::npos) << seen();
    EXPECT_EQ(seen().substr(0, 1), "|");  // no PROMPT at all
}

TEST_F(DosShell, AProcessorThatCannotBeRunIsReported) {
    const std::string missing = (folder_ / "no-such-shell").string();
    setenv("COMSPEC", missing.c_str(), 1);
    ASSERT_TRUE(queue_keys(" "));
    EXPECT_EQ(dos_shell(), 0);
    // From the last row on (a long name runs onto the next), scrolled up by the newline after
    // the key.
    std::string text = screen_text();
    std::erase(text, '\n');
    EXPECT_NE(text.find("Error executing program or unable to load " + missing + " - hit any key"),
              std::string::npos)
        << text;
    EXPECT_EQ(queued_key_count(), 0u);
}

}  // namespace
}  // namespace dkv
