/*
 * Serves reads from one cached window of the source's data. read_exact and read_byte go through
 * read_bytes, which calls fill_cache when position falls outside the window. Seeking and skipping
 * only move position, so a jump within the window costs no host read.
 */
#include "indexing/readers/byte_source.h"

#include <algorithm>
#include <cstring>

namespace dkv {

namespace {

// Directory structures are small and close together; one host read serves many of them.
constexpr std::size_t cache_bytes = 16384;

bool fill_cache(ByteSource& source, std::uint64_t offset, std::size_t wanted) {
    source.cache.resize(std::max(wanted, cache_bytes));
    long got =
        source.read_at ? source.read_at(offset, source.cache.data(), source.cache.size()) : -1;
    if (got < 0) {
        source.error = true;
        got = 0;
    }
    // Cut to the bytes received, so stale data is never served; a failure leaves the window empty.
    source.cache.resize(static_cast<std::size_t>(got));
    source.cache_start = offset;
    return got > 0;
}

}  // namespace

// The lambda holds a reference, so bytes must outlive the source.
ByteSource memory_source(const std::string& bytes) {
    ByteSource source;
    source.length = bytes.size();
    source.read_at = [&bytes](std::uint64_t offset, std::uint8_t* out, std::size_t count) -> long {
        if (offset >= bytes.size()) return 0;
        std::size_t n = std::min<std::size_t>(count, bytes.size() - offset);
        std::memcpy(out, bytes.data() + offset, n);
        return static_cast<long>(n);
    };
    return source;
}

std::size_t read_bytes(ByteSource& source, void* out, std::size_t count) {
    auto* dest = static_cast<std::uint8_t*>(out);
    std::size_t done = 0;
    while (done < count && source.position < source.length) {
        std::uint64_t end = source.cache_start + source.cache.size();
        // With a window over bytes 0 to 16383, reading 10 bytes at 16380 copies 4, refills at
        // 16384 and copies 6.
        if (source.position < source.cache_start || source.position >= end) {
            if (!fill_cache(source, source.position, count - done)) break;
            end = source.cache_start + source.cache.size();
        }
        std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - done, end - source.position));
        std::memcpy(dest + done, source.cache.data() + (source.position - source.cache_start), n);
        done += n;
        source.position += n;
    }
    return done;
}

bool read_exact(ByteSource& source, void* out, std::size_t count) {
    return read_bytes(source, out, count) == count;
}

int read_byte(ByteSource& source) {
    std::uint8_t byte = 0;
    return read_bytes(source, &byte, 1) == 1 ? byte : -1;
}

// An offset equal to length is accepted and the next read gives nothing; a refused seek leaves
// position unchanged.
bool seek_to(ByteSource& source, std::int64_t offset) {
    if (offset < 0 || static_cast<std::uint64_t>(offset) > source.length) return false;
    source.position = static_cast<std::uint64_t>(offset);
    return true;
}

bool skip_bytes(ByteSource& source, std::int64_t distance) {
    return seek_to(source, static_cast<std::int64_t>(source.position) + distance);
}

}  // namespace dkv
