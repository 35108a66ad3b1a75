#include "platform/critical_error.h"

namespace dkv {

CriticalErrorState critical_error;

void critical_error_raise(uint8_t number) {
    critical_error.code = static_cast<uint16_t>((number & 0x7F) + 1);
}

uint16_t critical_error_code() { return critical_error.code; }

void critical_error_clear() { critical_error.code = 0; }

void critical_error_reset() { critical_error = CriticalErrorState{}; }

namespace {

// Indexed by code - 1.
constexpr const char* kCriticalErrorTexts[16] = {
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

const char* critical_error_text(int code) {
    // DOS hands out codes we have no name for; they fall on the spare "Unknown" entry.
    if (code > 16 || code < 1) code = 15;
    return kCriticalErrorTexts[code - 1];
}

}  // namespace dkv
