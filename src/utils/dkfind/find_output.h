// The records dkfind writes for the files it found: one line of tab-separated fields, a CSV row
// (RFC 4180) or a JSON object, all in UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "utils/dkfind/find_request.h"

namespace dkv {

// DISK:\PATH\NAME.EXT; for an archive member the archive's own path, a '\' and the member's name.
// CP437.
std::string found_path(std::uint32_t record);

// The CSV header row (with its CRLF), written before the first record.
extern const char* const kCsvHeader;

// Appends the record of file `record` in the format, ended by its line end (or a NUL for
// nul_separated).
void append_found(std::string& out, std::uint32_t record, FindFormat format, bool nul_separated);

}  // namespace dkv
