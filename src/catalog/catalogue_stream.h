// A catalogue file read or written record by record, in either variant, with no catalogue in
// memory: the companion programs copy, renumber and insert records as they stream past. The
// reader checks nothing beyond the bytes being there; what a record means is the caller's
// business (the loader's checks and repairs stay in catalogue_load.cpp).
//
//   CatalogueReader in(reader);            CatalogueWriter out(writer, in.variant);
//   in.read_magic(kind); in.read_version(version); in.read_counts(counts);
//   then counts.disks x read_disk, counts.subdirs x read_subdir, counts.files x read_file with
//   its markers read_marked (comment, then category).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalog/catalogue_file.h"

namespace dkv {

// What the magic line says.
enum class MagicKind { standard, extended, other };

struct CatalogueCounts {
    std::uint32_t disks = 0;
    std::uint32_t subdirs = 1;  // "Root" included
    std::uint32_t files = 0;
};

struct SubdirEntry {
    std::uint32_t disk = 0;
    std::string name;
};

// A comment or category: present, and its text (which may be empty: 'C' and an empty line).
struct MarkedLine {
    bool present = false;
    std::string text;
};

// The longest comment or category line the companion programs copy; DSKVAULT itself writes
// none longer.
constexpr std::size_t kMarkedLineChars = 1023;
constexpr std::size_t kSubdirNameChars = 254;

// Where the three counts start: after the magic line and the version line.
constexpr std::size_t counts_offset(const std::string& version) { return 9 + version.size() + 1; }

class CatalogueReader {
public:
    explicit CatalogueReader(LineReader& reader) : in(reader) {}

    LineReader& in;
    CatalogueVariant variant = CatalogueVariant::standard;  // set by read_magic

    // The magic line (at most 8 characters kept); false at end of file. Sets the variant for
    // "DKEXTEND".
    bool read_magic(MagicKind& kind, std::string* text = nullptr);
    // The version line: its first 6 characters; the rest of a longer line is skipped.
    bool read_version(std::string& version);
    bool read_counts(CatalogueCounts& counts);
    bool read_disk(DiskFields& disk);
    // The disk word and the name line (at most kSubdirNameChars kept).
    bool read_subdir(SubdirEntry& entry);
    // The fixed part of a file record.
    bool read_file(FileFields& file);
    // A marker and, unless it is a blank, the line after it (at most kMarkedLineChars kept; the
    // rest of a longer line is skipped). False at end of file.
    bool read_marked(MarkedLine& line);
    // One line of at most max_chars characters kept, the rest skipped to its LF.
    bool read_line(std::string& text, std::size_t max_chars);
    // A number in the variant's width (16 or 32 bits).
    bool read_word(std::uint32_t& value);
};

class CatalogueWriter {
public:
    CatalogueWriter(LineWriter& writer, CatalogueVariant v) : out(writer), variant(v) {}

    LineWriter& out;
    CatalogueVariant variant;

    // The magic line of the variant, the version line and the three counts.
    bool write_header(const CatalogueCounts& counts,
                      const std::string& version = kCatalogueVersion);
    bool write_counts(const CatalogueCounts& counts);
    bool write_disk(const DiskFields& disk);
    bool write_subdir(std::uint32_t disk, const std::string& name);
    bool write_file(const FileFields& file);
    // A blank, or 'C' and the text as a line.
    bool write_marked(const MarkedLine& line);
    bool write_word(std::uint32_t value);
};

// The three counts as they lie in a header of the variant (for patching them afterwards).
std::string encode_counts(const CatalogueCounts& counts, CatalogueVariant variant);

}  // namespace dkv
