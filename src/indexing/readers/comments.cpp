// Archive comments: the blank-collapsing rule and the cleaning step before a comment is stored.
#include <cstdint>

#include "indexing/readers/comment_text.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

enum class ByteClass { visible, blank_or_invisible };

// Box-drawing characters count as invisible: archivers pad comment boxes with them.
ByteClass class_of(unsigned char c) {
    if (c <= 0x20 || c == 0x7F || (c >= 0xB0 && c <= 0xDF) || c == 0xFF)
        return ByteClass::blank_or_invisible;
    return ByteClass::visible;
}

// States: inside a word, one blank written, at the start or two blanks written.
enum class State { in_word, one_blank, quiet };

}  // namespace

void collapse_blanks(std::string& text) {
    State state = State::quiet;
    std::size_t out = 0;
    for (const char c : text) {
        if (class_of(static_cast<unsigned char>(c)) == ByteClass::visible) {
            text[out++] = c;
            state = State::in_word;
        } else if (state == State::in_word) {
            text[out++] = ' ';
            state = State::one_blank;
        } else if (state == State::one_blank) {
            text[out++] = ' ';
            state = State::quiet;
        }
    }
    text.resize(out);
}

std::string clean_comment(const std::string& text, std::size_t length, std::size_t longest) {
    std::string cleaned = text.substr(0, length);
    cleaned.resize(cleaned.find('\0') == std::string::npos ? cleaned.size() : cleaned.find('\0'));
    collapse_blanks(cleaned);
    if (cleaned.size() > longest) cleaned.resize(longest);
    cleaned.erase(cleaned.find_last_not_of(' ') + 1);
    return cleaned;
}

}  // namespace dkv
