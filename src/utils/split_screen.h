// dksplit's marking screen: every disk of the input by name, column by column, page by page;
// the user marks the disks that go to the second output, sorts the list four ways, then writes
// or aborts.
#pragma once

#include <cstdint>
#include <vector>

#include "utils/split_stream.h"

namespace dkv {

enum class SplitOrder { name = 0, free_space = 1, indexed = 2, number = 3 };

// Sorts order (indices into disks) by the sort option; ties of options 1-3 go by name.
void sort_split_order(const std::vector<SplitDisk>& disks, std::vector<std::uint32_t>& order,
                      SplitOrder how);

// The number in a volume name: the digits from its first digit on, 0 without digits.
std::uint64_t volume_number(const char* name);

// Runs the screen until W (true: write) or A (false). The marks are left in disks.
bool mark_disks(std::vector<SplitDisk>& disks);

}  // namespace dkv
