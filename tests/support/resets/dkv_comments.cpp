// The comment editor's help state, kept from one run of the editor to the next.
#include "comments/comment_editor.h"
#include "support/state_reset.h"

namespace dkv::test {
namespace {

[[maybe_unused]] const bool registered_0 =
    register_state_reset(kLayerSelect, "comment editor", reset_comment_editor);

}  // namespace
}  // namespace dkv::test
