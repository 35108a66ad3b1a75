#include "indexing/wildcard.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_names.h"

namespace dkv {

namespace {

// The rest of a "*XYZ" pattern must occur, without wildcards, somewhere in the text.
int contains_upper(std::string_view text, std::string_view rest) {
    for (size_t start = 0; start + rest.size() <= text.size(); ++start) {
        size_t k = 0;
        while (k < rest.size() && dos_upper(text[start + k]) == rest[k]) ++k;
        if (k == rest.size()) return 1;
    }
    return 0;
}

}  // namespace

int wildcard_match(std::string_view pattern, std::string_view text) {
    if (pattern.size() > 1 && pattern[0] == '*') return contains_upper(text, pattern.substr(1));
    size_t j = 0;
    for (size_t i = 0;; ++i) {
        const char p = i < pattern.size() ? pattern[i] : '\0';
        if (p == '*') return 1;
        if (p == '?') {
            // At the end of the text '?' matches nothing and the text stays at its end.
            if (j < text.size()) ++j;
            continue;
        }
        const char t = j < text.size() ? dos_upper(text[j]) : '\0';
        if (p != t) return 0;
        if (p == '\0') return 1;
        ++j;
    }
}

namespace {

// Where the name and the extension of a spec lie: the name is its first `name_size` characters;
// the extension, when `extension` is not npos, its `extension_size` characters from there, or
// "*" when `star_only` (a star in the name and no extension given).
struct SpecParts {
    size_t name_size = 0;
    size_t extension = std::string_view::npos;
    size_t extension_size = 0;
    bool star_only = false;
};

SpecParts spec_parts(std::string_view source) {
    SpecParts parts;
    bool star = false;
    size_t i = 0;
    while (i < source.size() && source[i] != '.' && i < 8) {
        if (source[i] == '*') star = true;
        ++i;
    }
    parts.name_size = i;
    if (i < source.size() && source[i] == '*') {
        star = true;
        ++i;
    }
    const size_t dot = source.find('.', i);
    if (dot != std::string_view::npos) {
        parts.extension = dot + 1;
        parts.extension_size = std::min<size_t>(3, source.size() - dot - 1);
    } else {
        parts.star_only = star;
    }
    return parts;
}

}  // namespace

// Straight into the buffers, in one pass that copies as it reads (a file record is named this
// way for every file indexed); the same parts as spec_parts finds.
void split_file_spec(std::string_view source, char* name, char* extension) {
    const char* text = source.data();
    const size_t size = source.size();
    bool star = false;
    size_t i = 0;
    for (; i < size && i < 8; ++i) {
        const char c = text[i];
        if (c == '.') break;
        star |= c == '*';
        name[i] = c;
    }
    name[i] = '\0';
    if (i < size && text[i] == '*') {
        star = true;
        ++i;
    }
    while (i < size && text[i] != '.') ++i;
    if (i < size) {
        size_t k = 0;
        for (++i; k < 3 && i < size; ++k, ++i) extension[k] = text[i];
        extension[k] = '\0';
    } else if (star) {
        std::memcpy(extension, "*", 2);
    } else {
        extension[0] = '\0';
    }
}

void split_file_spec(std::string_view source, std::string& name, std::string& extension) {
    const SpecParts parts = spec_parts(source);
    name.assign(source.substr(0, parts.name_size));
    if (parts.extension != std::string_view::npos) {
        extension.assign(source.substr(parts.extension, parts.extension_size));
    } else {
        extension.assign(parts.star_only ? "*" : "");
    }
}

}  // namespace dkv
