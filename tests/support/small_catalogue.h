// A fixture base for tests on a small catalogue built by hand: every module's state reset, the
// catalogue allocated for the maxima the fixture names, the root subdirectory in place, and
// catalogue and settings reset again afterwards. Derived fixtures reset their own module first
// in TearDown, then call this one's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "support/state_reset.h"

namespace dkv::test {

class SmallCatalogueTest : public ::testing::Test {
protected:
    SmallCatalogueTest(std::uint16_t max_files, std::uint16_t max_subdirs, std::uint16_t max_disks)
        : max_files_(max_files), max_subdirs_(max_subdirs), max_disks_(max_disks) {}

    void SetUp() override {
        test::reset_all_state();
        settings.max_files = max_files_;
        settings.max_subdirs = max_subdirs_;
        settings.max_disks = max_disks_;
        ASSERT_TRUE(allocate_catalogue());
        init_root_subdir();
    }
    void TearDown() override {
        reset_catalogue();
        reset_settings();
    }

    // A disk record of that name (padded as the catalogue keeps it).
    static std::uint16_t disk(const std::string& name, std::uint16_t indexed = 0) {
        DiskRecord& d = catalogue.disks[catalogue.disk_count];
        d = DiskRecord{};
        std::string padded = name;
        pad_disk_name(padded);
        std::memcpy(d.name, padded.c_str(), kDiskNameLength + 1);
        d.indexed = indexed;
        return catalogue.disk_count++;
    }
    static std::uint16_t subdir(std::uint16_t on_disk, const std::string& path) {
        catalogue.subdirs[catalogue.subdir_count] = SubdirRecord{on_disk, path};
        return catalogue.subdir_count++;
    }

private:
    std::uint16_t max_files_, max_subdirs_, max_disks_;
};

}  // namespace dkv::test
