/*
 * Runs tables of cases through the two routines that split a file specification and compare its
 * parts with names. A failing row prints its own input, so a new rule needs only a new row in its
 * table.
 */
#include "indexing/wildcard.h"

#include <gtest/gtest.h>

namespace dkv {
namespace {

struct MatchCase {
    const char* pattern;
    const char* text;
    int expected;
};

TEST(WildcardMatch, Table) {
    const MatchCase cases[] = {
        {"A??", "A", 1},
        {"A??", "A1", 1},
        {"A??", "ARJ", 1},
        {"A??", "A01", 1},
        {"A??", "ABCD", 0},
        {"A??", "arj", 1},
        {"ARC", "ARC", 1},
        {"ARC", "ARCX", 0},
        {"ARC", "AR", 0},
        {"AB", "ABC", 0},
        {"*", "", 1},
        {"*", "ANYTHING", 1},
        {"*C", "ABC", 1},
        {"*DOC", "MYDOCS", 1},
        {"*DOC", "DO", 0},
        {"*DOC", "mydoc", 1},
        {"COM*", "COMMAND", 1},
        {"COM*", "CO", 0},
        {"COMMAND", "command", 1},
        {"", "", 1},
        {"", "X", 0},
        {"?", "", 1},
        {"??X", "X", 0},
        {"A?C", "ABC", 1},
        // Pattern characters are not upper-cased: a lower-case pattern never matches.
        {"arc", "arc", 0},
        // Text is upper-cased through CP437's own capitals, as names on the drives are.
        {"CAF\x90", "caf\x82", 1},
        {"*\x90T\x90", "\x82t\x82", 1},
        {"\xA0", "\xA0", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wildcard_match(c.pattern, c.text), c.expected)
            << "pattern " << c.pattern << " text " << c.text;
    }
}

struct SplitCase {
    const char* source;
    const char* name;
    const char* extension;
};

TEST(SplitFileSpec, Table) {
    // Without a dot, a trailing "*" stands for the extension as well: "AB*" gives "*", while
    // "AB*." gives an empty one.
    const SplitCase cases[] = {
        {"README.TXT", "README", "TXT"},
        {"LONGFILENAME.DOC", "LONGFILE", "DOC"},
        {"AB*", "AB*", "*"},
        {"ABC", "ABC", ""},
        {"*", "*", "*"},
        {"*.*", "*", "*"},
        {"X.A01", "X", "A01"},
        {"FILE.LONGEXT", "FILE", "LON"},
        {"AB*.", "AB*", ""},
        {"ABCDEFGH*", "ABCDEFGH", "*"},
        {"", "", ""},
        {".ID", "", "ID"},
    };
    for (const auto& c : cases) {
        // Sized for 8 and 3 characters and a NUL. The old contents show up if an empty part is not
        // written.
        char name[9] = "garbage";
        char ext[4] = "xyz";
        split_file_spec(c.source, name, ext);
        EXPECT_STREQ(name, c.name) << c.source;
        EXPECT_STREQ(ext, c.extension) << c.source;
        // The std::string overload must agree with the buffer version on each row.
        std::string name_text = "garbage", extension_text = "xyz";
        split_file_spec(c.source, name_text, extension_text);
        EXPECT_EQ(name_text, c.name) << c.source;
        EXPECT_EQ(extension_text, c.extension) << c.source;
    }
}

}  // namespace
}  // namespace dkv
