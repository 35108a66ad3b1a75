// Memory for the catalogue's large tables. A table of a megabyte or more (16384 file records are
// 1.5 MB) is mapped on its own, aligned to 2 MiB and offered to the kernel for huge pages: its
// first touch then costs one fault for every 2 MiB instead of one for every 4 KiB, about a
// millisecond at every start with the largest limits. Where the kernel has no huge pages the
// mapping behaves as any other. Smaller tables come from the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace dkv {

// Bytes from the ordinary heap or from a mapping of their own (see above); throws
// std::bad_alloc as operator new does. table_release takes the same byte count back.
void* table_allocate(std::size_t bytes);
void table_release(void* memory, std::size_t bytes) noexcept;

template <class T>
struct TableAllocator {
    using value_type = T;
    TableAllocator() = default;
    template <class U>
    TableAllocator(const TableAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(table_allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { table_release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TableAllocator<U>&) const noexcept {
        return true;
    }
};

// A table: a vector whose storage comes from table_allocate.
template <class T>
using Table = std::vector<T, TableAllocator<T>>;

}  // namespace dkv
