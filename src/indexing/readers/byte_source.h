// A buffered, bounds-checked view of a file's bytes for the format parsers.
//
// The parsers never see where the bytes come from: a DOS file handle while indexing, a string in
// the tests and benchmarks. Every read says how many bytes it got, so a truncated file is a short
// read, never a read past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dkv {

struct ByteSource {
    // Reads up to `count` bytes at `offset` into `out`; returns the number read (0 at the end)
    // or a negative number on a read error.
    std::function<long(std::uint64_t offset, std::uint8_t* out, std::size_t count)> read_at;
    std::uint64_t length = 0;    // file length in bytes
    std::uint64_t position = 0;  // where the next read starts
    bool error = false;          // a read failed (not merely ended)

    std::vector<std::uint8_t> cache;  // bytes [cache_start, cache_start + cache.size())
    std::uint64_t cache_start = 0;
};

// A source over bytes held in memory; `bytes` must outlive it.
ByteSource memory_source(const std::string& bytes);

// Reads up to `count` bytes from the current position and advances past them; returns how many
// were read, fewer than `count` at the end of the file or on a read error.
std::size_t read_bytes(ByteSource& source, void* out, std::size_t count);

// Reads exactly `count` bytes; false (position undefined) on a short read.
bool read_exact(ByteSource& source, void* out, std::size_t count);

// Reads one byte; -1 at the end or on an error.
int read_byte(ByteSource& source);

// Moves to an absolute offset. Offsets beyond the end fail: a skip that leaves the file means the
// file was cut short, and DOS would only hand back empty reads there.
bool seek_to(ByteSource& source, std::int64_t offset);

// Moves forward or back from the current position, with the same bounds as seek_to.
bool skip_bytes(ByteSource& source, std::int64_t distance);

// Little- and big-endian fields of a header already read into memory.
inline std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

}  // namespace dkv
