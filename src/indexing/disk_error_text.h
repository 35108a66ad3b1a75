// The names of the DOS critical errors as indexing reports them.
#pragma once

namespace dkv {

// Text for a critical-error code (DOS error number + 1). Codes outside 1..16 read as "Unknown".
const char* disk_error_text(int code);

// Why a directory of a disk was left out of the walk.
enum class LeftOut {
    too_deep,       // its path is longer than a DOS path may be
    access_denied,  // the host's permissions keep it closed
    not_found,      // it went away between its parent's listing and its own
    other,
};

// The cause for a DOS error code of a directory search that failed without a critical error.
LeftOut left_out_cause(int dos_error);

// Its text, as the critical errors have theirs: "Access denied", "Path too long", ...
const char* left_out_text(LeftOut cause);

}  // namespace dkv
