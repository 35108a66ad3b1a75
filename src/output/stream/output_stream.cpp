#include "output/stream/output_stream.h"

#include <algorithm>

#include "config/settings.h"
#include "output/stream/postscript.h"
#include "platform/dos.h"
#include "platform/terminal_screen.h"

namespace dkv {

OutputState output;

namespace {

// Bytes kept before a write to the file: a listing line costs no system call of its own, and the
// page cache takes 64 KB in a third less time than four writes of 16 KB. The buffer is made that
// size once (with room for a line past it), not grown by doubling.
constexpr size_t kFlushBytes = 65536, kPendingRoom = kFlushBytes + 4096;

void put_byte(char c) {
    switch (output.kind) {
        case StreamKind::dos_file:
            if (c == '\n') output.pending += '\r';
            output.pending += c;
            if (output.pending.size() >= kFlushBytes) out_flush();
            return;
        case StreamKind::memory:
            if (c == '\n') output.captured += '\r';
            output.captured += c;
            return;
        case StreamKind::standard_output:
            // DOS's standard output is the console: the ANSI driver shows it.
            ansi_write(c == '\n' ? std::string("\r\n") : std::string(1, c));
            return;
    }
}

void put_newline_and_indent() {
    put_byte('\n');
    for (int i = continuation_indent(); i > 0; --i) put_byte(' ');
}

}  // namespace

int continuation_indent() { return int(settings.wrap_indent) + int(output.left_margin); }

void reset_output() {
    if (output.kind == StreamKind::dos_file) out_close();
    output = OutputState{};
}

void out_char(char c) {
    if (output.postscript_on)
        ps_char(c);
    else
        put_byte(c);
}

void out_string(std::string_view text) {
    if (output.postscript_on) {
        for (char c : text) ps_char(c);
        return;
    }
    if (output.kind != StreamKind::dos_file) {
        for (char c : text) {
            if (c == 0x01)
                put_newline_and_indent();
            else
                put_byte(c);
        }
        return;
    }
    // A file: the runs between line breaks go in whole (a listing line costs no call per byte),
    // each break found by a library search rather than a test of every byte.
    std::string& pending = output.pending;
    size_t start = 0, newline = text.find('\n'), wrap = text.find(char(0x01));
    while (newline != text.npos || wrap != text.npos) {
        const size_t i = std::min(newline, wrap);
        pending.append(text.data() + start, i - start);
        pending += "\r\n";
        if (i == wrap) {
            pending.append(size_t(continuation_indent()), ' ');
            wrap = text.find(char(0x01), i + 1);
        } else {
            newline = text.find('\n', i + 1);
        }
        start = i + 1;
    }
    pending.append(text.data() + start, text.size() - start);
    if (pending.size() >= kFlushBytes) out_flush();
}

void out_line(std::string_view text) {
    if (output.postscript_on || output.kind == StreamKind::standard_output) {
        out_string(text);
        out_char('\n');
        return;
    }
    std::string& into = output.kind == StreamKind::memory ? output.captured : output.pending;
    into.append(text);
    into += "\r\n";
    if (output.kind == StreamKind::dos_file && into.size() >= kFlushBytes) out_flush();
}

void out_attach(uint16_t handle, const std::string& name) {
    output.kind = StreamKind::dos_file;
    output.handle = handle;
    output.name = name;
    output.error = false;
    output.pending.clear();
    output.pending.reserve(kPendingRoom);
}

void out_capture() {
    output.kind = StreamKind::memory;
    output.error = false;
    output.captured.clear();
}

int out_flush() {
    if (output.kind != StreamKind::dos_file || output.pending.empty()) return output.error;
    uint32_t done = 0;
    const auto count = static_cast<uint32_t>(output.pending.size());
    // A short write is a full disk; once a write failed nothing more is sent.
    if (!output.error &&
        (dos_write(output.handle, output.pending.data(), count, done) != 0 || done != count))
        output.error = true;
    output.pending.clear();
    return output.error;
}

int out_close() {
    int failed = 0;
    if (output.kind == StreamKind::dos_file) {
        failed = out_flush();
        if (dos_close(output.handle) != 0) failed = 1;
    }
    output.kind = StreamKind::standard_output;
    output.handle = 0;
    output.postscript_on = false;
    output.pending.clear();
    if (failed) output.error = true;
    return failed;
}

}  // namespace dkv
