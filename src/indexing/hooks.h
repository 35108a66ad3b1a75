// Lower layers call indexing through hooks; start-up installs them once.
#pragma once

namespace dkv {

// Installs check_drive into the drive-check hooks of the text UI (confirm_overwrite and the
// file-name prompts) and of the catalogue file. Call once at start-up, before any menu runs.
void install_indexing_hooks();

}  // namespace dkv
