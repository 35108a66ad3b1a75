// The one reset the fixtures call puts back the state of every layer a whole program has.
#include <gtest/gtest.h>

#include "catalog/catalogue.h"
#include "config/settings.h"
#include "indexing/scan_state.h"
#include "platform/critical_error.h"
#include "platform/keys.h"
#include "select/selection.h"
#include "support/state_reset.h"
#include "tui/console_testing.h"
#include "tui/screen.h"

namespace dkv {
namespace {

TEST(StateReset, EveryLayerIsBackAsAFreshProcessHasIt) {
    settings.max_files = 1234;
    critical_error.code = 7;
    catalogue.file_name = "C:\\OLD.DIR";
    scan.current_subdir = 9;
    selection.drop_id_entries = true;
    ASSERT_TRUE(queue_keys("abc"));
    scr_puts("left over", 1);

    test::reset_all_state();

    EXPECT_EQ(settings.max_files, Settings{}.max_files);
    EXPECT_EQ(critical_error.code, 0);
    EXPECT_EQ(catalogue.file_name, "");
    EXPECT_EQ(scan.current_subdir, 0);
    EXPECT_FALSE(selection.drop_id_entries);
    EXPECT_EQ(queued_key_count(), 0u);
    EXPECT_EQ(screen_text(), "");
}

}  // namespace
}  // namespace dkv
