// Turns the bytes a terminal sends into PC key codes (character, or scan code x 256): the escape
// sequences of xterm-style terminals, tmux/screen and the Linux console, Alt as an Esc prefix,
// UTF-8 text as CP437. An unknown or cut-off sequence is dropped, never typed as text.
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

struct KeyDecoder {
    std::string buffer;                     // bytes of a sequence not yet complete
    std::deque<MouseReport> mouse_reports;  // for the mouse driver; never keys
};

// Decodes what it can of buffer + bytes; an incomplete tail stays buffered.
std::vector<uint16_t> decode_keys(KeyDecoder& decoder, const std::string& bytes);

// The terminal sent nothing more for a short while: a lone Esc is the Esc key; any other
// incomplete sequence is dropped.
std::vector<uint16_t> decode_timeout(KeyDecoder& decoder);

// True while the decoder holds an incomplete sequence (the caller then waits briefly for more).
bool decoder_pending(const KeyDecoder& decoder);

// The PC key Alt gives with a letter, digit, '-' or '=' (scan code x 256), or 0 when none.
uint16_t alt_key_code(uint8_t ch);

// Decodes a whole string at once, as if the terminal then paused (tests, key scripts).
std::vector<uint16_t> decode_all(const std::string& bytes);

}  // namespace dkv
