#include "platform/memory.h"

#include <sys/sysinfo.h>

#include <chrono>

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
    long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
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

}  // namespace dkv
