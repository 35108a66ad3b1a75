// The indexing command reached through the menus of the real program, run headless.
#include <filesystem>

#include "indexing/indexing_fixture.h"
#include "support/headless.h"

namespace dkv::test {
namespace {

TEST(IndexingProgram, ChangerOfImagesThroughTheMenus) {
    TempDir work;
    const auto images = work / "floppies";
    std::filesystem::create_directories(images);
    std::filesystem::copy_file(fixture_path("indexing/changer/01.img"), images / "a.img");
    std::filesystem::copy_file(fixture_path("indexing/changer/03.img"), images / "b.img");
    HeadlessRun run;
    run.program = "dskvault";
    run.workdir = work.path();
    run.env = {{"DKVDRIVES", "A=" + (images / "*.img").string()}};
    // Past the start-up questions, "Add or label disks", "Start Indexing", one space per disk;
    // the third finds the changer empty, and N cancels the retry.
    run.keys = " <Esc>ai<Space><dump><Space><Space>N<dump>";
    const HeadlessResult result = run_headless(run);
    ASSERT_FALSE(result.timed_out);
    std::string screen;  // the area below the menu scrolls: look at every dump
    for (const auto& dump : result.screens) screen += dump.joined() + "\n";
    EXPECT_NE(screen.find("Volume name: DISK01"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Volume name: DISK03"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Error reading drive A:, is disk properly inserted?"), std::string::npos)
        << screen;
}

}  // namespace
}  // namespace dkv::test
