// Catalogue streams over strings, for reading and writing catalogues in-process.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "catalog/catalogue_stream.h"

namespace dkv::test {

// A LineReader over bytes (kept alive by the reader); small buffers so that lines cross refills.
inline LineReader string_reader(std::string bytes, std::size_t buffer_bytes = 7) {
    auto data = std::make_shared<std::string>(std::move(bytes));
    auto at = std::make_shared<std::size_t>(0);
    return LineReader(
        [data, at](char* out, std::size_t n) -> long {
            std::size_t take = std::min(n, data->size() - *at);
            std::memcpy(out, data->data() + *at, take);
            *at += take;
            return static_cast<long>(take);
        },
        buffer_bytes);
}

// A LineWriter appending to out; fails once more than limit bytes would have been written.
inline LineWriter string_writer(std::string& out, std::size_t limit = std::string::npos) {
    return LineWriter(
        [&out, limit](const char* data, std::size_t n) {
            if (limit != std::string::npos && out.size() + n > limit) return false;
            out.append(data, n);
            return true;
        },
        16);
}

// Reads the header of bytes and positions the reader after the counts.
struct OpenedBytes {
    LineReader lines;
    CatalogueReader reader;
    CatalogueCounts counts;
    explicit OpenedBytes(std::string bytes)
        : lines(string_reader(std::move(bytes))), reader(lines) {
        MagicKind kind;
        std::string version;
        reader.read_magic(kind);
        reader.read_version(version);
        reader.read_counts(counts);
    }
};

}  // namespace dkv::test
