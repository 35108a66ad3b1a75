// Keyboard macro storage and the Alt+letter key mapping.
#include "tui/macros.h"

#include <gtest/gtest.h>

namespace dkv {
namespace {

TEST(MacroIndexOfKey, AltLettersByScanCode) {
    const std::pair<int, char> letters[] = {
        {0x10, 'Q'}, {0x11, 'W'}, {0x12, 'E'}, {0x13, 'R'}, {0x14, 'T'}, {0x15, 'Y'}, {0x16, 'U'},
        {0x17, 'I'}, {0x18, 'O'}, {0x19, 'P'}, {0x1E, 'A'}, {0x1F, 'S'}, {0x20, 'D'}, {0x21, 'F'},
        {0x22, 'G'}, {0x23, 'H'}, {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'}, {0x2C, 'Z'}, {0x2D, 'X'},
        {0x2E, 'C'}, {0x2F, 'V'}, {0x30, 'B'}, {0x31, 'N'}, {0x32, 'M'},
    };
    int found = 0;
    // The scan code sits in the high byte over a zero low byte. 0x1E becomes 0x1E00 and must give
    // 'A' - 'A' = 0, 0x2C must give 25, and a code outside the table must give -1.
    for (int scan = 0; scan <= 0xFF; ++scan) {
        int expected = -1;
        for (const auto& [code, letter] : letters)
            if (code == scan) expected = letter - 'A';
        EXPECT_EQ(macro_index_of_key(static_cast<KeyCode>(scan << 8)), expected)
            << std::hex << scan;
        if (expected >= 0) ++found;
    }
    // A scan code entered twice in the table would be counted once and leave fewer than 26.
    EXPECT_EQ(found, 26);
}

TEST(MacroIndexOfKey, OrdinaryCharactersAreNotMacros) {
    // 0x10 and 0x32 are the codes of Q and M above, here in the low byte.
    for (int c : {int{'a'}, int{'Q'}, 0x10, 0x32, 27, 13})
        EXPECT_EQ(macro_index_of_key(static_cast<KeyCode>(c)), -1) << c;
}

TEST(MacroBuffers, StoredCutTo22CharactersAndReset) {
    reset_macros();
    set_macro(0, "ARCHIVES");
    set_macro(25, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Slots run from 0 to 25; text stored outside them is dropped.
    set_macro(26, "ignored");
    set_macro(-1, "ignored");
    EXPECT_EQ(macro_text(0), "ARCHIVES");
    EXPECT_EQ(macro_text(25), "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_EQ(macro_text(1), "");
    EXPECT_EQ(macro_text(26), "");
    EXPECT_EQ(macro_text(-1), "");
    reset_macros();
    EXPECT_EQ(macro_text(0), "");
}

}  // namespace
}  // namespace dkv
