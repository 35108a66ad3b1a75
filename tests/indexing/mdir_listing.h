// Reads what `mdir -/ -a` printed for an image, and turns it into the records indexing must make.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dkv::test {

struct ExpectedRecord {
    std::string path;  // "Root|README.TXT", "\UTIL|.ID" as IndexingTest::record_paths writes them
    bool id_entry = false;
    uint16_t date = 0;  // DOS date (0 for .ID entries of subdirectories)
    int hour = 0, minute = 0;
    uint32_t size = 0;
};

struct MdirListing {
    std::vector<ExpectedRecord> records;  // in indexing order
    int subdirs = 0;
    int files = 0;
    uint32_t bytes_free = 0;
};

// Empty records when the file cannot be read or understood.
MdirListing read_mdir_listing(const std::filesystem::path& file);

}  // namespace dkv::test
