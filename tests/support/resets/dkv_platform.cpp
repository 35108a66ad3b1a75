// The platform's state: drives, free memory, the critical-error record, the clock, the keys.
#include "platform/clock.h"
#include "platform/critical_error.h"
#include "platform/drive.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "support/state_reset.h"

namespace dkv::test {
namespace {

// The five resets here share a layer, and register_state_reset puts a new entry behind those of
// equal layer, so they run in the order written.
[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerPlatform, "drives", drives_reset);
[[maybe_unused]] const bool registered_1 =
    register_state_reset(kLayerPlatform, "free memory", memory_reset);
[[maybe_unused]] const bool registered_2 =
    register_state_reset(kLayerPlatform, "critical error", critical_error_reset);
[[maybe_unused]] const bool registered_3 =
    register_state_reset(kLayerPlatform, "clock", clock_reset);
// kLayerPlatform is the lowest layer, so this one still runs before the resets of every other
// layer.
[[maybe_unused]] const bool registered_4 =
    register_state_reset(kLayerPlatform, "key input", reset_key_input);

}  // namespace
}  // namespace dkv::test
