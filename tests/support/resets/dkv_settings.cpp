// The settings.
#include "config/settings.h"
#include "support/state_reset.h"

namespace dkv::test {
namespace {

[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerSettings, "settings", reset_settings);

}  // namespace
}  // namespace dkv::test
