// A fresh catalogue for every test, with the console of console_testing.h: messages are recorded
// with their flags, the rest of the output is on the screen, and questions are answered by keys.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "catalog/catalogue_file.h"
#include "catalog/catalogue_ui.h"
#include "config/settings.h"
#include "support/state_reset.h"
#include "support/string_streams.h"
#include "tui/console_testing.h"
#include "tui/program_end.h"

namespace dkv::test {

class CatalogueTest : public ::testing::Test {
protected:
    int quit_status = -1;

    void SetUp() override {
        test::reset_all_state();
        program_end.instead = [this](int status) { quit_status = status; };
    }
    void TearDown() override {
        reset_catalogue();
        reset_catalogue_hooks();
        reset_settings();
        reset_program_end();
    }

    // The messages since the console was last reset, and the screen as text.
    static const std::vector<ShownMessage>& shown() { return recorded_messages(); }
    static std::string printed() { return screen_text(); }
    static bool printed_has(const std::string& text) {
        return screen_text().find(text) != std::string::npos;
    }

    // Tables of the given maxima, empty with "Root".
    void allocate(std::uint16_t files, std::uint16_t subdirs, std::uint16_t disks) {
        settings.max_files = files;
        settings.max_subdirs = subdirs;
        settings.max_disks = disks;
        ASSERT_TRUE(allocate_catalogue());
        init_root_subdir();
    }

    // The commands on a fresh console, with the offered file name taken at the prompt (Enter).
    // `keys` answer what the command asks after the name (save) or before it (get: the merge
    // questions), and the messages that wait.
    void save(const std::string& keys = "") {
        reset_console_for_test();
        queue_keys("<Enter>" + keys);
        save_catalogue();
    }
    void get(int mode = 0, const std::string& keys = "") {
        reset_console_for_test();
        queue_keys(keys + "<Enter>");
        getdkv(mode);
    }

    // The "Hit any key to return to menu..." pauses since the console was reset.
    static int menu_waits() {
        int n = 0;
        for (const ShownMessage& m : recorded_messages())
            n += m.text == "Hit any key to return to menu...";
        return n;
    }
};

// Builders for small catalogues.
inline void add_disk(const std::string& name, char bootable = 'N') {
    DiskRecord& disk = catalogue.disks[catalogue.disk_count++];
    disk = DiskRecord{};
    std::string padded = name;
    pad_disk_name(padded);
    std::memcpy(disk.name, padded.c_str(), kDiskNameLength + 1);
    disk.bootable = bootable;
}

inline std::uint16_t add_subdir(std::uint16_t disk, const std::string& path) {
    SubdirRecord& subdir = catalogue.subdirs[catalogue.subdir_count];
    subdir.disk = disk;
    subdir.name = path;
    return catalogue.subdir_count++;
}

inline std::uint16_t add_file(const std::string& name, const std::string& ext, std::uint16_t disk,
                              std::uint16_t subdir, bool member = false,
                              const std::string& comment = "", const std::string& category = "") {
    FileRecord& file = catalogue.files[catalogue.file_count];
    file = FileRecord{};
    std::strncpy(file.name, name.c_str(), 8);
    std::strncpy(file.extension, ext.c_str(), 3);
    file.disk = static_cast<std::uint16_t>(disk | (member ? kArchiveMember : 0));
    file.subdir = subdir;
    file.size = 100;
    file.comment = comment;
    file.category = category;
    return catalogue.file_count++;
}

// A LineReader over bytes held in memory, handing them out in small pieces.
inline LineReader memory_reader(const std::string& bytes, std::size_t piece = 7) {
    auto pos = std::make_shared<std::size_t>(0);
    return LineReader(
        [bytes, pos, piece](char* out, std::size_t n) -> long {
            std::size_t take = std::min({n, piece, bytes.size() - *pos});
            std::memcpy(out, bytes.data() + *pos, take);
            *pos += take;
            return static_cast<long>(take);
        },
        16);
}

}  // namespace dkv::test
