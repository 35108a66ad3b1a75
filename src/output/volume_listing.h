// The volume listing: one line per catalogued disk (name, free and total bytes, file and
// subdirectory counts, the date it was indexed, its bootable mark), optionally with the comment
// and category of the disk's root .ID entry, in one of four orders. A second mode lists only the
// disks whose names occur more than once; the catalogue loader runs it after a merge.
#pragma once

#include <cstdint>
#include <string>

#include "output/listing.h"

namespace dkv {

enum class VolumeListMode : uint16_t {
    full = 0,        // "List Volumes": order, comments and destination asked, export allowed
    quick = 1,       // "^V quick volume list": by name, on the screen
    duplicates = 2,  // after a merge: only disks whose name equals a neighbour's, on the screen
};

// The sort orders, by the key typed.
enum class VolumeOrder : char {
    name = '0',
    free_space = '1',
    date_indexed = '2',
    number_in_label = '3',
    unsorted = 'U',
};

// Runs one volume listing (mode 0, 1 or 2).
void vollist(uint16_t mode);

// Compares disks a and b (disk indices) by the order: negative when a comes first. Orders other
// than by name fall back to the names when their values are equal.
int compare_volumes(uint32_t a, uint32_t b, VolumeOrder order);

// The page top, the title line and, with headers on, the column line and the header spacing.
// 1 when the output failed.
int volume_header(const std::string& title, ListingPage& page);

// The column line of the volume listing.
inline constexpr const char* kVolumeColumns =
    "  Volume     bytes free   bytes total   files   subdirs   indexed   bootable";

}  // namespace dkv
