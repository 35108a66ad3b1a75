#include "platform/table_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

// Under a sanitizer every table comes from the heap: the leak checker looks for pointers only
// there (and in globals and stacks), so texts held by a mapped table would read as leaked.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DKV_TABLES_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DKV_TABLES_ON_HEAP 1
#endif

namespace dkv {

namespace {

#ifdef DKV_TABLES_ON_HEAP
constexpr bool kMapTables = false;
#else
constexpr bool kMapTables = true;
#endif

constexpr std::size_t kPage = std::size_t{4} << 10;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size a table is mapped: fresh pages cost nothing until touched, where calloc would
// clear the heap's recycled memory whole. (16384 subset entries are 64 KiB, most never touched.)
constexpr std::size_t kMappedFrom = std::size_t{64} << 10;
constexpr std::size_t kHugeFrom = std::size_t{1} << 20;  // below this, waste would outweigh

std::size_t round_up(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

// A mapping's length: whole huge pages for a huge table, else whole pages.
std::size_t mapped_length(std::size_t bytes) {
    return round_up(bytes, bytes >= kHugeFrom ? kHugePage : kPage);
}

// A huge table's mapping ends in a whole huge page, which is zeroed whole when it is first
// touched: the smaller mapped tables are carved from what the huge table leaves of it (16384
// file records leave half a megabyte, room for the folder table and the subset's entries), so
// that they cost no page faults of their own. A mapping goes when the last table in it does;
// carved room is never handed out twice, so it is always still zero.
struct SharedMapping {
    std::uintptr_t start = 0;
    std::size_t length = 0;  // 0: the slot is free
    std::size_t used = 0;    // bytes from start handed out
    int tables = 0;          // tables in it not yet released
};
std::array<SharedMapping, 4> shared;

void* carve(std::size_t bytes) {
    for (SharedMapping& m : shared) {
        const std::size_t at = round_up(m.used, 64);
        if (m.length == 0 || m.length - std::min(at, m.length) < bytes) continue;
        m.used = at + bytes;
        ++m.tables;
        return reinterpret_cast<void*>(m.start + at);
    }
    return nullptr;
}

void share(std::uintptr_t start, std::size_t length, std::size_t bytes) {
    for (SharedMapping& m : shared) {
        if (m.length != 0) continue;
        m = {start, length, bytes, 1};
        return;
    }
}

SharedMapping* shared_holding(const void* memory) {
    const auto at = reinterpret_cast<std::uintptr_t>(memory);
    for (SharedMapping& m : shared) {
        if (m.length != 0 && at >= m.start && at < m.start + m.length) return &m;
    }
    return nullptr;
}

}  // namespace

void* table_allocate(std::size_t bytes) {
    if (!kMapTables || bytes < kMappedFrom) {
        // calloc knows memory fresh from the system is zero already and leaves it untouched.
        void* memory = std::calloc(1, bytes == 0 ? 1 : bytes);
        if (!memory) throw std::bad_alloc();
        return memory;
    }
    const std::size_t length = mapped_length(bytes);
    if (bytes < kHugeFrom) {
        if (void* carved = carve(bytes)) return carved;
        void* mapped =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        return mapped;
    }
    // Mapped a huge page longer, so that an aligned start lies inside; the ends are given back.
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    if (const std::size_t after = start + kHugePage - aligned; after > 0)
        munmap(reinterpret_cast<void*>(aligned + length), after);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // only a hint
#endif
    share(aligned, length, bytes);
    return reinterpret_cast<void*>(aligned);
}

void table_release(void* memory, std::size_t bytes) noexcept {
    if (!memory) return;
    if (!kMapTables || bytes < kMappedFrom) {
        std::free(memory);
        return;
    }
    if (SharedMapping* m = shared_holding(memory)) {
        if (--m->tables == 0) {
            munmap(reinterpret_cast<void*>(m->start), m->length);
            *m = SharedMapping{};
        }
        return;
    }
    munmap(memory, mapped_length(bytes));
}

}  // namespace dkv
