// Watches the allocations of a piece of code: the largest single request while the probe lives.
#pragma once

#include <cstddef>

namespace dkv::fuzz {

class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;
    std::size_t largest_bytes() const;
};

}  // namespace dkv::fuzz
