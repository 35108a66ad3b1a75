#include "tui/macros.h"

namespace dkv {

MacroBuffers macro_buffers;

namespace {

// Alt+letter arrives as the letter key's scan code with no character; the letter keys run in
// keyboard rows from scan code 0x10 (Q) to 0x32 (M), with the row ends and punctuation between
// them giving no letter.
constexpr int kFirstLetterScan = 0x10;
constexpr char kLetterOfScan[] =
    "QWERTYUIOP"  // 0x10 .. 0x19
    "...."        // 0x1A .. 0x1D: brackets, Enter, Ctrl
    "ASDFGHJKL"   // 0x1E .. 0x26
    "....."       // 0x27 .. 0x2B: punctuation, left Shift, backslash
    "ZXCVBNM";    // 0x2C .. 0x32
constexpr int kLastLetterScan = kFirstLetterScan + static_cast<int>(sizeof kLetterOfScan) - 2;
static_assert(kLastLetterScan == 0x32);

const std::string kNoMacro;

}  // namespace

void reset_macros() { macro_buffers = MacroBuffers{}; }

const std::string& macro_text(int index) {
    if (index < 0 || index >= kMacroCount) return kNoMacro;
    return macro_buffers.text[static_cast<std::size_t>(index)];
}

void set_macro(int index, std::string_view text) {
    if (index < 0 || index >= kMacroCount) return;
    macro_buffers.text[static_cast<std::size_t>(index)] =
        std::string(text.substr(0, std::min(text.size(), kMacroMaxLength)));
}

int macro_index_of_key(KeyCode key) {
    int code = static_cast<int>(key);
    if ((code & 0xFF) != 0) return -1;  // an ordinary character, not an extended key
    int scan = code >> 8;
    if (scan < kFirstLetterScan || scan > kLastLetterScan) return -1;
    char letter = kLetterOfScan[scan - kFirstLetterScan];
    return letter == '.' ? -1 : letter - 'A';
}

}  // namespace dkv
