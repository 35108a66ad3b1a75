// Lower layers call indexing through hooks; start-up installs them once.
#pragma once

namespace dkv {

// Installs check_drive into the text UI's drive-check hook (used by confirm_overwrite and the
// file-name prompts). Call once at start-up, before any menu runs.
void install_indexing_hooks();

}  // namespace dkv
