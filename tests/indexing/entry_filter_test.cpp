/*
 * Checks which directory entries a scan keeps, which attribute mask it asks DOS for, and how a
 * typed starting path is brought into one form. The entry cases are table rows, each turned into a
 * filter and passed with a name and attribute byte to classify_entry. The path cases run through
 * normalise_start_path first, and the helpers that build a search path or a bare directory are
 * then tried on paths already in that form.
 */
#include "indexing/entry_filter.h"
#include "indexing/start_path.h"

#include <gtest/gtest.h>

namespace dkv {
namespace {

// The first four fields stand in the order in which EntryFilter is initialised below, so a row
// reads as the filter followed by the entry and its expected use.
struct FilterCase {
    int search;
    int mode;
    bool hidden_on;
    bool backed_up_on;
    const char* name;
    uint8_t attribute;
    EntryUse expected;
};

// The archive bit means changed since the last backup. An ordinary file therefore carries it here,
// and the rows with attribute 0 or read-only alone stand for files already backed up.
constexpr uint8_t kPlain = attr_archive, kRo = attr_read_only | attr_archive;
constexpr uint8_t kHidden = attr_hidden | attr_archive, kSystem = attr_system | attr_archive;
constexpr uint8_t kDir = attr_directory, kHiddenDir = attr_directory | attr_hidden;
constexpr auto kSkip = EntryUse::skip, kName = EntryUse::list_name, kFile = EntryUse::file;

// One hidden option governs both the hidden and the system attribute.
TEST(EntryFilter, AttributesModesAndOptions) {
    const FilterCase cases[] = {
        {search_files, scan_index, false, false, "A.TXT", kPlain, kFile},
        {search_files, scan_index, false, false, "A.TXT", kRo, kFile},
        {search_files, scan_index, false, false, "A.TXT", 0, kFile},
        {search_files, scan_index, false, false, "SUB", kDir, kSkip},
        {search_files, scan_index, false, false, "LABEL", attr_volume, kSkip},
        {search_files, scan_index, false, false, "H.TXT", kHidden, kSkip},
        {search_files, scan_index, false, false, "S.SYS", kSystem, kSkip},
        {search_files, scan_index, true, false, "H.TXT", kHidden, kFile},
        {search_files, scan_index, true, false, "S.SYS", kSystem, kFile},
        {search_files, scan_index, false, true, "A.TXT", 0, kSkip},
        {search_files, scan_index, false, true, "A.TXT", kPlain, kFile},
        {search_files, scan_display, false, true, "A.TXT", attr_read_only, kSkip},
        {search_dirs, scan_index, false, false, "SUB", kDir, kName},
        {search_dirs, scan_index, false, false, "A.TXT", kPlain, kSkip},
        {search_dirs, scan_index, false, false, "HID", kHiddenDir, kSkip},
        {search_dirs, scan_index, true, false, "HID", kHiddenDir, kName},
        // Backed-up state concerns files only.
        {search_dirs, scan_index, false, true, "SUB", kDir, kName},
        {search_dirs, scan_index, false, false, ".", kDir, kSkip},
        {search_dirs, scan_index, false, false, "..", kDir, kSkip},
        {search_dirs, scan_names, false, false, "..", kDir, kName},
        {search_dirs, scan_names, false, false, ".", kDir, kSkip},
        // The selection window lists files by name; a name beginning with '.' is never a file.
        {search_files, scan_names, false, false, "A.TXT", kPlain, kName},
        {search_files, scan_index, false, false, ".PROFILE", kPlain, kSkip},
        {search_files, scan_names, false, false, ".PROFILE", kPlain, kName},
    };
    for (const auto& c : cases) {
        EntryFilter f{c.search, c.mode, c.hidden_on, c.backed_up_on};
        EXPECT_EQ(classify_entry(f, c.name, c.attribute), c.expected)
            << c.name << " attr " << int(c.attribute) << " search " << c.search << " mode "
            << c.mode;
    }
}

// 16 is the directory attribute and 6 is hidden (2) plus system (4). DOS returns ordinary files
// whatever the mask, so a directory search still meets them and classify_entry has to drop them.
TEST(EntryFilter, SearchAttributeAsksForHiddenOnlyWhenIndexed) {
    EXPECT_EQ(dos_search_attribute({search_files, scan_index, false, false}), 0);
    EXPECT_EQ(dos_search_attribute({search_dirs, scan_index, false, false}), 16);
    EXPECT_EQ(dos_search_attribute({search_dirs, scan_index, true, false}), 16 | 6);
}

TEST(StartPath, Normalise) {
    const std::pair<const char*, const char*> cases[] = {
        {"A:", "A:"},
        {"A:\\", "A:"},
        {"A:util", "A:\\UTIL"},
        {"A:\\util\\", "A:\\UTIL"},
        {"A:\\UTIL  ", "A:\\UTIL"},
        {"A:   ", "A:"},
        {"A:\\a\\b", "A:\\A\\B"},
        {"", ""},
        // The drive typed away in the menu: the rest is still the path.
        {"\\util", "A:\\UTIL"},
        {"util\\", "A:\\UTIL"},
        {"U", "A:\\U"},
    };
    // The path is rewritten in place, hence the copy. "A:util" gains its backslash and capitals,
    // trailing blanks and a final backslash go, and a bare root shrinks to "A:".
    for (const auto& [in, out] : cases) {
        std::string s = in;
        normalise_start_path(s);
        EXPECT_EQ(s, out) << in;
    }
    // start_path_for swaps the drive letter and ends the path with a backslash, so a file name can
    // be appended directly; start_directory drops the drive instead.
    EXPECT_EQ(start_path_for("A:", 'B'), "B:\\");
    EXPECT_EQ(start_path_for("A:\\UTIL", 'B'), "B:\\UTIL\\");
    EXPECT_EQ(start_directory("A:\\UTIL"), "\\UTIL");
}

}  // namespace
}  // namespace dkv
