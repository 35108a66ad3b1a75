// The configuration file's byte layout, encoded and decoded in memory.
//
// Layout (16-bit words little-endian; a "line" is text and one 0x0A):
//   1. magic line "DKVCONfig"            (only the first 8 characters are checked on reading)
//   2. 3 bytes: drive letters            first indexing, second indexing, labeling drive
//   3. 26 lines: macros Alt+A..Alt+Z     at most 22 characters each
//   4. flags: one byte per flag_table entry, 'N' 0 / 'Y' 1 / 'M' 2, then a 0 byte
//   5. 16 extraction bytes coded the same way (ExtractionRow order), then a 0 byte
//   6. numbers: per number_table entry 'V' and a word, then a 0 byte
//   7. colours: 15 words (the kinds of sets 0-4, their foregrounds, their backgrounds)
//   8. exception list: per entry a name line (<= 8) and an extension line (<= 3), then two empty lines
//   9. 4 lines: auto-category (<= 25), indexing start path (<= 66), selection list (<= 32),
//      sort keys (<= 32)
// Sections 4 to 6 end with a 0 byte so that files with fewer or more entries than our tables
// still read: missing entries keep their values, extra ones are skipped.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace dkv {

// The parts of the file whose values belong to the screen and the editors, gathered so that the
// format can be encoded and decoded without reaching into those modules.
struct ConfigExtras {
    std::array<std::string, 26> macros;  // Alt+A .. Alt+Z
    std::array<uint16_t, 15> colours{};  // kinds[5], foregrounds[5], backgrounds[5]
    uint16_t display_type = 0;           // the live screen values, not the menu copies
    uint16_t video_segment = 0;
    uint16_t rows = 25;
    uint16_t columns = 80;
};

constexpr std::string_view config_magic = "DKVCONfig";
constexpr size_t macro_chars = 22;
constexpr size_t exception_name_chars = 8;
constexpr size_t exception_extension_chars = 3;

// Flag section entries in file order.
extern const std::array<uint16_t Settings::*, 42> flag_table;

// Number section entries in file order: a setting, or one of the live screen values.
enum class NumberSource : uint8_t { setting, display_type, video_segment, rows, columns, reserved };
struct NumberEntry {
    NumberSource source;
    uint16_t Settings::*member;  // for settings
    uint8_t reserved_index;      // for reserved words
};
extern const std::array<NumberEntry, 39> number_table;

// Where decoding stopped.
enum class ConfigDecode : uint8_t {
    ok,
    bad_magic,  // not a configuration file
    truncated,  // end of file inside a section (a short colour block included)
};

struct DecodeResult {
    ConfigDecode status = ConfigDecode::ok;
    bool flags_read = false;    // the flag section was complete (raw mode may now be applied)
    bool numbers_read = false;  // the live screen values in `extras` were loaded
};

// Writes every section from `s` and `extras`. Texts too long for their field are cut, an
// exception entry with neither name nor extension is left out (it would end the list).
std::string encode_config(const Settings& s, const ConfigExtras& extras);

// Reads the sections in order into `s` and `extras`; whatever was read before an error keeps its
// new value. The exception list is replaced once its section is reached.
DecodeResult decode_config(std::string_view bytes, Settings& s, ConfigExtras& extras);

}  // namespace dkv
