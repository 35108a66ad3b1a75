// ZOO archives: a header pointing at a chain of directory entries.
#include <algorithm>
#include <cstring>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

constexpr std::uint32_t zoo_tag = 0xFDC4A7DC;

// Archive header: 20 tag (4)   24 first entry's position (4)   35 comment position (4)
//                 39 comment length (2)
constexpr std::size_t archive_header_bytes = 43;
// Directory entry: 0 tag (4)   6 next entry's position (4)   10 data position (4, 0 ends the chain)
//   14 DOS date (2)   16 DOS time (2)   20 uncompressed size (4)   30 deleted flag (1)
//   32 comment position (4)   36 comment length (2)   38 name (13, NUL-terminated)
constexpr std::size_t entry_bytes = 51;

bool read_comment_at(ByteSource& source, std::uint32_t position, std::size_t length,
                     std::string& text) {
    text.assign(std::min(length, longest_comment_read), '\0');
    return seek_to(source, position) && read_exact(source, text.data(), text.size());
}

}  // namespace

ReadEnd read_zoo(ByteSource& source, const ReadOptions& options, ArchiveSink& sink) {
    std::uint8_t header[archive_header_bytes];
    if (!read_exact(source, header, sizeof header) || le32(header + 20) != zoo_tag)
        return ReadEnd::corrupt;
    if (options.comments && le16(header + 39) > 0) {
        std::string text;
        if (!read_comment_at(source, le32(header + 35), le16(header + 39), text))
            return ReadEnd::corrupt;
        if (!sink.comment(0, text)) return ReadEnd::stopped;
    }
    std::uint32_t position = le32(header + 24);
    for (;;) {
        std::uint8_t entry[entry_bytes];
        if (!seek_to(source, position) || !read_exact(source, entry, sizeof entry) ||
            le32(entry) != zoo_tag) {
            return ReadEnd::corrupt;
        }
        if (le32(entry + 10) == 0) return ReadEnd::done;
        if (options.members && entry[30] == 0) {
            Member member;
            const auto* name = reinterpret_cast<const char*>(entry + 38);
            member.name = upper_case(std::string(name, strnlen(name, 13)));
            member.date = le16(entry + 14);
            member.time = le16(entry + 16);
            member.size = le32(entry + 20);
            if (options.comments && le16(entry + 36) > 0) {
                if (!read_comment_at(source, le32(entry + 32), le16(entry + 36), member.comment))
                    return ReadEnd::corrupt;
                member.has_comment = true;
            }
            if (!sink.member(member)) return ReadEnd::stopped;
        }
        if (!sink.header_done()) return ReadEnd::stopped;
        // Zoo only ever appends, so the chain runs forward; a link back would go round for ever.
        const std::uint32_t next = le32(entry + 6);
        if (next <= position) return ReadEnd::corrupt;
        position = next;
    }
}

int zooadd(const std::string& search_spec, const std::string& file_name, int setting) {
    static constexpr ArchiveFormat format{
        "zooadd", " is corrupted or not a ZOO archive\n", read_zoo, true, false, false};
    return read_archive(format, search_spec, file_name, setting);
}

}  // namespace dkv
