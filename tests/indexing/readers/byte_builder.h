// Little helpers to lay out small archive and picture headers byte by byte in the tests.
#pragma once

#include <cstdint>
#include <string>

namespace dkv::test {

// Every writer appends to `data` and returns the object, so a chain of calls reads like the layout
// of the header.
struct Bytes {
    std::string data;
    Bytes& u8(unsigned v) {
        data.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    // Low byte first: 0x1234 becomes 34 12. Higher bits are dropped by `u8`.
    Bytes& le16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& le32(std::uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
    Bytes& be16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes& be32(std::uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
    Bytes& text(const std::string& s) {
        data += s;
        return *this;
    }
    // Longer text is cut, shorter text padded with NULs. Text that fills the width gets no
    // terminator.
    Bytes& field(const std::string& s, std::size_t width) {
        data += s.substr(0, width);
        data.append(width - std::min(width, s.size()), '\0');
        return *this;
    }
    Bytes& zeros(std::size_t n) {
        data.append(n, '\0');
        return *this;
    }
    Bytes& fill(std::size_t n, char c) {
        data.append(n, c);
        return *this;
    }
    std::size_t size() const { return data.size(); }
};

// DOS date and time words.
constexpr unsigned dos_date(unsigned y, unsigned m, unsigned d) {
    // Years before 1980 would wrap, the arithmetic being unsigned. 1991-02-03 gives 11 * 512 + 2 *
    // 32 + 3 = 5699.
    return (y - 1980) * 512 + m * 32 + d;
}
// Odd seconds lose one: 45 is stored as 22 and reads back as 44.
constexpr unsigned dos_time(unsigned h, unsigned m, unsigned s) {
    return h * 2048 + m * 32 + s / 2;
}

}  // namespace dkv::test
