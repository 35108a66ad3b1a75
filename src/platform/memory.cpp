#include "platform/memory.h"

#include <sys/sysinfo.h>

namespace dkv {

MemoryState memory_state;

namespace {

// sysinfo is one cheap system call; the indexer asks after every file, so /proc/meminfo would cost too much.
uint32_t host_free_memory() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0xFFFFFFFFu;
    unsigned long long bytes =
        (static_cast<unsigned long long>(info.freeram) + info.bufferram) * (info.mem_unit ? info.mem_unit : 1);
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

}  // namespace

uint32_t free_memory() { return memory_state.source ? memory_state.source() : host_free_memory(); }

void set_free_memory_source(FreeMemorySource source) { memory_state.source = source; }

void memory_reset() { memory_state = MemoryState{}; }

}  // namespace dkv
