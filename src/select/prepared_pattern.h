// A wildcard pattern read once for the many texts a selection tests against it. It answers
// exactly as wildcard_match (indexing/wildcard.h) does for every pattern and text, CP437 capitals
// included, but the pattern's form is known before the first text and the capitals come from a
// table instead of a call per character.
//
//   const PreparedPattern word("*README");
//   if (word.matches(file.comment) || word.matches_field(file.name)) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dkv {

class PreparedPattern {
public:
    explicit PreparedPattern(std::string_view pattern);

    // wildcard_match(pattern, text) != 0.
    bool matches(std::string_view text) const {
        if (text.size() < shortest_) return false;
        return form_ == Form::contains ? contains(text) : from_start(text);
    }

    // The same for a NUL-terminated name field of a record (at most N - 1 characters), without
    // measuring the field when the pattern cannot fit in it anyway.
    template <std::size_t N>
    bool matches_field(const char (&field)[N]) const {
        if (shortest_ > N - 1) return false;
        std::size_t length = 0;
        while (length < N && field[length] != '\0') ++length;
        return matches(std::string_view(field, length));
    }

    // A record's comment or category, which none matches while it is empty.
    bool matches_text(std::string_view text) const { return !text.empty() && matches(text); }

private:
    // "*" followed by more: the rest occurs in the text, its '*' and '?' taken as they are.
    // Anything else is compared from the start of the text up to its first '*'.
    enum class Form : std::uint8_t { contains, from_start };

    bool contains(std::string_view text) const;
    bool from_start(std::string_view text) const;

    Form form_;
    std::size_t shortest_;        // no shorter text matches (contains: the rest's length)
    std::string text_;            // contains: the rest after the '*'; from_start: the pattern
    const unsigned char* upper_;  // the CP437 capital of every byte
    // contains: how far the rest may move on when a text byte faces its last character, from
    // where that byte's capital last occurs before the rest's end (the rest's length when it
    // does not occur; at most 255, which only moves on less far than it could).
    std::array<std::uint8_t, 256> skip_{};
};

}  // namespace dkv
