// Damaged copies of real files: every cut and a seeded set of byte changes per format. A reader
// must end (no crash, no endless loop, no read past the end under the sanitizers), and a cut
// file keeps exactly the members found before the cut.
#include <gtest/gtest.h>

#include <random>

#include "parser_harness.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

struct MutationCase {
    const char* file;  // fixture, or corpus file when it starts with '@'
    ArchiveParser archive;
    PictureParser picture;
};

void PrintTo(const MutationCase& c, std::ostream* out) {
    *out << c.file << (c.archive ? " (archive reader)" : " (picture reader)");
}

const MutationCase mutation_cases[] = {
    {"archives/methods.arc", read_arc, nullptr},
    {"archives/comments.arj", read_arj, nullptr},
    {"archives/volume.a02", read_arj, nullptr},
    {"archives/comments.zip", read_zip, nullptr},
    {"@sample.zoo", read_zoo, nullptr},
    {"archives/level0.lzh", read_lzh, nullptr},
    {"archives/level1.lzh", read_lzh, nullptr},
    {"archives/level2.lzh", read_lzh, nullptr},
    {"@sample.lbr", read_lbr, nullptr},
    {"archives/sample.hyp", read_hyper, nullptr},
    {"@lzh.zoo", read_zoo, nullptr},
    {"pictures/win8.bmp", nullptr, read_bmp},
    {"pictures/os2_4.bmp", nullptr, read_bmp},
    {"pictures/transparent.gif", nullptr, read_gif},
    {"pictures/planes4.pcx", nullptr, read_pcx},
    {"pictures/palette_be.tif", nullptr, read_tiff},
    {"pictures/grey_le.tif", nullptr, read_tiff},
};

constexpr int changed_copies = 300;
constexpr ReadOptions everything{.members = true, .comments = true};

std::string load(const char* file) {
    return file[0] == '@' ? read_file(corpus_path(file + 1)) : read_file(fixture_path(file));
}

bool same_member(const Member& a, const Member& b) {
    return a.name == b.name && a.extension == b.extension && a.date == b.date && a.time == b.time &&
           a.size == b.size;
}

class Mutation : public ::testing::TestWithParam<MutationCase> {};

TEST_P(Mutation, CutFilesKeepTheMembersBeforeTheCut) {
    const std::string whole = load(GetParam().file);
    ASSERT_FALSE(whole.empty()) << GetParam().file;
    if (!GetParam().archive) {
        for (std::size_t cut = 0; cut < whole.size(); cut += 1 + cut / 64) {
            const std::string part = whole.substr(0, cut);
            ByteSource source = memory_source(part);
            std::string text;
            GetParam().picture(source, text);  // must simply return
        }
        return;
    }
    const ParseOutcome full = parse_archive(GetParam().archive, whole, everything);
    ASSERT_EQ(full.end, ReadEnd::done);
    for (std::size_t cut = 0; cut < whole.size(); cut += 1 + cut / 64) {
        const ParseOutcome got =
            parse_archive(GetParam().archive, whole.substr(0, cut), everything);
        ASSERT_LE(got.members.size(), full.members.size()) << cut;
        // A cut that loses members must be reported; only HYPER, which has no end mark, cannot
        // tell a cut at a member boundary from a shorter archive.
        if (got.end == ReadEnd::done && GetParam().archive != read_hyper) {
            EXPECT_EQ(got.members.size(), full.members.size())
                << "cut at " << cut << " read as a whole archive";
        }
        for (std::size_t i = 0; i < got.members.size(); ++i) {
            ASSERT_TRUE(same_member(got.members[i], full.members[i]))
                << "cut at " << cut << ", member " << i;
        }
    }
}

TEST_P(Mutation, ChangedBytesNeverCrashOrLoop) {
    const std::string whole = load(GetParam().file);
    ASSERT_FALSE(whole.empty()) << GetParam().file;
    std::mt19937 random(12345);
    for (int copy = 0; copy < changed_copies; ++copy) {
        std::string damaged = whole;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = random() % std::min<std::size_t>(damaged.size(), 4096);
            damaged[at] = static_cast<char>(random() % 3 == 0 ? 0xFF : random());
        }
        if (GetParam().archive) {
            const ParseOutcome got = parse_archive(GetParam().archive, damaged, everything);
            // Every recorded member took at least one header's bytes from the file.
            EXPECT_LE(got.members.size(), damaged.size()) << copy;
        } else {
            ByteSource source = memory_source(damaged);
            std::string text;
            GetParam().picture(source, text);
            EXPECT_LT(text.size(), 64u) << copy;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, Mutation, ::testing::ValuesIn(mutation_cases),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
}  // namespace dkv::test
