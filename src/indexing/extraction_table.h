// Which reader lists the members of an archive or describes a picture, by file extension.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "indexing/readers/readers.h"

namespace dkv {

struct ExtractionEntry {
    const char* pattern;      // matched against the extension with wildcard_match
    const char* reader_name;  // for messages and tests
    ReaderFunction reader;    // null: the file is recorded but not looked into
};

// The rows in search order; the settings are stored in the same order.
const ExtractionEntry& extraction_row(int row);

// First row whose setting is not 0 and whose pattern matches the extension, or -1.
int find_extraction_row(std::string_view extension,
                        const uint16_t (&row_settings)[extraction_rows]);

}  // namespace dkv
