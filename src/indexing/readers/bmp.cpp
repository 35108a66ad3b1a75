// BMP pictures, Windows 3 and OS/2 forms: size and colours from the information header.
#include <cstdint>
#include <cstdio>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

// File header (14 bytes, "BM" first), then the information header: 14 its size (4).
// Windows 3 (size 16 and more): 18 width (4)  22 height (4)  28 bit count (2)
// OS/2 (size 12 to 15):         18 width (2)  20 height (2)  24 bit count (2)
constexpr std::size_t header_bytes = 54;
constexpr std::uint32_t smallest_info_header = 12;
constexpr std::uint32_t windows_info_header = 16;

}  // namespace

bool read_bmp(ByteSource& source, std::string& description) {
    std::uint8_t header[header_bytes];
    if (!read_exact(source, header, sizeof header) || header[0] != 'B' || header[1] != 'M')
        return false;
    const std::uint32_t info_size = le32(header + 14);
    if (info_size < smallest_info_header) return false;
    const bool windows = info_size >= windows_info_header;
    const auto width = static_cast<std::int16_t>(le16(header + 18));
    auto height = static_cast<std::int16_t>(le16(header + (windows ? 22 : 20)));
    // A negative height only says the rows run top down; the picture is as tall either way.
    if (windows && height < 0 && height != INT16_MIN) height = static_cast<std::int16_t>(-height);
    const int bits = header[windows ? 28 : 24];
    // 2 to the bit count as a 32-bit number; the counts these forms allow never reach 32.
    const std::uint32_t colours = bits < 32 ? std::uint32_t{1} << bits : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%dx%dx%ld", width, height,
                  static_cast<long>(static_cast<std::int32_t>(colours)));
    description = text;
    return true;
}

int bmpadd(const std::string& search_spec, const std::string& file_name, int) {
    static constexpr PictureFormat format{
        "bmpadd", " is corrupted or not a WIN-3 or OS/2 BMP image\n", read_bmp};
    return read_picture(format, search_spec, file_name);
}

}  // namespace dkv
