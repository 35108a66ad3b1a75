// Whole-program runs for tests: start a built program headless with a key script, an
// environment and a working folder; get its screen dumps, output and exit status.
//
//   dkv::test::HeadlessRun run;
//   run.program = "dskvault";
//   run.keys = "<dump>x";
//   run.workdir = temp.path();
//   dkv::test::HeadlessResult result = dkv::test::run_headless(run);
//   EXPECT_EQ(result.status, 0);
//   EXPECT_TRUE(result.screens.at(0).contains("DSKVAULT disk indexing program"));
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace dkv::test {

// One screen dump (see docs/headless.md). Text is UTF-8, as the terminal would show it.
struct HeadlessScreen {
    int number = 0;
    std::string reason;  // "dump", "exit", "keys-ended", "fatal"
    int rows = 0;
    int columns = 0;
    int cursor_row = 0;
    int cursor_column = 0;
    std::vector<std::string> text;        // one line per row, trailing blanks removed
    std::vector<std::string> attributes;  // two hex digits per cell

    std::string line(int row) const;
    uint8_t attr(int row, int column) const;
    bool contains(const std::string& utf8) const;
    int find_row(const std::string& utf8) const;  // first row containing it, -1 when none
    std::string joined() const;                   // all rows, '\n' between
};

struct HeadlessRun {
    std::string program;  // a program in build/bin ("dskvault"), or a path
    std::vector<std::string> args;
    std::string keys;                                      // the key script
    std::vector<std::pair<std::string, std::string>> env;  // added to (or replacing) ours
    std::filesystem::path workdir;                         // empty: a fresh temporary folder
    int timeout_seconds = 30;                              // killed after this, and timed_out set
};

struct HeadlessResult {
    int status = -1;  // exit status, or 128 + signal
    bool timed_out = false;
    std::vector<HeadlessScreen> screens;
    std::string stdout_text;
    std::string stderr_text;

    // The dump taken at the last <dump> (the last one of reason "dump"); an empty screen if none.
    const HeadlessScreen& last_dump() const;
};

HeadlessResult run_headless(const HeadlessRun& run);

// Parses the contents of a dump file.
std::vector<HeadlessScreen> parse_screen_dumps(const std::string& text);

}  // namespace dkv::test
