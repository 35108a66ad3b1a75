// ARJ archives and their volumes (.A01, .A02 ...): a main header, then one basic header per
// member, each followed by at most one extended header and the member's compressed data.
#include <algorithm>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"
#include "indexing/wildcard.h"

namespace dkv {

namespace {

constexpr std::uint16_t header_id = 0xEA60;
// Fixed part of a member's basic header, from the first-header-size byte:
//   0 first header size   3 host system   4 ARJ flags   8 DOS time (2)   10 DOS date (2)
//   12 compressed size (4)   16 uncompressed size (4)   24 offset of the name proper (2)
constexpr std::size_t member_fixed_bytes = 26;
constexpr std::uint8_t continues_in_next_volume = 0x04;

// ARJ made on Unix hosts (2) and NeXT (8) stores the modification time as seconds since 1970
// in the same four bytes; read as DOS words they would give nonsense dates.
bool unix_timestamps(std::uint8_t host) { return host == 2 || host == 8; }

// A NUL-terminated string of at most `longest_comment_read` bytes (shorter at the end of the file).
std::string read_c_string(ByteSource& source) {
    std::string text;
    int c = 0;
    while (text.size() < longest_comment_read && (c = read_byte(source)) > 0)
        text.push_back(static_cast<char>(c));
    return text;
}

// Reads the header id and the basic header size; false when the id is wrong or the file ends.
bool read_header_start(ByteSource& source, std::uint16_t& basic_size) {
    std::uint8_t start[4];
    if (!read_exact(source, start, sizeof start) || le16(start) != header_id) return false;
    basic_size = le16(start + 2);
    return true;
}

// The fixed part of a header: its size byte and the bytes after it.
bool read_fixed_part(ByteSource& source, std::uint8_t* fixed, std::size_t& fixed_size) {
    const int first = read_byte(source);
    if (first <= 0) return false;
    fixed[0] = static_cast<std::uint8_t>(first);
    fixed_size = static_cast<std::size_t>(first);
    return read_exact(source, fixed + 1, fixed_size - 1);
}

}  // namespace

ReadEnd read_arj(ByteSource& source, const ReadOptions& options, ArchiveSink& sink) {
    std::uint16_t basic_size = 0;
    if (!read_header_start(source, basic_size)) return ReadEnd::corrupt;
    std::uint64_t header_start = source.position;
    std::uint8_t fixed[256] = {};
    std::size_t fixed_size = 0;
    if (!read_fixed_part(source, fixed, fixed_size)) return ReadEnd::corrupt;
    read_c_string(source);  // the archive's own name
    if (options.comments) {
        const std::int64_t left = static_cast<std::int64_t>(basic_size) -
                                  static_cast<std::int64_t>(source.position - header_start);
        if (left > 1) {
            std::string text(
                static_cast<std::size_t>(std::min<std::int64_t>(left, longest_comment_read)), '\0');
            if (!read_exact(source, text.data(), text.size())) return ReadEnd::corrupt;
            if (!sink.comment(0, text)) return ReadEnd::stopped;
        }
    }
    if (!options.members) return ReadEnd::done;

    std::uint32_t previous_compressed = 0;
    for (;;) {
        if (!seek_to(source, static_cast<std::int64_t>(header_start + basic_size + 4)))
            return ReadEnd::corrupt;
        std::uint8_t extended[2];
        if (!read_exact(source, extended, sizeof extended)) return ReadEnd::corrupt;
        if (le16(extended) > 0 && !skip_bytes(source, le16(extended) + 4)) return ReadEnd::corrupt;
        if (!skip_bytes(source, previous_compressed)) return ReadEnd::corrupt;
        if (!read_header_start(source, basic_size)) return ReadEnd::corrupt;
        if (basic_size == 0) return ReadEnd::done;

        header_start = source.position;
        std::fill(std::begin(fixed), std::end(fixed), 0);
        if (!read_fixed_part(source, fixed, fixed_size) || fixed_size < member_fixed_bytes)
            return ReadEnd::corrupt;
        // The name and comment lie inside the basic header; a file cut before its end would give
        // a member with half a name.
        if (header_start + basic_size + 4 > source.length) return ReadEnd::corrupt;
        if (!(fixed[4] & continues_in_next_volume)) {
            if (!skip_bytes(source, le16(fixed + 24))) return ReadEnd::corrupt;
            Member member;
            member.name = upper_case(read_c_string(source));
            if (unix_timestamps(fixed[3])) {
                unix_to_dos(le32(fixed + 8), member.date, member.time);
            } else {
                member.time = le16(fixed + 8);
                member.date = le16(fixed + 10);
            }
            member.size = le32(fixed + 16);
            if (options.comments) {
                member.comment = read_c_string(source);
                member.has_comment = !member.comment.empty();
            }
            if (!sink.member(member)) return ReadEnd::stopped;
        }
        previous_compressed = le32(fixed + 12);
        if (!sink.header_done()) return ReadEnd::stopped;
    }
}

namespace {

// Row "A??" also hands over .ARC, .ASM and the like: only .ARJ and volumes .A01, .A02 ... are ours.
bool is_arj_name(const std::string& file_name) {
    std::string name, extension;
    split_file_spec(file_name, name, extension);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return extension == "ARJ" ||
           (extension.size() >= 3 && digit(extension[1]) && digit(extension[2]));
}

}  // namespace

int arjadd(const std::string& search_spec, const std::string& file_name, int setting) {
    static constexpr ArchiveFormat format{
        "arjadd", " is corrupted or not an ARJ archive\n", read_arj, true, false, false};
    if (!is_arj_name(file_name)) return 0;
    return read_archive(format, search_spec, file_name, setting);
}

}  // namespace dkv
