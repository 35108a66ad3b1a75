// Thousands of damaged catalogue files: the loader must end every one with the tables usable.
#include <random>

#include "catalogue_fixture.h"
#include "config/settings.h"
#include "support/catalogue_bytes.h"

namespace dkv::test {
namespace {

using Mutation = CatalogueTest;

// An intact catalogue for the damage to start from, with archives, members, subdirectories on each
// disk and records with and without texts. Members A and B name record 1, PACK, and X names record
// 6, LIB, so a shifted or altered word soon breaks a real reference.
std::string sample_catalogue() {
    Bytes b;
    b.header(3, 5, 12)
        .disk("FIRST", 1457664, 1000, 4, 2, 0x1A21, 'Y')
        .disk("SECOND", 737280, 0, 4, 1, 0x1A22, 'N')
        .disk("THIRD", 368640, 5, 2, 1, 0x1A23, '?')
        .subdir(0, "Root")
        .subdir(0, "\\UTIL")
        .subdir(0, "\\UTIL\\ARC")
        .subdir(1, "\\DOCS")
        .subdir(2, "\\GAMES");
    b.record("", "ID", 0, 0, "disk one")
        .record("PACK", "ZIP", 0, 1, "", "archives")
        .record("A", "TXT", 0x8000, 1, "member")
        .record("B", "TXT", 0x8000, 1)
        .record("", "ID", 1, 0)
        .record("README", "", 1, 3, "docs", "text")
        .record("LIB", "LZH", 1, 3)
        .record("X", "C", 0x8001, 6)
        .record("", "ID", 2, 0)
        .record("GAME", "EXE", 2, 4, "a game")
        .record("SAVE", "DAT", 2, 4)
        .record("MORE", "", 2, 0, "", "last");
    return b.data;
}

// The tables are consistent enough for every other module to index into them.
void expect_usable(const std::string& context) {
    const Catalogue& c = catalogue;
    ASSERT_LE(c.disk_count, c.max_disks) << context;
    ASSERT_LE(c.file_count, c.max_files) << context;
    ASSERT_GE(c.subdir_count, 1) << context;
    ASSERT_LE(c.subdir_count, c.max_subdirs) << context;
    ASSERT_EQ(c.subdirs[0].name, "Root") << context;
    for (unsigned k = 0; k < c.file_count; ++k) {
        const FileRecord& f = c.files[k];
        // With no disks left the bound is still 1, because "Root" always exists and carries disk
        // 0.
        ASSERT_LT(disk_of(f), std::max<unsigned>(c.disk_count, 1)) << context << " file " << k;
        if (is_member(f)) {
            // A member's subdir is a file index and must point to an earlier record; for other
            // files it is an index into subdirs. The same field therefore needs two different
            // bounds.
            ASSERT_LT(f.subdir, k) << context << " file " << k;
        } else {
            ASSERT_LT(f.subdir, c.subdir_count) << context << " file " << k;
        }
        ASSERT_EQ(f.comment.find('\0'), std::string::npos);
        ASSERT_LE(f.comment.size(), settings.comment_length);
    }
    for (unsigned j = 0; j < c.subdir_count; ++j) {
        ASSERT_EQ(c.subdirs[j].name.find('\0'), std::string::npos);
        ASSERT_LT(c.subdirs[j].disk, std::max<unsigned>(c.disk_count, 1))
            << context << " subdir " << j;
    }
}

std::string mutate(const std::string& original, std::mt19937& rng) {
    std::string s = original;
    auto pick = [&rng](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    int edits = 1 + static_cast<int>(pick(4));
    // Cutting or erasing can leave nothing, and there would be no position left to pick for the
    // next edit.
    for (int e = 0; e < edits && !s.empty(); ++e) {
        switch (pick(6)) {
            case 0:
                s[pick(s.size())] = static_cast<char>(pick(256));
                break;
            case 1:
                s[pick(s.size())] ^= static_cast<char>(1 << pick(8));
                break;
            case 2:
                s.resize(pick(s.size()));
                break;
            case 3:
                s.insert(pick(s.size()), 1, static_cast<char>(pick(256)));
                break;
            case 4:
                s.erase(pick(s.size()), 1 + pick(8));
                break;
            default: {  // a header count or a record word set to something large
                // 14 is the first byte after the two opening lines, 9 + 5 bytes, where the three
                // counts begin.
                std::size_t at = 14 + pick(std::min<std::size_t>(s.size() - 14, 200));
                if (at + 2 <= s.size()) {
                    s[at] = static_cast<char>(pick(256));
                    s[at + 1] = static_cast<char>(pick(256));
                }
            }
        }
    }
    return s;
}

TEST_F(Mutation, DamagedFilesNeverBreakTheTables) {
    const std::string original = sample_catalogue();
    // The seed is fixed and the generator runs on from round to round, so repeating a failing
    // round means running the ones before it as well.
    std::mt19937 rng(20261222);
    for (int round = 0; round < 4000; ++round) {
        bool merge = round % 2 == 1;
        // A fresh console each round: the messages that wait take an Esc from the empty key
        // queue, which only tolerates so many in a row.
        reset_console_for_test();
        reset_catalogue();
        reset_console_for_test();  // a repaired load pauses for a key
        // Leaves room for an undamaged merge: 1 + 3 disks, 2 + 5 - 1 subdirectories and 3 + 12
        // files all fit. Refusals for size then come from damaged counts.
        allocate(40, 12, 8);
        // Shorter than comments such as "disk one", so cutting is exercised too, while "mem" still
        // fits.
        settings.comment_length = 5;
        if (merge) {
            add_disk("MEM");
            add_subdir(0, "\\MEM");
            add_file("", "ID", 0, 0, false, "mem");
            add_file("IN", "ZIP", 0, 1);
            // The 1 names record 1, IN.ZIP, so memory holds a valid member before the merge.
            add_file("M", "", 0, 1, true);
        }
        std::string damaged = mutate(original, rng);
        catalogue.merging = merge;
        LineReader in = memory_reader(damaged, 1 + round % 13);
        // The status is ignored on purpose: a damaged file may load or be refused, and the tables
        // have to be usable either way.
        load_catalogue(in, "C:\\FUZZ.DIR");
        catalogue.merging = false;
        std::string context = "round " + std::to_string(round);
        expect_usable(context);
        if (HasFatalFailure()) return;
        if (merge) {
            // Whatever became of the file, the merge must have kept the disk and the first record
            // that were in memory.
            ASSERT_GE(catalogue.disk_count, 1) << context;
            ASSERT_EQ(catalogue.files[0].comment, "mem") << context;
        }
        // Whatever was loaded can be edited: removing the first disk renumbers every record
        // after it, and the tables stay usable.
        if (catalogue.disk_count > 0) {
            remove_disk(catalogue.disks[0].name, "");
            expect_usable(context + " after remove_disk");
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace dkv::test
