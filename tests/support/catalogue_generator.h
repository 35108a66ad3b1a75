// Large catalogue files for tests and benchmarks, written straight to a file record by record
// from the format's tables (independently of the program's own writer), in either variant.
//
// Each disk holds its share of the file records: its root .ID entry (when id_entries), files
// in the root, then each of its subdirectories in turn (its .ID entry, its files). Every
// archive_every-th file is an archive followed by members_per_archive members; every
// comment_every-th record has a comment, every category_every-th a category. Volume names are
// the prefix and the disk's number ("DISK000001"); everything is deterministic.
//
//   dkv::test::GeneratorOptions options;
//   options.extended = true;
//   options.disks = 5000;
//   options.files = 1000000;
//   dkv::test::generate_catalogue_file(options, "big.dir");
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace dkv::test {

struct GeneratorOptions {
    bool extended = false;
    std::uint32_t disks = 10;
    std::uint32_t files = 1000;  // file records in all, .ID entries and members included
    std::uint32_t subdirs_per_disk = 2;
    bool id_entries = true;
    std::string prefix = "DISK";
    std::uint32_t first_number = 1;
    std::uint32_t archive_every = 10;  // 0: no archives
    std::uint32_t members_per_archive = 3;
    std::uint32_t comment_every = 7;  // 0: no comments
    std::uint32_t category_every = 11;
};

// The counts the header gets.
struct GeneratedCounts {
    std::uint32_t disks = 0, subdirs = 1, files = 0;
};

class CatalogueGenerator {
public:
    explicit CatalogueGenerator(const GeneratorOptions& o) : options(o) {}

    GeneratedCounts counts() const {
        return {options.disks, 1 + options.disks * options.subdirs_per_disk, options.files};
    }

    // The whole file into out (any byte sink with put(const char*, size)).
    template <typename Sink>
    void write(Sink& out) {
        GeneratedCounts c = counts();
        line(out, options.extended ? "DKEXTEND" : "DSKVAULT");
        line(out, "5.23");
        word(out, c.disks);
        word(out, c.subdirs);
        word(out, c.files);
        for (std::uint32_t d = 0; d < options.disks; ++d) disk(out, d);
        word(out, 0);
        line(out, "Root");
        for (std::uint32_t d = 0; d < options.disks; ++d) {
            for (std::uint32_t t = 1; t <= options.subdirs_per_disk; ++t) {
                word(out, d);
                line(out, subdir_name(t));
            }
        }
        std::uint32_t next = 0;
        for (std::uint32_t d = 0; d < options.disks; ++d) disk_files(out, d, next);
    }

    // Records of disk d (its share of the file count).
    std::uint32_t quota(std::uint32_t d) const {
        std::uint32_t base = options.files / options.disks;
        return base + (d < options.files % options.disks ? 1 : 0);
    }

    std::string volume_name(std::uint32_t d) const {
        std::string number = std::to_string(options.first_number + d);
        std::string name = options.prefix;
        while (name.size() + number.size() < 10) name += '0';
        name += number;
        name.resize(11, ' ');
        return name;
    }

private:
    GeneratorOptions options;

    static std::string subdir_name(std::uint32_t t) {
        // Every second one lies inside the one before it.
        return t % 2 == 0 ? "\\DIR" + std::to_string(t - 1) + "\\SUB" + std::to_string(t)
                          : "\\DIR" + std::to_string(t);
    }

    template <typename Sink>
    void raw(Sink& out, const std::string& s) {
        out.put(s.data(), s.size());
    }
    template <typename Sink>
    void line(Sink& out, const std::string& s) {
        raw(out, s);
        out.put("\n", 1);
    }
    template <typename Sink>
    void u16(Sink& out, std::uint32_t v) {
        char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
        out.put(b, 2);
    }
    template <typename Sink>
    void u32(Sink& out, std::uint32_t v) {
        u16(out, v & 0xFFFF);
        u16(out, v >> 16);
    }
    template <typename Sink>
    void word(Sink& out, std::uint32_t v) {
        if (options.extended) {
            u32(out, v);
        } else {
            u16(out, v);
        }
    }
    template <typename Sink>
    void field(Sink& out, const std::string& s, std::size_t width) {
        std::string f = s;
        f.resize(width, '\0');
        raw(out, f);
    }

    // The .ID entries a disk's share holds: its root and one per subdirectory, while there is room.
    std::uint32_t id_count(std::uint32_t d) const {
        if (!options.id_entries) return 0;
        std::uint32_t n = quota(d);
        std::uint32_t groups = 1 + options.subdirs_per_disk;
        std::uint32_t per_group = n / groups;
        // A group gets its .ID entry when it has any record at all.
        std::uint32_t ids = 0;
        for (std::uint32_t g = 0; g < groups; ++g) {
            std::uint32_t size = per_group + (g < n % groups ? 1 : 0);
            if (size > 0) ++ids;
        }
        return ids;
    }

    template <typename Sink>
    void disk(Sink& out, std::uint32_t d) {
        raw(out, volume_name(d));
        u32(out, 1457664);
        u32(out, 1000u * (d % 1000));
        word(out, quota(d) - id_count(d));
        u16(out, static_cast<std::uint16_t>(options.subdirs_per_disk));
        u16(out, (2026 - 1980) * 512 + (1 + d % 12) * 32 + 1 + d % 28);
        char bootable = d % 3 == 0 ? 'Y' : 'N';
        out.put(&bootable, 1);
    }

    template <typename Sink>
    void record(Sink& out, const std::string& name, const std::string& ext, std::uint32_t size,
                std::uint32_t disk_index, bool member, std::uint32_t subdir, std::uint32_t k) {
        field(out, name, 9);
        field(out, ext, 4);
        u16(out, (1990 - 1980) * 512 + (1 + k % 12) * 32 + 1 + k % 28);
        u16(out, (k % 24) * 2048 + (k % 60) * 32);
        u32(out, size);
        std::uint32_t member_bit = options.extended ? 0x80000000u : 0x8000u;
        word(out, disk_index | (member ? member_bit : 0));
        word(out, subdir);
        bool comment = options.comment_every && k % options.comment_every == 0;
        bool category = options.category_every && k % options.category_every == 0;
        if (comment) {
            raw(out, "C");
            line(out, "comment of record " + std::to_string(k));
        } else {
            raw(out, " ");
        }
        if (category) {
            raw(out, "C");
            line(out, "category " + std::to_string(k % 97));
        } else {
            raw(out, " ");
        }
    }

    // Groups: 0 the root, then each subdirectory; a group's .ID entry, then files and archives.
    template <typename Sink>
    void disk_files(Sink& out, std::uint32_t d, std::uint32_t& next) {
        std::uint32_t n = quota(d);
        std::uint32_t groups = 1 + options.subdirs_per_disk;
        std::uint32_t first_subdir = 1 + d * options.subdirs_per_disk;
        for (std::uint32_t g = 0; g < groups; ++g) {
            std::uint32_t size = n / groups + (g < n % groups ? 1 : 0);
            std::uint32_t subdir = g == 0 ? 0 : first_subdir + g - 1;
            std::uint32_t written = 0;
            if (size > 0 && options.id_entries) {
                record(out, "", "ID", 0, d, false, subdir, next++);
                ++written;
            }
            std::uint32_t archive = 0;
            std::uint32_t members_left = 0;
            for (std::uint32_t i = 0; written < size; ++i, ++written) {
                std::uint32_t k = next++;
                if (members_left > 0) {
                    --members_left;
                    record(out, "MEM" + std::to_string(i % 100000), "TXT", 100 + k % 5000, d, true,
                           archive, k);
                } else if (options.archive_every && i % options.archive_every == 0) {
                    archive = k;
                    members_left = options.members_per_archive;
                    record(out, "ARC" + std::to_string(i % 100000), "ZIP", 20000 + k % 9000, d,
                           false, subdir, k);
                } else {
                    record(out, "F" + std::to_string(i % 10000000), "DAT", 1000 + k % 70000, d,
                           false, subdir, k);
                }
            }
        }
    }
};

// A byte sink over a FILE*, buffered.
struct FileSink {
    std::FILE* file;
    void put(const char* data, std::size_t n) { std::fwrite(data, 1, n, file); }
};

// A byte sink into a string.
struct StringSink {
    std::string data;
    void put(const char* bytes, std::size_t n) { data.append(bytes, n); }
};

inline std::string generate_catalogue(const GeneratorOptions& options) {
    StringSink sink;
    CatalogueGenerator(options).write(sink);
    return sink.data;
}

// False when the file cannot be written.
inline bool generate_catalogue_file(const GeneratorOptions& options, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    static char buffer[1 << 16];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    FileSink sink{file};
    CatalogueGenerator(options).write(sink);
    bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

}  // namespace dkv::test
