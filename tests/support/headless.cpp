/*
 * Runs a program in a forked child whose keys, screen dumps and output pass through files in a
 * temporary folder, then turns those files into a HeadlessResult. The parent polls for the child's
 * end, kills it once the deadline has passed, and reads the files only after that. The dump text
 * goes through parse_screen_dumps, and the resulting screens answer the row, attribute and search
 * queries. A row or column out of range gives an empty or zero answer, not an error.
 */
#include "support/headless.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/test_paths.h"

namespace dkv::test {
namespace fs = std::filesystem;

std::string HeadlessScreen::line(int row) const {
    return row >= 0 && size_t(row) < text.size() ? text[size_t(row)] : std::string();
}

uint8_t HeadlessScreen::attr(int row, int column) const {
    if (row < 0 || size_t(row) >= attributes.size() || column < 0) return 0;
    const std::string& hex = attributes[size_t(row)];
    // A cell takes two hex digits, so column 3 starts at offset 6 and needs a row of at least 8
    // digits.
    if (size_t(column) * 2 + 2 > hex.size()) return 0;
    return uint8_t(std::stoi(hex.substr(size_t(column) * 2, 2), nullptr, 16));
}

int HeadlessScreen::find_row(const std::string& utf8) const {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i].find(utf8) != std::string::npos) return int(i);
    return -1;
}

bool HeadlessScreen::contains(const std::string& utf8) const { return find_row(utf8) >= 0; }

std::string HeadlessScreen::joined() const {
    std::string all;
    for (size_t i = 0; i < text.size(); ++i) all += (i ? "\n" : "") + text[i];
    return all;
}

const HeadlessScreen& HeadlessResult::last_dump() const {
    // Static, so that the reference returned when no dump matches outlives the call.
    static const HeadlessScreen none;
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (it->reason == "dump") return *it;
    return none;
}

std::vector<HeadlessScreen> parse_screen_dumps(const std::string& text) {
    std::vector<HeadlessScreen> screens;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("=== screen ", 0) != 0) continue;
        HeadlessScreen s;
        // The marker is 11 characters long, so "=== screen 2 dump" leaves "2 dump": number 2,
        // reason "dump".
        std::istringstream head(line.substr(11));
        head >> s.number >> s.reason;
        std::string word;
        // word takes the label in front of the numbers. If the line is missing, rows stays 0 and
        // the loops below read nothing.
        if (std::getline(in, line)) std::istringstream(line) >> word >> s.rows >> s.columns;
        if (std::getline(in, line))
            std::istringstream(line) >> word >> s.cursor_row >> s.cursor_column;
        std::getline(in, line);  // "text"
        for (int r = 0; r < s.rows && std::getline(in, line); ++r) s.text.push_back(line);
        std::getline(in, line);  // "attributes"
        for (int r = 0; r < s.rows && std::getline(in, line); ++r) s.attributes.push_back(line);
        screens.push_back(std::move(s));
    }
    return screens;
}

HeadlessResult run_headless(const HeadlessRun& run) {
    HeadlessResult result;
    TempDir scratch;
    // The default folder lies inside scratch and goes with it on return, so a test that looks at
    // files afterwards must pass its own workdir.
    fs::path workdir = run.workdir.empty() ? scratch.path() / "work" : run.workdir;
    fs::create_directories(workdir);
    fs::path keys = scratch / "keys.txt", dump = scratch / "screens.txt";
    fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    write_file(keys, run.keys);
    std::string program =
        run.program.find('/') == std::string::npos ? bin_path(run.program).string() : run.program;

    std::vector<std::string> args{program};
    args.insert(args.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must be complete here and stay unchanged
    // until execv.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workdir.c_str()) != 0) _exit(126);
        setenv("DKVKEYS", keys.c_str(), 1);
        setenv("DKVSCREEN", dump.c_str(), 1);
        // Applied last, so run.env can override the two variables set above.
        for (const auto& [name, value] : run.env) setenv(name.c_str(), value.c_str(), 1);
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_seconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A run ended by SIGKILL (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // A program that wrote no dump file reads as empty text, hence no screens.
    result.screens = parse_screen_dumps(read_file(dump));
    result.stdout_text = read_file(out);
    result.stderr_text = read_file(err);
    return result;
}

}  // namespace dkv::test
