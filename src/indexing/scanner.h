// Reading one directory, the volume label, and walking a whole tree into the catalogue.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "indexing/entry_filter.h"

namespace dkv {

struct DirResult {
    std::string label;               // attribute 8: 11 characters, blank-padded
    std::vector<std::string> names;  // attribute 16, or scan mode 3
    bool file_found = false;         // attribute 0: at least one file passed the filters
    // The DOS error that kept the directory from being searched without a critical error (a
    // host folder closed to us, a directory gone meanwhile); 0 when it was searched.
    int error = 0;
};

// Lists one directory (attribute 0 files, 16 subdirectories) or reads the volume label of the
// spec's drive (attribute 8), in the given scan mode. Files found in modes 0 and 4 become file
// records of the disk being indexed, each handed to its extraction reader; mode 2 writes them on
// the screen. None on failure or, for the label, when there is none or it was only shown. After
// every call the caller tests crit_code(): the result may be incomplete.
std::optional<DirResult> FILEDIRX(const std::string& spec, int attribute, int mode);

// FILEDIRX of the directory's files (attribute 0) and of its subdirectories (16) in one search:
// the files recorded or shown as FILEDIRX does them, the subdirectories named in `names`. A
// stop for low memory ends the files only, as it ends only the files' own search.
std::optional<DirResult> scan_files_and_dirs(const std::string& spec, int mode);

// Adds the entry of directory name ("\UTIL\ARC") of the disk being indexed and makes it the
// current subdirectory; false when the table is full (the limit message has been shown).
bool add_subdir_entry(const std::string& name);

// Walks the tree below path ("A:\" or "A:\UTIL\"): the directory's files first, then each
// subdirectory as an entry (and .ID entry), its own files and subdirectories, depth first.
// Stops when abort_indexing is set or a critical error is recorded.
void dkvifl(const std::string& path, int mode, bool dummy);

}  // namespace dkv
