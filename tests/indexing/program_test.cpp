// The indexing command reached through the menus of the real program, run headless.
#include <cstdio>
#include <filesystem>
#include <string>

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

// The directory listing pauses with "--More--" before anything has scrolled out of sight: under
// the menu on the first page, and at the pause message of every later page.
TEST(IndexingProgram, DirectoryListingShowsEveryLineBeforeItsPause) {
    TempDir work, floppy;
    for (int i = 0; i < 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.TXT", i);
        ASSERT_TRUE(write_file(floppy / name, "x"));
    }
    HeadlessRun run;
    run.program = "dskvault";
    run.workdir = work.path();
    run.env = {{"DKVCLOCK", "2026-12-22 12:00:00"},
               {"DKVICNF", ""},
               {"DKVIDIR", ""},
               {"DKVDRIVES", "A=" + floppy.path().string()}};
    run.keys = "<Esc><Esc><C-d>A:\\*.*<Enter><dump>";
    // Three pages after the first, then the return to the menu.
    for (int i = 0; i < 4; ++i) run.keys += " <dump>";
    run.keys += "<C-q>";
    const HeadlessResult result = run_headless(run);
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    std::string seen;
    for (const HeadlessScreen& screen : result.screens) seen += screen.joined() + "\n";
    EXPECT_NE(seen.find("A:\\*.*\n"), std::string::npos) << seen;
    for (int i = 0; i < 60; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "  F%04d.TXT", i);
        EXPECT_NE(seen.find(line), std::string::npos) << line << " never shown\n" << seen;
    }
}

}  // namespace
}  // namespace dkv::test
