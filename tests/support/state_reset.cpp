#include "support/state_reset.h"

#include <algorithm>
#include <vector>

namespace dkv::test {
namespace {

struct Registered {
    StateLayer layer;
    const char* state;
    void (*reset)();
};

// Filled by the registration files' constants before main; a function-local table, so it exists
// whatever the order the files are initialised in.
std::vector<Registered>& registry() {
    static std::vector<Registered> table;
    return table;
}

}  // namespace

bool register_state_reset(StateLayer layer, const char* state, void (*reset)()) {
    auto& table = registry();
    const auto at = std::upper_bound(table.begin(), table.end(), layer,
                                     [](StateLayer l, const Registered& r) { return l < r.layer; });
    table.insert(at, Registered{layer, state, reset});
    return true;
}

void reset_all_state() {
    for (const Registered& r : registry()) r.reset();
}

}  // namespace dkv::test
