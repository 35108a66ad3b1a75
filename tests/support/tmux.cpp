/*
 * Drives a terminal through tmux run as shell commands, built on the prefix from tmux(), so that
 * they reach one server by the socket name fixed at construction. start() must come before typing
 * or reading, as those address the session t it creates. wait_for() polls by giving wait_until() a
 * check that captures the screen afresh.
 */
#include "support/tmux.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/shell.h"

namespace dkv::test {

bool tmux_installed() { return !command_output("command -v tmux").empty(); }

namespace {
// A socket per session: a server still going down never takes the next session's commands.
int sessions = 0;
}  // namespace

TmuxSession::TmuxSession()
    : socket_("dkvtest-" + std::to_string(getpid()) + "-" + std::to_string(++sessions)) {}

TmuxSession::~TmuxSession() { close(); }

void TmuxSession::close() const { command_output(tmux() + " kill-server 2>/dev/null"); }

std::string TmuxSession::tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }

bool TmuxSession::start(const std::string& folder, const std::string& command, int columns,
                        int rows) {
    command_output(tmux() + " new-session -d -s t -x " + std::to_string(columns) + " -y " +
                   std::to_string(rows) + " -c " + shell_quoted(folder) + " " +
                   shell_quoted(command));
    // has-session is silent when the session exists, and its error text is captured through 2>&1,
    // so empty output means success.
    return command_output(tmux() + " has-session -t t 2>&1").empty();
}

void TmuxSession::keys(const std::string& keys) const {
    command_output(tmux() + " send-keys -t t " + keys);
}

std::string TmuxSession::screen() const { return command_output(tmux() + " capture-pane -p -t t"); }

std::string TmuxSession::screen_joined() const {
    return command_output(tmux() + " capture-pane -p -J -t t");
}

std::string TmuxSession::tty() const {
    std::string tty = command_output(tmux() + " display -p -t t '#{pane_tty}'");
    // With no text besides newlines the search gives npos, and npos + 1 wraps to 0, which erases
    // the whole string.
    tty.erase(tty.find_last_not_of('\n') + 1);
    return tty;
}

bool TmuxSession::wait_for(const std::string& text, int seconds) const {
    return wait_until([&] { return screen().find(text) != std::string::npos; }, seconds);
}

bool TmuxSession::wait_until(const std::function<bool()>& done, int seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A last check, for a condition that came true during the final sleep.
    return done();
}

}  // namespace dkv::test
