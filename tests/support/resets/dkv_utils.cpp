// The companion programs' state.
#include "support/state_reset.h"
#include "utils/utility.h"

namespace dkv::test {
namespace {

[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerUtils, "utility", reset_utility_state);

}  // namespace
}  // namespace dkv::test
