// ARC family (ARC, ARK, PAK, PKA, SDN): a chain of 0x1A-marked entries, then an optional
// comment area after the end marker in one of two forms.
#include <array>
#include <cstring>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

// Entry header, offsets after the 0x1A marker and the type byte:
//   0 name[13] NUL-terminated   13 compressed size (4)   17 DOS date (2)   19 DOS time (2)
//   21 CRC (2)                  23 uncompressed size (4, absent in type 1)
constexpr std::size_t old_header_bytes = 23;
constexpr std::size_t header_bytes = 27;
constexpr int entry_marker = 0x1A;
constexpr std::size_t comment_block_bytes = 32;

Member member_of(const std::uint8_t* header, int type) {
    Member member;
    const auto* name = reinterpret_cast<const char*>(header);
    member.name.assign(name, strnlen(name, 13));
    member.date = le16(header + 17);
    member.time = le16(header + 19);
    member.size = type == 1 ? le32(header + 13) : le32(header + 23);
    return member;
}

// Extended records: {0xFE, type, file number (2), length (4)}, type 1 being a comment for the
// archive (file number 0) or its n-th member.
ReadEnd read_extended_comments(ByteSource& source, ArchiveSink& sink) {
    for (;;) {
        std::uint8_t record[8];
        if (!read_exact(source, record, sizeof record) || record[0] != 0xFE || record[1] == 0)
            return ReadEnd::done;
        const std::uint32_t length = le32(record + 4);
        std::uint32_t taken = 0;
        if (record[1] == 1) {
            std::string text(std::min<std::uint32_t>(length, longest_comment_read), '\0');
            if (!read_exact(source, text.data(), text.size())) return ReadEnd::corrupt;
            taken = static_cast<std::uint32_t>(text.size());
            if (!sink.comment(le16(record + 2), text)) return ReadEnd::stopped;
        }
        if (!skip_bytes(source, length - taken)) return ReadEnd::done;
    }
}

// Comment blocks: 32-byte blocks up to the signature block "PK\xAA\x55", whose bytes 4-7 tell
// where it lies; one block before it is the archive's comment, the blocks after it belong to the
// members in order.
ReadEnd read_comment_blocks(ByteSource& source, ArchiveSink& sink, std::uint64_t start,
                            unsigned members) {
    static constexpr std::uint8_t signature[4] = {0x50, 0x4B, 0xAA, 0x55};
    std::array<std::uint8_t, comment_block_bytes> block{};
    for (;;) {
        if (!read_exact(source, block.data(), block.size())) return ReadEnd::done;
        if (std::memcmp(block.data(), signature, 4) == 0) break;
    }
    const std::uint32_t signature_offset = le32(block.data() + 4);
    seek_to(source, static_cast<std::int64_t>(start));
    auto as_text = [&block] {
        return std::string(reinterpret_cast<const char*>(block.data()), block.size());
    };
    if (signature_offset == start + comment_block_bytes) {
        if (!read_exact(source, block.data(), block.size())) return ReadEnd::done;
        if (!sink.comment(0, as_text())) return ReadEnd::stopped;
    }
    if (!skip_bytes(source, comment_block_bytes)) return ReadEnd::done;
    for (unsigned index = 1; index <= members; ++index) {
        if (!read_exact(source, block.data(), block.size()) ||
            std::memcmp(block.data(), signature, 4) == 0)
            break;
        if (!sink.comment(index, as_text())) return ReadEnd::stopped;
    }
    return ReadEnd::done;
}

}  // namespace

ReadEnd read_arc(ByteSource& source, const ReadOptions& options, ArchiveSink& sink) {
    unsigned members = 0;
    for (;;) {
        if (read_byte(source) != entry_marker) return ReadEnd::corrupt;
        const int type = read_byte(source);
        if (type < 0 || type >= 0x80) return ReadEnd::corrupt;
        if (type == 0) break;
        std::uint8_t header[header_bytes];
        if (!read_exact(source, header, type == 1 ? old_header_bytes : header_bytes))
            return ReadEnd::corrupt;
        if (options.members) {
            if (!sink.member(member_of(header, type))) return ReadEnd::stopped;
            ++members;
        }
        if (!sink.header_done()) return ReadEnd::stopped;
        if (!skip_bytes(source, le32(header + 13))) return ReadEnd::corrupt;
    }
    if (!options.comments) return ReadEnd::done;
    const std::uint64_t start = source.position;
    std::uint8_t first[8];
    if (!read_exact(source, first, sizeof first)) return ReadEnd::done;
    seek_to(source, static_cast<std::int64_t>(start));
    return first[0] == 0xFE ? read_extended_comments(source, sink)
                            : read_comment_blocks(source, sink, start, members);
}

int arcadd(const std::string& search_spec, const std::string& file_name, int setting) {
    static constexpr ArchiveFormat format{
        "arcadd", " is corrupted or not an ARC archive\n", read_arc, true, true, false};
    return read_archive(format, search_spec, file_name, setting);
}

}  // namespace dkv
