// The configuration file's state.
#include "config/config_file.h"
#include "support/state_reset.h"

namespace dkv::test {
namespace {

[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerConfig, "configuration file", reset_config_state);

}  // namespace
}  // namespace dkv::test
