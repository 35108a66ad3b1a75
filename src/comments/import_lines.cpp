#include <algorithm>
#include <array>
#include <cstring>

#include "catalog/catalogue.h"
#include "comments/comment_import.h"
#include "comments/text_line.h"
#include "config/settings.h"
#include "platform/dos_names.h"

namespace dkv {

namespace {

constexpr int kNoField = 9999;
constexpr int kNoLineUsed = 999;

// The comment and category fields of a layout as offsets.
struct Fields {
    bool comments = false, categories = false;
    FieldExtent comment, category;
    int minimum_length = kNoLineUsed;
};

// A field runs to the start of the other field when that lies after it, and to just before the
// name when the field lies before the name.
FieldExtent extent(int start, bool other_used, int other, int name) {
    FieldExtent field{start, kNoField};
    if (other_used && other > start) field.end = other - 1;
    if (start < name) field.end = std::min(field.end, name - 1);
    return field;
}

Fields fields_of(const ImportLayout& layout) {
    Fields f;
    const int name = layout.filename_column - 1;
    const int comment = layout.comment_column - 1, category = layout.category_column - 1;
    f.comments = layout.comment_column > 0;
    f.categories = layout.category_column > 0;
    if (f.comments) {
        f.comment = extent(comment, f.categories, category, name);
        f.minimum_length = comment;
    }
    if (f.categories) {
        f.category = extent(category, f.comments, comment, name);
        f.minimum_length = f.comments ? std::min(comment, category) : category;
    }
    return f;
}

// At most length characters of line from offset, cut at the first blank, upper-cased.
std::string name_part(const std::string& line, std::size_t offset, std::size_t length) {
    std::string part;
    for (std::size_t i = offset; i < line.size() && i < offset + length; ++i) {
        if (line[i] == ' ') break;
        part.push_back(dos_upper(line[i]));
    }
    return part;
}

void split_name(const std::string& line, const ImportLayout& layout, std::string& name,
                std::string& extension) {
    const std::size_t at = std::size_t(std::max(layout.filename_column - 1, 0));
    if (!layout.fn_ext) {
        name = name_part(line, at, 8);
        extension = name_part(line, std::size_t(std::max(layout.extension_column - 1, 0)), 3);
        return;
    }
    const std::size_t dot = at < line.size() ? line.find('.', at) : std::string::npos;
    const std::size_t width = (dot == std::string::npos ? std::max(line.size(), at) : dot) - at;
    if (width <= 8) {
        name = name_part(line, at, width);
        extension = dot == std::string::npos ? "" : name_part(line, dot + 1, 3);
    } else {
        name = name_part(line, at, 8);
        extension.clear();
    }
}

void store_text(RecordText& stored, const std::string& text) {
    stored = text;
    catalogue.unsaved_changes = true;
}

void give(FileRecord& file, const std::string& comment, const std::string& category,
          const ImportLayout& layout, ImportCounts& counts) {
    if (!comment.empty() && (layout.replace || file.comment.empty())) {
        store_text(file.comment, comment);
        ++counts.comments;
        if (!layout.common_category.empty() && (layout.replace || file.category.empty()))
            store_text(file.category, layout.common_category);
    }
    if (!category.empty() && (layout.replace || file.category.empty())) {
        store_text(file.category, category);
        ++counts.categories;
    }
}

// The bytes of a name or extension, big-endian and padded with zeros: numbers that compare as
// the texts do byte by byte.
template <typename Key>
Key text_key(const char* text, std::size_t length) {
    Key key = 0;
    bool ended = false;  // the rest is padding
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = ended ? 0u : static_cast<unsigned char>(text[i]);
        ended = c == 0;
        key = Key(key << 8) | c;
    }
    return key;
}

template <typename Key>
int three_way(Key a, Key b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// A record's name and extension as numbers, and the record.
struct NameKey {
    std::uint64_t name;
    std::uint32_t extension, file;
};

// The byte of a key that pass `pass` sorts by: the extension's three from its last, then the
// name's eight from its last.
unsigned key_byte(const NameKey& key, unsigned pass) {
    return pass < 3 ? (key.extension >> (8 * pass)) & 0xFF : (key.name >> (8 * (pass - 3))) & 0xFF;
}

// Sorts by name, then extension, then record number: a stable pass per byte, from the last byte
// of the extension to the first of the name, over keys that start in record order. A pass over a
// byte every key shares is left out (names of one length and one first letter share several).
void sort_by_bytes(std::vector<NameKey>& keys) {
    std::vector<NameKey> sorted(keys.size());
    for (unsigned pass = 0; pass < 11; ++pass) {
        std::array<std::uint32_t, 257> start{};
        for (const NameKey& key : keys) ++start[key_byte(key, pass) + 1];
        if (std::find(start.begin(), start.end(), keys.size()) != start.end()) continue;
        for (unsigned b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (const NameKey& key : keys) sorted[start[key_byte(key, pass)]++] = key;
        keys.swap(sorted);
    }
}

}  // namespace

void build_name_index(NameIndex& index) {
    FileSubset& subset = file_subset;
    const std::uint32_t count =
        std::min<std::uint32_t>(catalogue.file_count, std::uint32_t(subset.entries.size()));
    // Each record's name and extension as numbers that order as the bytes do, sorted with the
    // record number as the last key: .ID entries (no name: 0) first, then names and extensions
    // in byte order, equal ones by record.
    std::vector<NameKey> keys(count);
    for (std::uint32_t i = 0; i < count; ++i)
        keys[i] = {text_key<std::uint64_t>(catalogue.files[i].name, 8),
                   text_key<std::uint32_t>(catalogue.files[i].extension, 3), i};
    sort_by_bytes(keys);
    index.name_key.resize(count);
    index.extension_key.resize(count);
    for (std::uint32_t position = 0; position < count; ++position) {
        subset.entries[position] = keys[position].file;
        index.name_key[position] = keys[position].name;
        index.extension_key[position] = keys[position].extension;
    }
    subset.count = count;
    subset.previous_valid = false;
    index.first.fill(0);
    index.end.fill(0);
    for (std::uint32_t position = count; position-- > 0;) {
        const auto first = static_cast<unsigned char>(index.name_key[position] >> 56);
        if (index.end[first] == 0) index.end[first] = position + 1;
        index.first[first] = position;
    }
}

void import_line(const std::string& line, const ImportLayout& layout, NameIndex& index,
                 ImportCounts& counts) {
    ++counts.lines;
    const Fields fields = fields_of(layout);
    if (line.size() < std::size_t(std::max(fields.minimum_length, 0))) return;
    // Kept from line to line: a list of thousands of lines needs no allocation per line.
    thread_local std::string name, extension, comment, category;
    comment.clear();
    category.clear();
    split_name(line, layout, name, extension);
    if (fields.comments) take_field(comment, line, fields.comment, settings.comment_length);
    if (fields.categories) take_field(category, line, fields.category, settings.category_length);
    if (comment.empty() && category.empty()) return;
    ++counts.used;
    const auto first = static_cast<unsigned char>(name.empty() ? '\0' : name[0]);
    const std::uint64_t wanted_name = text_key<std::uint64_t>(name.c_str(), 8);
    const std::uint32_t wanted_extension = text_key<std::uint32_t>(extension.c_str(), 3);
    const auto compare = [&](std::uint32_t position) {
        const std::uint64_t by_name = index.name_key[position];
        return by_name != wanted_name ? three_way(by_name, wanted_name)
                                      : three_way(index.extension_key[position], wanted_extension);
    };
    // Names are in byte order within a letter's range, so the first match is found by halving;
    // the .ID entries (no name) are in no order among themselves and are all looked at.
    std::uint32_t position = index.first[first];
    if (first != '\0') {
        std::uint32_t end = index.end[first];
        const auto before_wanted = [&](std::uint32_t at) { return compare(at) < 0; };
        // Lists are mostly in name order: when the wanted name lies past the previous line's,
        // steps that double from there bound it in a few looks at neighbouring keys.
        if (index.last > position && index.last <= end && before_wanted(index.last - 1)) {
            position = index.last;
            for (std::uint32_t step = 1;; step *= 2) {
                const std::uint32_t probe = position + step - 1;
                if (probe >= end) break;
                if (!before_wanted(probe)) {
                    end = probe + 1;
                    break;
                }
                position = probe + 1;
            }
        }
        for (std::uint32_t count = end - position; count > 0;) {
            const std::uint32_t half = count / 2;
            if (before_wanted(position + half)) {
                position += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        index.last = position;
    }
    for (; position < index.end[first]; ++position) {
        const int order = compare(position);
        if (order > 0 && first != '\0') break;
        if (order == 0)
            give(catalogue.files[file_subset.entries[position]], comment, category, layout, counts);
    }
}

}  // namespace dkv
