// The shared sort: tables of every shape and size come out ordered without filling the stack
// of pending ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "utils/hugesort.h"

namespace dkv {
namespace {

// Sorts generated tables with hugesort and compares each with what std::sort makes of a copy. The
// callback passed last sets a flag, which has to stay false for the table to count as sorted
// within the range stack.
int compare(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

TEST(Hugesort, OrdersTablesOfEveryShape) {
    // A fixed seed repeats the same tables on each run, so a failing size and shape can be
    // reproduced.
    std::mt19937 random(7);
    for (std::uint32_t size : {0u, 1u, 2u, 5u, 6u, 7u, 31u, 1000u, 65536u, 300000u}) {
        for (int shape = 0; shape < 4; ++shape) {
            std::vector<int> table(size);
            for (std::uint32_t i = 0; i < size; ++i) {
                // Shapes 0 to 3: random, already ascending, descending from size to 1, and long
                // stretches of equal keys drawn from 0, 1 and 2.
                table[i] = shape == 0   ? static_cast<int>(random() % 1000000)
                           : shape == 1 ? static_cast<int>(i)
                           : shape == 2 ? static_cast<int>(size - i)
                                        : static_cast<int>(random() % 3);
            }
            std::vector<int> expected = table;
            std::sort(expected.begin(), expected.end());
            bool full = false;
            hugesort(table, size, compare, [&] { full = true; });
            EXPECT_EQ(table, expected) << size << " shape " << shape;
            EXPECT_FALSE(full) << size << " shape " << shape;
        }
    }
}

}  // namespace
}  // namespace dkv
