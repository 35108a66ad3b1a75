// The catalogue, its hooks and the start-up state.
#include "catalog/catalogue.h"
#include "catalog/catalogue_ui.h"
#include "catalog/startup.h"
#include "support/state_reset.h"

namespace dkv::test {
namespace {

[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerCatalog, "catalogue", reset_catalogue);
[[maybe_unused]] const bool registered_1 =
    register_state_reset(kLayerCatalog, "catalogue hooks", reset_catalogue_hooks);
[[maybe_unused]] const bool registered_2 =
    register_state_reset(kLayerCatalog, "start-up", reset_startup);

}  // namespace
}  // namespace dkv::test
