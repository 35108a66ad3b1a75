// Free memory, as the DOS program would ask for it, with a source that tests replace.
#pragma once

#include <cstddef>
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

// Readies the heap for a run of small allocations of about `bytes` in all (a catalogue file being
// read into memory): the heap grows once by that much, and where the host has 2 MiB pages the
// whole ones inside that stretch are faulted in as such, one fault where there would be 512.
// Only whole large pages inside the stretch are asked for, so when the run takes all of `bytes`
// no more memory becomes resident than it touches; when it takes less, at most one large page
// is resident beyond it. end_heap_run puts the heap's settings back; runs do not nest.
void begin_heap_run(std::size_t bytes);
void end_heap_run();

// A heap run for the life of a scope, ended however the scope is left.
struct HeapRun {
    explicit HeapRun(std::size_t bytes) { begin_heap_run(bytes); }
    ~HeapRun() { end_heap_run(); }
    HeapRun(const HeapRun&) = delete;
    HeapRun& operator=(const HeapRun&) = delete;
};

}  // namespace dkv
