// dskvault's wiring: every call a lower layer makes up into a higher one is installed here, so
// one file shows how the program's layers meet.
#pragma once

namespace dkv {

// Installs dskvault's hooks. Call once, after the console session started and before start-up.
void setup_dskvault();

}  // namespace dkv
