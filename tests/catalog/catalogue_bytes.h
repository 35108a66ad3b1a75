// Catalogue files written byte by byte from the format tables, independently of the writer.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace dkv::test
