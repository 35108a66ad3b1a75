// A small catalogue for the listing tests, the channel writing into memory, and the console reset.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "output/channel/channel.h"
#include "support/small_catalogue.h"
#include "support/state_reset.h"
#include "tui/console_testing.h"

namespace dkv::test {

// Builds catalogue records directly in memory for tests that list or print them. file() appends a
// record and returns its index; member() and id_entry() go through it and then change the record
// into an archive member or a comment entry. The catalogue, subset and settings are global, so
// records must be added before subset_all() takes its snapshot of the count.
class ListingTest : public SmallCatalogueTest {
protected:
    ListingTest() : SmallCatalogueTest(200, 20, 10) {}
    void TearDown() override {
        reset_output();
        SmallCatalogueTest::TearDown();
    }

    // A file of 1234 bytes dated 1991-03-07 14:05:08.
    static uint16_t file(const std::string& name, const std::string& ext, uint16_t on_disk,
                         uint16_t in_subdir, const std::string& comment = "",
                         const std::string& category = "") {
        FileRecord& f = catalogue.files[catalogue.file_count];
        // Clears the slot first, so fields not set below cannot keep values from an earlier
        // record.
        f = FileRecord{};
        // strncpy stops at 8 characters and fills a shorter name up with zero bytes.
        std::strncpy(f.name, name.c_str(), 8);
        std::strncpy(f.extension, ext.c_str(), 3);
        f.disk = on_disk;
        f.subdir = in_subdir;
        f.size = 1234;
        f.date = uint16_t((1991 - 1980) << 9 | 3 << 5 | 7);
        // DOS time counts seconds in steps of two, so the 4 means 8 seconds.
        f.time = uint16_t(14 << 11 | 5 << 5 | 4);
        f.comment = comment;
        f.category = category;
        return catalogue.file_count++;
    }
    static uint16_t member(const std::string& name, const std::string& ext, uint16_t archive) {
        // For a member the subdirectory field holds the index of its archive, not a directory. The
        // disk is taken from the archive, so the archive must be added first.
        uint16_t m = file(name, ext, disk_of(catalogue.files[archive]), archive);
        // The flag shares the field with the disk number, so it is or-ed in and does not replace
        // the number.
        catalogue.files[m].disk |= kArchiveMember;
        return m;
    }
    static uint16_t id_entry(uint16_t on_disk, uint16_t in_subdir, const std::string& comment) {
        uint16_t id = file("", "", on_disk, in_subdir, comment);
        catalogue.files[id].size = 0;
        return id;
    }
    // Every file in record order in the subset.
    static void subset_all() {
        file_subset.count = catalogue.file_count;
        // Entries are record indexes, so the listing order is the order of adding until something
        // sorts the subset.
        for (uint32_t i = 0; i < catalogue.file_count; ++i) file_subset.entries[i] = i;
    }
    // Only the name column, no other field.
    static void fields_off() {
        settings.field_size = settings.field_date = settings.field_time = 0;
        settings.field_seconds = settings.field_volume = settings.field_subdir = 0;
        settings.field_archive = settings.field_comment = settings.field_category = 0;
    }
};

}  // namespace dkv::test
