// ZIP archives: members come from the central directory, found through the end record.
#include <algorithm>
#include <cstring>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

constexpr std::int64_t window_bytes = 512;
constexpr std::int64_t window_step = 508;  // windows overlap by a signature's length
constexpr int windows_searched = 4;
constexpr std::size_t end_record_needed = 18;
constexpr std::size_t longest_name = 512;

// Central file header, from its signature "PK\1\2":
//   12 DOS time (2)   14 DOS date (2)   24 uncompressed size (4)   28 name length (2)
//   30 extra field length (2)   32 file comment length (2)   46 name, extra field, comment
constexpr std::size_t central_header_bytes = 46;
// End of central directory record, from its signature "PK\5\6":
//   12 central directory size (4)   20 archive comment length (2)   22 the comment
constexpr std::size_t end_record_bytes = 22;

// The central directory's start, from the end record found in the last ~2 KB; -1 when none is.
std::int64_t find_central_directory(ByteSource& source) {
    std::int64_t start =
        std::max<std::int64_t>(static_cast<std::int64_t>(source.length) - window_bytes, 0);
    std::uint8_t window[window_bytes];
    for (int tries = 0; tries < windows_searched; ++tries) {
        if (!seek_to(source, start)) return -1;
        const std::size_t got = read_bytes(source, window, sizeof window);
        if (got == 0) return -1;
        std::int64_t found = -1;
        for (std::int64_t h = static_cast<std::int64_t>(got) - 4; h >= 0; --h) {
            if (window[h] == 0x50 && window[h + 1] == 0x4B && window[h + 2] == 0x05 &&
                window[h + 3] == 0x06) {
                found = h;
                break;
            }
        }
        if (found < 0) {
            // A file shorter than the windows: the next one starts at the file's first byte, as
            // the first one does, rather than before it (a valid archive is no structure error).
            if (start == 0) return -1;
            start = std::max<std::int64_t>(start - window_step, 0);
        } else if (static_cast<std::size_t>(found) + end_record_needed <= got) {
            return start + found - static_cast<std::int64_t>(le32(window + found + 12));
        } else {
            start += found;
        }
    }
    return -1;
}

std::string read_text(ByteSource& source, std::size_t length, bool& ok) {
    std::string text(length, '\0');
    ok = read_exact(source, text.data(), length);
    return text;
}

}  // namespace

ReadEnd read_zip(ByteSource& source, const ReadOptions& options, ArchiveSink& sink) {
    const std::int64_t directory = find_central_directory(source);
    if (directory < 0 || !seek_to(source, directory)) return ReadEnd::corrupt;
    for (;;) {
        const std::uint64_t record_start = source.position;
        std::uint8_t header[central_header_bytes];
        const std::size_t got = read_bytes(source, header, sizeof header);
        if (got < 4 || header[0] != 0x50 || header[1] != 0x4B) return ReadEnd::corrupt;
        if (header[2] == 0x05 && header[3] == 0x06) {
            if (got < end_record_bytes) return ReadEnd::corrupt;
            const std::size_t length = le16(header + 20);
            if (!options.comments || length == 0) return ReadEnd::done;
            bool ok = false;
            seek_to(source, static_cast<std::int64_t>(record_start + end_record_bytes));
            const std::string text = read_text(source, std::min(length, longest_comment_read), ok);
            if (!ok) return ReadEnd::corrupt;
            return sink.comment(0, text) ? ReadEnd::done : ReadEnd::stopped;
        }
        if (header[2] != 0x01 || header[3] != 0x02 || got < central_header_bytes)
            return ReadEnd::corrupt;
        const std::size_t name_length = le16(header + 28);
        const std::size_t comment_length = le16(header + 32);
        if (name_length > longest_name) return ReadEnd::corrupt;
        bool ok = false;
        const std::string name = read_text(source, name_length, ok);
        if (!ok || !skip_bytes(source, le16(header + 30))) return ReadEnd::corrupt;
        std::size_t comment_read = 0;
        if (options.members) {
            Member member;
            member.name = upper_case(base_name(name, '/'));
            member.time = le16(header + 12);
            member.date = le16(header + 14);
            member.size = le32(header + 24);
            if (options.comments && comment_length > 0) {
                comment_read = std::min(comment_length, longest_comment_read);
                member.comment = read_text(source, comment_read, ok);
                if (!ok) return ReadEnd::corrupt;
                member.has_comment = true;
            }
            if (!sink.member(member)) return ReadEnd::stopped;
        }
        if (!skip_bytes(source, static_cast<std::int64_t>(comment_length - comment_read)))
            return ReadEnd::corrupt;
        if (!sink.header_done()) return ReadEnd::stopped;
    }
}

int zipadd(const std::string& search_spec, const std::string& file_name, int setting) {
    static constexpr ArchiveFormat format{
        "zipadd", " is corrupted or not a ZIP archive\n", read_zip, true, true, false};
    return read_archive(format, search_spec, file_name, setting);
}

}  // namespace dkv
