#include <algorithm>
#include <cstring>
#include <span>

#include "catalog/catalogue.h"
#include "catalog/index_sort.h"
#include "comments/comment_import.h"
#include "comments/text_line.h"
#include "config/settings.h"
#include "platform/dos_names.h"
#include "select/sort.h"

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

void store_text(std::string& stored, const std::string& text) {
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

}  // namespace

void build_name_index(NameIndex& index) {
    FileSubset& subset = file_subset;
    const std::uint32_t count =
        std::min<std::uint32_t>(catalogue.file_count, std::uint32_t(subset.entries.size()));
    for (std::uint32_t i = 0; i < count; ++i) subset.entries[i] = i;
    subset.count = count;
    subset.previous_valid = false;
    // The user's sort keys stay as they were for the listings.
    const SortKeyList saved = sort_keys;
    set_sort_keys({sort_name, sort_extension});
    qsort(std::span<std::uint32_t>(subset.entries.data(), count), compare_files);
    sort_keys = saved;
    index.first.fill(0);
    index.end.fill(0);
    for (std::uint32_t position = count; position-- > 0;) {
        const auto first =
            static_cast<unsigned char>(catalogue.files[subset.entries[position]].name[0]);
        if (index.end[first] == 0) index.end[first] = position + 1;
        index.first[first] = position;
    }
}

void import_line(const std::string& line, const ImportLayout& layout, const NameIndex& index,
                 ImportCounts& counts) {
    ++counts.lines;
    const Fields fields = fields_of(layout);
    if (line.size() < std::size_t(std::max(fields.minimum_length, 0))) return;
    std::string name, extension, comment, category;
    split_name(line, layout, name, extension);
    if (fields.comments) take_field(comment, line, fields.comment, settings.comment_length);
    if (fields.categories) take_field(category, line, fields.category, settings.category_length);
    if (comment.empty() && category.empty()) return;
    ++counts.used;
    const auto first = static_cast<unsigned char>(name.empty() ? '\0' : name[0]);
    for (std::uint32_t position = index.first[first]; position < index.end[first]; ++position) {
        FileRecord& file = catalogue.files[file_subset.entries[position]];
        const int by_name = std::strcmp(file.name, name.c_str());
        const int by_extension = std::strcmp(file.extension, extension.c_str());
        if (by_name > 0 || (by_name == 0 && by_extension > 0)) break;
        if (by_name == 0 && by_extension == 0) give(file, comment, category, layout, counts);
    }
}

}  // namespace dkv
