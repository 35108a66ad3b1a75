#include "platform/keys.h"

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

// Reads from the terminal until a key is decoded or timeout_ms passes (-1: no limit).
// 1: keys decoded; 0: timed out or interrupted by a signal; -1: input closed.
int read_terminal_keys(int timeout_ms) {
    while (key_input.decoded.empty()) {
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

int take_queued(bool waiting) {
    while (!key_input.queued.empty()) {
        int front = key_input.queued.front();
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
    if (key_input.source == KeySource::queue)
        return !key_input.queued.empty() && key_input.queued.front() != key_dump_marker;
    if (!key_input.decoded.empty()) return true;
    // Closed input: the caller stops polling and its blocking read reports it.
    return read_terminal_keys(timeout_ms) >= 0;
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
