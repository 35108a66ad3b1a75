// The duplicate, unique and backup analyses: each sorts the subset by its own keys, marks the
// entries that do not qualify and drops them.
#pragma once

#include <cstdint>
#include <optional>

namespace dkv {

enum class Analysis { duplicates, unique, not_backed_up };

// Asks whether date and time, and size, must match, then keeps the duplicates (or the unique
// files) of the current subset. 1 when nothing is left (the menu key has been waited for), else 0.
int find_duplicates(Analysis mode);

// Asks for the disk to check, selects files (interactively) and keeps the files of that disk that
// have no copy of the same or a later date elsewhere. 1 when cancelled, the disk is unknown, the
// selection is empty or nothing is left; else 0. Backup mode stays on for the listing.
int find_unbacked();

// Drops the entries marked removed (equal to the number of files), keeping the order of the
// others, and shows how many are left. With none left it waits for the menu key. The count left.
std::uint32_t compact_subset();

// "Duplicate, Unique or not Backed up": the analysis chosen, none for any other key.
std::optional<Analysis> choose_dub();

}  // namespace dkv
