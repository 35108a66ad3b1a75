// The merger's copy: both inputs, their headers already read, streamed into one output with the
// second input's references renumbered after the first's, the widths converted, and a common
// category given to the files of each input that have none.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalogue_stream.h"

namespace dkv {

inline constexpr std::uint32_t kStandardTotalLimit = 16383;

using VolumeName = std::array<char, 12>;  // 11 characters and the terminator

struct MergeSource {
    CatalogueReader* reader = nullptr;  // positioned after the counts
    CatalogueCounts counts;
    MarkedLine category;  // the common category for its files without one
};

// The merged counts: disks and files added, the second input's "Root" not counted again.
// False when a total does not fit in 32 bits.
bool merged_counts(const CatalogueCounts& first, const CatalogueCounts& second,
                   CatalogueCounts& total);

// The variant the totals need: standard while each is at most 16383.
CatalogueVariant merged_variant(const CatalogueCounts& total);

struct MergeResult {
    int failed_input = -1;  // 0 or 1: that input could not be read to the end of its records
    bool write_failed = false;
    bool ok() const { return failed_input < 0 && !write_failed; }
};

// Writes the whole merged catalogue. names, when given, receives every disk's name in output
// order; after_disks runs once the disk records are written (the duplicate-name check).
MergeResult merge_stream(MergeSource (&sources)[2], CatalogueWriter& out,
                         std::vector<VolumeName>* names, const std::function<void()>& after_disks);

// Every name that occurs more than once, once each, in sorted order (the shared index sort over
// the table, which stays as it is).
std::vector<std::string> duplicate_names(const std::vector<VolumeName>& names);

}  // namespace dkv
