#include "platform/memory.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <ctime>
#include <cstdlib>

namespace dkv {

MemoryState memory_state;

namespace {

// sysinfo is one system call; /proc/meminfo would cost far more.
uint64_t host_free_memory() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0xFFFFFFFFu;  // unknown: plenty, as DOS would count it
    return (static_cast<uint64_t>(info.freeram) + info.bufferram) *
           (info.mem_unit ? info.mem_unit : 1);
}

constexpr long long kHostFigureLifeNs = 20'000'000;  // 20 ms

uint64_t cached_host_free_memory() {
    // The coarse clock (a few milliseconds' resolution) is read from memory the kernel keeps,
    // without the precise clock's work: this is asked after every file a walk indexes.
    struct timespec coarse {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &coarse);
    const long long now = coarse.tv_sec * 1'000'000'000LL + coarse.tv_nsec;
    MemoryState& m = memory_state;
    if (!m.host_known || now - m.host_read_ns >= kHostFigureLifeNs) {
        m.host_bytes = host_free_memory();
        m.host_read_ns = now;
        m.host_known = true;
    }
    return m.host_bytes;
}

}  // namespace

uint64_t free_memory() {
    return memory_state.source ? memory_state.source() : cached_host_free_memory();
}

void set_free_memory_source(FreeMemorySource source) { memory_state.source = source; }

void memory_reset() { memory_state = MemoryState{}; }

// glibc's heap only: a sanitizer's allocator keeps its own memory, and elsewhere the heap's
// settings are not known.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DKV_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DKV_OWN_ALLOCATOR 1
#endif
#if defined(__GLIBC__) && !defined(DKV_OWN_ALLOCATOR)
namespace {

constexpr std::size_t kLargePage = 2u << 20;
constexpr std::size_t kSmallestRun = 2 * kLargePage;  // below this no whole large page is sure
constexpr std::size_t kLargestRun = 32u << 20;        // malloc serves no more from the heap top
// glibc's defaults, which the run's settings replace until it ends.
constexpr int kDefaultTopPad = 128 * 1024;
constexpr int kDefaultMmapThreshold = 128 * 1024;

bool heap_run_open = false;

}  // namespace

void begin_heap_run(std::size_t bytes) {
    if (heap_run_open || bytes < kSmallestRun) return;
    bytes = std::min(bytes, kLargestRun - kLargePage);
    // One block of the whole size, taken from the heap top and given straight back: the heap
    // keeps it as its free top (the pad stops it being trimmed), and the run's allocations are
    // then carved from it in order.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes + kLargePage)) == 0) return;
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    heap_run_open = true;
    void* block = std::malloc(bytes);
    if (block == nullptr) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
    std::free(block);
    // Advice only: where the host has no large pages this fails and nothing changes.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void end_heap_run() {
    if (!heap_run_open) return;
    heap_run_open = false;
    mallopt(M_TOP_PAD, kDefaultTopPad);
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
}

#else

void begin_heap_run(std::size_t) {}
void end_heap_run() {}

#endif

}  // namespace dkv
