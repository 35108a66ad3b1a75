// The test of one file against the options of the current selection.
#include "select/selection_match.h"

#include <algorithm>
#include <string_view>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/extraction_table.h"
#include "select/selection.h"

namespace dkv {

namespace {

// A NUL-terminated name field as text, measured within its size.
template <std::size_t N>
std::string_view field_text(const char (&field)[N]) {
    // The size is tested before the character, so a field filled to its last byte without a NUL is
    // not read past its end.
    std::size_t length = 0;
    while (length < N && field[length] != '\0') ++length;
    return std::string_view(field, length);
}

// The record of the archive that holds a member, the record itself otherwise.
const FileRecord& owner_of(const FileRecord& file) {
    // The subdir field has two meanings: in a member it is the index of the archive's record, in
    // other records the index of a subdirectory. Code that wants a directory has to go through
    // here first.
    if (is_member(file) && file.subdir < catalogue.file_count) return catalogue.files[file.subdir];
    return file;
}

std::string_view subdir_of(const FileRecord& file) {
    const FileRecord& owner = owner_of(file);
    // An index outside the table gives an empty name instead of a read beyond it.
    if (owner.subdir >= catalogue.subdir_count) return {};
    return catalogue.subdirs[owner.subdir].name;
}

std::string_view disk_name_of(const FileRecord& file) {
    const std::uint16_t disk = disk_of(file);
    if (disk >= catalogue.disk_count) return {};
    // The view spans the full fixed width, trailing blanks included. That is why the disk names
    // typed at the prompts are padded before they are compared.
    return std::string_view(catalogue.disks[disk].name, kDiskNameLength);
}

template <typename Pattern>
bool matches(const Pattern& pattern, std::string_view text) {
    // Without an entry nothing matches, so option 2 or 3 left empty rejects the files it tests,
    // while -2 or -3 left empty rejects none.
    return pattern && pattern->matches(text);
}

// The extensions of the extraction table compared as they are written ("A??" is no wildcard here),
// whatever their settings.
bool archive_extension(std::string_view extension) {
    for (int row = 0; row < extraction_rows; ++row)
        if (extension == extraction_row(row).pattern) return true;
    return false;
}

// "Starting from": the value compared with the typed string; an empty entry sets no limit.
bool from(const std::optional<std::string>& start, std::string_view value) {
    // Plain character order, with capitals and small letters distinct and a prefix sorting before
    // longer names: starting from README, the name READ is out and README1 is in.
    return !start || value >= std::string_view(*start);
}

// Comment and category: with an entry the text must exist and match; without one, the file must
// have no text.
template <typename Pattern>
bool text_selected(const Pattern& pattern, std::string_view text) {
    // The emptiness test on the text matters for a pattern such as "*", which is meant to pick
    // files that have a comment, not those without one.
    if (!pattern) return text.empty();
    return !text.empty() && pattern->matches(text);
}

// The twin that rejects: without an entry it rejects nothing.
template <typename Pattern>
bool text_rejected(const Pattern& pattern, std::string_view text) {
    return pattern && !text.empty() && pattern->matches(text);
}

}  // namespace

// The initialisers run in the order the members are declared, so values_ is copied before archive_
// is built from it. Moving archive_ ahead of values_ in the class would read strings that do not
// exist yet.
PreparedSelection::PreparedSelection()
    : values_(selection.values),
      archive_{PreparedPattern(values_.archive_name), PreparedPattern(values_.archive_extension)},
      backup_active_(backup.active),
      backup_disk_(backup.disk),
      drop_id_entries_(selection.drop_id_entries) {
    // Deleted entries of the file spec lists stay deleted for the whole selection.
    auto specs_of = [](const FileSpecNode* node) {
        std::vector<NameSpec> specs;
        // Follows the list through its next pointers without changing it, so the kept specs can be
        // offered again in the next selection.
        for (; node; node = node->next.get())
            if (!node->deleted())
                specs.push_back({PreparedPattern(node->name), PreparedPattern(node->extension)});
        return specs;
    };
    select_specs_ = specs_of(selection.select_specs.get());
    reject_specs_ = specs_of(selection.reject_specs.get());
    for (const ExceptionSpec& spec : settings.exception_list)
        exceptions_.push_back({PreparedPattern(spec.name), PreparedPattern(spec.extension)});
    // Slots are numbered as in SelectionValues: option 2 is slot 12 and option -2 is slot 8. A
    // slot stays without a pattern when its option got no text.
    for (int slot = 0; slot < kOptionSlots; ++slot)
        if (values_.text[slot]) patterns_[slot].emplace(*values_.text[slot]);
    for (const std::string& s : values_.search) search_.emplace_back(s);
    // The function for each option is chosen once here, so the text search skips the switch in
    // passes for every file. The typed order is kept and becomes the order of testing.
    for (int option : selection.options)
        tests_.push_back({option == opt_universal ? &universal_match : &passes, option});
}

bool PreparedSelection::any_matches(const std::vector<NameSpec>& specs, const FileRecord& file) {
    // An empty list matches no file: option 1 would then reject everything and option -1 nothing.
    return std::any_of(specs.begin(), specs.end(),
                       [&](const NameSpec& spec) { return spec.matches(file); });
}

bool PreparedSelection::universal_match(const PreparedSelection& selection, int,
                                        const FileRecord& file) {
    // One string found in one of the four fields is enough. With no strings the loop does not run
    // and the file fails.
    for (const PreparedPattern& s : selection.search_) {
        if (s.matches_field(file.name) || s.matches_field(file.extension) ||
            s.matches_text(file.comment) || s.matches_text(file.category))
            return true;
    }
    return false;
}

// Whether the file passes one option.
bool PreparedSelection::passes(const PreparedSelection& selection, int option,
                               const FileRecord& file) {
    // Keeps the slot index below within patterns_. An option outside the range has no test and
    // lets the file pass.
    if (option < kLowestOption || option > kHighestOption) return true;
    const PreparedSelection& s = selection;
    const SelectionValues& v = s.values_;
    const Pattern& pattern = s.patterns_[option - kLowestOption];
    switch (option) {
        case opt_names:
            return any_matches(s.select_specs_, file);
        case -opt_names:
            return !any_matches(s.reject_specs_, file);
        case opt_subdir:
            // While backup mode is on, files on other disks pass untested, since the directory
            // applies to the checked disk alone.
            if (s.backup_active_ && disk_of(file) != s.backup_disk_) return true;
            return matches(pattern, subdir_of(file));
        case -opt_subdir:
            return !matches(pattern, subdir_of(file));
        case opt_disk:
            return matches(pattern, disk_name_of(file));
        case -opt_disk:
            return !matches(pattern, disk_name_of(file));
        case opt_from_name:
            return from(v.text_value(option), field_text(file.name));
        case opt_from_extension:
            return from(v.text_value(option), field_text(file.extension));
        case opt_from_subdir:
            return from(v.text_value(option), subdir_of(file));
        case opt_from_disk:
            return from(v.text_value(option), disk_name_of(file));
        case -opt_from_name:
            // The separate test for an entry is needed because from answers true without one, and
            // its negation would reject every file. With M entered, MAIN is rejected and LIST is
            // kept.
            return !v.text_value(option) || !from(v.text_value(option), field_text(file.name));
        case -opt_from_extension:
            return !v.text_value(option) || !from(v.text_value(option), field_text(file.extension));
        case -opt_from_subdir:
            return !v.text_value(option) || !from(v.text_value(option), subdir_of(file));
        case -opt_from_disk:
            return !v.text_value(option) || !from(v.text_value(option), disk_name_of(file));
        case opt_from_disk_number:
            // Options 8 and -8 have separate limits, in places 0 and 1. With 10 entered, a disk
            // named DISK12A counts as 12, so option 8 keeps its files and option -8 rejects them.
            return std::uint32_t(disk_name_number(disk_name_of(file))) >= v.disk_number[0];
        case -opt_from_disk_number:
            return std::uint32_t(disk_name_number(disk_name_of(file))) < v.disk_number[1];
        case opt_comment:
            return text_selected(pattern, file.comment);
        case -opt_comment:
            return !text_rejected(pattern, file.comment);
        case opt_category:
            return text_selected(pattern, file.category);
        case -opt_category:
            return !text_rejected(pattern, file.category);
        case opt_dates:
            // Both ends belong to the range. Packed dates have the year in the high bits, then
            // month and day, so comparing the words compares the dates.
            return v.earliest <= file.date && file.date <= v.latest;
        case opt_sizes:
            return v.min_size <= file.size && file.size <= v.max_size;
        case opt_no_exceptions:
            return !any_matches(s.exceptions_, file);
        case opt_no_members:
            return !is_member(file);
        case opt_only_archives:
            // A member passes whatever its own extension is; other files need an extension listed
            // in the extraction table.
            return is_member(file) || archive_extension(field_text(file.extension));
        case opt_archive_name:
            // Through owner_of a member is judged by the name of its archive, so an archive and
            // its members are kept or rejected together.
            return s.archive_.matches(owner_of(file));
        case opt_universal:
            return universal_match(s, option, file);
        default:  // 0 and 18 test nothing
            return true;
    }
}

bool PreparedSelection::rejects(const FileRecord& file) const {
    // The options are joined by "and": the first one that fails settles the answer and the rest
    // are not run.
    for (const OptionTest& t : tests_)
        if (!t.test(*this, t.option, file)) return true;
    return drop_id_entries_ && file.name[0] == '\0';
}

// Prepares the whole selection for a single answer, copying the values and building every pattern,
// which is costly inside a loop.
bool file_rejected(std::uint32_t index) { return PreparedSelection().rejects(index); }

std::int32_t disk_name_number(std::string_view name) {
    // Skips to the first digit; the second loop stops at the next other character, so A12B34 gives
    // 12.
    std::size_t i = 0;
    while (i < name.size() && !(name[i] >= '0' && name[i] <= '9')) ++i;
    std::uint32_t value = 0;  // a run too long for 32 bits wraps, as it always did
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        value = value * 10u + std::uint32_t(name[i] - '0');
    return std::int32_t(value);
}

}  // namespace dkv
