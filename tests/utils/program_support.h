// Whole runs of the companion programs and of dskvault, headless, in one folder that is C:.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/config_bytes.h"
#include "parsed_catalogue.h"
#include "support/headless.h"
#include "support/test_paths.h"

namespace dkv::test {

struct ProgramRun {
    int status = -1;
    std::vector<std::string> screens;  // at each <dump>, and the screen left at the end
    std::string stdout_text, stderr_text;
    std::string all() const {
        std::string out = stderr_text + stdout_text;
        for (const std::string& s : screens) out += s + "\n";
        return out;
    }
    bool shows(const std::string& text) const { return all().find(text) != std::string::npos; }
};

// A program run in drive_c from the keys, on a fixed day (the stepping clock skips the banner
// pause), with DKVICNF and DKVIDIR unset unless env sets them.
inline ProgramRun run_program(const std::string& program, const std::filesystem::path& drive_c,
                              const std::vector<std::string>& args, const std::string& keys,
                              std::vector<std::pair<std::string, std::string>> env = {}) {
    HeadlessRun run;
    run.program = program;
    run.args = args;
    run.keys = keys;
    run.workdir = drive_c;
    run.timeout_seconds = 120;
    run.env = {{"DKVCLOCK", "2026-12-22 12:00:00"}, {"DKVICNF", ""}, {"DKVIDIR", ""}};
    for (auto& e : env) run.env.push_back(std::move(e));
    HeadlessResult result = run_headless(run);
    ProgramRun out;
    out.status = result.timed_out ? -1 : result.status;
    for (const HeadlessScreen& screen : result.screens) out.screens.push_back(screen.joined());
    out.stdout_text = result.stdout_text;
    out.stderr_text = result.stderr_text;
    return out;
}

// A folder that is C:, with a configuration file so that no program stops at its absence.
class ProgramFolder {
public:
    ProgramFolder() { write_file(dir / "DSKVAULT.CNF", config_with_max_files(16000, 16000)); }
    TempDir dir;
    std::filesystem::path operator/(const std::string& name) const { return dir / name; }
    void put(const std::string& name, const std::string& bytes) { write_file(dir / name, bytes); }
    std::string get(const std::string& name) const { return read_file(dir / name); }
    bool has(const std::string& name) const { return std::filesystem::exists(dir / name); }
    // Names in the folder other than the configuration file, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            std::string n = e.path().filename().string();
            if (n != "DSKVAULT.CNF") names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    ProgramRun run(const std::string& program, const std::vector<std::string>& args,
                   const std::string& keys,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
        return run_program(program, dir.path(), args, keys, std::move(env));
    }
    // dskvault loads the catalogue and shows its statistics: the screen, or "" when it failed.
    std::string dskvault_statistics(const std::string& name) {
        return run("dskvault", {"*", name}, "<dump>d<dump><C-q>").all();
    }
};

}  // namespace dkv::test
