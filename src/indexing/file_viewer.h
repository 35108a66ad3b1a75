// Viewing a catalogued file's text straight from the disk in the first indexing drive, a page at
// a time, each line cleaned as comments are.
#pragma once

#include <cstdint>

namespace dkv {

// Pages through the text of catalogue file record `index`, after checking that the drive is
// ready and holds the file's disk (by its label; a disk without label is taken). F10 returns,
// Home starts again. Returns 0 when the file was shown, 1 when it could not be (the message has
// been shown: an archive member, the wrong disk, a file not found, a drive not ready).
int view_file(std::uint16_t index);

}  // namespace dkv
