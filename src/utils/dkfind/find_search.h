// dkfind's search, made as the catalogue file is read: the disks and subdirectories are loaded
// whole, but of the file records only those the selection keeps stay in memory, with the archives
// that hold the kept members. A search of a large catalogue so never builds its file table.
//
//   set the selection (selection.options, selection.values), then
//   LoadResult r = search_catalogue(reader, name);
//   file_subset.entries[0 .. file_subset.count - 1] are the found files, in the file's order
#pragma once

#include <string>

#include "catalog/catalogue_file.h"

namespace dkv {

// Loads the catalogue from in as load_catalogue does (the same checks, repairs and messages),
// keeping in the file table only the records that the current selection keeps and the archives
// of the members among them, in the file's order; the file subset lists the kept records that
// matched, as build_subset(false) lists them after a whole load. On a failed load the file table
// is left empty.
LoadResult search_catalogue(LineReader& in, const std::string& name);

}  // namespace dkv
