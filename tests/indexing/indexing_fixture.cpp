/*
 * Gives each indexing test a known starting state, puts disks on drive letters, runs the indexer
 * with scripted keys and reads the result back. The catalogue and settings are globals, so SetUp
 * has to rebuild them before a test mounts or indexes anything. Image and changer mounts copy
 * fixtures into the scratch folder and then go through mount_path. The record helpers read the
 * global catalogue, so they show the state after the latest run.
 */
#include "indexing/indexing_fixture.h"

#include "config/settings.h"
#include "indexing/diskadd.h"
#include "indexing/indexing_hooks.h"
#include "indexing/scan_state.h"
#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/drive.h"
#include "platform/memory.h"
#include "support/state_reset.h"
#include "tui/console_testing.h"
#include "tui/line_editor.h"

namespace dkv::test {

// The order matters: the reset comes first so that it cannot undo what follows, and the limits
// must be set before allocate_catalogue sizes the tables by them. The root directory entry goes
// into the new tables last.
void IndexingTest::SetUp() {
    test::reset_all_state();
    drives_configure("", scratch.path().string());
    DosClockTime now;
    now.year = 2001;
    now.month = 2;
    now.day = 3;
    now.hour = 4;
    now.minute = 5;
    now.second = 6;
    clock_set(now, 0);
    settings.max_files = 1000;
    settings.max_subdirs = 100;
    settings.max_disks = 20;
    ASSERT_TRUE(allocate_catalogue());
    init_root_subdir();
}

// An overriding TearDown must call this one, or its drive mappings and clock stay set. The
// catalogue and settings wait for the next SetUp.
void IndexingTest::TearDown() {
    drives_reset();
    clock_reset();
    memory_reset();
}

// Tests may write to the copy without changing the fixture. The name must have no folder part,
// because the letter is put in front of it and no subfolder is created.
std::filesystem::path IndexingTest::mount_image(char letter, const std::string& name) {
    const auto source = fixture_path("indexing/" + name);
    EXPECT_TRUE(std::filesystem::exists(source)) << source;
    const auto copy = scratch / (std::string(1, letter) + "_" + name);
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    mount_path(letter, copy);
    return copy;
}

void IndexingTest::mount_path(char letter, const std::filesystem::path& path) {
    // Needs a capital letter: 'A' gives drive 0, 'B' drive 1. A failed assertion leaves only this
    // helper, and the calling test runs on.
    ASSERT_EQ(drive_mount(static_cast<uint8_t>(letter - 'A'), path.string()), 0);
}

void IndexingTest::mount_changer(char letter, const std::vector<std::string>& names) {
    const auto folder = scratch / (std::string("changer_") + letter);
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const auto& name : names) {
        char numbered[16];
        // Numbering from 01 makes name order equal list order, and flattens names such as
        // changer/02.img into one folder.
        std::snprintf(numbered, sizeof numbered, "%02d.img", ++n);
        std::filesystem::copy_file(fixture_path("indexing/" + name), folder / numbered);
    }
    mount_path(letter, folder / "*.img");
}

void IndexingTest::run_diskadd(int mode, const std::string& keys) {
    ASSERT_TRUE(queue_keys(keys)) << keys;
    diskadd(mode);
}

std::vector<const FileRecord*> IndexingTest::records_of(int disk) const {
    std::vector<const FileRecord*> out;
    for (uint16_t i = 0; i < catalogue.file_count; ++i) {
        // The pointers lead into the catalogue's own table, so use them before the next run
        // changes it.
        if (disk_of(catalogue.files[i]) == disk) out.push_back(&catalogue.files[i]);
    }
    return out;
}

std::vector<std::string> IndexingTest::record_paths(int disk) const {
    std::vector<std::string> out;
    for (const FileRecord* r : records_of(disk)) {
        // For an archive member, subdir is the index of the archive's file record, not of a
        // directory.
        std::string dir = is_member(*r)
                              ? "member of " + std::string(catalogue.files[r->subdir].name)
                              : catalogue.subdirs[r->subdir].name.str();
        std::string name = r->name[0] ? std::string(r->name) + "." + r->extension
                                      : std::string(".") + r->extension;
        out.push_back(dir + "|" + name);
    }
    return out;
}

const FileRecord* IndexingTest::find_record(int disk, const std::string& dir,
                                            const std::string& name,
                                            const std::string& extension) const {
    for (const FileRecord* r : records_of(disk)) {
        // A member's subdir would pick an unrelated directory in the comparison below.
        if (is_member(*r)) continue;
        if (catalogue.subdirs[r->subdir].name == dir && name == r->name &&
            extension == r->extension)
            return r;
    }
    return nullptr;
}

}  // namespace dkv::test
