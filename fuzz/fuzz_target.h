// One fuzz target: a function that takes any bytes through the program's own parsing path.
//
// Built with DKV_LIBFUZZER (the fuzz build, clang), DKV_FUZZ_TARGET(name) is libFuzzer's entry
// point. Built into the normal test suite, it registers the function under its name, and the
// replay test feeds it every regression file of fuzz/regressions/<name>/ under the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace dkv::fuzz {

using TargetFunction = int (*)(const std::uint8_t* data, std::size_t size);

// Every target linked into the binary, by name.
inline std::map<std::string, TargetFunction>& targets() {
    static std::map<std::string, TargetFunction> table;
    return table;
}

struct Registration {
    Registration(const char* name, TargetFunction function) { targets()[name] = function; }
};

}  // namespace dkv::fuzz

#ifdef DKV_LIBFUZZER
#define DKV_FUZZ_TARGET(name) \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define DKV_FUZZ_TARGET(name)                                                       \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size);             \
    static const ::dkv::fuzz::Registration registration_##name(#name, fuzz_##name); \
    static int fuzz_##name(const std::uint8_t* data, std::size_t size)
#endif
