// GIF pictures: the first image's size and the colour table read last.
#include <cstdio>

#include "indexing/readers/parsers.h"
#include "indexing/readers/reader_common.h"
#include "indexing/readers/readers.h"

namespace dkv {

namespace {

// Screen descriptor: 0 "GIF" and the version   6 screen width (2)   8 height (2)   10 flags
// Image descriptor after ',': 4 width (2)   6 height (2)   8 flags (0x80: a local colour table)
constexpr std::size_t screen_bytes = 13;
constexpr std::size_t image_bytes = 9;
constexpr std::uint8_t has_colour_table = 0x80;
constexpr int extension_introducer = 0x21;
constexpr int image_separator = 0x2C;

// Reads a colour table of 2^(size + 1) entries; false when the file ends inside it.
bool read_colour_table(ByteSource& source, int flags, int& colours, bool& grey) {
    colours = 1 << ((flags & 7) + 1);
    grey = true;
    for (int i = 0; i < colours; ++i) {
        std::uint8_t rgb[3];
        if (!read_exact(source, rgb, sizeof rgb)) return false;
        if (rgb[0] != rgb[1] || rgb[1] != rgb[2]) grey = false;
    }
    return true;
}

// Skips the data sub-blocks of an extension, up to its zero-length terminator.
bool skip_sub_blocks(ByteSource& source) {
    for (;;) {
        const int size = read_byte(source);
        if (size < 0) return false;
        if (size == 0) return true;
        if (!skip_bytes(source, size)) return false;
    }
}

}  // namespace

bool read_gif(ByteSource& source, std::string& description) {
    std::uint8_t screen[screen_bytes];
    if (!read_exact(source, screen, sizeof screen) || screen[0] != 'G' || screen[1] != 'I' ||
        screen[2] != 'F') {
        return false;
    }
    int colours = 0;
    bool grey = false;
    if ((screen[10] & has_colour_table) && !read_colour_table(source, screen[10], colours, grey))
        return false;
    int next = read_byte(source);
    while (next == extension_introducer) {
        if (read_byte(source) < 0 || !skip_sub_blocks(source)) return false;
        next = read_byte(source);
    }
    std::uint8_t image[image_bytes];
    if (next != image_separator || !read_exact(source, image, sizeof image)) return false;
    if ((image[8] & has_colour_table) && !read_colour_table(source, image[8], colours, grey))
        return false;
    char text[64];
    std::snprintf(text, sizeof text, "%dx%dx%d%s", static_cast<std::int16_t>(le16(image + 4)),
                  static_cast<std::int16_t>(le16(image + 6)), colours, grey ? ", monochrome" : "");
    description = text;
    return true;
}

int gifadd(const std::string& search_spec, const std::string& file_name, int) {
    static constexpr PictureFormat format{"gifadd", " is corrupted or not a GIF image\n", read_gif};
    return read_picture(format, search_spec, file_name);
}

}  // namespace dkv
