// What the whole-process benchmarks share: a scratch folder, small file helpers and a child
// process run to its end.
#pragma once

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" char** environ;

namespace dkv::bench {

// A fresh folder under the system's temporary folder, removed with everything in it.
struct Workspace {
    std::filesystem::path path;
    Workspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dkvbench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~Workspace() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
};

inline bool write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs args[0] (a path) with the rest as its arguments; its exit status, or -1.
inline int spawn_and_wait(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The dskvault built beside the running benchmark.
inline std::filesystem::path dskvault_program() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dskvault";
}

// While it lives, the current folder is `folder` and dskvault runs headless from the key script
// `keys` with the test clock; the folder and the environment are put back after.
class HeadlessScope {
public:
    HeadlessScope(const std::filesystem::path& folder, const std::filesystem::path& keys)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
        setenv("DKVKEYS", keys.c_str(), 1);
        setenv("DKVCLOCK", "2026-12-22 12:00:00", 1);
    }
    ~HeadlessScope() {
        unsetenv("DKVKEYS");
        unsetenv("DKVCLOCK");
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    HeadlessScope(const HeadlessScope&) = delete;
    HeadlessScope& operator=(const HeadlessScope&) = delete;

private:
    std::filesystem::path previous_;
};

// Two shell command lines in turns, one of each an iteration, both through /bin/sh so that both
// pay for one shell; before_each runs untimed ahead of ours. The iteration's time (manual time) is
// ours; the counters PEER_ms and x_PEER give the peer's mean and our time over the peer's.
inline void time_against_peer(benchmark::State& state, const std::string& ours,
                              const std::string& peer, const std::string& peer_name,
                              const std::function<void()>& before_each = {}) {
    using clock = std::chrono::steady_clock;
    double our_seconds = 0, peer_seconds = 0;
    for (auto _ : state) {
        if (before_each) before_each();
        auto start = clock::now();
        if (spawn_and_wait({"/bin/sh", "-c", ours}) != 0) {
            state.SkipWithError("our process did not end cleanly");
            break;
        }
        const double took = std::chrono::duration<double>(clock::now() - start).count();
        state.SetIterationTime(took);
        our_seconds += took;
        start = clock::now();
        if (spawn_and_wait({"/bin/sh", "-c", peer}) != 0) {
            state.SkipWithError((peer_name + " failed").c_str());
            break;
        }
        peer_seconds += std::chrono::duration<double>(clock::now() - start).count();
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters[peer_name + "_ms"] = 1000 * peer_seconds / runs;
    state.counters["x_" + peer_name] = peer_seconds > 0 ? our_seconds / peer_seconds : 0;
}

}  // namespace dkv::bench
