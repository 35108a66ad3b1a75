// Running the real tools tests compare against (mtools, tmux, ls, losetup) and reading what they print.
#pragma once

#include <string>

namespace dkv::test {

// Runs a command through /bin/sh and returns everything it wrote to standard output (empty when
// it could not be started).
std::string command_output(const std::string& command);

// The text in single quotes for /bin/sh, with any quote inside it kept literally.
std::string shell_quoted(const std::string& text);

// A file system that a shell command (making an image first, if it likes) mounts at `point` for
// one test, unmounted when the object goes. mounted() is false, and nothing is unmounted, when
// the command failed, as it does on a machine without loop devices or the right to mount.
class ScopedMount {
public:
    ScopedMount(const std::string& command, std::string point);
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    ~ScopedMount();
    bool mounted() const { return mounted_; }

private:
    std::string point_;
    bool mounted_ = false;
};

}  // namespace dkv::test
