// A whole catalogue file read into plain records through the stream, for checking what the
// companion programs wrote (the stream itself is checked against byte-built files).
#pragma once

#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "catalog/catalogue_stream.h"
#include "support/string_streams.h"

namespace dkv::test {

struct ParsedFile {
    FileFields fields;
    MarkedLine comment, category;
    std::string name() const { return std::string(fields.name) + "." + fields.extension; }
    // Everything but the references, which the programs renumber.
    auto content() const {
        return std::make_tuple(name(), fields.date, fields.time, fields.size, fields.member,
                               comment.present, comment.text, category.present, category.text);
    }
};

struct ParsedCatalogue {
    bool ok = false;  // read to the last record
    MagicKind kind = MagicKind::other;
    std::string version;
    CatalogueCounts counts;
    std::vector<DiskFields> disks;
    std::vector<SubdirEntry> subdirs;
    std::vector<ParsedFile> files;
    std::size_t trailing = 0;  // bytes after the last record
};

inline ParsedCatalogue parse_catalogue(const std::string& bytes) {
    ParsedCatalogue c;
    LineReader lines = string_reader(bytes, 4096);
    CatalogueReader in(lines);
    if (!in.read_magic(c.kind) || !in.read_version(c.version) || !in.read_counts(c.counts)) {
        return c;
    }
    for (std::uint32_t i = 0; i < c.counts.disks; ++i) {
        DiskFields d;
        if (!in.read_disk(d)) return c;
        c.disks.push_back(d);
    }
    for (std::uint32_t j = 0; j < c.counts.subdirs; ++j) {
        SubdirEntry e;
        if (!in.read_subdir(e)) return c;
        c.subdirs.push_back(e);
    }
    for (std::uint32_t k = 0; k < c.counts.files; ++k) {
        ParsedFile f;
        if (!in.read_file(f.fields) || !in.read_marked(f.comment) || !in.read_marked(f.category)) {
            return c;
        }
        c.files.push_back(f);
    }
    c.ok = true;
    while (lines.get() >= 0) ++c.trailing;
    return c;
}

inline bool same_fields(const FileFields& a, const FileFields& b) {
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 &&
           std::memcmp(a.extension, b.extension, sizeof a.extension) == 0 && a.date == b.date &&
           a.time == b.time && a.size == b.size && a.disk == b.disk && a.member == b.member &&
           a.subdir == b.subdir;
}

}  // namespace dkv::test
