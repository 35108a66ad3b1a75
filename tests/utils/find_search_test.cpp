// dkfind's search made while the catalogue is read, against the whole catalogue loaded and then
// selected as dskvault selects: the same files in the same order with the same texts, and the
// same ending and messages, on a catalogue dskvault wrote from floppy images, a generated one,
// and damaged ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "config/settings.h"
#include "program_support.h"
#include "select/selection.h"
#include "select/sort.h"
#include "support/catalogue_bytes.h"
#include "support/catalogue_generator.h"
#include "support/state_reset.h"
#include "support/string_streams.h"
#include "tui/console_testing.h"
#include "utils/dkfind/find_output.h"
#include "utils/dkfind/find_request.h"
#include "utils/dkfind/find_search.h"
#include "utils/dkfind/find_selection.h"

namespace dkv::test {
namespace {

// What a search ends with, as text, so that a difference shows where it lies.
struct Outcome {
    std::string ending;             // the load's status and flags, the messages, then the screen
    std::vector<std::string> rows;  // the found files as CSV rows
};

Outcome search(const std::string& bytes, const std::vector<std::string>& args, bool streamed) {
    reset_all_state();
    const FindParse parse = parse_find_arguments(args);
    EXPECT_TRUE(parse.request) << parse.error;
    if (!parse.request) return {};
    // As dkfind sizes the tables, except that the whole load gets a whole file table.
    settings.max_files = streamed ? 1 : kTableClamp;
    settings.max_subdirs = kMaxBlockBytes / kSubdirPointerBytes;
    settings.max_disks = kTableClamp;
    settings.comment_length = max_comment_length;
    EXPECT_TRUE(allocate_catalogue());
    init_root_subdir();
    reset_console_for_test();
    queue_keys("<Enter><Enter><Enter>");  // for the pauses of the damaged files' messages
    set_find_selection(*parse.request);
    LineReader in = string_reader(bytes);
    LoadResult result;
    if (streamed) {
        result = search_catalogue(in, "C:\\FIND.DIR");
    } else {
        result = load_catalogue(in, "C:\\FIND.DIR");
        build_subset(false);
    }
    if (file_subset.count > 1 && !parse.request->sort_keys.empty()) {
        set_find_sort(*parse.request);
        sort_subset(1);
    }
    Outcome out;
    out.ending = "status " + std::to_string(int(result.status)) +
                 (result.comments_cut ? " cut" : "") + (result.reindex ? " reindex" : "") + "\n";
    for (const ShownMessage& m : recorded_messages()) out.ending += m.text + "\n";
    out.ending += screen_text();
    for (std::uint32_t k = 0; k < file_subset.count; ++k) {
        std::string row;
        append_found(row, file_subset.entries[k], FindFormat::csv, false);
        out.rows.push_back(row);
    }
    return out;
}

// Selections that between them test every kind of option, members and their archives included.
const std::vector<std::vector<std::string>> kSearches = {
    {},
    {"--text", "e"},
    {"--text", "mem"},
    {"--text", "record 1", "--text", "zip"},
    {"*.ZIP", "*.TXT"},
    {"*.*", "--exclude", "M*.*"},
    {"--archives"},
    {"--archives", "--sort", "-archive,name"},
    {"--no-members", "--sort", "disk,size"},
    {"--dir", "\\*"},
    {"--disk", "*2*"},
    {"--comment", "*"},
    {"--category", ""},
    {"--size", "100..5000", "--date", "1990-01-01..2030-12-31"},
};

struct CatalogueCase {
    const char* name;
    std::string (*bytes)();
};

void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

// dskvault indexes the two floppy images of the find fixtures (accented names, subdirectories,
// ZIP archives and their members) and writes DSKVAULT.DIR: made once.
std::string dskvault_made() {
    static const std::string bytes = [] {
        ProgramFolder folder;
        const std::filesystem::path images = folder / "floppies";
        std::filesystem::create_directories(images);
        for (const char* n : {"1", "2"})
            std::filesystem::copy_file(fixture_path(std::string("find/") + n + ".img"),
                                       images / (std::string(n) + ".img"));
        const ProgramRun r =
            folder.run("dskvault", {}, "<Esc>ai<Space><Space>N<Esc>w<Enter><dump>qy",
                       {{"DKVDRIVES", "A=" + (images / "*.img").string()}});
        EXPECT_EQ(r.status, 0) << r.all();
        return folder.get("DSKVAULT.DIR");
    }();
    return bytes;
}

std::string generated() {
    GeneratorOptions options;
    options.disks = 12;
    options.files = 1500;
    options.subdirs_per_disk = 3;
    options.archive_every = 4;
    return generate_catalogue(options);
}

std::string truncated() {
    const std::string whole = generated();
    return whole.substr(0, whole.size() * 2 / 3);
}

// Members whose disk or archive the loader repairs, and one out of its disk's run.
std::string members_repaired() {
    Bytes b;
    b.header(3, 1, 11)
        .disk("FIRST", 0, 0, 2, 0, 0, 'N')
        .disk("SECOND", 0, 0, 3, 0, 0, 'N')
        .disk("THIRD", 0, 0, 2, 0, 0, 'N')
        .subdir(0, "Root");
    b.record("ARC", "ZIP", 0, 0)
        .record("WRONGVOL", "TXT", 0x8002, 0)  // the disk word is repaired
        .record("ARC2", "ZIP", 1, 0, "second archive")
        .record("AHEAD", "TXT", 0x8001, 6)  // names a later record: cut loose
        .record("OTHER", "TXT", 0x8001, 0)  // names a record of disk 0: cut loose
        .record("INNER", "TXT", 0x8001, 2, "member of ARC2")
        .record("ARC3", "ZIP", 2, 0)
        .record("ONMEMBER", "TXT", 0x8002, 5)  // names another member: cut loose
        .record("BACK", "TXT", 1, 0)           // SECOND again, after THIRD
        .record("LATE", "TXT", 0x8001, 2)      // ARC2 lies before the break: cut loose
        .record("MINE", "TXT", 0x8002, 6);     // THIRD's archive, across SECOND's record
    return b.data;
}

std::string inconsistent_subdirs() {
    Bytes b;
    b.header(2, 3, 5)
        .disk("FIRST", 0, 0, 2, 1, 0, 'N')
        .disk("SECOND", 0, 0, 2, 1, 0, 'N')
        .subdir(0, "Root")
        .subdir(0, "\\A")
        .subdir(1, "\\B");
    b.record("OK", "TXT", 0, 1)
        .record("BAD", "ZIP", 1, 1)  // \A is on FIRST
        .record("MEMBER", "TXT", 0x8001, 1, "in BAD")
        .record("WORSE", "", 1, 9)          // beyond the table
        .record("LOST", "TXT", 0x7FFE, 2);  // on a disk beyond the file's
    return b.data;
}

std::string too_many_files() {
    Bytes b;
    b.header(1, 1, kTableClamp + 1).disk("ONE", 0, 0, 1, 0, 0, 'N').subdir(0, "Root");
    return b.data;
}

std::string not_a_catalogue() { return "DSKVAULX\n5.23\n"; }

class StreamedSearch : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(StreamedSearch, FindsWhatTheWholeLoadSelects) {
    const std::string bytes = GetParam().bytes();
    for (const std::vector<std::string>& args : kSearches) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        SCOPED_TRACE("dkfind " + shown);
        const Outcome loaded = search(bytes, args, false);
        const Outcome streamed = search(bytes, args, true);
        EXPECT_EQ(streamed.ending, loaded.ending);
        EXPECT_EQ(streamed.rows, loaded.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, StreamedSearch,
    ::testing::Values(CatalogueCase{"dskvault_made", dskvault_made},
                      CatalogueCase{"generated", generated}, CatalogueCase{"truncated", truncated},
                      CatalogueCase{"members_repaired", members_repaired},
                      CatalogueCase{"inconsistent_subdirs", inconsistent_subdirs},
                      CatalogueCase{"too_many_files", too_many_files},
                      CatalogueCase{"not_a_catalogue", not_a_catalogue}),
    [](const auto& info) { return std::string(info.param.name); });

// The comparison above means something only if the searches find files, members among them.
TEST(StreamedSearchCatalogues, HoldMembersThatTheSearchesFind) {
    const Outcome archives = search(dskvault_made(), {"--archives"}, true);
    int members = 0;
    for (const std::string& row : archives.rows) members += row.find(".ZIP,") != std::string::npos;
    EXPECT_GE(members, 2);
    EXPECT_GE(search(generated(), {"--text", "record 1"}, true).rows.size(), 50u);
    const Outcome repaired = search(members_repaired(), {"--archives"}, true);
    EXPECT_NE(repaired.ending.find("Please reindex SECOND"), std::string::npos);
    EXPECT_NE(std::find(repaired.rows.begin(), repaired.rows.end(),
                        "SECOND:\\ARC2.ZIP\\INNER.TXT,SECOND,\\,ARC2.ZIP,INNER.TXT,1234,"
                        "1993-01-01,12:00:00,member of ARC2,\r\n"),
              repaired.rows.end());
}

}  // namespace
}  // namespace dkv::test
