// String helpers shared by many commands (CP437 bytes, NUL-terminated or std::string).
#include <cstring>

#include "tui/console.h"

namespace dkv {

// max_length limits the whole string, not the added part: "AB" with limit 4 and texts "CD", "EF"
// ends as "ABCD". A null text is skipped.
size_t append_strings(std::string& destination, size_t max_length,
                      std::initializer_list<const char*> texts) {
    for (const char* text : texts)
        for (const char* p = text; p && *p && destination.size() < max_length; ++p)
            destination += *p;
    return destination.size();
}

// The buffer must already be terminated and have room for max_length + 1 bytes, as the terminator
// is not counted in the limit.
size_t append_strings(char* destination, size_t max_length,
                      std::initializer_list<const char*> texts) {
    size_t length = std::strlen(destination);
    for (const char* text : texts)
        for (const char* p = text; p && *p && length < max_length; ++p) destination[length++] = *p;
    destination[length] = '\0';
    return length;
}

size_t trim_right(std::string& text) {
    size_t end = text.find_last_not_of(' ');
    // With no non-blank found, the erase starts at 0 and empties the text.
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text.size();
}

size_t trim_right(char* text) {
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
    return length;
}

void strip_line_end(std::string& text) {
    size_t cut = text.find_first_of("\r\n");
    if (cut != std::string::npos) text.erase(cut);
    // The cast matters where char is signed: 0xFF would then read as -1 and never match.
    for (char& c : text)
        if (uint8_t(c) == 0xFF) c = ' ';
}

void strip_line_end(char* text) {
    // Without a line end strcspn gives the full length, so this just rewrites the terminator.
    text[std::strcspn(text, "\r\n")] = '\0';
    for (char* p = text; *p; ++p)
        if (uint8_t(*p) == 0xFF) *p = ' ';
}

}  // namespace dkv
