// The PC character set: CP437 bytes to Unicode and back. Bytes below 0x20 and 0x7F are shown as
// the PC showed them in video memory (smileys, card suits, arrows), box drawing included.
#pragma once

#include <cstdint>
#include <string>

namespace dkv {

// The UTF-8 form of a CP437 byte.
const std::string& cp437_to_utf8(uint8_t byte);

// The nearest printable ASCII character (for terminals without UTF-8).
char cp437_to_ascii(uint8_t byte);

// The CP437 byte showing a code point, or -1 when CP437 has none.
int unicode_to_cp437(char32_t code_point);

}  // namespace dkv
