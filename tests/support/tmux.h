// A real terminal for tests: a tmux server of our own (its own socket), one session in it, gone
// when the object is. Tests start a shell command in it, type keys and read the screen back.
//
//   if (!test::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
//   test::TmuxSession tmux;
//   ASSERT_TRUE(tmux.start(folder, "sh -c " + test::shell_quoted(script)));
//   tmux.keys("Enter");
//   ASSERT_TRUE(tmux.wait_for("Dskvault Main Menu")) << tmux.screen();
#pragma once

#include <functional>
#include <string>

namespace dkv::test {

bool tmux_installed();

class TmuxSession {
public:
    TmuxSession();
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Starts the command (run by tmux's shell) in a window of columns x rows, in folder; true
    // when the session is up.
    bool start(const std::string& folder, const std::string& command, int columns = 80,
               int rows = 25);
    // tmux send-keys arguments: key names ("Enter", "C-q"), text, or -H and bytes in hex.
    void keys(const std::string& keys) const;
    // What the window shows, one line a row.
    std::string screen() const;
    // The same with the lines the terminal wrapped joined again, for messages longer than a row.
    std::string screen_joined() const;
    // The terminal device of the window (/dev/pts/N).
    std::string tty() const;
    // Waits until the screen shows text; false after `seconds`.
    bool wait_for(const std::string& text, int seconds = 20) const;
    // Waits until done() holds; false after `seconds`.
    bool wait_until(const std::function<bool()>& done, int seconds = 20) const;
    // The tmux command line for this server, for commands the helpers do not cover.
    std::string tmux() const;
    // Ends the server (as the destructor does): its terminals hang up, as when a window is closed.
    void close() const;

private:
    std::string socket_;
};

}  // namespace dkv::test
