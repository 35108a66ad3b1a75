// A prepared pattern answers as wildcard_match does: for the cases that show each rule, and for
// every pairing of many short patterns and texts made of the characters that matter (wildcards,
// both letter cases, CP437 letters with and without capitals, a NUL).
#include "select/prepared_pattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "indexing/wildcard.h"

namespace dkv {
namespace {

// Checks PreparedPattern against wildcard_match, which serves as the reference answer throughout.
// A table of named cases pins down single rules, a sweep over short strings looks for
// disagreements the table does not name, and a last test runs the fixed-width name form,
// matches_field, against the same reference. Patterns are prepared once and then reused for many
// texts in the two loops, so matching must not change the prepared state.
struct PatternCase {
    const char* name;
    std::string pattern;
    std::string text;
    bool expected;
};

std::ostream& operator<<(std::ostream& os, const PatternCase& c) { return os << c.name; }

class PreparedPatternCases : public ::testing::TestWithParam<PatternCase> {};

// The reference is asked first, and a fatal assertion ends the test there, so a wrong row in the
// table is not reported as a fault of PreparedPattern.
TEST_P(PreparedPatternCases, AnswerAsWildcardMatch) {
    const PatternCase& c = GetParam();
    ASSERT_EQ(wildcard_match(c.pattern, c.text) != 0, c.expected) << "the case itself is wrong";
    EXPECT_EQ(PreparedPattern(c.pattern).matches(c.text), c.expected);
}

// Letters of the text are raised to capitals but those of the pattern are not: "*ABCDE" finds
// "abcde", while "*abc" does not find "abc". In "*ABAC" against "ABABAC" the attempt at index 0
// fails on its fourth character and the match starts at index 2, inside the part already read, so
// a search must not skip past it.
const PatternCase pattern_cases[] = {
    {"StarAlone", "*", "", true},
    {"StarThenTextAnywhere", "*RECORD 12", "comment of record 12733", true},
    {"StarThenTextAtTheEnd", "*DOC", "MYDOC", true},
    {"StarThenTextAtTheStart", "*MY", "MYDOC", true},
    {"StarThenTextAbsent", "*RECORD 13", "comment of record 12733", false},
    {"StarThenTextLongerThanTheText", "*ABCDEF", "ABCDE", false},
    {"StarThenTextSameLength", "*ABCDE", "abcde", true},
    {"RestRepeatsItsLastCharacter", "*AAB", "AAAAB", true},
    {"RestOverlapsItself", "*ABAB", "ABAABA", false},
    {"RestOverlapsItselfAndEnds", "*ABAC", "ABABAC", true},
    {"QuestionMarkInTheRestIsPlain", "*A?C", "ABC", false},
    {"QuestionMarkInTheRestMatchesItself", "*A?C", "xa?c", true},
    {"StarInTheRestIsPlain", "*A*", "AB", false},
    {"LowerCaseRestNeverMatches", "*abc", "abc", false},
    {"CapitalOfAnAccentedLetter", "*CAF\x90", "un caf\x82", true},
    {"LetterWithoutACapital", "*\xE1", "\xE1", true},
    {"PrefixThenStar", "COM*", "command", true},
    {"PrefixTooShortText", "COM*", "CO", false},
    {"QuestionMarkAtTheTextsEnd", "A??", "A", true},
    {"QuestionMarkThenMore", "??X", "X", false},
    {"WholeName", "README", "readme", true},
    {"LongerText", "AB", "ABC", false},
    {"EmptyPatternEmptyText", "", "", true},
    {"EmptyPatternText", "", "X", false},
};

INSTANTIATE_TEST_SUITE_P(Rules, PreparedPatternCases, ::testing::ValuesIn(pattern_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every string of up to `length` characters over the alphabet.
std::vector<std::string> all_strings(const std::string& alphabet, std::size_t length) {
    // Grows by length: each round appends one character to the strings of the round before. With 8
    // characters and length 4 that gives 1 + 8 + 64 + 512 + 4096 = 4681 strings.
    std::vector<std::string> out = {""};
    for (std::size_t start = 0, n = 0; n < length; ++n) {
        // The end is fixed before appending; otherwise the loop would run on into the strings it
        // is adding.
        const std::size_t end = out.size();
        for (std::size_t k = start; k < end; ++k)
            for (char c : alphabet) out.push_back(out[k] + c);
        start = end;
    }
    return out;
}

TEST(PreparedPattern, AgreesWithWildcardMatchOnEveryShortPair) {
    const std::string alphabet("*?aA\x82\x90\xE1", 7);
    const std::vector<std::string> patterns = all_strings(alphabet + "B", 4);
    // The explicit length 8 keeps the final NUL, which a plain literal would lose.
    const std::vector<std::string> texts = all_strings(std::string("aAB\x82\x90*?\0", 8), 4);
    for (const std::string& pattern : patterns) {
        const PreparedPattern prepared(pattern);
        for (const std::string& text : texts)
            ASSERT_EQ(prepared.matches(text), wildcard_match(pattern, text) != 0)
                << "pattern \"" << pattern << "\" text \"" << text << "\"";
    }
}

TEST(PreparedPattern, NameFieldsAnswerAsTheirText) {
    const std::vector<std::string> patterns = {"*",     "*ME",      "*README",  "*README.T",
                                               "READ*", "R?AD??E?", "????????", "?????????",
                                               "*A?",   "READMEXY", "*DMEX",    ""};
    const std::vector<std::string> names = {"", "README", "readmexy", "R", "A?"};
    for (const std::string& pattern : patterns) {
        const PreparedPattern prepared(pattern);
        for (const std::string& name : names) {
            // Nine zeroed bytes leave a terminator even after "readmexy", which fills all eight
            // name bytes.
            char field[9] = {};
            std::memcpy(field, name.data(), name.size());
            // Bytes after the terminator are not part of the name.
            if (name.size() < 7) field[name.size() + 1] = 'X';
            EXPECT_EQ(prepared.matches_field(field), wildcard_match(pattern, name) != 0)
                << "pattern \"" << pattern << "\" name \"" << name << "\"";
        }
    }
}

}  // namespace
}  // namespace dkv
