#include "indexing/wildcard.h"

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

struct PartSizes {
    size_t name = 0, extension = 0;
};

// The one reading of a spec, in one pass that copies as it reads (a file record is named this
// way for every file indexed): its name, its first characters up to a dot, at most 8; its
// extension, at most 3 characters after the dot that follows, or "*" when the name has a star
// and no extension is given.
PartSizes split_parts(std::string_view source, char* name, char* extension) {
    const char* text = source.data();
    const size_t size = source.size();
    PartSizes sizes;
    bool star = false;
    size_t i = 0;
    for (; i < size && i < 8; ++i) {
        const char c = text[i];
        if (c == '.') break;
        star |= c == '*';
        name[i] = c;
    }
    sizes.name = i;
    if (i < size && text[i] == '*') {
        star = true;
        ++i;
    }
    while (i < size && text[i] != '.') ++i;
    if (i < size) {
        for (++i; sizes.extension < 3 && i < size; ++i) extension[sizes.extension++] = text[i];
    } else if (star) {
        extension[sizes.extension++] = '*';
    }
    return sizes;
}

}  // namespace

void split_file_spec(std::string_view source, char* name, char* extension) {
    const PartSizes sizes = split_parts(source, name, extension);
    name[sizes.name] = '\0';
    extension[sizes.extension] = '\0';
}

void split_file_spec(std::string_view source, std::string& name, std::string& extension) {
    char name_part[8], extension_part[3];
    const PartSizes sizes = split_parts(source, name_part, extension_part);
    name.assign(name_part, sizes.name);
    extension.assign(extension_part, sizes.extension);
}

}  // namespace dkv
