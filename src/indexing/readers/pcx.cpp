// PCX pictures: everything from the 128-byte header.
#include <algorithm>
#include <cstdio>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

// Header: 0 manufacturer (10)   3 bits per pixel   4 Xmin (2)   6 Ymin (2)   8 Xmax (2)
//   10 Ymax (2)   16 palette of 16 RGB entries   65 planes   68 palette information (2: grey)
constexpr std::size_t header_bytes = 128;
constexpr int pcx_manufacturer = 10;
constexpr int palette_offset = 16;
constexpr int palette_entries = 16;

}  // namespace

// A file shorter than the header is rejected, and description is written only on success.
bool read_pcx(ByteSource& source, std::string& description) {
    std::uint8_t header[header_bytes];
    if (!read_exact(source, header, sizeof header) || header[0] != pcx_manufacturer) return false;
    // Both bounds are inclusive: 0 to 639 is 640 pixels. The cast keeps 16 signed bits, so an
    // extent above 32767 prints as negative.
    const auto width = static_cast<std::int16_t>(le16(header + 8) - le16(header + 4) + 1);
    const auto height = static_cast<std::int16_t>(le16(header + 10) - le16(header + 6) + 1);
    int bits = header[3];
    // Bits are per plane: 1 bit in 4 planes makes 4 bits, 16 colours. A plane count of 0 leaves
    // the bits as they are.
    if (header[65] != 0) bits *= header[65];
    // A signed 16-bit count: 16 bits and more give 0, 15 gives -32768.
    const auto colours = static_cast<std::int16_t>(bits >= 16 ? 0 : (1 << bits) & 0xFFFF);
    const char* suffix = "";
    if (le16(header + 68) == 2) {
        suffix = ", grayscale";
    } else {
        bool grey = true;
        // The header holds just 16 entries, so a 256-colour picture is judged by its first 16. The
        // lower bound turns the negative count of 15 bits into no entries.
        const int examined = std::clamp<int>(colours, 0, palette_entries);
        for (int i = 0; i < examined; ++i) {
            const std::uint8_t* rgb = header + palette_offset + 3 * i;
            if (rgb[0] != rgb[1] || rgb[1] != rgb[2]) grey = false;
        }
        if (grey) suffix = ", monochrome";
    }
    // Three numbers of at most 6 characters, two separators and the longest suffix take 32
    // characters, so nothing is cut.
    char text[64];
    std::snprintf(text, sizeof text, "%dx%dx%d%s", width, height, colours, suffix);
    description = text;
    return true;
}

int pcxadd(const std::string& search_spec, const std::string& file_name, int) {
    static constexpr PictureFormat format{"pcxadd", " is corrupted or not a PCX image\n", read_pcx};
    return read_picture(format, search_spec, file_name);
}

}  // namespace dkv
