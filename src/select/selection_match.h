// The current selection made ready for testing many files: the options and their values read
// once, every pattern prepared (select/prepared_pattern.h). Build one after the options and values
// are in place and before the loop; it answers as file_rejected would for the selection it saw.
//
//   const PreparedSelection test;
//   for (std::uint32_t index = 0; index < catalogue.file_count; ++index)
//       if (!test.rejects(index)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "catalog/catalogue.h"
#include "select/prepared_pattern.h"
#include "select/selection.h"

namespace dkv {

class PreparedSelection {
public:
    // From selection, backup and the configured exceptions as they are now.
    PreparedSelection();

    // True when the file fails one of the options (or is an .ID entry that the analyses drop).
    // A member's archive and a file's subdirectory are looked up in the catalogue.
    bool rejects(const FileRecord& file) const;
    bool rejects(std::uint32_t index) const {
        return index >= catalogue.file_count || rejects(catalogue.files[index]);
    }

private:
    struct NameSpec {
        PreparedPattern name, extension;
        bool matches(const FileRecord& file) const {
            return name.matches_field(file.name) && extension.matches_field(file.extension);
        }
    };
    using Pattern = std::optional<PreparedPattern>;

    // Each option's test: its own function for the text search (the one a search from the
    // shell runs over every record), one for the rest.
    using Test = bool (*)(const PreparedSelection& selection, int option, const FileRecord& file);
    struct OptionTest {
        Test test;
        int option;
    };
    static bool passes(const PreparedSelection& selection, int option, const FileRecord& file);
    static bool universal_match(const PreparedSelection& selection, int, const FileRecord& file);
    static bool any_matches(const std::vector<NameSpec>& specs, const FileRecord& file);

    std::vector<OptionTest> tests_;
    SelectionValues values_;  // the numbers, and the texts the "starting from" options compare
    std::vector<NameSpec> select_specs_, reject_specs_, exceptions_;
    Pattern patterns_[kOptionSlots];  // the text value of each option, prepared
    std::vector<PreparedPattern> search_;
    NameSpec archive_;  // option 16
    bool backup_active_;
    std::uint16_t backup_disk_;
    bool drop_id_entries_;
};

}  // namespace dkv
