// Every process-wide state a test can change, put back as a fresh process has it, in one call.
//
// Each library's globals register their resets in tests/support/resets/LIBRARY.cpp, which a
// test binary compiles in when it links that library (dkv_test sees to it), so a binary resets
// exactly the state it has. A new global adds its reset to its library's file:
//
//   const bool registered = test::register_state_reset(kLayerCatalog, "catalogue", reset_catalogue);
//
// Fixtures call test::reset_all_state() in SetUp, then set up what the test needs.
#pragma once

namespace dkv::test {

// The order resets run in: lower layers first, so an upper reset may rely on the state below.
enum StateLayer : int {
    kLayerPlatform,
    kLayerSettings,
    kLayerOutputStream,
    kLayerTui,
    kLayerConfig,
    kLayerCatalog,
    kLayerIndexing,
    kLayerSelect,
    kLayerUtils,
    kLayerConsole,  // last: the console as reset_console_for_test leaves it (80 x 25, blank)
};

// Adds a reset to the registry; returns true, to initialise a namespace-scope constant with.
bool register_state_reset(StateLayer layer, const char* state, void (*reset)());

// Runs every registered reset, layer by layer.
void reset_all_state();

}  // namespace dkv::test
