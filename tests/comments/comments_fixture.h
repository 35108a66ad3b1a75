// A small catalogue built by hand for the comment editor and the comment import, with the console
// scripted in-process.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "select/selection.h"
#include "select/sort.h"
#include "support/small_catalogue.h"
#include "tui/console_testing.h"
#include "tui/line_editor.h"
#include "tui/macros.h"

namespace dkv::test {

// Lets a test write catalogue records straight into the tables, without scanning a disk. file
// appends a record and returns its number, member builds on it for a file inside an archive, and
// subset_all then lists the records in the order they were added. Records must be in place before
// subset_all runs, since it takes the count at that moment. TearDown clears the selection, sort
// keys and macros before the base class takes down the catalogue.
class CommentsTest : public SmallCatalogueTest {
protected:
    CommentsTest() : SmallCatalogueTest(400, 50, 50) {}
    void TearDown() override {
        reset_selection();
        reset_sort_keys();
        reset_macros();
        SmallCatalogueTest::TearDown();
    }

    // A file "NAME.EXT" on a disk in a subdirectory, with a comment and a category.
    static std::uint16_t file(const std::string& spec, std::uint16_t on_disk,
                              std::uint16_t in_subdir = 0, const std::string& comment = "",
                              const std::string& category = "") {
        FileRecord& f = catalogue.files[catalogue.file_count];
        f = FileRecord{};
        // A leading dot gives an empty name: ".ID" is stored with no name and the extension ID.
        // Without a dot the extension is empty.
        const std::size_t dot = spec.find('.');
        const std::string name = spec.substr(0, dot);
        const std::string ext = dot == std::string::npos ? "" : spec.substr(dot + 1);
        std::strncpy(f.name, name.c_str(), 8);
        std::strncpy(f.extension, ext.c_str(), 3);
        f.disk = on_disk;
        f.subdir = in_subdir;
        f.comment = comment;
        f.category = category;
        return catalogue.file_count++;
    }
    static std::uint16_t member(const std::string& spec, std::uint16_t archive) {
        const std::uint16_t m = file(spec, disk_of(catalogue.files[archive]), archive);
        // Set after the record is made, as a flag bit added to the archive's own disk number.
        catalogue.files[m].disk |= kArchiveMember;
        return m;
    }
    static void subset_all() {
        file_subset.count = catalogue.file_count;
        for (std::uint32_t i = 0; i < catalogue.file_count; ++i) file_subset.entries[i] = i;
    }
    static const FileRecord& record(std::uint16_t index) { return catalogue.files[index]; }
    static bool on_screen(const std::string& text) {
        return screen_text().find(text) != std::string::npos;
    }
};

}  // namespace dkv::test
