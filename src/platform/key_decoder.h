// Turns the bytes a terminal sends into PC key codes (character, or scan code x 256): the escape
// sequences of xterm-style terminals, tmux/screen, rxvt and the Linux console, Alt as an Esc
// prefix, UTF-8 text as CP437. An unknown or cut-off sequence is dropped, never typed as text.
//
// Control strings (OSC "ESC ]", DCS "ESC P", APC "ESC _", PM "ESC ^", SOS "ESC X": window titles,
// terminal replies) are swallowed whole, up to their end: BEL, ESC \, or CAN / SUB, which cancel
// them. So that a lost end cannot swallow the user's typing, a string also ends at any other
// escape sequence (a cursor key, say: that key still counts), when the terminal pauses (the
// decode_timeout below), and after max_control_string bytes, where what follows is read as keys
// again.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace dkv {

// A mouse report of the terminal (xterm X10 or SGR form), 0-based cell position.
struct MouseReport {
    int button = 0;  // 0 left, 1 middle, 2 right, 3 released (X10 form)
    int column = 0;
    int row = 0;
    bool pressed = true;  // false for a release
    bool motion = false;  // moved with a button held
};

// The most bytes of a control string swallowed before what follows counts as keys again.
inline constexpr int max_control_string = 1024;

struct KeyDecoder {
    std::string buffer;                     // bytes of a sequence not yet complete
    std::deque<MouseReport> mouse_reports;  // for the mouse driver; never keys
    int string_length = -1;                 // inside a control string: its bytes so far; else -1
    char string_introducer = 0;             // the byte after ESC that began it (']', 'P' ...)
};

// Decodes what it can of buffer + bytes; an incomplete tail stays buffered.
std::vector<uint16_t> decode_keys(KeyDecoder& decoder, const std::string& bytes);

// The terminal sent nothing more for a short while: a lone Esc is the Esc key; ESC P and ESC X
// with nothing after them were Alt+Shift+P and Alt+Shift+X; any other incomplete sequence or
// control string is dropped.
std::vector<uint16_t> decode_timeout(KeyDecoder& decoder);

// True while the decoder holds an incomplete sequence (the caller then waits briefly for more).
bool decoder_pending(const KeyDecoder& decoder);

// The PC key Alt gives with a letter, digit, '-' or '=' (scan code x 256), or 0 when none.
uint16_t alt_key_code(uint8_t ch);

// Decodes a whole string at once, as if the terminal then paused (tests, key scripts).
std::vector<uint16_t> decode_all(const std::string& bytes);

}  // namespace dkv
