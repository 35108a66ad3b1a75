// Headless runs: the real program with keys from a script and the screen dumped as text and
// attributes (see docs/headless.md). DKVKEYS names the key script, DKVSCREEN the dump file.
#pragma once

#include <string>
#include <vector>

namespace dkv {

// Parses a key script into the key queue's entries (PC key bytes and dump markers). False, with
// a message naming the line, for an unknown <name>.
bool parse_key_script(const std::string& script, std::vector<int>& entries, std::string& error);

// One dump of the video memory in the dump-file format; reason says why it was taken.
std::string format_screen_dump(int number, const std::string& reason);

struct HeadlessState {
    bool active = false;
    std::string dump_path;  // empty: no dumps
    int dumps = 0;
};

extern HeadlessState headless;

// When DKVKEYS is set: reads the script and makes it the key source, sets up the dumps
// (at <dump>, when the keys run out, at exit). Returns 1 when headless, 0 when not, and -1 after
// printing a message when the script cannot be read or parsed.
int headless_start();

// Appends a dump to the dump file (nothing without one).
void headless_dump(const std::string& reason);

}  // namespace dkv
