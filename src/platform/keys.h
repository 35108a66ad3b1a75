// The keyboard as the program sees it: PC key bytes (a character, or 0 followed by a scan code),
// from one of three sources: a queue filled by tests, a headless key script, or the terminal
// through the key decoder.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/key_decoder.h"

namespace dkv {

// A queue entry that is not a key: take a screen dump at the next wait for a key.
inline constexpr int key_dump_marker = -2;

// A queue entry that is a mouse report of the terminal (a key script's <sgr ...> or <x10 ...>):
// its form, button code, release flag and 1-based cell packed below INT_MIN + 2^30.
struct ScriptedMouseReport {
    bool sgr = true;       // ESC [ < b ; x ; y M|m, else ESC [ M b x y
    int code = 0;          // the button code as sent (0 left, 2 right, 35 motion ...), 0..255
    bool release = false;  // SGR only: the final 'm'
    int column = 1;        // 1..1023 (X10: 1..223)
    int row = 1;
};
int mouse_report_marker(const ScriptedMouseReport& report);
bool is_mouse_report_marker(int entry);
// The bytes the terminal sends for the report of a marker.
std::string mouse_report_bytes(int marker);

enum class KeySource { queue, terminal };

using KeyHook = void (*)();

struct KeyInput {
    KeySource source = KeySource::queue;
    std::deque<int> queued;          // PC key bytes and dump markers
    int exhausted_reads = 0;         // waits that found the queue empty, in a row
    KeyHook on_exhausted = nullptr;  // queue ran out while waiting; unset: deliver Esc
    KeyHook on_dump = nullptr;       // a dump marker was reached
    KeyHook before_wait = nullptr;   // about to wait (the presenter draws the screen)
    KeyDecoder decoder;
    std::deque<int> decoded;  // PC key bytes decoded from the terminal, not yet read
    std::chrono::steady_clock::time_point last_draw{};  // polling redraws now and then
};

extern KeyInput key_input;

// Back to an empty queue as the source.
void reset_key_input();

// Appends a key: a character as one byte, an extended key (scan code x 256) as 0 and the scan code.
void queue_key_code(uint16_t key);

// The next key byte if one is waiting, else -1. Never waits.
int key_poll();

// The next key byte, waiting for one.
int key_wait();

// Gives up time while nothing happens: waits until a key or a mouse event may be there or
// timeout_ms passes (-1: no limit; the screen is drawn first). False when no key can ever come
// (an empty queue, closed input), so callers stop polling.
bool key_idle(int timeout_ms);

}  // namespace dkv
