// Small catalogue files for whole-program runs, written byte by byte as the format lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dkv::test {

struct TestDisk {
    std::string name;  // up to 11 characters
    uint16_t files;
    uint16_t subdirs;
};

struct TestFile {
    std::string name;       // up to 8
    std::string extension;  // up to 3
    uint32_t size;
    uint16_t disk;
    uint16_t subdir;
    std::string comment;   // empty: none
    std::string category;  // empty: none
};

struct TestCatalogue {
    std::vector<TestDisk> disks;
    std::vector<std::pair<uint16_t, std::string>> subdirs;  // entry 0 "Root" is added in front
    std::vector<TestFile> files;
};

inline void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

inline void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

inline void put_padded(std::string& out, const std::string& text, size_t width, char pad) {
    std::string field = text.substr(0, width);
    field.resize(width, pad);
    out += field;
}

inline void put_marked_line(std::string& out, const std::string& text) {
    if (text.empty()) {
        out += ' ';
    } else {
        out += 'C';
        out += text;
        out += '\n';
    }
}

// "DSKVAULT", "5.23", the counts, disks, subdirectories and files of the standard variant.
inline std::string catalogue_bytes(const TestCatalogue& c) {
    const uint16_t indexed = (2026 - 1980) * 512 + 12 * 32 + 1;
    std::string out = "DSKVAULT\n5.23\n";
    put16(out, static_cast<uint16_t>(c.disks.size()));
    put16(out, static_cast<uint16_t>(c.subdirs.size() + 1));
    put16(out, static_cast<uint16_t>(c.files.size()));
    for (const TestDisk& d : c.disks) {
        put_padded(out, d.name, 11, ' ');
        put32(out, 1457664);
        put32(out, 1000);
        put16(out, d.files);
        put16(out, d.subdirs);
        put16(out, indexed);
        out += 'N';
    }
    put16(out, 0);
    out += "Root\n";
    for (const auto& [disk, name] : c.subdirs) {
        put16(out, disk);
        out += name + "\n";
    }
    for (const TestFile& f : c.files) {
        put_padded(out, f.name, 9, '\0');
        put_padded(out, f.extension, 4, '\0');
        put16(out, indexed);
        put16(out, 12 * 2048);
        put32(out, f.size);
        put16(out, f.disk);
        put16(out, f.subdir);
        put_marked_line(out, f.comment);
        put_marked_line(out, f.category);
    }
    return out;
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
