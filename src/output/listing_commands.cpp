// The seven file-listing commands: how each chooses and orders its files, and its title.
#include "catalog/catalogue.h"
#include "config/settings.h"
#include "output/listing.h"
#include "select/analyses.h"
#include "select/selection.h"
#include "select/sort.h"

namespace dkv {

namespace {

struct ListingRow {
    ListingCommand command;
    const char* title;
    bool sorted;  // the listing has its own order (keys asked or set by an analysis)
};

// One row per argument of command 8.
constexpr ListingRow kListings[] = {
    {ListingCommand::find_file, " File Listing", false},
    {ListingCommand::quick_find, " File Listing", false},
    {ListingCommand::zippy_search, " File Listing", false},
    {ListingCommand::select_sort, " File Listing", true},
    {ListingCommand::not_backed_up, " Unbacked up files on ", true},
    {ListingCommand::duplicates, " Duplicate File Listing", true},
    {ListingCommand::unique, " Unique File Listing", true},
};

// Chooses (and orders) the files of a listing command. 0 when there are files to list.
int choose_files(ListingCommand command) {
    switch (command) {
        case ListingCommand::find_file:
            return select_files(false);
        case ListingCommand::quick_find:
            return select_files(true);
        case ListingCommand::zippy_search:
            selection.options = {opt_universal};
            return select_files(true);
        case ListingCommand::select_sort:
            return select_files(false) != 0 ? 1 : sort_subset(0);
        case ListingCommand::not_backed_up:
            return find_unbacked();
        case ListingCommand::duplicates:
            return select_files(false) != 0 ? 1 : find_duplicates(Analysis::duplicates);
        case ListingCommand::unique:
            return select_files(false) != 0 ? 1 : find_duplicates(Analysis::unique);
    }
    return 1;
}

bool key_changed(uint32_t previous, uint32_t current) {
    return first_key_differs(previous, current);
}

}  // namespace

void list_files(uint16_t argument) {
    if (argument >= std::size(kListings)) return;
    const ListingRow& row = kListings[argument];
    selection.options = {opt_names};
    backup.active = false;
    selection.drop_id_entries = row.command >= ListingCommand::not_backed_up;
    if (choose_files(row.command) != 0 || file_subset.count == 0) return;

    std::string title = row.title;
    if (row.command == ListingCommand::not_backed_up && backup.disk < catalogue.disk_count)
        title += catalogue.disks[backup.disk].name;
    // The unsorted commands keep selection order, whatever keys an earlier sort left.
    const int first_key = row.sorted && sort_keys.count > 0 ? sort_keys.keys[0] : 0;
    sort_keys.count = 1;
    print_file_listing(title, row.command, first_key, key_changed);
}

}  // namespace dkv
