// The mouse through the whole program, headless: reports in the key script move the main menu's
// selector and a click opens the item.
#include <gtest/gtest.h>

#include "app/config_bytes.h"
#include "support/headless.h"
#include "support/test_paths.h"

namespace dkv {
namespace {

TEST(MouseProgram, MotionMovesTheSelectorAndAClickOpensTheItem) {
    test::TempDir folder;
    Settings s;
    s.use_mouse = 1;
    s.mouse_sensitivity = 10;  // a row (16 mickeys) is one Down
    ASSERT_TRUE(test::write_file(folder / "DSKVAULT.CNF", test::config_with_settings(s)));
    test::HeadlessRun run;
    run.program = "dskvault";
    run.workdir = folder.path();
    // Past the load prompt; Home on "Add or label disks"; two rows down; a left click.
    run.keys =
        "<Esc><Home><sgr 35;20;10M><sgr 35;20;11M><sgr 35;20;12M><dump>"
        "<sgr 0;20;12M><sgr 0;20;12m><dump><Esc><C-q>";
    const test::HeadlessResult r = test::run_headless(run);
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    ASSERT_EQ(r.screens.size(), 3u) << r.stderr_text;  // two dumps and the one at exit
    const test::HeadlessScreen& moved = r.screens[0];
    const int row = moved.find_row("Print and other output menu");
    ASSERT_GE(row, 0);
    const int column = static_cast<int>(moved.line(row).find("Print"));
    EXPECT_EQ(moved.attr(row, column), 0x50) << moved.joined();  // the selector is there
    EXPECT_TRUE(r.screens[1].contains("File/volume listing Menu")) << r.screens[1].joined();
}

}  // namespace
}  // namespace dkv
