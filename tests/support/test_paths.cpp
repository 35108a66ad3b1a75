/*
 * Finds the folders tests read from, each named by an environment variable or else a built-in
 * fallback, and provides temporary folders and whole-file binary reads and writes.
 */
#include "support/test_paths.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace dkv::test {
namespace fs = std::filesystem;

static fs::path env_dir(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    return fs::path(value && *value ? value : fallback);
}

// An absolute name replaces the folder altogether, as operator/ does for paths; the three
// functions below behave alike.
fs::path fixture_path(const std::string& name) {
    return env_dir("DKV_FIXTURES", DKV_FIXTURES) / name;
}

fs::path corpus_path(const std::string& name) { return env_dir("DKV_CORPUS", DKV_CORPUS) / name; }

fs::path source_path(const std::string& name) { return env_dir("DKV_SOURCE", DKV_SOURCE) / name; }

fs::path bin_path(const std::string& program) { return env_dir("DKV_BIN", DKV_BIN) / program; }

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "dkvtest-XXXXXX").string();
    // mkdtemp fills in the X's within pattern itself. On failure it returns null, path_ stays
    // empty and the destructor removes nothing.
    if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) {
        // Tests may leave read-only folders behind; make them writable so they can go.
        for (auto it = fs::recursive_directory_iterator(path_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
}

bool write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace dkv::test
