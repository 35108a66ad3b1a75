// Calls from indexing into modules beside it (the output pager, the comment editor), which the
// program installs at start-up. Each has a plain fallback so indexing works on its own.
#pragma once

#include <cstdint>
#include <vector>

namespace dkv {

struct IndexingHooks {
    // "--More--": wait for a key and clear the screen (the output channel's more_pause).
    void (*more_pause)() = nullptr;
    // "Hit any key to return to menu..." (the output channel's wait_for_menu_key).
    int (*wait_for_menu_key)() = nullptr;
    // The comment editor in auto-comment mode over the given file records; null: not available.
    void (*auto_comment)(const std::vector<uint16_t>& records) = nullptr;
};

extern IndexingHooks indexing_hooks;

void reset_indexing_hooks();

// Through the hooks, or their fallbacks.
void call_more_pause();
void call_wait_for_menu_key();

// Counts one line of display-mode output, pausing with "--More--" when a screenful is written.
void count_display_line();

}  // namespace dkv
