// DOS services over FAT images made by mkfs.fat and mtools, compared with what mdir, mattrib and
// fls list on the same images.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "image_listing.h"
#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/drive_table.h"
#include "platform/fat_volume.h"
#include "support/shell.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

namespace fs = std::filesystem;
using test::fixture_path;

// What mtools reads from a file in an image, for comparing file contents.
std::string mtools_read(const fs::path& image, const std::string& spec_suffix,
                        const std::string& dos_path) {
    // mtools wants forward slashes, so \L1\A.TXT is asked for as ::/L1/A.TXT, where :: stands for
    // the image given with -i.
    std::string path = dos_path;
    for (char& c : path)
        if (c == '\\') c = '/';
    // MTOOLS_SKIP_CHECK stops mtools from refusing images whose geometry it finds odd. The suffix
    // goes right after the image's name: @@1M makes it start at a partition 1 MB into the file.
    std::string command =
        "MTOOLS_SKIP_CHECK=1 mtype -i '" + image.string() + spec_suffix + "' '::" + path + "'";
    return test::command_output(command);
}

struct ImageCase {
    const char* file;
    const char* mtools_suffix;  // partition offset for mtools
    int fat_bits;
    // Padded with spaces to the 11 bytes of a label's field, because the tests compare it whole.
    const char* label;  // as fls shows it, "" for none
};

void PrintTo(const ImageCase& c, std::ostream* out) {
    *out << c.file << " (FAT" << c.fat_bits << ", label \"" << c.label << "\")";
}

const ImageCase kImages[] = {
    {"f360.img", "", 12, "DISK360    "},    {"f720.img", "", 12, ""},
    {"f1200.img", "", 12, "SYSTEM     "},   {"f1440.img", "", 12, "MY FLOPPY  "},
    {"fat16.img", "", 16, "FAT16DISK  "},   {"fat32.img", "", 32, "FAT32DISK  "},
    {"mbr.img", "@@1M", 16, "PARTED     "},
};

class ImageDrive : public ::testing::TestWithParam<ImageCase> {
protected:
    void SetUp() override {
        image = fixture_path(std::string("images/") + GetParam().file);
        // Skipping in SetUp keeps the test's body from running, but TearDown still runs.
        if (image.empty() || !fs::exists(image)) GTEST_SKIP() << "fixture images not made";
        drives_configure("A=" + image.string(), fs::temp_directory_path().string());
        critical_error_reset();
        // The listings are text files with fixed times, so the zone is pinned to keep the
        // comparison independent of the machine's own.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override { drives_reset(); }
    fs::path image;
};

TEST_P(ImageDrive, ListsWhatMdirAndMattribList) {
    int error = 0;
    std::vector<test::Listed> walked = test::walk_drive('A', error);
    ASSERT_EQ(error, 0);
    uint64_t bytes_free = 0;
    auto mdir = test::parse_mdir(image.string() + ".mdir", bytes_free);
    ASSERT_FALSE(mdir.empty());
    std::map<std::string, std::vector<test::MdirEntry>> ours;
    for (const test::Listed& l : walked) {
        std::string dir = l.path.substr(0, l.path.rfind('\\'));
        if (dir.empty()) dir = "\\";
        ours[dir].push_back({l.name, (l.attribute & 0x10) != 0, l.size, test::dos_date_text(l.date),
                             test::dos_time_text(l.time, false)});
    }
    // An empty root gives no entries and so no key, though mdir lists it all the same. Folders
    // below the root have at least their . and .. entries.
    ours.try_emplace("\\");
    ASSERT_EQ(ours.size(), mdir.size());
    for (const auto& [dir, entries] : mdir) {
        const auto& mine = ours[dir];
        ASSERT_EQ(mine.size(), entries.size()) << dir;
        // Entries are compared by position, so their order on the disk has to match as well as
        // their contents.
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(mine[i].name, entries[i].name) << dir;
            EXPECT_EQ(mine[i].directory, entries[i].directory) << entries[i].name;
            EXPECT_EQ(mine[i].size, entries[i].size) << entries[i].name;
            EXPECT_EQ(mine[i].date, entries[i].date) << entries[i].name;
            EXPECT_EQ(mine[i].time, entries[i].time) << entries[i].name;
        }
    }
    auto attributes = test::parse_mattrib(image.string() + ".mattrib", image.string() + ".mdir");
    size_t compared = 0;
    for (const test::Listed& l : walked) {
        if (l.name == "." || l.name == "..") continue;
        std::string letters;
        // The letters are added in the order A, S, H, R, because the result is compared as text
        // with what was parsed from mattrib.
        if (l.attribute & 0x20) letters += 'A';
        if (l.attribute & 0x04) letters += 'S';
        if (l.attribute & 0x02) letters += 'H';
        if (l.attribute & 0x01) letters += 'R';
        ASSERT_TRUE(attributes.count(l.path)) << l.path;
        EXPECT_EQ(attributes[l.path], letters) << l.path;
        ++compared;
    }
    // Each entry walked was found in mattrib's list; equal counts show that nothing in that list
    // was missed.
    EXPECT_EQ(compared, attributes.size());

    DiskFreeSpace space;
    ASSERT_EQ(dos_get_free_space(0, space), 0);
    EXPECT_EQ(disk_free_bytes(space), bytes_free);
}

// fls numbers FAT entries by their slot: 3 + (entry offset - start of the root region) / 32.
TEST_P(ImageDrive, EntriesMatchFls) {
    std::string label, label_time;
    auto fls = test::parse_fls(image.string() + ".fls", label, label_time);
    std::shared_ptr<FatVolume> volume;
    ASSERT_EQ(fat_mount(image.string(), volume), 0);
    EXPECT_EQ(volume->fat_bits, GetParam().fat_bits);
    // FAT32 has no fixed root area: its root is a cluster chain in the data area, so the slots are
    // counted from the first data sector there.
    uint64_t region =
        uint64_t{volume->fat_bits == 32 ? volume->first_data_sector : volume->root_dir_sector} *
        volume->bytes_per_sector;
    size_t seen = 0;
    // Folders still to be read, by first cluster, with 0 standing for the root. Subfolders are
    // added as they are found, and the guard ends the loop after 1000 folders even if they form a
    // cycle.
    std::vector<uint32_t> pending = {0};
    for (size_t guard = 0; !pending.empty() && guard < 1000; ++guard) {
        uint32_t cluster = pending.back();
        pending.pop_back();
        std::vector<DirEntry> entries;
        ASSERT_EQ(fat_read_dir(*volume, cluster, entries), 0);
        for (const DirEntry& e : entries) {
            // Labels are left out here and checked further down; the dot entries would lead back
            // to folders already read.
            if (e.name == "." || e.name == ".." || (e.attribute & 0x08)) continue;
            // An entry 64 bytes into the region is in the third slot and gets number 3 + 64 / 32 =
            // 5.
            uint32_t inode = static_cast<uint32_t>(3 + (e.entry_offset - region) / 32);
            ASSERT_TRUE(fls.count(inode)) << e.name << " inode " << inode;
            const test::FlsEntry& f = fls[inode];
            EXPECT_EQ(f.kind, (e.attribute & 0x10) ? 'd' : 'r') << e.name;
            // A folder's entry has a size of 0 on FAT, so only the sizes of files are compared.
            if (!(e.attribute & 0x10)) {
                EXPECT_EQ(f.size, e.size) << e.name;
            }
            EXPECT_EQ(f.mtime,
                      test::dos_date_text(e.date) + " " + test::dos_time_text(e.time, true))
                << e.name;
            if (e.attribute & 0x10) pending.push_back(e.first_cluster);
            ++seen;
        }
    }
    EXPECT_GT(seen, 0u);
    // Together with the lookup of each entry above, equal counts mean that fls lists nothing that
    // the reader left out.
    EXPECT_EQ(seen, fls.size());

    VolumeLabel found;
    int rc = dos_label_find(0, found);
    if (*GetParam().label) {
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(found.name, GetParam().label);
        EXPECT_EQ(found.name, label);
        EXPECT_EQ(test::dos_date_text(found.date) + " " + test::dos_time_text(found.time, true),
                  label_time);
        FindBuffer b;
        // Asking for the volume attribute alone must give the label and no files, so the next
        // search already finds nothing.
        ASSERT_EQ(dos_find_first("A:\\*.*", DOS_ATTR_VOLUME, b), 0);
        EXPECT_EQ(b.name, label);
        EXPECT_EQ(b.attribute, DOS_ATTR_VOLUME);
        EXPECT_EQ(dos_find_next(b), DOS_NO_MORE_FILES);
    } else {
        // 1 is the answer for a disk without a label, and the date keeps its starting 0.
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(found.date, 0);
    }
}

TEST_P(ImageDrive, FilesReadAsMtoolsReadsThem) {
    int error = 0;
    std::vector<test::Listed> walked = test::walk_drive('A', error);
    ASSERT_EQ(error, 0);
    for (const test::Listed& l : walked) {
        if (l.attribute & 0x10) continue;
        std::string bytes;
        ASSERT_EQ(dos_read_file("A:" + l.path, bytes), 0) << l.path;
        EXPECT_EQ(bytes.size(), l.size) << l.path;
        // The contents are compared with a second reader's, which would also show clusters read in
        // the wrong order; the size alone would not.
        EXPECT_EQ(bytes, mtools_read(image, GetParam().mtools_suffix, l.path)) << l.path;
    }
}

TEST_P(ImageDrive, NothingButTheLabelIsWritten) {
    std::string before = test::read_file(image);
    uint16_t h = 0;
    // Clears what earlier calls left, so that the code checked below can only come from
    // dos_create.
    critical_error_clear();
    EXPECT_EQ(dos_create("A:\\NEW.TXT", 0, h), DOS_ACCESS_DENIED);
    EXPECT_EQ(critical_error_code(), CRIT_WRITE_PROTECT + 1);
    int error = 0;
    std::vector<test::Listed> walked = test::walk_drive('A', error);
    // Each file is tried with opening for writing, deleting and renaming, all of which must be
    // refused.
    for (const test::Listed& l : walked) {
        if (l.attribute & 0x10) continue;
        EXPECT_EQ(dos_open("A:" + l.path, DOS_OPEN_READ_WRITE, h), DOS_ACCESS_DENIED);
        EXPECT_EQ(dos_delete("A:" + l.path), DOS_ACCESS_DENIED);
        EXPECT_EQ(dos_rename("A:" + l.path, "A:\\RENAMED"), DOS_ACCESS_DENIED);
    }
    // Compares the whole image, so a write that was refused but still changed something would be
    // found.
    EXPECT_EQ(test::read_file(image), before);
}

INSTANTIATE_TEST_SUITE_P(Images, ImageDrive, ::testing::ValuesIn(kImages), [](const auto& info) {
    // Test names can't contain a dot, so f360.img becomes f360.
    std::string n = info.param.file;
    return n.substr(0, n.find('.'));
});

}  // namespace
}  // namespace dkv

namespace dkv {
namespace {

// A block device reads as its image does (a loop device over a floppy image, when we may make one).
TEST(BlockDevice, ListsAsTheImageDoes) {
    fs::path source = fixture_path("images/f1200.img");
    if (source.empty() || !fs::exists(source)) GTEST_SKIP() << "fixture images not made";
    test::TempDir dir;
    // The loop device is made over a copy, so the shared fixture stays out of reach of anything
    // done through it.
    fs::copy_file(source, dir / "disk.img");
    std::string device =
        test::command_output("losetup -f --show '" + (dir / "disk.img").string() + "' 2>/dev/null");
    while (!device.empty() && (device.back() == '\n' || device.back() == ' ')) device.pop_back();
    if (device.empty()) GTEST_SKIP() << "no loop device available";
    // Declared after dir and so destroyed before it: the device is detached while its image still
    // exists, also when an assertion leaves the test early.
    struct Detach {
        std::string device;
        ~Detach() { std::system(("losetup -d '" + device + "'").c_str()); }
    } detach{device};

    // Both drives are set up at once, the image as A and the device over the same bytes as B, so
    // any difference comes from the way they are read.
    drives_configure("A=" + (dir / "disk.img").string() + ";B=" + device, dir.path().string());
    int error = 0;
    std::vector<test::Listed> from_image = test::walk_drive('A', error);
    ASSERT_EQ(error, 0);
    std::vector<test::Listed> from_device = test::walk_drive('B', error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(from_device.size(), from_image.size());
    for (size_t i = 0; i < from_image.size(); ++i) {
        EXPECT_EQ(from_device[i].path, from_image[i].path);
        EXPECT_EQ(from_device[i].size, from_image[i].size);
        EXPECT_EQ(from_device[i].attribute, from_image[i].attribute);
    }
    VolumeLabel label;
    // Drives are numbered from 0, so 1 is B, the device.
    ASSERT_EQ(dos_label_find(1, label), 0);
    EXPECT_EQ(label.name, "SYSTEM     ");
    std::string a, b;
    EXPECT_EQ(dos_read_file("A:\\COMMAND.COM", a), 0);
    EXPECT_EQ(dos_read_file("B:\\COMMAND.COM", b), 0);
    EXPECT_EQ(a, b);
    drives_reset();
}

}  // namespace
}  // namespace dkv
