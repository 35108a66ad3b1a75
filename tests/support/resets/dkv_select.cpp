// The selection and the sort keys.
#include "select/selection.h"
#include "select/sort.h"
#include "select/volume_selection.h"
#include "support/state_reset.h"

namespace dkv::test {
namespace {

// Other files register in kLayerSelect too, and their initialisation order is not fixed; only the
// order of these three among themselves can be relied on.
[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerSelect, "selection", reset_selection);
[[maybe_unused]] const bool registered_1 =
    register_state_reset(kLayerSelect, "sort keys", reset_sort_keys);
[[maybe_unused]] const bool registered_2 =
    register_state_reset(kLayerSelect, "volume options", reset_volume_options);

}  // namespace
}  // namespace dkv::test
