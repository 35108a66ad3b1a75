/*
 * Runs the program from a key script instead of a typist and appends text pictures of the screen
 * to a file. headless_start reads the script named by DKVKEYS, has parse_key_script turn it into
 * queue entries and hands these to key_input together with two hooks. The hooks, the exit handler
 * and the fatal hook all end in headless_dump, which shares one path and one running number in
 * `headless`. An empty dump path turns the pictures off, while the keys still work.
 */
#include "platform/headless.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/hostfs.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/terminal.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_screen.h"

namespace dkv {

// Global because the exit handler takes no arguments and so has no other way to reach the dump
// path and counter.
HeadlessState headless;

namespace {

// Named keys of the script notation, as PC key codes.
struct NamedKey {
    const char* name;
    // A nonzero low byte is a character; with a low byte of 0 the high byte is a scan code, as in
    // 0x4800 for Up.
    uint16_t key;
};
// "lt" is needed because a bare '<' in a script opens a key name.
constexpr NamedKey named_keys[] = {
    {"Enter", 13},     {"Esc", 27},        {"Tab", 9},         {"BS", 8},
    {"Backspace", 8},  {"Space", 32},      {"lt", '<'},        {"S-Tab", 0x0F00},
    {"Up", 0x4800},    {"Down", 0x5000},   {"Left", 0x4B00},   {"Right", 0x4D00},
    {"Home", 0x4700},  {"End", 0x4F00},    {"PgUp", 0x4900},   {"PgDn", 0x5100},
    {"Ins", 0x5200},   {"Del", 0x5300},    {"C-Left", 0x7300}, {"C-Right", 0x7400},
    {"C-End", 0x7500}, {"C-Home", 0x7700}, {"C-PgUp", 0x8400}, {"C-PgDn", 0x7600},
};

// Function keys: F1..F10 plain, S- (Shift), C- (Ctrl), A- (Alt).
struct FunctionPrefix {
    const char* prefix;
    // Scan code of F1 in this group; the other nine follow it, so <S-F3> is 0x54 + 2 = 0x56,
    // giving key 0x5600.
    uint8_t first_scan;
};
constexpr FunctionPrefix function_prefixes[] = {
    {"F", 0x3B}, {"S-F", 0x54}, {"C-F", 0x5E}, {"A-F", 0x68}};

// The key a <name> stands for; -1 unknown, -2 the dump marker.
long key_of_name(const std::string& name) {
    if (name == "dump") return -2;
    for (const NamedKey& k : named_keys)
        if (name == k.name) return k.key;
    for (const FunctionPrefix& f : function_prefixes) {
        std::string prefix = f.prefix;
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            std::string digits = name.substr(prefix.size());
            // Leftovers that are not digits mean another kind of name, so the search goes on
            // instead of failing.
            if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
            int n = std::atoi(digits.c_str());
            if (n >= 1 && n <= 10) return long(f.first_scan + n - 1) << 8;
        }
    }
    if (name.size() == 3 && name[0] == 'C' && name[1] == '-' && std::isalpha(uint8_t(name[2])))
        return std::toupper(uint8_t(name[2])) - '@';
    if (name.size() == 3 && name[0] == 'A' && name[1] == '-' && std::isalnum(uint8_t(name[2])))
        return alt_key_code(uint8_t(name[2]));
    if (name.size() == 4 && name.compare(0, 2, "0x") == 0) {
        char* end = nullptr;
        long byte = std::strtol(name.c_str() + 2, &end, 16);
        // 0x00 is refused because a 0 entry announces a scan code and would swallow the key after
        // it.
        if (end && *end == '\0' && byte >= 0 && byte <= 0xFF) return byte == 0 ? -1 : byte;
    }
    return -1;
}

// <sgr B;X;YM>, <sgr B;X;Ym> and <x10 B X Y>: a mouse report as the terminal sends it, button code
// and 1-based cell as on the wire. False when the name is not one.
bool mouse_report_of_name(const std::string& name, int& marker) {
    ScriptedMouseReport r;
    int used = 0;
    char final = 0;
    if (name.compare(0, 4, "sgr ") == 0) {
        // %n stores how many characters were used and is not counted in the result of 4. With the
        // prefix's 4 added, `used` must equal the name's length, which rejects trailing text.
        if (std::sscanf(name.c_str() + 4, "%d;%d;%d%c%n", &r.code, &r.column, &r.row, &final,
                        &used) != 4 ||
            (final != 'M' && final != 'm'))
            return false;
        r.release = final == 'm';
        used += 4;
    } else if (name.compare(0, 4, "x10 ") == 0) {
        r.sgr = false;
        if (std::sscanf(name.c_str() + 4, "%d %d %d%n", &r.code, &r.column, &r.row, &used) != 3)
            return false;
        used += 4;
    } else {
        return false;
    }
    const int most = r.sgr ? 1023 : 223;  // an X10 cell is one byte on the wire
    // X10 sends each value plus 32 in one byte, so button codes end at 255 - 32 = 223 just as the
    // cells do.
    if (size_t(used) != name.size() || r.code < 0 || r.code > 255 - (r.sgr ? 0 : 32) ||
        r.column < 1 || r.column > most || r.row < 1 || r.row > most)
        return false;
    marker = mouse_report_marker(r);
    return true;
}

// Queues a key in one or two entries: Enter becomes 13, Up becomes 0 followed by 0x48. Splitting
// such a pair would change the meaning of both entries.
void push_entry(std::vector<int>& entries, uint16_t key) {
    if (key & 0xFF) {
        entries.push_back(key & 0xFF);
    } else {
        entries.push_back(0);
        entries.push_back(key >> 8);
    }
}

// Writes bytes to a file, appended or in place of what it held. A headless run's files are read
// (read_host_file) and written with the system's own calls: a C++ stream would build the whole
// standard locale first, a good part of a short run's start.
void write_host_file(const std::string& path, const std::string& bytes, bool append) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0666);
    if (fd < 0) return;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is repeated, and a short one continues from `done`.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void dump_at_marker() { headless_dump("dump"); }

void dump_at_exit() { headless_dump("exit"); }

// The order matters: the last screen is dumped first, then the hook and the path are cleared so
// that neither terminal_fatal nor dump_at_exit adds another picture of it.
void keys_ended() {
    headless_dump("keys-ended");
    terminal.fatal_hook = nullptr;
    headless.dump_path.clear();
    terminal_fatal("the key script ended while the program waits for a key");
}

}  // namespace

// Builds the result in a local list, so `entries` is untouched when the script is refused and
// `error` says why.
bool parse_key_script(const std::string& script, std::vector<int>& entries, std::string& error) {
    std::vector<int> out;
    int line = 1;
    // '#' opens a comment only as the first character of a line; anywhere else it is an ordinary
    // key.
    bool line_start = true;
    for (size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        // Line breaks only lay out the script and queue nothing; pressing Enter has to be written
        // <Enter>.
        if (c == '\n') {
            ++line;
            line_start = true;
            continue;
        }
        if (c == '\r') continue;
        if (line_start && c == '#') {  // a comment line
            while (i + 1 < script.size() && script[i + 1] != '\n') ++i;
            continue;
        }
        line_start = false;
        if (c == '\0') {  // a lone 0 would make the next key a scan code
            error = "key script line " + std::to_string(line) + ": a NUL byte is not a key";
            return false;
        }
        if (c != '<') {
            // The cast keeps bytes from 0x80 up positive, so 0xE9 is queued as 233 and not as a
            // negative number.
            out.push_back(uint8_t(c));
            continue;
        }
        size_t close = script.find('>', i + 1);
        std::string name = close == std::string::npos ? "" : script.substr(i + 1, close - i - 1);
        int report = 0;
        // A mouse report takes one entry, a marker that stands for the whole report, so it
        // bypasses push_entry.
        if (close != std::string::npos && mouse_report_of_name(name, report)) {
            out.push_back(report);
            i = close;
            continue;
        }
        // A name may not span lines; otherwise a stray '<' would swallow keys up to the next '>'
        // further down. The error then names the line of the '<'.
        long key = close == std::string::npos || name.find('\n') != std::string::npos
                       ? -1
                       : key_of_name(name);
        if (key == -1) {
            error = "key script line " + std::to_string(line) + ": unknown key <" + name + ">";
            return false;
        }
        if (key == -2)
            out.push_back(key_dump_marker);
        else
            push_entry(out, uint16_t(key));
        i = close;
    }
    entries = std::move(out);
    return true;
}

std::string format_screen_dump(int number, const std::string& reason) {
    using std::to_string;
    std::string out = "=== screen " + to_string(number) + ' ' + reason + '\n';
    out += "size " + to_string(video.rows) + ' ' + to_string(video.columns) + '\n';
    out += "cursor " + to_string(video.cursor_row) + ' ' + to_string(video.cursor_column) + '\n';
    out += "text\n";
    for (const std::string& line : video_text()) {
        // Screen bytes are CP437, and one cell may become several UTF-8 bytes, so a text line can
        // be longer in bytes than the screen has columns.
        for (char c : line) out += cp437_to_utf8(uint8_t(c));
        out += '\n';
    }
    out += "attributes\n";
    for (const std::string& line : video_attributes()) out += line + '\n';
    out += "=== end\n";
    return out;
}

void headless_dump(const std::string& reason) {
    if (headless.dump_path.empty()) return;
    // The number rises only when a picture is really written, so dumps in the file count from 1
    // without gaps from calls made with no path.
    write_host_file(headless.dump_path, format_screen_dump(++headless.dumps, reason), true);
}

// Returns 0 when no script is asked for, 1 when the script is in place, and -1 after printing why
// it could not be used. Nothing in key_input is changed before the script has parsed.
int headless_start() {
    const char* keys_path = std::getenv("DKVKEYS");
    if (!keys_path || !*keys_path) return 0;
    std::string text;
    if (!read_host_file(keys_path, text)) {
        std::fprintf(stderr, "%s: cannot read the key script %s\n", program_invocation_short_name,
                     keys_path);
        return -1;
    }
    std::vector<int> entries;
    std::string error;
    if (!parse_key_script(text, entries, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, keys_path,
                     error.c_str());
        return -1;
    }
    // Comes before the queue and hooks are set, so the reset cannot undo them.
    reset_key_input();
    key_input.queued.assign(entries.begin(), entries.end());
    key_input.on_dump = dump_at_marker;
    key_input.on_exhausted = keys_ended;
    headless.active = true;
    const char* dump_path = std::getenv("DKVSCREEN");
    if (dump_path && *dump_path) {
        headless.dump_path = dump_path;
        // Empties the file once, because every dump appends and pictures of an earlier run would
        // otherwise stay in front.
        write_host_file(headless.dump_path, "", false);
        std::atexit(dump_at_exit);
        terminal.fatal_hook = [] { headless_dump("fatal"); };
    }
    return 1;
}

}  // namespace dkv
