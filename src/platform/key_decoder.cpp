#include "platform/key_decoder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/terminal_charset.h"

namespace dkv {

namespace {

// Keys the sequences name before modifiers are applied.
enum Base : int {
    b_none,
    b_up,
    b_down,
    b_right,
    b_left,
    b_home,
    b_end,
    b_ins,
    b_del,
    b_pgup,
    b_pgdn,
    b_f1,
    b_f2,
    b_f3,
    b_f4,
    b_f5,
    b_f6,
    b_f7,
    b_f8,
    b_f9,
    b_f10
};

// PC scan codes: plain, Shift, Ctrl, Alt (0: the PC has no such key; the plain key is delivered).
struct ScanCodes {
    uint8_t plain, shift, ctrl, alt;
};
constexpr ScanCodes scan_of[] = {
    {0, 0, 0, 0},
    {0x48, 0, 0x8D, 0x98},  // Up
    {0x50, 0, 0x91, 0xA0},  // Down
    {0x4D, 0, 0x74, 0x9D},  // Right
    {0x4B, 0, 0x73, 0x9B},  // Left
    {0x47, 0, 0x77, 0x97},  // Home
    {0x4F, 0, 0x75, 0x9F},  // End
    {0x52, 0, 0x92, 0xA2},  // Ins
    {0x53, 0, 0x93, 0xA3},  // Del
    {0x49, 0, 0x84, 0x99},  // PgUp
    {0x51, 0, 0x76, 0xA1},  // PgDn
    {0x3B, 0x54, 0x5E, 0x68},
    {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71},
};

// Final byte of CSI / SS3 sequences without a number (xterm, tmux, screen).
struct FinalKey {
    char final;
    Base base;
};
constexpr FinalKey final_keys[] = {
    {'A', b_up},  {'B', b_down}, {'C', b_right}, {'D', b_left}, {'H', b_home},
    {'F', b_end}, {'P', b_f1},   {'Q', b_f2},    {'R', b_f3},   {'S', b_f4},
};

// ESC [ n ~ (VT220 style, also tmux, screen, rxvt and the Linux console).
struct TildeKey {
    int number;
    Base base;
};
constexpr TildeKey tilde_keys[] = {
    {1, b_home}, {2, b_ins}, {3, b_del}, {4, b_end}, {5, b_pgup}, {6, b_pgdn},
    {7, b_home}, {8, b_end}, {11, b_f1}, {12, b_f2}, {13, b_f3},  {14, b_f4},
    {15, b_f5},  {17, b_f6}, {18, b_f7}, {19, b_f8}, {20, b_f9},  {21, b_f10},
};

// ESC [ n ~ of keys with one scan code only: F11 and F12 (the enhanced keyboard's), and the
// Linux console's Shift+F1..F8 (its F13..F20).
struct ShiftedKey {
    int number;
    uint8_t scan;
};
constexpr ShiftedKey linux_shifted_keys[] = {
    {23, 0x85}, {24, 0x86}, {25, 0x54}, {26, 0x55}, {28, 0x56},
    {29, 0x57}, {31, 0x58}, {32, 0x59}, {33, 0x5A}, {34, 0x5B},
};

// ESC O x with a lower-case letter: rxvt's Ctrl+arrows.
struct Ss3CtrlKey {
    char final;
    uint16_t key;
};
constexpr Ss3CtrlKey rxvt_ctrl_keys[] = {
    {'a', 0x8D00}, {'b', 0x9100}, {'c', 0x7400}, {'d', 0x7300}};

// ESC [ [ x: the Linux console's F1 to F5.
constexpr char linux_f_keys[] = "ABCDE";

// Alt+key: the scan code of the key pressed with Alt (letters, digits, '-' and '=').
constexpr char alt_letters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr uint8_t alt_letter_scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                        0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                        0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};

// rxvt ends ESC [ n with '^' for Ctrl, '$' for Shift and '@' for both, where others use '~' and
// a modifier parameter.
struct RxvtFinal {
    char final;
    int modifier;
};
constexpr RxvtFinal rxvt_finals[] = {{'^', 5}, {'$', 2}, {'@', 6}};

// The byte after ESC that begins a control string: OSC, DCS, APC, PM, SOS.
constexpr char control_string_introducers[] = "]P_^X";

uint16_t with_modifier(Base base, int modifier) {
    const ScanCodes& s = scan_of[base];
    // xterm's modifier parameter is 1 + (1 shift, 2 alt, 4 ctrl); Ctrl wins, then Alt, then Shift.
    int bits = modifier > 1 ? modifier - 1 : 0;
    uint8_t scan = s.plain;
    if (bits & 4 && s.ctrl)
        scan = s.ctrl;
    else if (bits & 2 && s.alt)
        scan = s.alt;
    else if (bits & 1 && s.shift)
        scan = s.shift;
    return uint16_t(scan << 8);
}

}  // namespace

uint16_t alt_key_code(uint8_t ch) {
    int upper = std::toupper(ch);
    for (size_t i = 0; alt_letters[i]; ++i)
        if (alt_letters[i] == upper) return uint16_t(alt_letter_scans[i] << 8);
    if (ch >= '1' && ch <= '9') return uint16_t((0x78 + (ch - '1')) << 8);
    if (ch == '0') return 0x8100;
    if (ch == '-') return 0x8200;
    if (ch == '=') return 0x8300;
    return 0;
}

namespace {

// Result of looking at the front of the buffer.
struct Step {
    size_t used = 0;   // bytes consumed; 0 = incomplete, wait for more
    uint16_t key = 0;  // 0: nothing to deliver (dropped)
};

// ESC [ < b ; x ; y M|m: the SGR mouse report.
void sgr_mouse(const std::string& params, char final, std::deque<MouseReport>& reports) {
    int values[3] = {0, 0, 0};
    int index = 0;
    for (char c : params.substr(1)) {
        if (c == ';' && index < 2)
            ++index;
        else if (c >= '0' && c <= '9')
            values[index] = std::min(values[index] * 10 + (c - '0'), 9999);
    }
    MouseReport r;
    r.button = values[0] & 3;
    r.motion = values[0] & 32;
    r.column = std::max(values[1] - 1, 0);
    r.row = std::max(values[2] - 1, 0);
    r.pressed = final == 'M';
    if (!(values[0] & 64))  // wheel events are not mouse buttons of a PC
        reports.push_back(r);
}

// ESC [ [ x: the Linux console's F1 to F5.
Step linux_function_key(const std::string& b) {
    if (b.size() < 4) return {};
    const char* hit = std::find(linux_f_keys, linux_f_keys + 5, b[3]);
    return {4,
            hit != linux_f_keys + 5 ? uint16_t((0x3B + (hit - linux_f_keys)) << 8) : uint16_t(0)};
}

// ESC [ M b x y: the X10 mouse report, three more bytes, not a key.
Step x10_mouse(const std::string& b, std::deque<MouseReport>& reports) {
    if (b.size() < 6) return {};
    int cb = uint8_t(b[3]) - 32;
    MouseReport r;
    r.button = cb & 3;
    r.motion = cb & 32;
    r.pressed = (cb & 3) != 3;
    r.column = std::max(uint8_t(b[4]) - 33, 0);
    r.row = std::max(uint8_t(b[5]) - 33, 0);
    if (!(cb & 64)) reports.push_back(r);
    return {6, 0};
}

// The key of ESC [ first ; modifier final (count: how many numbers were given), or 0.
uint16_t csi_key(int first, int count, int modifier, uint8_t final) {
    uint16_t key = 0;
    for (const RxvtFinal& r : rxvt_finals) {
        if (r.final != char(final) || count != 1) continue;
        for (const TildeKey& t : tilde_keys)
            if (t.number == first) key = with_modifier(t.base, r.modifier);
        return key;
    }
    if (final == '~') {
        for (const TildeKey& t : tilde_keys)
            if (t.number == first) key = with_modifier(t.base, modifier);
        for (const ShiftedKey& k : linux_shifted_keys)
            if (k.number == first && count == 1) key = uint16_t(k.scan << 8);
        return key;
    }
    if (final == 'Z' && count == 0) return 0x0F00;  // Shift+Tab
    for (const FinalKey& f : final_keys)
        if (f.final == char(final) && (count == 0 || first == 1))
            key = with_modifier(f.base, modifier);
    return key;
}

Step csi(const std::string& b, std::deque<MouseReport>& reports) {
    // b starts with ESC [.
    if (b.size() < 3) return {};
    if (b[2] == '[') return linux_function_key(b);
    if (b[2] == 'M') return x10_mouse(b, reports);
    size_t i = 2;
    while (i < b.size() && uint8_t(b[i]) >= 0x20 && uint8_t(b[i]) <= 0x3F) {
        // rxvt's Shift ends a sequence of digits with '$', which elsewhere would be an
        // intermediate byte: taken as the end, it cannot eat the key typed next.
        if (b[i] == '$' && i > 2 && std::all_of(b.begin() + 2, b.begin() + long(i), ::isdigit))
            break;
        ++i;
    }
    if (i == b.size()) return b.size() > 32 ? Step{b.size(), 0} : Step{};
    uint8_t final = uint8_t(b[i]);
    if ((final < 0x40 || final > 0x7E) && final != '$')
        return {i, 0};  // broken sequence: drop what came before the odd byte
    std::string params = b.substr(2, i - 2);
    int numbers[2] = {0, 0};
    int count = 0;
    bool odd = false;
    for (char c : params) {
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            if (count <= 2) numbers[count - 1] = std::min(numbers[count - 1] * 10 + (c - '0'), 999);
        } else if (c == ';') {
            count = count == 0 ? 2 : count + 1;
        } else {
            odd = true;  // '<', '?' ...: mouse and private reports
        }
    }
    if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm'))
        sgr_mouse(params, char(final), reports);
    if (odd) return {i + 1, 0};
    return {i + 1, csi_key(numbers[0], count, count >= 2 ? numbers[1] : 1, final)};
}

Step ss3(const std::string& b) {
    if (b.size() < 3) return {};
    if (b[2] >= '1' && b[2] <= '9') {  // ESC O modifier final (Konsole, older xterm)
        if (b.size() < 4) return {};
        for (const FinalKey& f : final_keys)
            if (f.final == b[3]) return {4, with_modifier(f.base, b[2] - '0')};
        return {4, 0};
    }
    if (uint8_t(b[2]) < 0x20) return {2, 0};  // cut off by a control key: the key still counts
    for (const FinalKey& f : final_keys)
        if (f.final == b[2]) return {3, with_modifier(f.base, 1)};
    for (const Ss3CtrlKey& k : rxvt_ctrl_keys)
        if (k.final == b[2]) return {3, k.key};
    return {3, 0};
}

Step escape(const std::string& b, std::deque<MouseReport>& reports) {
    if (b.size() < 2) return {};
    if (b[1] == '[') return csi(b, reports);
    if (b[1] == 'O') return ss3(b);
    uint8_t ch = uint8_t(b[1]);
    if (ch >= 0x20 && ch < 0x7F) return {2, alt_key_code(ch)};
    // Esc followed quickly by Esc, a control key or a non-ASCII character: Esc was a key of its own.
    return {1, 27};
}

// Length of the UTF-8 sequence a lead byte starts (0: not a lead byte).
size_t utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

Step text(const std::string& b) {
    uint8_t ch = uint8_t(b[0]);
    if (ch == 0x7F) return {1, 8};                                    // the Backspace key sends DEL
    if (ch < 0x80) return {1, ch ? uint16_t(ch) : uint16_t(0x0300)};  // Ctrl+Space / Ctrl+@ is NUL
    size_t n = utf8_length(ch);
    if (n == 0) return {1, 0};
    if (b.size() < n) return {};
    char32_t cp = ch & (0xFF >> (n + 1));
    for (size_t i = 1; i < n; ++i) {
        if ((uint8_t(b[i]) & 0xC0) != 0x80) return {i, 0};
        cp = cp << 6 | (uint8_t(b[i]) & 0x3F);
    }
    int byte = unicode_to_cp437(cp);
    return {n, byte > 0 ? uint16_t(byte) : uint16_t(0)};
}

bool starts_control_string(const std::string& b) {
    return b.size() >= 2 && b[0] == '\033' &&
           std::strchr(control_string_introducers, b[1]) != nullptr && b[1] != '\0';
}

void end_control_string(KeyDecoder& d) {
    d.string_length = -1;
    d.string_introducer = 0;
}

// Swallows what the buffer holds of a control string; returns the bytes used. The string ends
// (string_length back to -1) at its terminator, at an escape sequence that is not one (left in
// the buffer to be read as keys), or at the size bound.
size_t swallow_control_string(KeyDecoder& d) {
    const std::string& b = d.buffer;
    const size_t room = size_t(max_control_string - d.string_length);
    size_t i = 0;
    for (; i < b.size() && i < room; ++i) {
        const uint8_t c = uint8_t(b[i]);
        if (c == 0x07 || c == 0x18 || c == 0x1A) {  // BEL ends it; CAN and SUB cancel it
            end_control_string(d);
            return i + 1;
        }
        if (c == 0x1B) {
            if (i + 1 == b.size()) break;  // ESC \ perhaps: wait for the next byte
            end_control_string(d);
            return b[i + 1] == '\\' ? i + 2 : i;
        }
    }
    d.string_length += int(i);
    if (d.string_length >= max_control_string) end_control_string(d);
    return i;
}

}  // namespace

std::vector<uint16_t> decode_keys(KeyDecoder& decoder, const std::string& bytes) {
    std::vector<uint16_t> keys;
    std::string& b = decoder.buffer;
    b += bytes;
    while (!b.empty()) {
        if (decoder.string_length >= 0) {
            b.erase(0, swallow_control_string(decoder));
            if (decoder.string_length >= 0) break;  // the string goes on
            continue;
        }
        if (starts_control_string(b)) {
            decoder.string_length = 0;
            decoder.string_introducer = b[1];
            b.erase(0, 2);
            continue;
        }
        Step step = b[0] == '\033' ? escape(b, decoder.mouse_reports) : text(b);
        if (step.used == 0) break;
        if (step.key) keys.push_back(step.key);
        b.erase(0, step.used);
    }
    return keys;
}

std::vector<uint16_t> decode_timeout(KeyDecoder& decoder) {
    std::vector<uint16_t> keys;
    if (decoder.string_length >= 0) {
        // ESC P or ESC X alone: the Alt key with a capital letter, not the start of a string.
        uint16_t alt = alt_key_code(uint8_t(decoder.string_introducer));
        if (decoder.string_length == 0 && decoder.buffer.empty() && alt) keys.push_back(alt);
        end_control_string(decoder);
    } else if (decoder.buffer == "\033") {
        keys.push_back(27);
    }
    decoder.buffer.clear();
    return keys;
}

bool decoder_pending(const KeyDecoder& decoder) {
    return !decoder.buffer.empty() || decoder.string_length >= 0;
}

std::vector<uint16_t> decode_all(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<uint16_t> keys = decode_keys(decoder, bytes);
    std::vector<uint16_t> tail = decode_timeout(decoder);
    keys.insert(keys.end(), tail.begin(), tail.end());
    return keys;
}

}  // namespace dkv
