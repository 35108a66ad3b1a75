/*
 * Recognises device names in DOS paths, decides where a printer port's output goes, and opens and
 * writes that destination. A caller first asks for the device name and, if it is not empty, opens
 * it; the result is an OpenFile holding either a descriptor (a file or /dev/null) or a pipe to a
 * command. Writing picks whichever of the two is set. Closing is left to the owner of the
 * OpenFile, and a pipe's exit status becomes known only then.
 */
#include "platform/dos_devices.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"

namespace dkv {

namespace {

const char* const kDevices[] = {"PRN", "LPT1", "LPT2", "LPT3", "EPT", "NUL"};

// Tries each ':'-separated directory of PATH in turn. The last one has no separator after it, so
// its end is taken as the string's end, and start then moves past the size and stops the loop.
bool command_exists(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Writes everything, with SIGPIPE held back so that a printer command that quit cannot end us.
int write_all(int fd, const char* data, size_t count, size_t& done) {
    sigset_t pipe_only, old;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
    done = 0;
    int rc = 0;
    while (done < count) {
        ssize_t n = write(fd, data + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (errno == EPIPE) {
                struct timespec zero {};
                // Must happen before the old mask is restored: a SIGPIPE still pending would be
                // delivered at that moment and by default end the process.
                sigtimedwait(&pipe_only, nullptr, &zero);  // take the pending signal
                done = count;  // the output is gone, as to a switched-off printer
            } else {
                rc = DOS_ACCESS_DENIED;
            }
            break;
        }
        done += static_cast<size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return rc;
}

}  // namespace

std::string dos_device_name(const std::string& path) {
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    // The length test keeps a bare drive such as "A:" intact. "C:\OUT\LPT1" is reduced to "LPT1",
    // while "PRN.TXT" matches no entry and counts as an ordinary file.
    if (trimmed.size() > 2 && trimmed.back() == ':')
        trimmed.pop_back();  // "PRN:" as DOS also accepts
    size_t slash = trimmed.find_last_of("\\/:");
    std::string name = dos_upper(slash == std::string::npos ? trimmed : trimmed.substr(slash + 1));
    for (const char* device : kDevices)
        if (name == device) return name;
    return "";
}

std::string printer_destination(const std::string& device) {
    if (const char* ports = std::getenv("DKVPORTS")) {
        std::string value = ports;
        size_t start = 0;
        while (start <= value.size()) {
            size_t end = value.find(';', start);
            if (end == std::string::npos) end = value.size();
            std::string entry = value.substr(start, end - start);
            start = end + 1;
            size_t eq = entry.find('=');
            // The first usable entry wins. With "LPT1=;LPT1=out.txt" the first has nothing after
            // '=' and is passed over, so out.txt is used.
            if (eq != std::string::npos && dos_upper(entry.substr(0, eq)) == device &&
                eq + 1 < entry.size())
                return entry.substr(eq + 1);
        }
    }
    if (device == "PRN" && command_exists("lp")) return "|lp";
    return device + ".TXT";
}

int open_dos_device(const std::string& device, std::unique_ptr<OpenFile>& out) {
    auto file = std::make_unique<OpenFile>();
    file->device = true;
    file->mode = DOS_OPEN_READ_WRITE;
    if (device == "NUL") {
        file->fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    } else {
        std::string destination = printer_destination(device);
        if (!destination.empty() && destination[0] == '|') {
            file->pipe = popen(destination.substr(1).c_str(), "w");
            // popen starts a shell, so a command that does not exist still opens here; that shows
            // up as a non-zero status from pclose.
            if (!file->pipe) return DOS_ACCESS_DENIED;
            file->fd = -1;
        } else {
            file->fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        }
    }
    if (file->fd < 0 && !file->pipe) return DOS_ACCESS_DENIED;
    out = std::move(file);
    return 0;
}

int write_dos_device(OpenFile& file, const void* buffer, uint32_t count, uint32_t& done) {
    size_t written = 0;
    // Bytes go straight to the pipe's descriptor, bypassing the FILE buffer, so none are left to
    // be flushed at closing.
    int fd = file.pipe ? fileno(file.pipe) : file.fd;
    int rc = write_all(fd, static_cast<const char*>(buffer), count, written);
    done = static_cast<uint32_t>(written);
    return rc;
}

}  // namespace dkv
