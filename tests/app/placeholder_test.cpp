/*
 * Checks that the build put the dskvault program where tests expect it.
 */
#include <gtest/gtest.h>
#include "support/test_paths.h"
TEST(Build, ProgramIsBuilt) { EXPECT_TRUE(std::filesystem::exists(dkv::test::bin_path("dskvault"))); }
