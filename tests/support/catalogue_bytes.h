// Catalogue files written byte by byte from the format's tables, independently of the program's
// writer, in either variant (DSKVAULT with 16-bit counts, DKEXTEND with 32-bit ones).
//
// Bytes builds any layout, broken ones included, field by field:
//   Bytes b;  b.extended = true;
//   b.header(1, 1, 1).disk("WORK", 1457664, 1000, 1, 0, 0x5C21, 'N').subdir(0, "Root")
//    .record("README", "TXT", 0, 0, "read me first");
// TestCatalogue describes a small sound catalogue and catalogue_bytes() writes it, for tests that
// need a file to load rather than a layout to check.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dkv::test {

struct Bytes {
    std::string data;
    bool extended = false;

    Bytes& u16(std::uint32_t v) {
        data += static_cast<char>(v & 0xFF);
        data += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& word(std::uint32_t v) { return extended ? u32(v) : u16(v); }
    Bytes& raw(const std::string& s) {
        data += s;
        return *this;
    }
    Bytes& line(const std::string& s) { return raw(s + "\n"); }
    // A fixed field: the text, NUL, then filler up to width.
    Bytes& field(const std::string& s, std::size_t width, char filler = '\0') {
        std::string f = s;
        f.resize(width, filler);
        if (s.size() < width) f[s.size()] = '\0';
        return raw(f);
    }

    Bytes& header(std::uint32_t disks, std::uint32_t subdirs, std::uint32_t files,
                  const std::string& version = "5.23") {
        return line(extended ? "DKEXTEND" : "DSKVAULT")
            .line(version)
            .word(disks)
            .word(subdirs)
            .word(files);
    }
    Bytes& disk(const std::string& name, std::uint32_t total, std::uint32_t free,
                std::uint32_t files, std::uint16_t subdirs, std::uint16_t indexed, char bootable) {
        std::string padded = name;
        padded.resize(11, ' ');
        raw(padded).u32(total).u32(free).word(files).u16(subdirs).u16(indexed);
        data += bootable;
        return *this;
    }
    Bytes& subdir(std::uint32_t disk, const std::string& name) { return word(disk).line(name); }
    // The fixed part of a file record; the markers follow with comment() and category().
    Bytes& file(const std::string& name, const std::string& ext, std::uint16_t date,
                std::uint16_t time, std::uint32_t size, std::uint32_t disk_word,
                std::uint32_t subdir) {
        return field(name, 9).field(ext, 4).u16(date).u16(time).u32(size).word(disk_word).word(
            subdir);
    }
    Bytes& text(const std::string& s) { return s.empty() ? raw(" ") : raw("C").line(s); }
    // A whole current-layout record with its two markers.
    Bytes& record(const std::string& name, const std::string& ext, std::uint32_t disk_word,
                  std::uint32_t subdir, const std::string& comment = "",
                  const std::string& category = "") {
        return file(name, ext, 0x1A21, 0x6000, 1234, disk_word, subdir)
            .text(comment)
            .text(category);
    }
};

struct TestDisk {
    std::string name;  // up to 11 characters
    std::uint16_t files;
    std::uint16_t subdirs;
};

struct TestFile {
    std::string name;       // up to 8
    std::string extension;  // up to 3
    std::uint32_t size;
    std::uint16_t disk;
    std::uint16_t subdir;
    std::string comment;   // empty: none
    std::string category;  // empty: none
};

struct TestCatalogue {
    std::vector<TestDisk> disks;
    std::vector<std::pair<std::uint16_t, std::string>> subdirs;  // entry 0 "Root" is added in front
    std::vector<TestFile> files;
};

// The whole file for a description: header, disks, "Root" and the subdirectories, the files with
// their comment and category markers. Every disk is a 1.44 MB floppy with 1000 bytes free, every
// date the same day of 2026.
inline std::string catalogue_bytes(const TestCatalogue& c, bool extended = false) {
    const std::uint16_t indexed = (2026 - 1980) * 512 + 12 * 32 + 1;
    Bytes b;
    b.extended = extended;
    b.header(static_cast<std::uint32_t>(c.disks.size()),
             static_cast<std::uint32_t>(c.subdirs.size() + 1),
             static_cast<std::uint32_t>(c.files.size()));
    for (const TestDisk& d : c.disks)
        b.disk(d.name, 1457664, 1000, d.files, d.subdirs, indexed, 'N');
    b.subdir(0, "Root");
    for (const auto& [disk, name] : c.subdirs) b.subdir(disk, name);
    for (const TestFile& f : c.files) {
        b.file(f.name, f.extension, indexed, 12 * 2048, f.size, f.disk, f.subdir)
            .text(f.comment)
            .text(f.category);
    }
    return b.data;
}

// Two disks, one subdirectory, three files with a comment and a category.
inline TestCatalogue two_disks() {
    TestCatalogue c;
    c.disks = {{"WORK", 2, 1}, {"GAMES", 1, 0}};
    c.subdirs = {{0, "\\UTIL"}};
    c.files = {{"README", "TXT", 1200, 0, 0, "read me first", ""},
               {"ARC", "EXE", 34000, 0, 1, "", ""},
               {"DOOM", "EXE", 700000, 1, 0, "", "shooter"}};
    return c;
}

// One more disk, to merge.
inline TestCatalogue one_disk() {
    TestCatalogue c;
    c.disks = {{"BACKUP", 1, 0}};
    c.files = {{"DATA", "ZIP", 5000, 0, 0, "", ""}};
    return c;
}

}  // namespace dkv::test
