// The shared sort for tables with 32-bit element counts: an iterative quicksort that leaves
// ranges of fewer than 6 entries alone, then one insertion-sort pass over the whole table. The
// order of entries that compare equal follows from these exact steps, so both the volume-name
// check of the merger and the splitter's marking screen order their tables the same way on
// every run.
#pragma once

#include <cstdint>
#include <utility>

namespace dkv {

inline constexpr int kSortStackDepth = 20;

// Sorts table[0 .. count-1]; compare(a, b) is negative when a sorts before b. When a range
// cannot be kept because the stack of pending ranges is full, on_full is called (once) and the
// range is left to the insertion pass, which still orders it.
template <typename Table, typename Compare, typename OnFull>
void hugesort(Table& table, std::uint32_t count, Compare compare, OnFull on_full) {
    if (count < 2) return;
    struct Range {
        std::uint32_t lo, hi;
    };
    Range stack[kSortStackDepth];
    int depth = 0;
    bool reported = false;
    auto push = [&](std::uint32_t lo, std::uint32_t hi) {
        if (depth < kSortStackDepth) {
            stack[depth++] = {lo, hi};
            if (depth == kSortStackDepth && !reported) {
                reported = true;
                on_full();
            }
        }
    };
    push(0, count - 1);
    while (depth > 0) {
        auto [lo, hi] = stack[--depth];
        if (hi - lo < 6) continue;
        using std::swap;
        swap(table[lo], table[lo + (hi - lo) / 2]);
        std::uint32_t i = lo + 1, j = hi;
        while (i <= j) {
            while (i < j && compare(table[i], table[lo]) < 0) ++i;
            while (i <= j && compare(table[lo], table[j]) < 0) --j;
            if (i >= j) break;
            swap(table[i], table[j]);
            ++i;
            --j;
        }
        swap(table[lo], table[j]);
        // The smaller part is pushed last, so it is taken first and the stack stays shallow.
        bool left = j > lo + 1, right = j + 1 < hi;
        std::uint32_t left_length = j - lo, right_length = hi - j;
        if (left_length > right_length) {
            if (left) push(lo, j - 1);
            if (right) push(j + 1, hi);
        } else {
            if (right) push(j + 1, hi);
            if (left) push(lo, j - 1);
        }
    }
    for (std::uint32_t k = 1; k < count; ++k) {
        for (std::uint32_t m = k; m > 0 && compare(table[m - 1], table[m]) > 0; --m) {
            using std::swap;
            swap(table[m - 1], table[m]);
        }
    }
}

}  // namespace dkv
