// The scan state and the indexing hooks.
#include "indexing/indexing_hooks.h"
#include "indexing/scan_state.h"
#include "support/state_reset.h"

namespace dkv::test {
namespace {

[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerIndexing, "scan", reset_scan_state);
[[maybe_unused]] const bool registered_1 =
    register_state_reset(kLayerIndexing, "indexing hooks", reset_indexing_hooks);

}  // namespace
}  // namespace dkv::test
