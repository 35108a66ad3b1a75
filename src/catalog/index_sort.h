// The one sort of index arrays (file subsets, disk lists): an iterative quicksort whose small
// ranges are left to one insertion-sort pass at the end. It is not stable, and the order it
// leaves equal entries in is what users see in every listing, so these steps must not change.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace dkv {

// Shows "qsort failure" (the pending-range stack overflowed; the push order makes this
// impossible below 2^20 entries).
void report_qsort_failure();

// The steps on entries of any type (an index with its key beside it, say): compare(x, y) is given
// two entries.
template <class Entry, class Compare>
void qsort_entries(std::span<Entry> entries, Compare&& compare) {
    const std::size_t count = entries.size();
    if (count < 2) return;
    constexpr int kStackDepth = 20;
    std::size_t low[kStackDepth], high[kStackDepth];
    int depth = 0;
    auto push = [&](std::size_t lo, std::size_t hi) {
        if (hi <= lo) return;  // fewer than two entries
        if (depth == kStackDepth) {
            report_qsort_failure();  // the range is left to the insertion sort
            return;
        }
        low[depth] = lo;
        high[depth] = hi;
        ++depth;
    };
    push(0, count - 1);
    while (depth > 0) {
        --depth;
        const std::size_t lo = low[depth], hi = high[depth];
        if (hi - lo < 6) continue;
        std::swap(entries[lo], entries[lo + (hi - lo) / 2]);
        const Entry pivot = entries[lo];
        std::size_t i = lo + 1, j = hi;
        while (i <= j) {
            while (i < j && compare(entries[i], pivot) < 0) ++i;
            while (i <= j && compare(pivot, entries[j]) < 0) --j;
            if (i >= j) break;
            std::swap(entries[i], entries[j]);
            ++i;
            --j;
        }
        std::swap(entries[lo], entries[j]);
        // The smaller part goes on the stack last, so it is taken first and the stack stays short.
        if (j - lo > hi - j) {
            if (j > lo) push(lo, j - 1);
            push(j + 1, hi);
        } else {
            push(j + 1, hi);
            if (j > lo) push(lo, j - 1);
        }
    }
    for (std::size_t k = 1; k < count; ++k) {
        for (std::size_t m = k; m > 0 && compare(entries[m - 1], entries[m]) > 0; --m)
            std::swap(entries[m - 1], entries[m]);
    }
}

// Sorts entries in place; compare(x, y) returns a negative number when entry x sorts before
// entry y, 0 when they are equal, positive otherwise.
template <class Compare>
void qsort(std::span<std::uint32_t> entries, Compare&& compare) {
    qsort_entries(entries, compare);
}

}  // namespace dkv
