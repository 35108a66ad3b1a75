// The printer definition and the multi-column default (the listings sit with selection).
#include "output/columns.h"
#include "output/printer_definition.h"
#include "support/state_reset.h"

namespace dkv::test {
namespace {

[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerSelect, "printer definition", reset_printer_definition);
[[maybe_unused]] const bool registered_1 =
    register_state_reset(kLayerSelect, "columns", reset_columns_state);

}  // namespace
}  // namespace dkv::test
