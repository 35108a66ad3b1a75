#include "comments/text_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dkv {

namespace {

constexpr int kCtrlZ = 0x1A;

// The next byte with the text-mode line ends folded into LF; -1 at the end.
int next_text_byte(TextReader& in) {
    if (in.ended) return -1;
    int c = in.held;
    in.held = -1;
    if (c < 0) c = in.file.get();
    if (c == '\r') {
        const int after = in.file.get();
        if (after != '\n') in.held = after;
        return '\n';
    }
    if (c < 0 || c == kCtrlZ) {
        in.ended = true;
        return -1;
    }
    return c;
}

// The length of the run of plain bytes (none below 0x20; with strip, none below 0x20 once masked
// to 7 bits) at the start of bytes[0, size), eight bytes at a time.
std::size_t plain_run_length(const char* bytes, std::size_t size, bool strip) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
    const std::uint64_t mask = strip ? ~kHighBits : ~0ull;
    std::size_t n = 0;
    for (; n + 8 <= size; n += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + n, 8);
        word &= mask;
        // A high bit here marks a byte below 0x20 (and perhaps a later byte: looked at below).
        if ((word - kOnes * 0x20) & ~word & kHighBits) break;
    }
    while (n < size && (static_cast<unsigned char>(bytes[n]) & mask) >= 0x20) ++n;
    return n;
}

// Copies the run of bytes at the reader's position that need nothing but a copy (no line end, tab,
// NUL or Ctrl-Z: nothing below 0x20), the common case, in one go.
void copy_plain_run(std::string& line, std::size_t limit, TextReader& in, bool strip) {
    LineReader& r = in.file;
    if (in.held >= 0 || in.ended) return;
    const std::size_t room = std::min(r.end - r.pos, limit - line.size());
    const std::size_t length = plain_run_length(r.buffer.data() + r.pos, room, strip);
    const std::size_t at = line.size();
    line.append(r.buffer.data() + r.pos, length);
    if (strip) {
        char* const copied = line.data() + at;
        std::size_t i = 0;
        for (; i + 8 <= length; i += 8) {  // eight bytes at a time
            std::uint64_t word;
            std::memcpy(&word, copied + i, 8);
            word &= 0x7F7F7F7F7F7F7F7Full;
            std::memcpy(copied + i, &word, 8);
        }
        for (; i < length; ++i) copied[i] = char(copied[i] & 0x7F);
    }
    r.pos += length;
}

bool invisible(unsigned char c) { return c < 0x20 || c == 0x7F || c == 0xFF; }

}  // namespace

bool read_text_line(std::string& line, std::size_t capacity, TextReader& file, bool strip) {
    line.clear();
    const std::size_t limit = capacity > 0 ? capacity - 1 : 0;
    bool read_any = false;
    file.cut = false;
    while (line.size() < limit) {
        const std::size_t before = line.size();
        copy_plain_run(line, limit, file, strip);
        if (line.size() != before) read_any = true;
        if (line.size() >= limit) break;
        int c = next_text_byte(file);
        if (c < 0) return read_any;
        read_any = true;
        if (strip) c &= 0x7F;
        if (c == '\n') return true;
        if (c == '\t') {
            line.append(std::min(8 - line.size() % 8, limit - line.size()), ' ');
        } else {
            line.push_back(c == 0 ? ' ' : char(c));
        }
    }
    file.cut = true;
    return true;
}

std::size_t take_field(std::string& destination, const std::string& line, FieldExtent field,
                       std::size_t maximum) {
    destination.clear();
    const std::size_t size = line.size();
    if (field.start < 0 || std::size_t(field.start) >= size || maximum == 0) return 0;
    std::size_t from = std::size_t(field.start);
    const std::size_t end = std::size_t(std::max(field.end, field.start));
    while (from < end && from < size && line[from] == ' ') ++from;
    const std::size_t last = std::min(end, from + maximum - 1);
    if (from < size) destination.assign(line, from, std::min(last + 1, size) - from);
    while (!destination.empty() &&
           (destination.back() == ' ' || invisible(static_cast<unsigned char>(destination.back()))))
        destination.pop_back();
    return destination.size();
}

}  // namespace dkv
