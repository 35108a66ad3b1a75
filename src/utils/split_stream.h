// dksplit's copy: the input's records, after its disk records, streamed into two outputs by the
// marks of their disks, every disk, subdirectory and archive reference lowered by what went to
// the other output before it. Both outputs have the input's variant.
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/catalogue_stream.h"

namespace dkv {

struct SplitDisk {
    DiskFields fields;      // as read; the name terminated, the file count 32 bits wide
    std::uint8_t mark = 0;  // 0: first output, 1: second
};

struct SplitResult {
    bool read_failed = false;
    bool write_failed = false;
    CatalogueCounts counts[2];  // what each output holds, for its header
};

// Where both outputs' counts lie (they are written as 0, 1, 0 and patched at the end).
std::uint32_t split_counts_offset();

// Writes both outputs whole: header with placeholder counts, disks, subdirectory entries and
// file records. in is positioned after the disk records, which are disks in input order.
SplitResult split_stream(CatalogueReader& in, const CatalogueCounts& counts,
                         const std::vector<SplitDisk>& disks, CatalogueWriter& first,
                         CatalogueWriter& second);

}  // namespace dkv
