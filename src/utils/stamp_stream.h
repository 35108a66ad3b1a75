// dkstamp's copy: every record of a catalogue, with a root .ID entry in front of each disk's
// first record and a subdirectory .ID entry in front of the first record of each run of a
// subdirectory, unless the record is one already. A disk opened by an old "DUMMY_EN.TRY" record
// has that record turned into its root entry. Archive members follow their archives down.
#pragma once

#include <cstdint>

#include "catalog/catalogue_stream.h"

namespace dkv {

struct StampResult {
    bool read_failed = false;
    bool write_failed = false;
    std::uint32_t inserted = 0;  // .ID entries written
};

// Writes the header (with the input's counts: the file count is the caller's to patch), the
// disk records and subdirectory entries unchanged, then the file records with the entries
// inserted. in is positioned after the counts.
StampResult stamp_stream(CatalogueReader& in, const CatalogueCounts& counts, CatalogueWriter& out);

// Where the header's file count lies in the output.
std::uint32_t file_count_offset(CatalogueVariant variant);

}  // namespace dkv
