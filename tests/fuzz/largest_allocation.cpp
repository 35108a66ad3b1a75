// The largest single allocation made while a probe is watching, counted by replacing the global
// operator new of this test binary.
#include "largest_allocation.h"

#include <cstdlib>
#include <new>

namespace dkv::fuzz {
namespace {
bool watching = false;
std::size_t largest = 0;
}  // namespace

AllocationProbe::AllocationProbe() {
    largest = 0;
    watching = true;
}
AllocationProbe::~AllocationProbe() { watching = false; }
std::size_t AllocationProbe::largest_bytes() const { return largest; }

}  // namespace dkv::fuzz

namespace {
void* allocate(std::size_t bytes) {
    if (dkv::fuzz::watching && bytes > dkv::fuzz::largest) dkv::fuzz::largest = bytes;
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
