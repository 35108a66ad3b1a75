// The pieces of the ISO 9660 reader shared by its files: checked reads of the image, fields of
// descriptors and directory records, recorded dates (internal to the platform layer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/iso_volume.h"

namespace dkv::iso {

inline constexpr uint32_t kSectorBytes = 2048;
inline constexpr uint64_t kDescriptorsAt = 16 * kSectorBytes;
// No real directory comes near this; a larger one is damage, not something to read into memory.
inline constexpr uint32_t kMaxDirBytes = 16u << 20;

// Directory record: length 0, extended attribute length 1, extent 2 (both-endian, LE first),
// data length 10, recording date 18 (7 bytes), flags 25, unit size 26, gap 27, name length 32,
// name 33.
inline constexpr size_t kRecordFixedBytes = 33;
inline constexpr uint8_t kFlagHidden = 0x01;
inline constexpr uint8_t kFlagDirectory = 0x02;
inline constexpr uint8_t kFlagAssociated = 0x04;
inline constexpr uint8_t kFlagMultiExtent = 0x80;

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
    return get16(p) | (static_cast<uint32_t>(get16(p + 2)) << 16);
}

// Records the critical error and returns DOS_FAIL_ON_CRITICAL.
int fail(uint8_t crit);

// Exactly `count` bytes at an absolute image offset; past the end of the image is "sector not
// found", a host I/O error an unreadable sector.
int read_at(const IsoVolume& v, uint64_t offset, void* buffer, size_t count);

// DOS date and time words in local time of a recording date (7-byte directory form) and of a
// descriptor date (17-byte digit form), their time zone offsets applied. Unset dates give 0.
void record_date(const uint8_t* p, uint16_t& date, uint16_t& time);
void descriptor_date(const uint8_t* p, uint16_t& date, uint16_t& time);

}  // namespace dkv::iso
