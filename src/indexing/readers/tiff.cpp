// TIFF pictures: size, colours and grey marks from the first image file directory.
#include <cstdio>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

// Header: 0 "II" or "MM"   2 the number 42   4 offset of the first directory (4).
// Directory: entry count (2), then 12-byte entries: tag (2), type (2), count (4), value (4).
constexpr std::size_t header_bytes = 8;
constexpr std::size_t entry_bytes = 12;

enum Tag : std::uint16_t {
    image_width = 256,
    image_length = 257,
    bits_per_sample = 258,
    photometric = 262,
    samples_per_pixel = 277,
    gray_response_unit = 290,
    gray_response_curve = 291,
};

// Byte order of the file, set once from the header. Every later multi-byte field is read through
// it: the bytes 01 00 are 1 in an II file and 256 in an MM file.
struct Order {
    bool big = false;
    std::uint16_t u16(const std::uint8_t* p) const { return big ? be16(p) : le16(p); }
    std::uint32_t u32(const std::uint8_t* p) const { return big ? be32(p) : le32(p); }
};

// A single byte, short or long value; anything else (other types, several values) counts as 0.
std::int32_t entry_value(const Order& order, const std::uint8_t* entry) {
    // With several values the field holds an offset to them, not a value. An RGB picture listing
    // 8, 8, 8 therefore gives 0 bits here.
    if (order.u32(entry + 4) > 1) return 0;
    switch (order.u16(entry + 2)) {
        case 1:
            return static_cast<std::int8_t>(entry[8]);
        case 3:
            // A short fills the first two of the four value bytes in either byte order, so reading
            // all four would give 65536 times the value in an MM file.
            return order.u16(entry + 8);
        case 4:
            return static_cast<std::int32_t>(order.u32(entry + 8));
        default:
            return 0;
    }
}

}  // namespace

// Checks the header, follows its offset to the first directory and gathers the values in one pass
// before building the text. The description is assigned last, so a false return leaves it
// untouched.
bool read_tiff(ByteSource& source, std::string& description) {
    std::uint8_t header[header_bytes];
    if (!read_exact(source, header, sizeof header)) return false;
    Order order;
    if (header[0] == 'M' && header[1] == 'M') {
        order.big = true;
    } else if (header[0] != 'I' || header[1] != 'I') {
        return false;
    }
    std::uint8_t count_bytes[2];
    if (order.u16(header + 2) != 42 || !seek_to(source, order.u32(header + 4)) ||
        !read_exact(source, count_bytes, 2)) {
        return false;
    }
    std::int32_t width = 0, height = 0, bits = 0, samples = 0;
    bool grey = false;
    for (unsigned n = order.u16(count_bytes); n > 0; --n) {
        std::uint8_t entry[entry_bytes];
        if (!read_exact(source, entry, sizeof entry)) return false;
        const std::int32_t value = entry_value(order, entry);
        switch (order.u16(entry)) {
            case image_width:
                width = value;
                break;
            case image_length:
                height = value;
                break;
            case bits_per_sample:
                bits = value;
                break;
            case samples_per_pixel:
                samples = value;
                break;
            case photometric:
                grey = grey || value == 0 || value == 1;
                break;
            // The presence of either tag is enough; its value is not looked at.
            case gray_response_unit:
            case gray_response_curve:
                grey = true;
                break;
            default:
                break;
        }
    }
    char text[80];
    int used = std::snprintf(text, sizeof text, "%dx%d", static_cast<std::int16_t>(width),
                             static_cast<std::int16_t>(height));
    // Multiplied in 64 bits because both factors come from the file and their product could
    // overflow 32. One sample of 8 bits gives 1 << 8, so a 640 by 480 picture reads 640x480x256; a
    // depth of 0 or above 14 leaves the colours out.
    const std::int64_t depth = static_cast<std::int64_t>(bits) * samples;
    if (depth >= 1 && depth <= 14) {
        used += std::snprintf(text + used, sizeof text - used, "x%d", 1 << depth);
    }
    std::snprintf(text + used, sizeof text - used, "%s", grey ? ", monochrome" : "");
    description = text;
    return true;
}

// The row's setting is ignored: a picture yields one description whatever its value.
int tifadd(const std::string& search_spec, const std::string& file_name, int) {
    static constexpr PictureFormat format{"tifadd", " is corrupted or not a TIF image\n",
                                          read_tiff};
    return read_picture(format, search_spec, file_name);
}

}  // namespace dkv
