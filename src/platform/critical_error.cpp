#include "platform/critical_error.h"

namespace dkv {

CriticalErrorState critical_error;

void critical_error_raise(uint8_t number) {
    critical_error.code = static_cast<uint16_t>((number & 0x7F) + 1);
}

uint16_t critical_error_code() { return critical_error.code; }

void critical_error_clear() { critical_error.code = 0; }

void critical_error_reset() { critical_error = CriticalErrorState{}; }

}  // namespace dkv
