#include "select/prepared_pattern.h"

#include <algorithm>
#include <array>

#include "platform/dos_names.h"

namespace dkv {

namespace {

// dos_upper of every byte, made once from dos_upper itself so the two never differ.
const unsigned char* upper_table() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[std::size_t(c)] = static_cast<unsigned char>(dos_upper(static_cast<char>(c)));
        return t;
    }();
    return table.data();
}

}  // namespace

PreparedPattern::PreparedPattern(std::string_view pattern)
    : form_(pattern.size() > 1 && pattern[0] == '*' ? Form::contains : Form::from_start),
      shortest_(form_ == Form::contains ? pattern.size() - 1 : 0),
      text_(form_ == Form::contains ? pattern.substr(1) : pattern),
      upper_(upper_table()) {
    if (form_ != Form::contains) return;
    const std::size_t m = text_.size();
    for (int b = 0; b < 256; ++b) {
        std::size_t distance = m;
        for (std::size_t i = 0; i + 1 < m; ++i)
            if (static_cast<unsigned char>(text_[i]) == upper_[b]) distance = m - 1 - i;
        skip_[std::size_t(b)] = static_cast<std::uint8_t>(std::min<std::size_t>(distance, 255));
    }
}

// Each place where the rest could start is tried from its last character back, moving on by
// the skip of the text byte under that last character.
bool PreparedPattern::contains(std::string_view text) const {
    const std::size_t m = text_.size();  // matches has seen that the text is no shorter
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* rest = reinterpret_cast<const unsigned char*>(text_.data());
    const std::size_t last = m - 1;
    for (std::size_t start = 0, final = text.size() - m; start <= final;) {
        const unsigned char c = t[start + last];
        if (upper_[c] == rest[last]) {
            std::size_t k = 0;
            while (k < last && upper_[t[start + k]] == rest[k]) ++k;
            if (k == last) return true;
        }
        start += skip_[c];
    }
    return false;
}

// The text is read as if a NUL followed it: a pattern's end (or a NUL in it) meets the text's
// end, and '?' at the end of the text matches nothing and stays there.
bool PreparedPattern::from_start(std::string_view text) const {
    std::size_t j = 0;
    for (std::size_t i = 0;; ++i) {
        const unsigned char p = i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0;
        if (p == '*') return true;
        if (p == '?') {
            if (j < text.size()) ++j;
            continue;
        }
        const unsigned char t = j < text.size() ? upper_[static_cast<unsigned char>(text[j])] : 0;
        if (p != t) return false;
        if (p == 0) return true;
        ++j;
    }
}

}  // namespace dkv
