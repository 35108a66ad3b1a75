/*
 * Reads an exact byte range of an open image, or raises a critical error and returns
 * DOS_FAIL_ON_CRITICAL.
 */
#include "platform/image_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/critical_error.h"
#include "platform/dos.h"

namespace dkv {

int image_fail(uint8_t crit) {
    critical_error_raise(crit);
    return DOS_FAIL_ON_CRITICAL;
}

int image_read_at(int fd, uint64_t image_bytes, uint64_t offset, void* buffer, size_t count) {
    // Subtracting cannot wrap as offset + count could: of 1000 bytes, offset 900 leaves 100.
    if (offset > image_bytes || count > image_bytes - offset)
        return image_fail(CRIT_SECTOR_NOT_FOUND);
    size_t got = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (got < count) {
        ssize_t n = pread(fd, out + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return image_fail(errno == ENOMEDIUM ? CRIT_NOT_READY : CRIT_CRC);
        // The file ends before image_bytes; retrying would loop forever.
        if (n == 0) return image_fail(CRIT_SECTOR_NOT_FOUND);
        got += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace dkv
