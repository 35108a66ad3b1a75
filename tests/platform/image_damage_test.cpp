// Damaged images: every bad structure ends in the matching critical error, never in a crash, a
// read out of bounds or an endless walk. Each case patches a good image made by mkfs.fat, or a
// CD image made by xorriso.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "image_listing.h"
#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/drive_table.h"
#include "platform/fat_volume.h"
#include "platform/iso_volume.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

namespace fs = std::filesystem;
using test::fixture_path;

// Where things are in the good image, found through the reader itself.
struct Layout {
    // Offsets here count from the start of the image file, any partition start included, so a
    // patch can index the image's bytes with them directly. They stay 0 when the image can't be
    // mounted.
    uint64_t fat_bytes_at = 0;   // first FAT
    uint64_t fat2_bytes_at = 0;  // second FAT
    std::map<std::string, DirEntry> root;
    std::map<std::string, DirEntry> l1;  // entries of \L1 (f1440)
    uint32_t cluster_bytes = 0;
    // Byte offset of cluster 2, the first cluster that holds data.
    uint64_t data_at = 0;
    // CD images (rr.iso): records of the root and of \SUB, by DOS name (entry_offset is the
    // record's offset in the image, first_cluster its first block).
    std::map<std::string, DirEntry> cd_root;
    std::map<std::string, DirEntry> cd_sub;
};

// Stores the low byte first, as FAT structures do: put16(b, 11, 500) leaves F4 at offset 11 and 01
// at offset 12. The string isn't grown, so both bytes must already lie inside it.
void put16(std::string& b, uint64_t at, uint16_t v) {
    b[at] = static_cast<char>(v);
    b[at + 1] = static_cast<char>(v >> 8);
}
// On a CD, where a number is stored low byte first and then again high byte first, this changes
// the first copy alone.
void put32(std::string& b, uint64_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// Sets a FAT12 entry in both FATs.
void set_fat12(std::string& b, const Layout& l, uint32_t cluster, uint16_t value) {
    // Both copies get the value, so the outcome doesn't depend on which FAT is read.
    for (uint64_t fat : {l.fat_bytes_at, l.fat2_bytes_at}) {
        // An entry takes a byte and a half: cluster 4 starts at byte 6 of the FAT, cluster 5 at
        // byte 7, in the upper half of that byte.
        uint64_t at = fat + cluster + cluster / 2;
        // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended, which would
        // fill the other bits of the pair with ones.
        uint16_t pair = static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                              (static_cast<uint8_t>(b[at + 1]) << 8));
        // An odd cluster owns the upper twelve bits of the pair, an even one the lower twelve; the
        // remaining four belong to its neighbour and are kept. With a pair of 0x3A5C and the value
        // 0xFF7, cluster 5 gives 0xFF7C and cluster 4 gives 0x3FF7.
        pair = (cluster & 1) ? static_cast<uint16_t>((pair & 0x000F) | (value << 4))
                             : static_cast<uint16_t>((pair & 0xF000) | (value & 0x0FFF));
        put16(b, at, pair);
    }
}

// Clusters are numbered from 2, so cluster 5 with clusters of 512 bytes lies 1536 bytes after
// data_at. The cluster must be at least 2, or the unsigned subtraction wraps.
uint64_t cluster_at(const Layout& l, uint32_t cluster) {
    return l.data_at + uint64_t{cluster - 2} * l.cluster_bytes;
}

struct DamageCase {
    const char* name;
    const char* base;
    // Gets the whole image to patch or resize, and the layout measured on the good image before
    // any damage.
    std::function<void(std::string&, const Layout&)> damage;
    uint16_t expected_code;  // critical-error code of the first failing call, 0 for none
};

// GoogleTest finds this through the namespace of DamageCase and uses it to describe a failing case
// in words.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name << " (from " << c.base << ", critical error " << c.expected_code << ")";
}

// critical_error_code() gives 0 for no error, so each code is reported one higher than its CRIT_
// constant.
const uint16_t kNotReady = CRIT_NOT_READY + 1, kMedia = CRIT_UNKNOWN_MEDIA + 1,
               kSector = CRIT_SECTOR_NOT_FOUND + 1, kCrc = CRIT_CRC + 1,
               kGeneral = CRIT_GENERAL_FAILURE + 1;

// Each name also becomes the test's name, so it must be unique and made of letters, digits and
// underscores. Most patches change a single field and leave the rest good, so that the error can
// be put down to that field.
const DamageCase kCases[] = {
    {"empty_file", "f1440.img", [](std::string& b, const Layout&) { b.clear(); }, kNotReady},
    {"shorter_than_a_sector", "f1440.img", [](std::string& b, const Layout&) { b.resize(300); },
     kMedia},
    {"garbage", "f1440.img",
     [](std::string& b, const Layout&) {
         // The pattern leaves 3 in byte 0 and 0xF5, 0xFC in bytes 510 and 511, so there is neither
         // a jump instruction nor a 55 AA signature.
         for (size_t i = 0; i < b.size(); ++i) b[i] = char(i * 7 + 3);
     },
     kMedia},
    {"no_jump_no_signature", "f1440.img",
     [](std::string& b, const Layout&) {
         // Byte 0 is the opcode of the jump and byte 510 the first half of the signature. The
         // geometry between them stays good, so only the missing marks can explain a refusal.
         b[0] = 0;
         b[510] = 0;
     },
     kMedia},
    {"bytes_per_sector_zero", "f1440.img", [](std::string& b, const Layout&) { put16(b, 11, 0); },
     kMedia},
    {"bytes_per_sector_odd", "f1440.img", [](std::string& b, const Layout&) { put16(b, 11, 500); },
     kMedia},
    {"sectors_per_cluster_three", "f1440.img", [](std::string& b, const Layout&) { b[13] = 3; },
     kMedia},
    {"no_reserved_sectors", "f1440.img", [](std::string& b, const Layout&) { put16(b, 14, 0); },
     kMedia},
    {"no_fats", "f1440.img", [](std::string& b, const Layout&) { b[16] = 0; }, kMedia},
    {"no_root_entries", "f1440.img", [](std::string& b, const Layout&) { put16(b, 17, 0); },
     kMedia},
    {"fat_too_small_for_clusters", "f1440.img",
     [](std::string& b, const Layout&) { put16(b, 19, 0xFFFF); }, kMedia},
    {"fat_larger_than_volume", "f1440.img",
     [](std::string& b, const Layout&) { put16(b, 22, 0xFFFF); }, kMedia},
    {"truncated_data_area", "f1440.img",
     [](std::string& b, const Layout& l) { b.resize(l.data_at + 2048); }, kSector},
    {"truncated_in_root", "f1440.img",
     [](std::string& b, const Layout& l) { b.resize(l.fat2_bytes_at + 4096); }, kSector},
    {"file_chain_out_of_range", "f1440.img",
     [](std::string& b, const Layout& l) {
         // 0xFF0 is neither the bad-cluster mark 0xFF7 nor an end mark (0xFF8 and up), so it has
         // to be taken as a link, one that leads past the last cluster. The entry's own first
         // cluster stays good: the chain breaks on its second step.
         set_fat12(b, l, l.root.at("SPLIT.BIN").first_cluster, 0xFF0);
     },
     kSector},
    {"file_chain_marked_bad", "f1440.img",
     [](std::string& b, const Layout& l) {
         // 0xFF7 marks a bad cluster, which has to be told apart from a link out of range: this
         // case expects the CRC error, the one above a missing sector.
         set_fat12(b, l, l.root.at("SPLIT.BIN").first_cluster, 0xFF7);
     },
     kCrc},
    {"file_chain_free", "f1440.img",
     [](std::string& b, const Layout& l) {
         // 0 marks a free cluster, which can't be part of a file's chain.
         set_fat12(b, l, l.root.at("SPLIT.BIN").first_cluster, 0);
     },
     kSector},
    {"file_first_cluster_out_of_range", "f1440.img",
     [](std::string& b, const Layout& l) {
         // Offset 26 of a directory entry holds the first cluster, so here the file has no good
         // cluster at all.
         put16(b, l.root.at("FIRST.TXT").entry_offset + 26, 0xFFF);
     },
     kSector},
    {"file_larger_than_chain", "f1440.img",
     [](std::string& b, const Layout& l) {
         // Offset 28 holds the size. It claims nearly 4 GB while the chain keeps its real length,
         // so reading has to fail where the chain ends instead of passing for a short file.
         put32(b, l.root.at("THIRD.TXT").entry_offset + 28, 0xFFFFFFF0);
     },
     kSector},
    {"file_chain_loops", "f1440.img",
     [](std::string& b, const Layout& l) {
         uint32_t c = l.root.at("SPLIT.BIN").first_cluster;
         set_fat12(b, l, c, static_cast<uint16_t>(c));  // the file's first cluster links to itself
         // With a size of nearly 2 GB the read can't finish normally before the loop matters. The
         // test reads at most 512 times 8192 bytes, 4 MB, so the loop has to be reported within
         // that.
         put32(b, l.root.at("SPLIT.BIN").entry_offset + 28, 0x7FFFFFFF);
     },
     kSector},
    {"subdir_cluster_out_of_range", "f1440.img",
     [](std::string& b, const Layout& l) { put16(b, l.root.at("L1").entry_offset + 26, 0xFF5); },
     kSector},
    {"subdir_cluster_zero", "f1440.img",
     [](std::string& b, const Layout& l) { put16(b, l.root.at("L1").entry_offset + 26, 0); },
     kSector},
    {"directory_chain_loops", "f1440.img",
     [](std::string& b, const Layout& l) {
         // \L1 fills its cluster (no end mark) and links to itself.
         uint32_t c = l.root.at("L1").first_cluster;
         // The first four entries are kept. The others get 0xE5, the mark of a deleted entry,
         // which a reader skips; a 0 there would end the listing before the link at the cluster's
         // end is followed.
         uint64_t at = cluster_at(l, c);
         for (uint64_t e = 4 * 32; e < l.cluster_bytes; e += 32)
             b[at + e] = static_cast<char>(0xE5);
         set_fat12(b, l, c, static_cast<uint16_t>(c));
     },
     kGeneral},
    {"directory_points_at_its_parent", "f1440.img",
     [](std::string& b, const Layout& l) {
         // \L1\L2 is \L1 again: an endless tree, reported as damage on the way into it.
         put16(b, l.l1.at("L2").entry_offset + 26,
               static_cast<uint16_t>(l.root.at("L1").first_cluster));
     },
     kSector},
    {"partition_beyond_image", "mbr.img",
     [](std::string& b, const Layout&) { put32(b, 446 + 8, 0x00FFFFFF); }, kSector},
    {"partition_not_fat", "mbr.img", [](std::string& b, const Layout&) { b[446 + 4] = 0x83; },
     kMedia},
    {"fat32_fat_beyond_image", "fat32.img",
     [](std::string& b, const Layout&) {
         // These three fields agree with each other: the FAT has ample room for the clusters
         // claimed. What is wrong is only that a FAT of 0x00800000 sectors, 4 GB at 512 bytes
         // each, reaches far beyond the image, hence a missing sector and not an unknown medium.
         b[13] = static_cast<char>(128);
         put32(b, 32, 0x7FFFFFFF);
         put32(b, 36, 0x00800000);
     },
     kSector},
    {"fat32_root_cluster_out_of_range", "fat32.img",
     [](std::string& b, const Layout&) { put32(b, 44, 0x0FFFFFF0); }, kMedia},
    {"cd_without_primary_descriptor", "isos/rr.iso",
     [](std::string& b, const Layout&) { b[32768] = 3; }, kMedia},
    {"cd_block_size_odd", "isos/rr.iso",
     [](std::string& b, const Layout&) { put16(b, 32768 + 128, 1000); }, kMedia},
    {"cd_root_beyond_image", "isos/rr.iso",
     [](std::string& b, const Layout&) { put32(b, 32768 + 156 + 2, 0x00FFFFFF); }, kSector},
    {"cd_truncated_before_root", "isos/rr.iso",
     [](std::string& b, const Layout&) { b.resize(18 * 2048); }, kSector},
    {"cd_truncated_descriptors", "isos/rr.iso",
     [](std::string& b, const Layout&) { b.resize(32768 + 1000); }, kMedia},
    {"cd_file_extent_beyond_image", "isos/rr.iso",
     [](std::string& b, const Layout& l) {
         // Offset 2 of a CD directory record is the first block. 0x7FFFFFF0 blocks of 2048 bytes
         // don't fit in 32 bits, so a byte offset cut to that width could land back inside the
         // image.
         put32(b, l.cd_root.at("HELLO.TXT").entry_offset + 2, 0x7FFFFFF0);
     },
     kSector},
    {"cd_file_longer_than_image", "isos/rr.iso",
     [](std::string& b, const Layout& l) {
         put32(b, l.cd_root.at("HELLO.TXT").entry_offset + 10, 0x7FFFFFFF);
     },
     kSector},
    {"cd_record_shorter_than_its_fields", "isos/rr.iso",
     [](std::string& b, const Layout& l) { b[l.cd_root.at("HELLO.TXT").entry_offset] = 20; },
     kGeneral},
    {"cd_name_longer_than_record", "isos/rr.iso",
     [](std::string& b, const Layout& l) {
         // Offset 32 is the length of the name. The record's own length stays as it was, so a name
         // of 200 bytes would run on into the records after it.
         b[l.cd_root.at("HELLO.TXT").entry_offset + 32] = static_cast<char>(200);
     },
     kGeneral},
    {"cd_multi_extent_file_without_its_next_piece", "isos/rr.iso",
     [](std::string& b, const Layout& l) {
         // Bit 0x80 of the flags says that the file goes on in the next record, but the record
         // that follows belongs to something else.
         b[l.cd_root.at("HELLO.TXT").entry_offset + 25] = static_cast<char>(0x80);
     },
     kGeneral},
    {"cd_directory_length_too_large", "isos/rr.iso",
     [](std::string& b, const Layout& l) {
         // \SUB's own "." record says how long \SUB is.
         put32(b, uint64_t{l.cd_root.at("SUB").first_cluster} * 2048 + 10, 0x7FFFFFFF);
     },
     kGeneral},
    {"cd_directory_not_a_directory", "isos/rr.iso",
     [](std::string& b, const Layout& l) {
         // The block now holds the text of HELLO.TXT, so no "." record is found where a directory
         // must begin.
         put32(b, l.cd_root.at("SUB").entry_offset + 2, l.cd_root.at("HELLO.TXT").first_cluster);
     },
     kGeneral},
    {"cd_rock_ridge_continuation_pointing_at_itself", "isos/rr.iso",
     [](std::string& b, const Layout& l) {
         // The first entry of HELLO.TXT's system use area long enough for a CE becomes one
         // that continues the area with the area itself, over and over.
         const uint64_t record = l.cd_root.at("HELLO.TXT").entry_offset;
         const uint8_t name_length = static_cast<uint8_t>(b[record + 32]);
         // The area follows 33 fixed bytes and the name, padded to an even offset. A name of 11
         // bytes ends at 44 and needs no padding; one of 10 ends at 43 and gets one byte.
         uint64_t area = record + 33 + name_length + ((name_length & 1) ? 0 : 1);
         const uint64_t end = record + static_cast<uint8_t>(b[record]);
         uint64_t entry = area;
         // The third byte of an entry is its length, used here to step to the next one. A CE takes
         // 28 bytes, so shorter entries are passed over; the chosen one keeps its own length byte.
         while (entry + 4 <= end && static_cast<uint8_t>(b[entry + 2]) < 28)
             entry += static_cast<uint8_t>(b[entry + 2]);
         ASSERT_LT(entry + 28, end) << "no entry long enough to become a CE";
         b[entry] = 'C';
         b[entry + 1] = 'E';
         // A CE names a block, an offset in it and a length. An area at byte 47148 becomes block
         // 23, offset 44, since 23 * 2048 is 47104.
         put32(b, entry + 4, static_cast<uint32_t>(area / 2048));
         put32(b, entry + 12, static_cast<uint32_t>(area % 2048));
         put32(b, entry + 20, static_cast<uint32_t>(end - area));
     },
     kGeneral},
    {"cd_directory_points_at_its_parent", "isos/rr.iso",
     [](std::string& b, const Layout& l) {
         // Going down from \SUB into DEEP leads back to \SUB, so the tree would have no end.
         put32(b, l.cd_sub.at("DEEP").entry_offset + 2, l.cd_root.at("SUB").first_cluster);
     },
     kSector},
    {"cd_directory_points_at_the_root", "isos/rr.iso",
     [](std::string& b, const Layout& l) { put32(b, l.cd_root.at("SUB").entry_offset + 2, 0); },
     kSector},
};

// Must be given the good image. If that can't be mounted, the maps stay empty and a patch that
// looks up a name with at() throws instead of writing to a wrong place.
Layout layout_of(const fs::path& image) {
    Layout l;
    if (iso_recognised(image.string())) {
        std::shared_ptr<IsoVolume> v;
        if (iso_mount(image.string(), v)) return l;
        std::vector<DirEntry> entries;
        iso_read_dir(*v, 0, entries);
        for (DirEntry& e : entries) l.cd_root[e.name] = e;
        // Looks before indexing, because operator[] on a missing name would add an empty entry,
        // whose first cluster would then be read as \SUB.
        if (l.cd_root.count("SUB")) {
            iso_read_dir(*v, l.cd_root["SUB"].first_cluster, entries);
            for (DirEntry& e : entries) l.cd_sub[e.name] = e;
        }
        return l;
    }
    std::shared_ptr<FatVolume> v;
    if (fat_mount(image.string(), v)) return l;
    // With one reserved sector and FATs of 9 sectors of 512 bytes, in an image without partitions,
    // the FATs start at 512 and 5120.
    l.fat_bytes_at = v->base_bytes + uint64_t{v->reserved_sectors} * v->bytes_per_sector;
    l.fat2_bytes_at = l.fat_bytes_at + uint64_t{v->fat_sectors} * v->bytes_per_sector;
    l.cluster_bytes = v->cluster_bytes();
    l.data_at = v->base_bytes + uint64_t{v->first_data_sector} * v->bytes_per_sector;
    std::vector<DirEntry> entries;
    fat_read_dir(*v, 0, entries);
    for (DirEntry& e : entries) {
        // The FAT reader counts entry offsets from the start of the volume; adding the partition's
        // start makes them offsets in the image. The CD's offsets above need no such step.
        e.entry_offset += v->base_bytes;
        l.root[e.name] = e;
    }
    if (l.root.count("L1")) {
        fat_read_dir(*v, l.root["L1"].first_cluster, entries);
        for (DirEntry& e : entries) {
            e.entry_offset += v->base_bytes;
            l.l1[e.name] = e;
        }
    }
    return l;
}

class DamagedImage : public ::testing::TestWithParam<DamageCase> {};

// Everything the indexer does with a disk: space, label, the whole tree, every file.
TEST_P(DamagedImage, FailsWithTheMatchingCriticalError) {
    const DamageCase& c = GetParam();
    // A base with a slash, such as isos/rr.iso, already names its folder; the others are under
    // images/.
    std::string family = std::string(c.base).find('/') == std::string::npos ? "images/" : "";
    fs::path base = fixture_path(family + c.base);
    if (base.empty() || !fs::exists(base)) GTEST_SKIP() << "fixture images not made";
    test::TempDir dir;
    std::string bytes = test::read_file(base);
    // The layout comes from the untouched file, since the damaged one may not mount.
    c.damage(bytes, layout_of(base));
    ASSERT_TRUE(test::write_file(dir / "bad.img", bytes));
    drives_configure("A=" + (dir / "bad.img").string(), dir.path().string());
    critical_error_reset();
    uint16_t first = 0;
    // Keeps the first code that isn't 0: later calls on the same bad disk may report another
    // error, and the table names the first.
    auto note = [&] {
        if (!first) first = critical_error_code();
    };
    DiskFreeSpace space;
    int rc = dos_get_free_space(0, space);
    // The call must fail exactly when a critical error was raised: no silent failure, and no error
    // beside a success.
    EXPECT_EQ(rc != 0, critical_error_code() != 0);
    note();
    VolumeLabel label;
    dos_label_find(0, label);
    note();
    int error = 0;
    std::vector<test::Listed> walked = test::walk_drive('A', error, 64);
    note();
    // A directory loop that is followed would list the same entries over and over and pass this
    // bound.
    EXPECT_LT(walked.size(), 5000u);
    for (const test::Listed& l : walked) {
        if (l.attribute & 0x10) continue;
        uint16_t h = 0;
        if (dos_open("A:" + l.path, DOS_OPEN_READ, h)) continue;
        char buffer[8192];
        uint32_t done = 0;
        // Read at most a few megabytes: a looping chain must not make this endless either.
        for (int i = 0; i < 512 && dos_read(h, buffer, sizeof buffer, done) == 0 && done > 0; ++i) {
        }
        note();
        dos_close(h);
    }
    EXPECT_EQ(first, c.expected_code);
    drives_reset();
}

// Many images with random bytes changed in the boot sector, the FATs, the root and the first
// directories (a fixed seed, so every run tries the same ones): none may crash or hang us.
void damage_randomly(const char* image, uint32_t from, uint32_t span) {
    // The range from here to from + span must lie inside the image, as the bytes are changed
    // without a bounds check.
    fs::path base = fixture_path(image);
    if (base.empty() || !fs::exists(base)) GTEST_SKIP() << "fixture images not made";
    const std::string good = test::read_file(base);
    test::TempDir dir;
    uint32_t seed = 12345;
    auto next = [&seed] {
        // The arithmetic wraps at 32 bits, and the low eight bits, the least random ones of such a
        // generator, are dropped. The first number is 13884438, and 13884438 % 24 = 6 gives
        // variant 0 seven changes.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    size_t failed_cleanly = 0;
    for (int variant = 0; variant < 300; ++variant) {
        // Each variant starts from the good bytes, so damage doesn't add up from one to the next.
        std::string bytes = good;
        int changes = 1 + static_cast<int>(next() % 24);
        // The right side is evaluated first, so the new value is drawn before its place. Swapping
        // the two draws would change every variant.
        for (int i = 0; i < changes; ++i) bytes[from + next() % span] = static_cast<char>(next());
        ASSERT_TRUE(test::write_file(dir / "bad.img", bytes));
        drives_configure("A=" + (dir / "bad.img").string(), dir.path().string());
        critical_error_reset();
        DiskFreeSpace space;
        dos_get_free_space(0, space);
        VolumeLabel label;
        dos_label_find(0, label);
        int error = 0;
        std::vector<test::Listed> walked = test::walk_drive('A', error, 64);
        ASSERT_LT(walked.size(), 200000u) << image << " variant " << variant;
        for (size_t f = 0; f < walked.size() && f < 64; ++f) {
            if (walked[f].attribute & 0x10) continue;
            std::string content;
            // The result is ignored: a damaged file may read or fail, as long as the call returns.
            dos_read_file("A:" + walked[f].path, content);
        }
        if (critical_error_code() != 0) ++failed_cleanly;
        drives_reset();
    }
    // If no variant raised an error, the changes would be landing in bytes that nothing reads, and
    // the test would prove little.
    EXPECT_GT(failed_cleanly, 0u);
}

TEST(RandomlyDamagedImages, NeverCrashOrHang) { damage_randomly("images/f360.img", 0, 12288); }

// The same over a CD's volume descriptors and its directories with their Rock Ridge entries.
TEST(RandomlyDamagedImages, CdsNeverCrashOrHang) {
    // The descriptors start at block 16, byte 32768, so the changes fall in blocks 16 to 35.
    damage_randomly("isos/rr.iso", 32768, 20 * 2048);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedImage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dkv
