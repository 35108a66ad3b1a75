// Shared set-up of the indexing tests: a fresh catalogue, console, settings and drive table, and
// fixture images mounted (as copies) on drive letters.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalogue.h"
#include "support/test_paths.h"

namespace dkv::test {

class IndexingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies a fixture image (indexing/NAME) into the scratch folder and maps the letter to it.
    std::filesystem::path mount_image(char letter, const std::string& name);
    // Maps the letter to a host path as it is (folder, image or glob).
    void mount_path(char letter, const std::filesystem::path& path);
    // Copies fixture images into a scratch folder and maps the letter to them as a changer.
    void mount_changer(char letter, const std::vector<std::string>& names);

    // Runs diskadd with the keys of a script queued.
    void run_diskadd(int mode, const std::string& keys);

    // The file records of disk `disk`, in order.
    std::vector<const FileRecord*> records_of(int disk) const;
    // The records as "DIR\NAME.EXT" lines (".ID" for .ID entries), for readable comparisons.
    std::vector<std::string> record_paths(int disk) const;
    // Every file record with its name and extension.
    const FileRecord* find_record(int disk, const std::string& dir, const std::string& name,
                                  const std::string& extension) const;

    TempDir scratch;
};

// DOS date and time words.
constexpr uint16_t dos_date(int y, int m, int d) {
    return static_cast<uint16_t>((y - 1980) * 512 + m * 32 + d);
}
constexpr uint16_t dos_time(int h, int mi, int s) {
    return static_cast<uint16_t>(h * 2048 + mi * 32 + s / 2);
}

}  // namespace dkv::test
