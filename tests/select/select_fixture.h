// A small catalogue built by hand for the selection, sort and analysis tests, with the console
// scripted in-process.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "select/selection.h"
#include "select/sort.h"
#include "support/small_catalogue.h"
#include "support/state_reset.h"
#include "tui/console_testing.h"
#include "tui/line_editor.h"

namespace dkv::test {

// Builds the records that the selection tests work on and reads back what a selection left in
// file_subset. Dates are packed as DOS does, years since 1980 above month and day, so 1990-05-01
// becomes 10 * 512 + 5 * 32 + 1 = 5281 and later dates compare greater. Records go into the global
// catalogue in call order, and the index each call returns is what members and expected subsets
// refer to.
inline std::uint16_t dos_date(int year, int month, int day) {
    return std::uint16_t(((year - 1980) << 9) | (month << 5) | day);
}

class SelectTest : public SmallCatalogueTest {
protected:
    SelectTest() : SmallCatalogueTest(400, 50, 50) {}
    void TearDown() override {
        // The selection and sort keys are global too, so whatever one test set would otherwise
        // reach the next.
        reset_selection();
        reset_sort_keys();
        SmallCatalogueTest::TearDown();
    }

    // A file "NAME.EXT" on a disk in a subdirectory.
    static std::uint16_t file(const std::string& spec, std::uint16_t on_disk,
                              std::uint16_t in_subdir, std::uint32_t size = 0,
                              std::uint16_t date = 0, std::uint16_t time = 0) {
        FileRecord& f = catalogue.files[catalogue.file_count];
        f = FileRecord{};
        // The split is at the first dot: ".ID" gives an empty name with extension "ID", and a spec
        // without a dot is all name.
        const std::size_t dot = spec.find('.');
        const std::string name = spec.substr(0, dot);
        const std::string ext = dot == std::string::npos ? "" : spec.substr(dot + 1);
        std::strncpy(f.name, name.c_str(), 8);
        std::strncpy(f.extension, ext.c_str(), 3);
        f.disk = on_disk;
        f.subdir = in_subdir;
        f.size = size;
        f.date = date;
        f.time = time;
        // Returns the new record's own index; the count grows afterwards.
        return catalogue.file_count++;
    }
    static std::uint16_t member(const std::string& spec, std::uint16_t archive,
                                std::uint32_t size = 0, std::uint16_t date = 0) {
        // A member keeps its archive's index in the subdir field, and the flag on disk tells the
        // two meanings apart.
        const std::uint16_t m = file(spec, disk_of(catalogue.files[archive]), archive, size, date);
        catalogue.files[m].disk |= kArchiveMember;
        return m;
    }
    static std::uint16_t id_entry(std::uint16_t on_disk, std::uint16_t in_subdir) {
        return file(".ID", on_disk, in_subdir);
    }

    // The subset as file indices.
    static std::vector<std::uint32_t> subset() {
        // Only the first count entries belong to the subset.
        return {file_subset.entries.begin(), file_subset.entries.begin() + file_subset.count};
    }
    static void subset_all() {
        file_subset.count = catalogue.file_count;
        for (std::uint32_t i = 0; i < catalogue.file_count; ++i) file_subset.entries[i] = i;
    }
    static bool on_screen(const std::string& text) {
        return screen_text().find(text) != std::string::npos;
    }
};

}  // namespace dkv::test
