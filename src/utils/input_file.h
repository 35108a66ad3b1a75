// An input catalogue file open for streaming: the DOS file, its buffer and the record reader.
// It stays where it was made (the reader refers to the file).
#pragma once

#include <optional>
#include <string>

#include "catalog/catalogue_stream.h"
#include "platform/dos.h"

namespace dkv {

struct InputFile {
    std::string name;
    DosFile file;
    std::optional<LineReader> lines;
    std::optional<CatalogueReader> reader;
    CatalogueCounts counts;
    MagicKind kind = MagicKind::other;
    std::string version;

    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens name for reading; false when it cannot be opened.
    bool open(const std::string& path, std::size_t buffer_bytes = 65536);
    CatalogueReader& in() { return *reader; }
    // Closes the file (again harmlessly).
    void close();
};

}  // namespace dkv
