// A tmux server of a test's own (its own socket), gone when the test ends: a real terminal for a
// whole-program run, typed into with send-keys and read back with capture-pane.
#pragma once

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/shell.h"

namespace dkv::test {

class TmuxSession {
public:
    TmuxSession()
        : socket_("dkvtest" + std::to_string(getpid()) + "-" + std::to_string(++sessions_)) {}
    ~TmuxSession() { close(); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    static bool available() { return !command_output("command -v tmux").empty(); }
    std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
    // Runs the shell command in an 80 x 25 window whose current folder is `folder`.
    bool start(const std::string& folder, const std::string& shell_command) {
        command_output(tmux() + " new-session -d -s t -x 80 -y 25 -c " + shell_quoted(folder) +
                       " " + shell_quoted(shell_command));
        return command_output(tmux() + " has-session -t t 2>&1").empty();
    }
    void keys(const std::string& keys) { command_output(tmux() + " send-keys -t t " + keys); }
    // The screen, with lines the terminal wrapped joined again.
    std::string screen() { return command_output(tmux() + " capture-pane -p -J -t t"); }
    // Waits until the screen shows text; false after 20 seconds.
    bool wait_for(const std::string& text) {
        for (int i = 0; i < 400; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Ends the server: its terminals hang up, as when a window is closed.
    void close() { command_output(tmux() + " kill-server 2>/dev/null"); }

private:
    static inline int sessions_ = 0;  // a server still going down never takes the next session
    std::string socket_;
};

}  // namespace dkv::test
