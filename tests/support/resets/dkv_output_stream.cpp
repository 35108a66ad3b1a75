// The output stream.
#include "output/stream/output_stream.h"
#include "support/state_reset.h"

namespace dkv::test {
namespace {

[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerOutputStream, "output", reset_output);

}  // namespace
}  // namespace dkv::test
