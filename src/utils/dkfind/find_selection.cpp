// The request put in place of the selection and sort dialogues' answers.
#include "utils/dkfind/find_selection.h"

#include <memory>

#include "indexing/wildcard.h"
#include "select/selection.h"
#include "select/sort.h"

namespace dkv {

namespace {

// Carries a FindRequest over into the global selection and sort_keys, which the search and the
// sort read, so it has to run before search_catalogue. Both are reset first, so nothing of an
// earlier request remains. The name lists are linked from the last spec back to the first, which
// leaves them in the order given.
FileSpecList spec_list(const std::vector<std::string>& specs) {
    FileSpecList list;
    for (auto it = specs.rbegin(); it != specs.rend(); ++it) {
        std::string name, extension;
        split_file_spec(*it, name, extension);
        auto node = std::make_unique<FileSpecNode>(std::move(name), std::move(extension));
        node->next = std::move(list);
        list = std::move(node);
    }
    return list;
}

}  // namespace

void set_find_selection(const FindRequest& r) {
    SelectionState& s = selection;
    s.options.clear();
    s.values = SelectionValues{};
    // dkfind lists files: the .ID entries that stand for disks and folders are left out.
    s.drop_id_entries = true;
    if (!r.names.empty()) {
        s.select_specs = spec_list(r.names);
        s.options.push_back(opt_names);
    }
    if (!r.excludes.empty()) {
        s.reject_specs = spec_list(r.excludes);
        // The negated option number turns the test round: files matching these specs are left out.
        s.options.push_back(-opt_names);
    }
    for (const FindPattern& p : r.patterns) {
        // An empty pattern leaves the value as reset, but the option is still added and so selects
        // files without that text.
        if (!p.pattern.empty()) s.values.text_value(p.option) = p.pattern;
        s.options.push_back(p.option);
    }
    if (r.sizes) {
        s.values.min_size = r.sizes->first;
        s.values.max_size = r.sizes->second;
        s.options.push_back(opt_sizes);
    }
    if (r.dates) {
        s.values.earliest = r.dates->first;
        s.values.latest = r.dates->second;
        s.options.push_back(opt_dates);
    }
    if (r.no_members) s.options.push_back(opt_no_members);
    if (r.archives) s.options.push_back(opt_only_archives);
    if (!r.texts.empty()) {
        for (const std::string& t : r.texts) s.values.search.push_back("*" + t);
        s.options.push_back(opt_universal);
    }
    // A request without any criterion selects everything, so the option list is never empty.
    if (s.options.empty()) s.options.push_back(opt_all);
}

void set_find_sort(const FindRequest& r) {
    sort_keys = SortKeyList{};
    for (int key : r.sort_keys) {
        // The sign is split off: -7 becomes key 7 with sign -1. parse_sort refuses repeats among
        // its eleven key numbers, so count stays within eleven.
        sort_keys.keys[sort_keys.count] = std::uint16_t(key < 0 ? -key : key);
        sort_keys.signs[sort_keys.count] = std::int16_t(key < 0 ? -1 : 1);
        ++sort_keys.count;
    }
}

}  // namespace dkv
