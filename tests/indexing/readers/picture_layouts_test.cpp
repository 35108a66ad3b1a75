// Picture headers built byte by byte for the cases the tools here do not write.
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "parser_harness.h"

namespace dkv::test {
namespace {

// Folds both results into one string, so a case needs a single comparison; whatever a failing
// parser left in `text` is ignored.
std::string describe(PictureParser parser, const std::string& bytes) {
    ByteSource source = memory_source(bytes);
    std::string text;
    return parser(source, text) ? text : "(corrupt)";
}

std::string bmp(unsigned info_size, int width, int height, int bits) {
    Bytes b;
    b.text("BM").le32(1000).le32(0).le32(54).le32(info_size);
    // The short info header has 16-bit width and height, the longer ones 32-bit. Both start at
    // offset 18.
    if (info_size < 16) {
        b.le16(width).le16(height).le16(1).le16(bits);
    } else {
        b.le32(width).le32(height).le16(1).le16(bits);
    }
    // Filled up to 54 bytes whatever the form; the last case of the test shows that 53 are too
    // few.
    return b.data + std::string(54 - b.size(), '\0');
}

// The third number is 2 to the power of the bits: 8 gives 256, 24 gives 16777216. An info size of
// 12 is accepted, 11 is not.
TEST(BmpLayout, Forms) {
    EXPECT_EQ(describe(read_bmp, bmp(40, 640, 480, 8)), "640x480x256");
    EXPECT_EQ(describe(read_bmp, bmp(40, 640, 480, 24)), "640x480x16777216");
    EXPECT_EQ(describe(read_bmp, bmp(12, 320, 200, 4)), "320x200x16");
    EXPECT_EQ(describe(read_bmp, bmp(40, 64, -48, 1)), "64x48x2");  // rows stored top down
    EXPECT_EQ(describe(read_bmp, bmp(11, 1, 1, 1)), "(corrupt)");
    EXPECT_EQ(describe(read_bmp, bmp(40, 1, 1, 1).substr(0, 53)), "(corrupt)");
}

Bytes gif_start(int screen_w, int screen_h, int flags) {
    Bytes b;
    b.text("GIF87a").le16(screen_w).le16(screen_h).u8(flags).u8(0).u8(0);
    return b;
}

// The size comes from the image (30x20), not from the screen (100x80). Flags 0x81 announce a
// global table of 2^(1+1) = 4 colours, and equal red, green and blue in all four make it
// monochrome.
TEST(GifLayout, FirstImageAndLastTable) {
    Bytes grey = gif_start(100, 80, 0x81);
    for (int i = 0; i < 4; ++i) grey.u8(i * 60).u8(i * 60).u8(i * 60);
    grey.u8(0x21).u8(0xF9).u8(4).zeros(4).u8(0);  // a graphic control extension
    grey.u8(0x2C).le16(0).le16(0).le16(30).le16(20).u8(0);
    EXPECT_EQ(describe(read_gif, grey.data), "30x20x4, monochrome");

    Bytes local = grey;
    // The last byte written so far is the flags byte of the image. 0x80 announces a local table of
    // 2^(0+1) = 2 entries, which replaces the global one; its red entry ends the monochrome
    // verdict.
    local.data.back() = '\x80';  // the image brings its own two-colour table
    local.u8(255).u8(0).u8(0).u8(0).u8(0).u8(0);
    EXPECT_EQ(describe(read_gif, local.data), "30x20x2");

    EXPECT_EQ(describe(read_gif, "GIF89a"), "(corrupt)");
    // The file ends properly but contains no image, so there is no size to report.
    EXPECT_EQ(describe(read_gif, gif_start(1, 1, 0).data + ";"), "(corrupt)");
    EXPECT_EQ(describe(read_gif, gif_start(1, 1, 0).data + "!\xF9\x04"), "(corrupt)");
}

std::string pcx(int bits, int planes, int palette_info, bool grey_palette) {
    Bytes b;
    // The corners are inclusive: 649 - 10 + 1 = 640 and 219 - 20 + 1 = 200.
    b.u8(10).u8(5).u8(1).u8(bits).le16(10).le16(20).le16(649).le16(219).le16(72).le16(72);
    for (int i = 0; i < 16; ++i)
        b.u8(i * 16).u8(grey_palette ? i * 16 : 0).u8(grey_palette ? i * 16 : 255);
    b.u8(0).u8(planes).le16(80).le16(palette_info);
    return b.data + std::string(128 - b.size(), '\0');
}

// Colours are 2 to the power of bits times planes, printed as a signed 16-bit number: 5 * 3 gives
// 32768, shown as -32768, and 8 * 3 gives 0. Palette info 2 means grayscale even though the
// palette here is coloured.
TEST(PcxLayout, ColoursAndGrey) {
    EXPECT_EQ(describe(read_pcx, pcx(1, 4, 1, true)), "640x200x16, monochrome");
    EXPECT_EQ(describe(read_pcx, pcx(1, 4, 1, false)), "640x200x16");
    EXPECT_EQ(describe(read_pcx, pcx(8, 1, 2, false)), "640x200x256, grayscale");
    EXPECT_EQ(describe(read_pcx, pcx(5, 3, 1, false)),
              "640x200x-32768, monochrome");  // no entry examined
    EXPECT_EQ(describe(read_pcx, pcx(8, 3, 1, false)), "640x200x0, monochrome");
    EXPECT_EQ(describe(read_pcx, std::string(128, '\x0B')), "(corrupt)");
}

// Writes the 8-byte file header, then the directory at offset 8: a count and 12 bytes per entry,
// each given as tag, type, count and value.
Bytes tiff(bool big, std::initializer_list<std::array<std::uint32_t, 4>> entries) {
    Bytes b;
    auto u16 = [&](unsigned v) { big ? b.be16(v) : b.le16(v); };
    auto u32 = [&](std::uint32_t v) { big ? b.be32(v) : b.le32(v); };
    b.text(big ? "MM" : "II");
    u16(42);
    u32(8);
    u16(static_cast<unsigned>(entries.size()));
    for (const auto& e : entries) {
        u16(e[0]);
        u16(e[1]);
        u32(e[2]);
        if (e[1] == 3 && big) {  // a short sits in the first two bytes of the value field
            u16(e[3]);
            u16(0);
        } else {
            // In little-endian order a short already lands in the first two bytes: 768 becomes 00
            // 03 00 00. That is why only the big-endian case is split.
            u32(e[3]);
        }
    }
    return b;
}

// Tags 256 and 257 give the size. Colours appear only for the single 8-bit sample; with three
// samples or 16 bits the text stops after the size. A zero in tag 262, or the presence of tag 291,
// adds "monochrome".
TEST(TiffLayout, TagsInBothByteOrders) {
    EXPECT_EQ(
        describe(
            read_tiff,
            tiff(true, {{256, 4, 1, 1024}, {257, 3, 1, 768}, {258, 3, 1, 8}, {277, 3, 1, 1}}).data),
        "1024x768x256");
    EXPECT_EQ(
        describe(
            read_tiff,
            tiff(false, {{256, 3, 1, 50}, {257, 3, 1, 40}, {258, 3, 3, 8}, {277, 3, 1, 3}}).data),
        "50x40");
    EXPECT_EQ(
        describe(read_tiff, tiff(false, {{256, 3, 1, 50}, {257, 3, 1, 40}, {262, 3, 1, 0}}).data),
        "50x40, monochrome");
    EXPECT_EQ(
        describe(read_tiff, tiff(true, {{256, 3, 1, 8}, {257, 3, 1, 8}, {291, 3, 16, 0}}).data),
        "8x8, monochrome");
    EXPECT_EQ(
        describe(
            read_tiff,
            tiff(false, {{256, 3, 1, 8}, {257, 3, 1, 8}, {258, 3, 1, 16}, {277, 3, 1, 1}}).data),
        "8x8");
    EXPECT_EQ(describe(read_tiff, "II*\0\x08\0\0\0"), "(corrupt)");
    EXPECT_EQ(describe(read_tiff, std::string("II\x2B\0\x08\0\0\0\0\0", 10)), "(corrupt)");
    // One entry ends at 8 + 2 + 12 = 22, so 15 bytes stop in the middle of it.
    EXPECT_EQ(describe(read_tiff, tiff(false, {{256, 3, 1, 8}}).data.substr(0, 15)), "(corrupt)");
}

}  // namespace
}  // namespace dkv::test
