// Reading a disk image file or block device, shared by the FAT and CD backends: what goes wrong
// becomes the DOS critical error a real drive would raise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dkv {

// Raises the critical error `crit` and returns DOS_FAIL_ON_CRITICAL for the service to return.
int image_fail(uint8_t crit);

// Reads exactly `count` bytes at an absolute offset of an image of `image_bytes` bytes: a short
// image is "sector not found", a host I/O error an unreadable sector, a medium gone "not ready".
int image_read_at(int fd, uint64_t image_bytes, uint64_t offset, void* buffer, size_t count);

}  // namespace dkv
