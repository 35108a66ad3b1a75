#include "indexing/disk_error_text.h"

#include "platform/dos.h"

namespace dkv {

namespace {

// Indexed by code - 1.
constexpr const char* kDiskErrorTexts[16] = {
    "Write protect",
    "Unknown unit",
    "Drive not ready",
    "Unknown command",
    "CRC",
    "Bad request",
    "Seek",
    "Unknown media type",
    "Sector not found",
    "Printer out of paper (\?\?\?)",
    "Write fault",
    "Read fault",
    "General failure",
    "Unknown",
    "Unknown",
    "Invalid disk change",
};

}  // namespace

const char* disk_error_text(int code) {
    // DOS hands out codes we have no name for; they fall on the spare "Unknown" entry.
    if (code > 16 || code < 1) code = 15;
    return kDiskErrorTexts[code - 1];
}

LeftOut left_out_cause(int dos_error) {
    switch (dos_error) {
        case DOS_ACCESS_DENIED:
            return LeftOut::access_denied;
        case DOS_PATH_NOT_FOUND:
            return LeftOut::not_found;
        default:
            return LeftOut::other;
    }
}

const char* left_out_text(LeftOut cause) {
    // In the order of LeftOut.
    constexpr const char* kTexts[] = {"Path too long", "Access denied", "Path not found",
                                      "Unknown"};
    return kTexts[static_cast<int>(cause)];
}

}  // namespace dkv
