// The console's hot paths: writing listing lines to the screen (with scrolling), and drawing
// the screen on the terminal, all at once and after one changed line.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/presenter.h"
#include "platform/terminal_screen.h"
#include "tui/console.h"
#include "tui/console_testing.h"

namespace {

// One listing line: written and ended, the screen scrolling below a 5-row menu box.
void BM_ListingLineToScreen(benchmark::State& state) {
    dkv::reset_console_for_test();
    dkv::screen.scroll_top = 5;
    const std::string line =
        "COMMAND  COM    47845 04-09-91  5:00a DISK001     \fDOS 5\t command interpreter";
    for (auto _ : state) {
        dkv::scr_puts(line, 1);
        dkv::con_newline(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListingLineToScreen);

void fill_screen(char first) {
    for (size_t i = 0; i < dkv::video.cells.size(); ++i)
        dkv::video.cells[i] = uint16_t((i % 7 ? 0x07 : 0x70) << 8 | uint8_t(first + i % 50));
}

// A whole 80 x 25 screen of mixed attributes and box characters drawn from scratch.
void BM_PresentFullScreen(benchmark::State& state) {
    dkv::video_reset(25, 80);
    dkv::TerminalLook look;
    for (auto _ : state) {
        dkv::PresenterState presenter;
        fill_screen('\xB0');
        benchmark::DoNotOptimize(dkv::present_frame(presenter, dkv::video, look));
    }
}
BENCHMARK(BM_PresentFullScreen);

// A frame after one line changed (the common case: a listing line, a moved selector bar).
void BM_PresentOneChangedLine(benchmark::State& state) {
    dkv::video_reset(25, 80);
    dkv::TerminalLook look;
    dkv::PresenterState presenter;
    fill_screen('A');
    dkv::present_frame(presenter, dkv::video, look);
    uint16_t n = 0;
    for (auto _ : state) {
        ++n;
        for (int c = 0; c < 80; ++c)
            *dkv::video_cell(12, c) = uint16_t(0x0700 | ('a' + (n + c) % 26));
        benchmark::DoNotOptimize(dkv::present_frame(presenter, dkv::video, look));
    }
}
BENCHMARK(BM_PresentOneChangedLine);

}  // namespace

BENCHMARK_MAIN();
