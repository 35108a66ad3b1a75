// Running the real tools tests compare against (mtools, tmux, ls, losetup) and reading what they print.
#pragma once

#include <string>

namespace dkv::test {

// Runs a command through /bin/sh and returns everything it wrote to standard output (empty when
// it could not be started).
std::string command_output(const std::string& command);

// The text in single quotes for /bin/sh, with any quote inside it kept literally.
std::string shell_quoted(const std::string& text);

}  // namespace dkv::test
