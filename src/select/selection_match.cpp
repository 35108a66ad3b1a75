// The test of one file against the options of the current selection.
#include <algorithm>
#include <string_view>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/extraction_table.h"
#include "indexing/wildcard.h"
#include "select/selection.h"

namespace dkv {

namespace {

// The record of the archive that holds a member, the record itself otherwise.
const FileRecord& owner_of(const FileRecord& file) {
    if (is_member(file) && file.subdir < catalogue.file_count) return catalogue.files[file.subdir];
    return file;
}

std::string_view subdir_of(const FileRecord& file) {
    const FileRecord& owner = owner_of(file);
    if (owner.subdir >= catalogue.subdir_count) return {};
    return catalogue.subdirs[owner.subdir].name;
}

std::string_view disk_name_of(const FileRecord& file) {
    const std::uint16_t disk = disk_of(file);
    if (disk >= catalogue.disk_count) return {};
    return std::string_view(catalogue.disks[disk].name, kDiskNameLength);
}

bool matches(const std::optional<std::string>& pattern, std::string_view text) {
    return pattern && wildcard_match(*pattern, text) != 0;
}

bool spec_list_matches(const FileSpecNode* node, const FileRecord& file) {
    for (; node; node = node->next.get()) {
        if (node->deleted()) continue;
        if (wildcard_match(node->name, file.name) &&
            wildcard_match(node->extension, file.extension))
            return true;
    }
    return false;
}

bool exception_matches(const FileRecord& file) {
    return std::any_of(settings.exception_list.begin(), settings.exception_list.end(),
                       [&](const ExceptionSpec& spec) {
                           return wildcard_match(spec.name, file.name) &&
                                  wildcard_match(spec.extension, file.extension);
                       });
}

// The extensions of the extraction table compared as they are written ("A??" is no wildcard here),
// whatever their settings.
bool archive_extension(std::string_view extension) {
    for (int row = 0; row < extraction_rows; ++row)
        if (extension == extraction_row(row).pattern) return true;
    return false;
}

bool universal_match(const std::vector<std::string>& search, const FileRecord& file) {
    for (const std::string& s : search) {
        if (wildcard_match(s, file.name) || wildcard_match(s, file.extension) ||
            (!file.comment.empty() && wildcard_match(s, file.comment)) ||
            (!file.category.empty() && wildcard_match(s, file.category)))
            return true;
    }
    return false;
}

// "Starting from": the value compared with the typed string; an empty entry sets no limit.
bool from(const std::optional<std::string>& start, std::string_view value) {
    return !start || value >= std::string_view(*start);
}

// Comment and category: with an entry the text must exist and match; without one, the file must
// have no text.
bool text_selected(const std::optional<std::string>& pattern, std::string_view text) {
    if (!pattern) return text.empty();
    return !text.empty() && wildcard_match(*pattern, text);
}

// The twin that rejects: without an entry it rejects nothing.
bool text_rejected(const std::optional<std::string>& pattern, std::string_view text) {
    return pattern && !text.empty() && wildcard_match(*pattern, text);
}

// Whether the file passes one option.
bool passes(int option, const FileRecord& file) {
    const SelectionValues& v = selection.values;
    switch (option) {
        case opt_names:
            return spec_list_matches(selection.select_specs.get(), file);
        case -opt_names:
            return !spec_list_matches(selection.reject_specs.get(), file);
        case opt_subdir:
            if (backup.active && disk_of(file) != backup.disk) return true;
            return matches(v.text_value(option), subdir_of(file));
        case -opt_subdir:
            return !matches(v.text_value(option), subdir_of(file));
        case opt_disk:
            return matches(v.text_value(option), disk_name_of(file));
        case -opt_disk:
            return !matches(v.text_value(option), disk_name_of(file));
        case opt_from_name:
            return from(v.text_value(option), file.name);
        case opt_from_extension:
            return from(v.text_value(option), file.extension);
        case opt_from_subdir:
            return from(v.text_value(option), subdir_of(file));
        case opt_from_disk:
            return from(v.text_value(option), disk_name_of(file));
        case -opt_from_name:
            return !v.text_value(option) || !from(v.text_value(option), file.name);
        case -opt_from_extension:
            return !v.text_value(option) || !from(v.text_value(option), file.extension);
        case -opt_from_subdir:
            return !v.text_value(option) || !from(v.text_value(option), subdir_of(file));
        case -opt_from_disk:
            return !v.text_value(option) || !from(v.text_value(option), disk_name_of(file));
        case opt_from_disk_number:
            return std::uint32_t(disk_name_number(disk_name_of(file))) >= v.disk_number[0];
        case -opt_from_disk_number:
            return std::uint32_t(disk_name_number(disk_name_of(file))) < v.disk_number[1];
        case opt_comment:
            return text_selected(v.text_value(option), file.comment);
        case -opt_comment:
            return !text_rejected(v.text_value(option), file.comment);
        case opt_category:
            return text_selected(v.text_value(option), file.category);
        case -opt_category:
            return !text_rejected(v.text_value(option), file.category);
        case opt_dates:
            return v.earliest <= file.date && file.date <= v.latest;
        case opt_sizes:
            return v.min_size <= file.size && file.size <= v.max_size;
        case opt_no_exceptions:
            return !exception_matches(file);
        case opt_no_members:
            return !is_member(file);
        case opt_only_archives:
            return is_member(file) || archive_extension(file.extension);
        case opt_archive_name: {
            const FileRecord& archive = owner_of(file);
            return wildcard_match(v.archive_name, archive.name) &&
                   wildcard_match(v.archive_extension, archive.extension);
        }
        case opt_universal:
            return universal_match(v.search, file);
        default:  // 0 and 18 test nothing
            return true;
    }
}

}  // namespace

bool file_rejected(std::uint32_t index) {
    if (index >= catalogue.file_count) return true;
    const FileRecord& file = catalogue.files[index];
    for (int option : selection.options)
        if (!passes(option, file)) return true;
    return selection.drop_id_entries && file.name[0] == '\0';
}

std::int32_t disk_name_number(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && !(name[i] >= '0' && name[i] <= '9')) ++i;
    std::uint32_t value = 0;  // a run too long for 32 bits wraps, as it always did
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        value = value * 10u + std::uint32_t(name[i] - '0');
    return std::int32_t(value);
}

}  // namespace dkv
