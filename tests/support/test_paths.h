// Where tests find their inputs, and a scratch folder that cleans up after itself.
#pragma once

#include <filesystem>
#include <string>

namespace dkv::test {

// A file made by tests/fixtures/make_fixtures.sh (real tools); empty path when the fixtures are absent.
std::filesystem::path fixture_path(const std::string& name);

// A sample made by a real archiver, in tests/data/corpus.
std::filesystem::path corpus_path(const std::string& name);

// A file of the source tree, by its path from the top (tests/fixtures/..., for example).
std::filesystem::path source_path(const std::string& name);

// The folder holding the built programs (dskvault, dksplit, ...).
std::filesystem::path bin_path(const std::string& program);

// A fresh empty folder under the system temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes bytes to a file, replacing it; returns false when the file cannot be written.
bool write_file(const std::filesystem::path& path, const std::string& bytes);

// The whole content of a file, or an empty string when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace dkv::test
