// The catalogue file record by record: lines are taken from the reader's buffer a run at a time,
// records through the field codecs of catalogue_format.cpp.
#include "catalog/catalogue_stream.h"

#include <algorithm>
#include <cstring>

namespace dkv {

namespace {

// Low byte first, in the width the variant gives: in two bytes, 258 becomes 02 01. Higher bits
// that do not fit are dropped without notice.
void append_word(std::string& out, std::uint32_t value, CatalogueVariant variant) {
    std::size_t bytes = count_bytes(variant);
    for (std::size_t i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Yields the same bytes as CatalogueWriter::write_counts, but as a string.
std::string encode_counts(const CatalogueCounts& counts, CatalogueVariant variant) {
    std::string out;
    append_word(out, counts.disks, variant);
    append_word(out, counts.subdirs, variant);
    append_word(out, counts.files, variant);
    return out;
}

// Joins the pieces of a line that spans buffer refills. Characters beyond max_chars are consumed
// but not kept, so the next record is still read from its beginning: with a limit of 3, "ABCDE"
// gives "ABC" and the position ends after the line feed. Input that ends before a line feed gives
// false, with the partial text left in place.
bool CatalogueReader::read_line(std::string& text, std::size_t max_chars) {
    text.clear();
    for (;;) {
        if (in.pos == in.end && !in.fill()) return false;
        const char* start = in.buffer.data() + in.pos;
        std::size_t available = in.end - in.pos;
        const void* lf = std::memchr(start, '\n', available);
        std::size_t run =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
        if (text.size() < max_chars) text.append(start, std::min(run, max_chars - text.size()));
        in.pos += run;
        if (lf) {
            ++in.pos;
            return true;
        }
    }
}

// Must come before the counts and records, because the variant set here decides their widths. An
// unknown magic also returns true and leaves the variant as it was, so the caller has to look at
// kind.
bool CatalogueReader::read_magic(MagicKind& kind, std::string* text) {
    std::string magic;
    if (!read_line(magic, kMagicLimit - 1)) return false;
    if (magic == kExtendedMagic) {
        kind = MagicKind::extended;
        variant = CatalogueVariant::extended;
    } else if (magic == kCatalogueMagic) {
        kind = MagicKind::standard;
        variant = CatalogueVariant::standard;
    } else {
        kind = MagicKind::other;
    }
    if (text) *text = magic;
    return true;
}

bool CatalogueReader::read_version(std::string& version) {
    return read_line(version, kVersionLimit - 1);
}

bool CatalogueReader::read_word(std::uint32_t& value) {
    char bytes[4];
    std::size_t n = count_bytes(variant);
    if (!in.read(bytes, n)) return false;
    value = 0;
    // Goes from the high byte down: 02 01 gives 1, then 1 * 256 + 2 = 258. The unsigned cast keeps
    // bytes from 0x80 up from being sign-extended over the higher bits.
    for (std::size_t i = n; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return true;
}

// Stops at the first short read; the counts read before it are already stored.
bool CatalogueReader::read_counts(CatalogueCounts& counts) {
    return read_word(counts.disks) && read_word(counts.subdirs) && read_word(counts.files);
}

bool CatalogueReader::read_disk(DiskFields& disk) {
    char record[32];
    if (!in.read(record, disk_record_bytes(variant))) return false;
    disk = decode_disk(record, variant);
    return true;
}

bool CatalogueReader::read_subdir(SubdirEntry& entry) {
    return read_word(entry.disk) && read_line(entry.name, kSubdirNameChars);
}

bool CatalogueReader::read_file(FileFields& file) {
    char record[32];
    if (!in.read(record, file_record_bytes(variant))) return false;
    file = decode_file(record, variant);
    return true;
}

bool CatalogueReader::read_marked(MarkedLine& line) {
    int marker = in.get();
    if (marker < 0) return false;
    // Only a blank means no text; any other marker, not just 'C', is followed by a line.
    line.present = marker != ' ';
    if (!line.present) {
        line.text.clear();
        return true;
    }
    return read_line(line.text, kMarkedLineChars);
}

bool CatalogueWriter::write_word(std::uint32_t value) {
    char bytes[4];
    std::size_t n = count_bytes(variant);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out.write(bytes, n);
}

bool CatalogueWriter::write_counts(const CatalogueCounts& counts) {
    return write_word(counts.disks) && write_word(counts.subdirs) && write_word(counts.files);
}

// The order matches read_magic, read_version and read_counts, and the disk, subdirectory and file
// records follow it.
bool CatalogueWriter::write_header(const CatalogueCounts& counts, const std::string& version) {
    const char* magic = variant == CatalogueVariant::extended ? kExtendedMagic : kCatalogueMagic;
    return write_file_line(magic, out) == 0 && write_file_line(version, out) == 0 &&
           write_counts(counts);
}

bool CatalogueWriter::write_disk(const DiskFields& disk) {
    char record[32];
    encode_disk(disk, variant, record);
    return out.write(record, disk_record_bytes(variant));
}

// The name must not contain a line feed, which would end the line early and shift every record
// after it.
bool CatalogueWriter::write_subdir(std::uint32_t disk, const std::string& name) {
    return write_word(disk) && write_file_line(name, out) == 0;
}

bool CatalogueWriter::write_file(const FileFields& file) {
    char record[32];
    encode_file(file, variant, record);
    return out.write(record, file_record_bytes(variant));
}

// A present but empty text is written as 'C' and an empty line, so read_marked can tell it from an
// absent one.
bool CatalogueWriter::write_marked(const MarkedLine& line) {
    if (!line.present) return out.put(' ');
    return out.put('C') && write_file_line(line.text, out) == 0;
}

}  // namespace dkv
