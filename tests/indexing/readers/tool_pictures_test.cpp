// Pictures made by ImageMagick, netpbm and libtiff-tools: descriptions, with the sizes checked
// against what identify says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "parser_harness.h"
#include "support/test_paths.h"

namespace dkv::test {
namespace {

// Runs the picture parsers over fixture pictures and checks the description text they produce.
// Each entry of picture_cases is tested against its literal description and against the width and
// height in the .size file beside the picture. TIFF entries get a further check:
// description_from_tiffinfo rebuilds the text from a saved listing, independently of read_tiff,
// and the two must agree.
struct PictureCase {
    const char* file;
    PictureParser parser;
    const char* description;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.file << " (\"" << c.description << "\")";
}

// A description is width x height, then the number of colours if there is one, then an optional ",
// monochrome". For win24.bmp the colour count is 1 << 24 = 16777216; the RGB TIFFs have no count
// at all.
const PictureCase picture_cases[] = {
    {"win1.bmp", read_bmp, "40x30x2"},
    {"win4.bmp", read_bmp, "40x30x16"},
    {"win8.bmp", read_bmp, "40x30x256"},
    {"win24.bmp", read_bmp, "40x30x16777216"},
    {"os2_1.bmp", read_bmp, "40x30x2"},
    {"os2_4.bmp", read_bmp, "40x30x16"},
    {"os2_8.bmp", read_bmp, "40x30x256"},
    {"os2_24.bmp", read_bmp, "40x30x16777216"},
    {"colour87.gif", read_gif, "40x30x16"},
    {"colour89.gif", read_gif, "40x30x16"},
    {"grey.gif", read_gif, "40x30x32, monochrome"},
    {"cropped.gif", read_gif, "20x10x16"},
    {"transparent.gif", read_gif, "40x30x16"},
    {"frames.gif", read_gif, "40x30x4, monochrome"},
    {"mono.pcx", read_pcx, "40x30x2, monochrome"},
    {"planes4.pcx", read_pcx, "40x30x16"},
    {"packed4.pcx", read_pcx, "40x30x16"},
    {"packed2.pcx", read_pcx, "40x30x4, monochrome"},
    {"colour8.pcx", read_pcx, "40x30x256, monochrome"},
    {"colour24.pcx", read_pcx, "40x30x0, monochrome"},
    {"grey8.pcx", read_pcx, "40x30x256, monochrome"},
    {"rgb_le.tif", read_tiff, "40x30"},
    {"rgb_be.tif", read_tiff, "40x30"},
    {"palette_be.tif", read_tiff, "40x30x16"},
    {"grey_le.tif", read_tiff, "40x30x256, monochrome"},
    {"bilevel.tif", read_tiff, "40x30x2, monochrome"},
    {"bilevel_g4.tif", read_tiff, "40x30x2, monochrome"},
};

class ToolPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ToolPicture, DescriptionAndIdentifySize) {
    const std::string name = std::string("pictures/") + GetParam().file;
    const std::string bytes = read_file(fixture_path(name));
    ASSERT_FALSE(bytes.empty()) << name;
    ByteSource source = memory_source(bytes);
    std::string description;
    // The parser reports success through its return value and puts the text in description, so the
    // text is compared only after a successful read.
    ASSERT_TRUE(GetParam().parser(source, description)) << name;
    EXPECT_EQ(description, GetParam().description);

    int width = 0, height = 0;
    // The .size file holds two numbers parted by white space. If they cannot be read, the size
    // becomes "0x0" and the comparison below fails.
    std::istringstream(read_file(fixture_path(name + ".size"))) >> width >> height;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Only the start of the description is compared: "40x30x256" is cut to the five characters of
    // "40x30". The full text has already been checked against the table.
    EXPECT_EQ(description.substr(0, size.size()), size) << "identify says " << size;
}

// What tiffinfo says, turned into the description by the TIFF rules: colours from bits x samples
// (a per-sample bit list, as in RGB, counts as no bits), and the grey photometric forms.
std::string description_from_tiffinfo(const std::string& listing) {
    // Reads the number after the first occurrence of the label. atoi skips leading blanks and
    // stops at the first character that is not a digit; a missing label counts as 0.
    auto number_after = [&listing](const std::string& label) {
        const auto at = listing.find(label);
        return at == std::string::npos ? 0 : std::atoi(listing.c_str() + at + label.size());
    };
    const int samples = number_after("Samples/Pixel: ");
    const int bits = samples > 1 ? 0 : number_after("Bits/Sample: ");
    std::string text = std::to_string(number_after("Image Width: ")) + "x" +
                       std::to_string(number_after("Image Length: "));
    // One sample of 4 bits gives 1 << 4 = 16, hence "x16". RGB has its bits set to 0 above, so the
    // product is 0 and no colour count is added; products above 14 add none either.
    if (bits * samples >= 1 && bits * samples <= 14)
        text += "x" + std::to_string(1 << (bits * samples));
    // The shortened label matches both min-is-white and min-is-black.
    if (listing.find("Photometric Interpretation: min-is-") != std::string::npos)
        text += ", monochrome";
    return text;
}

TEST(ToolPicture, TiffAgreesWithTiffinfo) {
    for (const PictureCase& c : picture_cases) {
        const std::string name = std::string("pictures/") + c.file;
        // The parser pointer picks out the TIFF entries, so a TIFF added to picture_cases is
        // tested here too and needs a .list file as well as its .size file.
        if (c.parser != read_tiff) continue;
        const std::string bytes = read_file(fixture_path(name));
        ByteSource source = memory_source(bytes);
        std::string description;
        ASSERT_TRUE(read_tiff(source, description)) << name;
        EXPECT_EQ(description, description_from_tiffinfo(read_file(fixture_path(name + ".list"))))
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ToolPicture, ::testing::ValuesIn(picture_cases),
                         [](const auto& info) {
                             // The dot is replaced because GoogleTest does not allow it in
                             // parameter names: "win1.bmp" becomes "win1_bmp".
                             std::string n = info.param.file;
                             for (char& c : n)
                                 if (c == '.') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace dkv::test
