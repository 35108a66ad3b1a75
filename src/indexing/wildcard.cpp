#include "indexing/wildcard.h"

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

void split_file_spec(std::string_view source, char* name, char* extension) {
    std::string n, e;
    split_file_spec(source, n, e);
    std::memcpy(name, n.c_str(), n.size() + 1);
    std::memcpy(extension, e.c_str(), e.size() + 1);
}

void split_file_spec(std::string_view source, std::string& name, std::string& extension) {
    name.clear();
    extension.clear();
    bool star = false;
    size_t i = 0;
    while (i < source.size() && source[i] != '.' && name.size() < 8) {
        if (source[i] == '*') star = true;
        name += source[i++];
    }
    if (i < source.size() && source[i] == '*') {
        star = true;
        ++i;
    }
    const size_t dot = source.find('.', i);
    if (dot != std::string_view::npos) {
        extension.assign(source.substr(dot + 1, 3));
    } else if (star) {
        extension = "*";
    }
}

}  // namespace dkv
