// Free memory, as the DOS program would ask for it, with a source that tests replace.
#pragma once

#include <cstdint>

namespace dkv {

using FreeMemorySource = uint64_t (*)();

struct MemoryState {
    FreeMemorySource source = nullptr;  // nullptr: the host's available memory
    // The host's figure is asked for after every file indexed; it is kept for a few milliseconds
    // so that a walk does not make a system call per file for a number that barely moves.
    bool host_known = false;
    uint64_t host_bytes = 0;
    long long host_read_ns = 0;  // steady clock
};

extern MemoryState memory_state;

// Bytes of memory available (never fails). The figure is the host's, however large: a machine
// has gigabytes where DOS had kilobytes.
uint64_t free_memory();

// Replaces the source of free_memory (nullptr restores the host's figure).
void set_free_memory_source(FreeMemorySource source);

// Back to the host's figure, for tests.
void memory_reset();

}  // namespace dkv
