// Calls from indexing into a module beside it (the comment editor), which the program installs at
// start-up, and the directory listing's paging.
#pragma once

#include <cstdint>
#include <vector>

namespace dkv {

struct IndexingHooks {
    // The comment editor in auto-comment mode over the given file records; null: not available.
    void (*auto_comment)(const std::vector<uint16_t>& records) = nullptr;
};

extern IndexingHooks indexing_hooks;

void reset_indexing_hooks();

// Counts one line of display-mode output, pausing with "--More--" when a screenful is written.
void count_display_line();

}  // namespace dkv
