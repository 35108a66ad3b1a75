#include "platform/keys.h"

#include <climits>

#include "platform/mouse_driver.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace dkv {

KeyInput key_input;

namespace {

// A wait that finds no key at all keeps delivering Esc; this many in a row means the program
// is looping on a key that will never come.
constexpr int exhausted_limit = 200;

// A wait for a key wakes this often (ms) to look for a SIGTERM or SIGHUP that came just before it
// began, which would otherwise wait for the next key.
constexpr int kEndCheckMs = 500;

void push_decoded(const std::vector<uint16_t>& keys) {
    mouse_take_reports(key_input.decoder.mouse_reports);
    if (!keys.empty()) presenter_key_seen(terminal.presenter);  // a notice has been read
    for (uint16_t key : keys) {
        if (key & 0xFF) {
            key_input.decoded.push_back(key & 0xFF);
        } else {
            key_input.decoded.push_back(0);
            key_input.decoded.push_back(key >> 8);
        }
    }
}

// Reads from the terminal until a key is decoded (or, with mouse_wakes, a mouse event counted) or
// timeout_ms passes (-1: no limit). 1: keys or mouse events there; 0: timed out or interrupted
// by a signal; -1: input closed.
int read_terminal_keys(int timeout_ms, bool mouse_wakes = false) {
    while (key_input.decoded.empty() && !(mouse_wakes && mouse_event_waiting())) {
        std::string bytes;
        // A started sequence gets a short grace period; after it a lone Esc is the Esc key.
        bool pending = decoder_pending(key_input.decoder);
        int got = terminal_read(bytes, pending ? 50 : timeout_ms);
        if (got < 0) return -1;
        if (got == 0) {
            if (!pending) return 0;
            push_decoded(decode_timeout(key_input.decoder));
            continue;
        }
        push_decoded(decode_keys(key_input.decoder, bytes));
    }
    return 1;
}

// A scripted mouse report reaches the driver as the terminal would send it.
void feed_scripted_report(int marker) {
    KeyDecoder decoder;
    decode_keys(decoder, mouse_report_bytes(marker));  // a report is never a key
    decode_timeout(decoder);
    mouse_take_reports(decoder.mouse_reports);
}

int take_queued(bool waiting) {
    while (!key_input.queued.empty()) {
        int front = key_input.queued.front();
        if (is_mouse_report_marker(front)) {
            key_input.queued.pop_front();
            key_input.exhausted_reads = 0;
            feed_scripted_report(front);
            if (!waiting) return -1;  // the mouse poll looks at it before the next key
            continue;
        }
        if (front != key_dump_marker) {
            key_input.queued.pop_front();
            key_input.exhausted_reads = 0;
            return front;
        }
        if (!waiting) return -1;  // the script looks at the screen before typing on
        key_input.queued.pop_front();
        if (key_input.on_dump) key_input.on_dump();
    }
    return -1;
}

}  // namespace

void reset_key_input() { key_input = KeyInput{}; }

void queue_key_code(uint16_t key) {
    if (key & 0xFF) {
        key_input.queued.push_back(key & 0xFF);
    } else {
        key_input.queued.push_back(0);
        key_input.queued.push_back(key >> 8);
    }
}

int key_poll() {
    end_if_asked();
    if (key_input.source == KeySource::queue) return take_queued(false);
    // Long output polls between lines: show it about 25 times a second.
    auto now = std::chrono::steady_clock::now();
    if (key_input.before_wait && now - key_input.last_draw > std::chrono::milliseconds(40)) {
        key_input.last_draw = now;
        key_input.before_wait();
    }
    if (key_input.decoded.empty() && read_terminal_keys(0) <= 0) return -1;
    int byte = key_input.decoded.front();
    key_input.decoded.pop_front();
    return byte;
}

bool key_idle(int timeout_ms) {
    end_if_asked();
    if (key_input.source == KeySource::queue) {
        // Waiting for the mouse is waiting too: a dump marker's moment has come.
        while (timeout_ms != 0 && !key_input.queued.empty() &&
               key_input.queued.front() == key_dump_marker) {
            key_input.queued.pop_front();
            if (key_input.on_dump) key_input.on_dump();
        }
        return !key_input.queued.empty() && key_input.queued.front() != key_dump_marker;
    }
    if (!key_input.decoded.empty() || mouse_event_waiting()) return true;
    if (timeout_ms != 0 && key_input.before_wait) key_input.before_wait();
    // Closed input: the caller stops polling and its blocking read reports it. An endless wait
    // wakes now and then like key_wait's.
    return read_terminal_keys(timeout_ms < 0 ? kEndCheckMs : timeout_ms, true) >= 0;
}

int key_wait() {
    end_if_asked();
    if (key_input.before_wait) key_input.before_wait();
    if (key_input.source == KeySource::queue) {
        int byte = take_queued(true);
        if (byte >= 0) return byte;
        if (key_input.on_exhausted) key_input.on_exhausted();
        if (++key_input.exhausted_reads >= exhausted_limit)
            terminal_fatal("key script ended: the program kept waiting for keys");
        return 27;
    }
    while (key_input.decoded.empty()) {
        const int got = read_terminal_keys(kEndCheckMs);
        end_if_asked();  // a signal interrupted the wait
        if (got < 0) {
            end_as_hung_up();
            terminal_fatal("the terminal closed its input");
        }
        if (terminal.resized && key_input.before_wait)
            key_input.before_wait();  // redraw for the new size while waiting
    }
    int byte = key_input.decoded.front();
    key_input.decoded.pop_front();
    return byte;
}

}  // namespace dkv

namespace dkv {

namespace {

constexpr int kMarkerBase = INT_MIN;
constexpr int kMarkerSpan = 1 << 30;

}  // namespace

int mouse_report_marker(const ScriptedMouseReport& r) {
    // form 1 bit, release 1, code 8, column 10, row 10: 30 bits in all
    const int packed = (r.sgr ? 1 << 29 : 0) | (r.release ? 1 << 28 : 0) | (r.code & 0xFF) << 20 |
                       (r.column & 0x3FF) << 10 | (r.row & 0x3FF);
    return kMarkerBase + packed;
}

bool is_mouse_report_marker(int entry) { return entry < kMarkerBase + kMarkerSpan; }

std::string mouse_report_bytes(int marker) {
    const int packed = marker - kMarkerBase;
    const int code = packed >> 20 & 0xFF, column = packed >> 10 & 0x3FF, row = packed & 0x3FF;
    if (packed & 1 << 29) {
        return "\033[<" + std::to_string(code) + ";" + std::to_string(column) + ";" +
               std::to_string(row) + ((packed & 1 << 28) ? "m" : "M");
    }
    return std::string("\033[M") + char(32 + code) + char(32 + column) + char(32 + row);
}

}  // namespace dkv
