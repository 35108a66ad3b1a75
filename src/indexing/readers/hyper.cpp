// HYPER archives: a 22-byte header and the name before each member's data.
#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

// Member header: 0 not examined   1 signature "HP" (compressed) or "ST" (stored)
//   4 compressed size (4)   8 uncompressed size (4)   12 DOS time (2)   14 DOS date (2)
//   21 name length, the name following
constexpr std::size_t header_bytes = 22;

}  // namespace

ReadEnd read_hyper(ByteSource& source, const ReadOptions& options, ArchiveSink& sink) {
    for (;;) {
        std::uint8_t header[header_bytes];
        // Fewer bytes than a header at the end of the file end the archive (there is no end
        // mark); only a failing read is an error here.
        const std::size_t got = read_bytes(source, header, sizeof header);
        if (got < header_bytes) return source.error ? ReadEnd::corrupt : ReadEnd::done;
        const bool compressed = header[1] == 'H' && header[2] == 'P';
        const bool stored = header[1] == 'S' && header[2] == 'T';
        if (!compressed && !stored) return ReadEnd::corrupt;
        std::string name(header[21], '\0');
        if (!read_exact(source, name.data(), name.size())) return ReadEnd::corrupt;
        Member member;
        member.name = upper_case(base_name(name, '\\'));
        member.time = le16(header + 12);
        member.date = le16(header + 14);
        member.size = le32(header + 8);
        if (options.members && !sink.member(member)) return ReadEnd::stopped;
        if (!sink.header_done()) return ReadEnd::stopped;
        if (!skip_bytes(source, le32(header + 4))) return ReadEnd::corrupt;
    }
}

int hypadd(const std::string& search_spec, const std::string& file_name, int setting) {
    static constexpr ArchiveFormat format{
        "hypadd", " is corrupted or not a HYPER archive\n", read_hyper, true, false, false};
    return read_archive(format, search_spec, file_name, setting);
}

}  // namespace dkv
