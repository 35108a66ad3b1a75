// Every fuzz target replays its seeds and the inputs that once made it fail: each must run to its
// end under the sanitizers (a target aborts itself when the tables it checks are broken).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_target.h"
#include "largest_allocation.h"
#include "support/test_paths.h"

namespace dkv::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> target_names() {
    std::vector<std::string> names;
    for (const auto& [name, function] : targets()) names.push_back(name);
    return names;
}

std::vector<fs::path> files_in(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The most one allocation may take for an input: what the program needs whatever the file says
// (a megabyte covers its buffers and tables here), plus a few copies of the input itself.
std::size_t allocation_allowed(std::size_t input_bytes) { return (1u << 20) + 4 * input_bytes; }

// Runs a target on the bytes and returns its largest single allocation.
std::size_t run_bytes(const std::string& target, const std::string& bytes) {
    AllocationProbe probe;
    targets().at(target)(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return probe.largest_bytes();
}

void run_file(const std::string& target, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    SCOPED_TRACE(file.string());
    EXPECT_LE(run_bytes(target, bytes), allocation_allowed(bytes.size()));
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, SeedsAndRegressionFilesRunToTheirEnd) {
    const fs::path fuzz_dir = DKV_FUZZ_DIR;
    for (const char* kind : {"seeds", "regressions"})
        for (const fs::path& file : files_in(fuzz_dir / kind / GetParam()))
            run_file(GetParam(), file);
}

TEST(ReplayImages, ToolMadeImagesMountAndWalk) {
    for (const fs::path& file : files_in(fs::path(test::fixture_path("images"))))
        if (file.extension() == ".img" && fs::file_size(file) <= (4u << 20)) run_file("fat", file);
}

// Small files whose length and count fields claim gigabytes: the parsers trust none of them.
struct HostileCase {
    const char* name;
    const char* target;
    std::string bytes;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

std::string le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string boot_sector_of_huge_volume() {
    std::string b(512, '\0');
    b.replace(0, 3, "\xEB\x3C\x90");
    b.replace(11, 2, le(512, 2));
    b[13] = 1;                     // sectors per cluster
    b.replace(14, 2, le(1, 2));    // reserved sectors
    b[16] = 2;                     // FATs
    b.replace(17, 2, le(224, 2));  // root entries
    b[21] = static_cast<char>(0xF0);
    b.replace(22, 2, le(0xFFFF, 2));      // sectors per FAT
    b.replace(32, 4, le(0xFFFFFFFF, 4));  // total sectors
    b.replace(510, 2, "\x55\xAA");
    return b;
}

const HostileCase hostile_cases[] = {
    {"ZipEndRecordOfFourGigabytes", "zip",
     std::string(38, '\0') + "PK\x05\x06" + le(0, 4) + le(0xFFFF, 2) + le(0xFFFF, 2) +
         le(0xFFFFFFFF, 4) + le(0, 4) + le(0xFFFF, 2)},
    {"LzhLevel2HeaderOf64K", "lzh",
     le(0xFFFF, 2) + "-lh5-" + le(0xFFFFFFFF, 4) + le(0xFFFFFFFF, 4) + le(0, 4) + "\x20\x02" +
         std::string(40, 'x')},
    {"ArcEntryOfFourGigabytes", "arc",
     "\x1a\x08NAME.TXT" + std::string(5, '\0') + le(0xFFFFFFFF, 4) + le(0, 4) + le(0xFFFFFFFF, 4) +
         std::string(20, 'x')},
    {"TiffOf65535Entries", "tif",
     "II*\0" + le(8, 4) + le(0xFFFF, 2) + le(0x111, 2) + le(4, 2) + le(0xFFFFFFFF, 4) + le(8, 4)},
    {"GifTableCutShort", "gif", "GIF89a" + le(640, 2) + le(480, 2) + "\xF7\x00\x00" + "abc"},
    {"BmpOfFourGigapixels", "bmp",
     "BM" + le(60, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(0x7FFFFFFF, 4) + le(0x7FFFFFFF, 4) +
         le(1, 2) + le(32, 2) + std::string(24, '\0')},
    {"CatalogueCountsOfFourBillion", "catalogue",
     std::string(1, '\0') + "DKEXTEND\n5.23\n" + std::string(12, '\xFF') + std::string(40, 'x')},
    {"FatOfFourBillionSectors", "fat", boot_sector_of_huge_volume()},
    {"UnendedControlString", "keys",
     "\x0f\x1b]" + std::string(14, 'x') + std::string(4000, '\x0f')},
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, AllocatesOnlyWhatTheBytesJustify) {
    EXPECT_LE(run_bytes(GetParam().target, GetParam().bytes), std::size_t{1} << 20);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Hostile, ::testing::ValuesIn(hostile_cases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(target_names()),
                         [](const auto& info) { return info.param; });

// Every regression folder belongs to a target, so that no file is silently left unreplayed.
TEST(ReplayFolders, EveryRegressionFolderNamesATarget) {
    const fs::path regressions = fs::path(DKV_FUZZ_DIR) / "regressions";
    if (!fs::is_directory(regressions)) return;
    for (const auto& entry : fs::directory_iterator(regressions)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(targets().count(entry.path().filename().string()))
                << entry.path().filename();
        }
    }
}

}  // namespace
}  // namespace dkv::fuzz

namespace dkv::fuzz {
namespace {

// The probe itself: it sees an allocation the size of a buffer made while it watches.
TEST(AllocationProbeTest, SeesTheLargestRequest) {
    AllocationProbe probe;
    auto* buffer = new std::vector<char>(5000);
    delete buffer;
    EXPECT_GE(probe.largest_bytes(), 5000u);
    EXPECT_LT(probe.largest_bytes(), 6000u);
}

}  // namespace
}  // namespace dkv::fuzz
