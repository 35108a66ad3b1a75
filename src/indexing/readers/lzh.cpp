// LZH and LZS archives: a header per member (levels 0, 1 and 2), each followed by its data.
#include <algorithm>
#include <vector>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

// Common start of every header level, from the header-size byte:
//   0 header size   2 method[5]   7 compressed size (4)   11 uncompressed size (4)
//   15 level 0/1: DOS time (2), DOS date (2); level 2: seconds since 1970 UTC (4)
//   20 header level   21 level 0/1: name length, name from 22
// Level 2: bytes 0-1 are the whole header's size; extended headers start at 24 with the size of
// the first one; each is {type, data, size of the next} and type 1 holds the file name.
constexpr std::size_t common_bytes = 22;
constexpr std::size_t level2_first_extension = 24;
constexpr std::uint8_t file_name_extension = 0x01;

// The file name from a level-2 header's extended headers; empty when it has none (a directory).
bool level2_name(const std::vector<std::uint8_t>& header, std::string& name) {
    std::size_t at = level2_first_extension;
    std::size_t size = le16(header.data() + at);
    at += 2;
    while (size != 0) {
        if (size < 3 || at + size > header.size()) return false;
        if (header[at] == file_name_extension) {
            name.assign(reinterpret_cast<const char*>(header.data() + at + 1), size - 3);
        }
        at += size;
        size = le16(header.data() + at - 2);
    }
    return true;
}

}  // namespace

ReadEnd read_lzh(ByteSource& source, const ReadOptions& options, ArchiveSink& sink) {
    for (;;) {
        const std::uint64_t start = source.position;
        std::vector<std::uint8_t> header(common_bytes);
        const int size_byte = read_byte(source);
        if (size_byte == 0) return ReadEnd::done;
        if (size_byte < 0 || !read_exact(source, header.data() + 1, common_bytes - 1))
            return ReadEnd::corrupt;
        header[0] = static_cast<std::uint8_t>(size_byte);
        const int level = header[20];

        Member member;
        std::uint64_t header_bytes = 0;
        if (level == 2) {
            // The 16-bit size, not the low byte alone, so headers of 256 bytes and more step right.
            header_bytes = le16(header.data());
            if (header_bytes < level2_first_extension + 2) return ReadEnd::corrupt;
            header.resize(header_bytes);
            if (!read_exact(source, header.data() + common_bytes, header_bytes - common_bytes))
                return ReadEnd::corrupt;
            if (!level2_name(header, member.name)) return ReadEnd::corrupt;
            unix_to_dos(le32(header.data() + 15), member.date, member.time);
        } else {
            member.name.resize(header[21]);
            if (!read_exact(source, member.name.data(), member.name.size()))
                return ReadEnd::corrupt;
            member.time = le16(header.data() + 15);
            member.date = le16(header.data() + 17);
            // From the size byte: the header runs from offset 2 to 2 + size, whatever optional
            // fields follow the name (the same as name + CRC for a plain level 0 header).
            header_bytes = static_cast<std::uint64_t>(header[0]) + 2;
            // Other levels lay out their size differently; they end below with their own message.
            if (level < 2 && header_bytes < common_bytes + member.name.size())
                return ReadEnd::corrupt;
        }
        member.name = upper_case(base_name(base_name(member.name, '\\'), '\xFF'));
        member.size = le32(header.data() + 11);
        if (options.members && !sink.member(member)) return ReadEnd::stopped;
        if (level > 2) return ReadEnd::bad_level;
        if (!seek_to(source,
                     static_cast<std::int64_t>(start + header_bytes + le32(header.data() + 7))))
            return ReadEnd::corrupt;
    }
}

int lzhadd(const std::string& search_spec, const std::string& file_name, int setting) {
    static constexpr ArchiveFormat format{
        "lzhadd", " is corrupted or not an LZH archive\n", read_lzh, false, false, false};
    return read_archive(format, search_spec, file_name, setting);
}

}  // namespace dkv
