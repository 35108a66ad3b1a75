/*
 * Runs shell commands for their output or their exit status, and ties an unmount to the life of an
 * object.
 */
#include "support/shell.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace dkv::test {

std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The command reaches the shell as given; only the destructor quotes point_.
ScopedMount::ScopedMount(const std::string& command, std::string point)
    : point_(std::move(point)), mounted_(std::system(command.c_str()) == 0) {}

ScopedMount::~ScopedMount() {
    if (mounted_) std::system(("umount " + shell_quoted(point_)).c_str());
}

}  // namespace dkv::test
