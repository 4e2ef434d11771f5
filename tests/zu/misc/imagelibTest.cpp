/*
 * Checks PNG and JPEG decoding, box resizing and JPEG writing by making the input in memory and
 * comparing the result pixel by pixel. Pixel functions give a 0xAARRGGBB value for each position,
 * MakePixels lays them out in rows, and the encoders turn the rows into file bytes for the
 * decoders. PNG results must match exactly, while JPEG results are compared with a tolerance.
 * Failing input is decoded into a FilledImage, which shows whether the old contents survived. The
 * tests that go through paths write into temporary folders, and one of them swaps the global
 * mapping functions for counting ones and must put them back.
 */
#include "zu/misc/imagelib.h"

#include "support/ImageFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zu::misc::imagelib {
namespace {

using test::EncodeJPEG;
using test::EncodePNG;
using test::JPEGKind;
using test::Pixels;

// The decoders get an exactly sized heap copy, so a read past the end is caught.
bool DecodePNG(const std::string& file, Image& image)
{
    std::vector<unsigned char> bytes(file.begin(), file.end());
    return CPNGDecoder().GetImage(bytes.data(), bytes.size(), image);
}

bool DecodeJPEG(const std::string& file, Image& image)
{
    std::vector<unsigned char> bytes(file.begin(), file.end());
    return CJPEGDecoder().GetImage(bytes.data(), bytes.size(), image);
}

// Takes width times height pixels in one run, so the rows must follow each other without padding.
// The cast makes the product a size_t before it is added to the pointer.
Pixels PixelsOf(const Image& image)
{
    return Pixels(image.pixels, image.pixels + size_t(image.width) * image.height);
}

// The order is row by row: the pixel at (x, y) has index y * width + x, which ExpectClose relies
// on when it turns an index back into a position.
Pixels MakePixels(uint32_t width, uint32_t height, uint32_t (*pixel)(uint32_t x, uint32_t y))
{
    Pixels pixels;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels.push_back(pixel(x, y));
    return pixels;
}

// Multiplying by 0x010101 copies the level into red, green and blue: 0x80 gives 0xFF808080. The
// level must not exceed 0xFF, or it would carry into the next channel.
uint32_t Grey(unsigned level)
{
    return 0xFF000000u | level * 0x010101u;
}

// Each channel follows its own formula, so swapped channels, rows or columns show up. At (1, 2)
// red is 40, green 100 and blue 14, giving 0xFF28640E.
uint32_t Opaque(uint32_t x, uint32_t y)
{
    return 0xFF000000u | (x * 40 & 0xFF) << 16 | (y * 50 & 0xFF) << 8 | (x * y * 7 & 0xFF);
}

// Alpha is an even number plus 5, cut to a byte, so it is odd everywhere and no pixel is fully
// transparent. At (0, 0) it is 5.
uint32_t Translucent(uint32_t x, uint32_t y)
{
    return (Opaque(x, y) & 0xFFFFFF) | ((x * 30 + y * 20 + 5) & 0xFF) << 24;
}

// Opaque except for a tRNS colour that no other pixel has.
uint32_t OpaqueWithTransparentColour(uint32_t x, uint32_t y)
{
    // The red of Opaque is a multiple of 8 even after the cut to a byte, so it can't be 0x12 and
    // no opaque pixel meets the transparent colour. The expected value keeps that colour under its
    // zero alpha.
    return (x + y) % 4 == 0 ? 0x00123456u : Opaque(x, y);
}

uint32_t Grey8(uint32_t x, uint32_t y)
{
    return Grey((x * 23 + y * 41) & 0xFF);
}

// The transparent level is 0x40. The others run from 0x80 to 0xEF, so none of them turns
// transparent by accident.
uint32_t GreyWithTransparentLevel(uint32_t x, uint32_t y)
{
    return (x + y) % 3 == 0 ? 0x00404040u : Grey(0x80 + (x * 5 + y * 3) % 0x70);
}

// Alpha varies independently of the level: at (1, 0) the level is 23 and alpha is 70.
uint32_t GreyAlpha(uint32_t x, uint32_t y)
{
    return (Grey8(x, y) & 0xFFFFFF) | ((x * 70 + y) & 0xFF) << 24;
}

// Gives only 0 and 255, the two levels that a 1-bit sample can stand for.
uint32_t Grey1(uint32_t x, uint32_t y)
{
    return Grey((x + y) % 2 * 255);
}

// A 4-bit sample v widens to v * 0x11, so 15 becomes 255. Other levels could not be stored at this
// depth and the exact comparison would fail.
uint32_t Grey4(uint32_t x, uint32_t y)
{
    return Grey((x + 3 * y) % 16 * 0x11);
}

// Mixes opaque, half transparent and fully transparent entries. Five colours are one too many for
// a 2-bit index, so this goes with the 8-bit palette.
uint32_t FivePaletteColours(uint32_t x, uint32_t y)
{
    static const uint32_t colours[] = {0xFFFF0000u, 0x00000000u, 0x8000FF00u, 0xFF0000FFu, 0x40FFFFFFu};
    return colours[(x + 2 * y) % 5];
}

// Exactly four colours, as many as a 2-bit index can tell apart.
uint32_t FourPaletteColours(uint32_t x, uint32_t y)
{
    static const uint32_t colours[] = {0xFF102030u, 0x7F405060u, 0x00708090u, 0xFFA0B0C0u};
    return colours[(x * 3 + y) % 4];
}

// The pixel function may return only colours that the colour type and bit depth can hold, because
// the decoded image is compared for equality.
struct PNGCase
{
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    uint32_t width, height;
    uint32_t (*pixel)(uint32_t x, uint32_t y);
};

TEST(PNGDecoder, DecodesEveryLayoutTo8BitARGB)
{
    // The 16-bit layouts expect the same 8-bit values as their 8-bit counterparts. Several widths
    // leave a packed row ending inside a byte: 11 pixels of 1 bit fill one byte and three bits of
    // the next, and 9 pixels of 2 bits take two bytes and two bits.
    const PNGCase cases[] = {
        {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, 7, 5, Opaque},
        {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 7, 5, Translucent},
        {"RGB 8 with tRNS", PNG_COLOR_TYPE_RGB, 8, false, 6, 6, OpaqueWithTransparentColour},
        {"palette 8 with tRNS", PNG_COLOR_TYPE_PALETTE, 8, false, 9, 4, FivePaletteColours},
        {"palette 2 with tRNS", PNG_COLOR_TYPE_PALETTE, 2, false, 9, 4, FourPaletteColours},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, 8, 8, Grey8},
        {"grey 8 with tRNS", PNG_COLOR_TYPE_GRAY, 8, false, 5, 5, GreyWithTransparentLevel},
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, 11, 3, Grey1},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false, 10, 3, Grey4},
        {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 6, 4, GreyAlpha},
        {"RGB 16", PNG_COLOR_TYPE_RGB, 16, false, 7, 5, Opaque},
        {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 7, 5, Translucent},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, 6, 3, Grey8},
        {"grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 6, 3, GreyAlpha},
        {"RGB 16 with tRNS", PNG_COLOR_TYPE_RGB, 16, false, 6, 6, OpaqueWithTransparentColour},
        {"interlaced RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, 13, 11, Translucent},
        {"interlaced palette 2", PNG_COLOR_TYPE_PALETTE, 2, true, 9, 7, FourPaletteColours},
        {"interlaced grey alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, 10, 9, GreyAlpha},
        {"interlaced 1x1", PNG_COLOR_TYPE_RGB, 8, true, 1, 1, Opaque},
        {"1x1", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 1, 1, Translucent},
    };
    for (const PNGCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixels expected = MakePixels(c.width, c.height, c.pixel);
        const std::string file = EncodePNG(expected, c.width, c.height, c.colorType, c.bitDepth, c.interlaced);
        Image image;
        // The assertions stop the test before PixelsOf would read an image that was not decoded or
        // has another size.
        ASSERT_TRUE(DecodePNG(file, image));
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        EXPECT_EQ(PixelsOf(image), expected);

        // Asking for the size alone must agree with the full decode, for interlaced files too.
        std::vector<unsigned char> bytes(file.begin(), file.end());
        unsigned long width = 0, height = 0;
        EXPECT_TRUE(CPNGDecoder().GetDimensions(bytes.data(), bytes.size(), width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// The value 0x80112233 lies in memory as 33 22 11 80, lowest byte first, as on a little-endian
// machine. Comparing the bytes rather than the number pins down that order.
TEST(PNGDecoder, PixelsAreBlueGreenRedAlphaInMemory)
{
    const Pixels pixels = {0x80112233u};
    Image image;
    ASSERT_TRUE(DecodePNG(EncodePNG(pixels, 1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8), image));
    unsigned char bytes[4];
    std::memcpy(bytes, image.pixels, 4);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x80);
}

// An image that already holds pixels, to see that a failed decode leaves it alone.
struct FilledImage
{
    Image image;
    // A second pointer to the block that the image holds, kept for comparison. Setting it to null,
    // as tests of successful decodes do, changes nothing in the image.
    unsigned int* pixels = new unsigned int[2]{0xDEADBEEFu, 0xFEEDFACEu};

    FilledImage()
    {
        image.width = 2;
        image.height = 1;
        image.pixels = pixels;
    }
    void ExpectUnchanged() const
    {
        EXPECT_EQ(image.width, 2u);
        EXPECT_EQ(image.height, 1u);
        // The same address shows that the block was not replaced. This one is an assertion because
        // the two reads below would be wrong on a different or null block.
        ASSERT_EQ(image.pixels, pixels);
        EXPECT_EQ(image.pixels[0], 0xDEADBEEFu);
        EXPECT_EQ(image.pixels[1], 0xFEEDFACEu);
    }
};

// XOR with 0x55 changes the byte whatever it held. The file comes in by value, so the caller's
// copy stays intact, and the offset must lie inside it.
std::string Flip(std::string file, size_t offset)
{
    file[offset] = static_cast<char>(file[offset] ^ 0x55);
    return file;
}

TEST(PNGDecoder, BadDataFailsAndLeavesTheImageAsItWas)
{
    const Pixels pixels = MakePixels(16, 16, Translucent);
    const std::string file = EncodePNG(pixels, 16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8);
    // This finds the chunk's type, which follows a 4-byte length, so cutting at idat - 4 ends the
    // file right before the chunk.
    const size_t idat = file.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The cuts go through the file from front to back: the signature is 8 bytes, offset 20 lies
    // inside the header chunk, and the last 12 bytes are the end chunk with its length, type and
    // checksum. Without that end chunk the decode fails although the pixel data is complete.
    // Offset 17 is part of the width, so flipping it also breaks the header's checksum.
    const struct
    {
        const char* name;
        std::string data;
    } cases[] = {
        {"one byte", file.substr(0, 1)},
        {"signature only", file.substr(0, 8)},
        {"header cut", file.substr(0, 20)},
        {"no image data", file.substr(0, idat - 4)},
        {"image data cut", file.substr(0, idat + 40)},
        {"no end chunk", file.substr(0, file.size() - 12)},
        {"image data corrupt", Flip(file, idat + 30)},
        {"header corrupt", Flip(file, 17)},
        {"not a PNG", std::string(200, 'x')},
        {"a JPEG", EncodeJPEG(pixels, 16, 16, JPEGKind::Colour)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilledImage filled;
        EXPECT_FALSE(DecodePNG(c.data, filled.image));
        filled.ExpectUnchanged();
    }
}

TEST(ImageDecoders, EmptyBlocksFail)
{
    unsigned char byte = 0x89;
    // The 7s are markers: a failed call must leave the caller's width and height untouched, not
    // set them to zero.
    unsigned long width = 7, height = 7;
    FilledImage filled;
    CPNGDecoder png;
    CJPEGDecoder jpeg;
    CImageDecoder* const decoders[] = {&png, &jpeg};
    for (CImageDecoder* decoder : decoders) {
        // Both forms of an empty block are tried: a valid address with size 0, and a null address
        // with a size that claims data.
        EXPECT_FALSE(decoder->GetImage(&byte, 0, filled.image));
        EXPECT_FALSE(decoder->GetImage(nullptr, 10, filled.image));
        EXPECT_FALSE(decoder->GetDimensions(&byte, 0, width, height));
        EXPECT_FALSE(decoder->GetDimensions(nullptr, 10, width, height));
    }
    filled.ExpectUnchanged();
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 7u);
}

TEST(ImageDecoders, TheBaseDecoderReadsNothing)
{
    // The data is a valid PNG, so a failure comes from the decoder and not from its input.
    const Pixels pixels = MakePixels(2, 2, Opaque);
    std::string file = EncodePNG(pixels, 2, 2, PNG_COLOR_TYPE_RGB, 8);
    FilledImage filled;
    unsigned long width = 0, height = 0;
    CImageDecoder decoder;
    EXPECT_FALSE(decoder.GetImage(file.data(), file.size(), filled.image));
    EXPECT_FALSE(decoder.GetDimensions(file.data(), file.size(), width, height));
    filled.ExpectUnchanged();
}

// Sets a new first pixel and a size in a PNG header (with its CRC).
std::string WithPNGSize(std::string file, uint32_t width, uint32_t height)
{
    // Writes the value with its highest byte first, as PNG stores numbers: 16385 becomes 00 00 40
    // 01.
    const auto put = [&](size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[offset + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    // The signature, chunk length and type take 16 bytes, so width is at 16 and height at 20. The
    // checksum covers the 17 bytes of type and header data from offset 12 and is stored right
    // after them, at 29. It must be computed last, over the new sizes, or the file would fail as
    // corrupt instead of as too large.
    put(16, width);
    put(20, height);
    put(29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(file.data()) + 12, 17)));
    return file;
}

TEST(PNGDecoder, RefusesSizesBeyondTheLimits)
{
    const Pixels pixel = {0xFF000000u};
    const std::string tiny = EncodePNG(pixel, 1, 1, PNG_COLOR_TYPE_RGB, 8);
    // Long sides and large areas are tested apart: 8193 x 8193 has sides far below 16385, but
    // 67,125,249 pixels.
    const struct
    {
        uint32_t width, height;
    } cases[] = {{16385, 1}, {1, 16385}, {8193, 8193}, {16384, 16384}, {1000000, 1000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string file = WithPNGSize(tiny, c.width, c.height);
        FilledImage filled;
        EXPECT_FALSE(DecodePNG(file, filled.image));
        filled.ExpectUnchanged();
        // Reading the size allocates nothing and stays possible.
        std::vector<unsigned char> bytes(file.begin(), file.end());
        unsigned long width = 0, height = 0;
        EXPECT_TRUE(CPNGDecoder().GetDimensions(bytes.data(), bytes.size(), width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }

    // Real images at and just past the side limit.
    const Pixels wide(kMaxImageSide + 1, 0xFF336699u);
    Image image;
    EXPECT_FALSE(DecodePNG(EncodePNG(wide, kMaxImageSide + 1, 1, PNG_COLOR_TYPE_RGB, 8), image));
    const Pixels widest(kMaxImageSide, 0xFF336699u);
    // The image that was just refused an oversized file is used again, so a failure must also
    // leave it fit for the next decode.
    ASSERT_TRUE(DecodePNG(EncodePNG(widest, kMaxImageSide, 1, PNG_COLOR_TYPE_RGB, 8), image));
    EXPECT_EQ(PixelsOf(image), widest);
}

TEST(PNGDecoder, ASuccessfulDecodeReplacesThePixelsItHeld)
{
    const Pixels pixels = MakePixels(3, 2, Translucent);
    FilledImage filled;
    filled.pixels = nullptr; // freed by the decode; ASan reports a leak otherwise
    ASSERT_TRUE(DecodePNG(EncodePNG(pixels, 3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8), filled.image));
    EXPECT_EQ(PixelsOf(filled.image), pixels);
}

// The same colour over whole 16 x 16 blocks, so that JPEG's loss stays small.
uint32_t Quadrants(uint32_t x, uint32_t y)
{
    static const uint32_t colours[] = {0xFFE02010u, 0xFF20C040u, 0xFF3050D0u, 0xFFF0F0F0u};
    // Picks a colour by block column and row: (20, 5) is in column 1, row 0 and gets index 1. The
    // pattern repeats after 32 pixels each way.
    return colours[(x / 16) % 2 + 2 * ((y / 16) % 2)];
}

// The four levels are 20, 90, 160 and 230: a step to the right adds 140 and a step down adds 70,
// so swapped axes would be noticed.
uint32_t GreyQuadrants(uint32_t x, uint32_t y)
{
    return Grey(((x / 16) % 2 * 2 + (y / 16) % 2) * 70 + 20);
}

// Colours and greys, for the inks of CMYK files.
uint32_t InkQuadrants(uint32_t x, uint32_t y)
{
    static const uint32_t colours[] = {0xFFE02010u, 0xFF808080u, 0xFF3050D0u, 0xFF202020u};
    return colours[(x / 16) % 2 + 2 * ((y / 16) % 2)];
}

// JPEG is lossy, and chroma subsampling blurs colour edges: away from the
// quadrant edges each channel is within tolerance; alpha is exact everywhere.
void ExpectClose(const Pixels& actual, const Pixels& expected, uint32_t width, int tolerance = 6)
{
    ASSERT_EQ(actual.size(), expected.size());
    // Keeps the largest difference, so a bad decode reports one number instead of a failure for
    // each pixel.
    int worst = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i] >> 24, expected[i] >> 24) << "pixel " << i;
        const uint32_t x = i % width, y = i / width;
        // Skips two pixels on either side of each block edge: x = 14, 15, 16 and 17 give 0 to 3
        // here, while 13 gives 15 and 18 gives 4.
        if ((x + 2) % 16 < 4 || (y + 2) % 16 < 4)
            continue;
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(int(actual[i] >> shift & 0xFF) - int(expected[i] >> shift & 0xFF)));
    }
    EXPECT_LE(worst, tolerance);
}

TEST(JPEGDecoder, DecodesColourGreyAndCMYKToOpaqueARGB)
{
    const struct
    {
        const char* name;
        JPEGKind kind;
        uint32_t (*pixel)(uint32_t x, uint32_t y);
    } cases[] = {
        {"colour", JPEGKind::Colour, Quadrants},
        {"grey", JPEGKind::Grey, GreyQuadrants},
        {"CMYK", JPEGKind::CMYK, InkQuadrants},
        {"YCCK", JPEGKind::YCCK, InkQuadrants},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are multiples of 16, so the image consists of whole blocks.
        const Pixels expected = MakePixels(48, 32, c.pixel);
        const std::string file = EncodeJPEG(expected, 48, 32, c.kind);
        Image image;
        ASSERT_TRUE(DecodeJPEG(file, image));
        ASSERT_EQ(image.width, 48u);
        ASSERT_EQ(image.height, 32u);
        ExpectClose(PixelsOf(image), expected, 48);

        std::vector<unsigned char> bytes(file.begin(), file.end());
        unsigned long width = 0, height = 0;
        EXPECT_TRUE(CJPEGDecoder().GetDimensions(bytes.data(), bytes.size(), width, height));
        EXPECT_EQ(width, 48u);
        EXPECT_EQ(height, 32u);
    }
}

TEST(JPEGDecoder, ACutShortFileDecodesWithItsMissingRowsFilled)
{
    const Pixels expected = MakePixels(64, 64, Quadrants);
    const std::string file = EncodeJPEG(expected, 64, 64, JPEGKind::Colour);
    const size_t scan = file.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    // Keeps the headers and tables whole and a third of the bytes from the scan marker on, so the
    // decoder can start and then runs out of data.
    const std::string cut = file.substr(0, scan + (file.size() - scan) / 3);

    FilledImage filled;
    filled.pixels = nullptr; // replaced on success
    ASSERT_TRUE(DecodeJPEG(cut, filled.image));
    const Image& image = filled.image;
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 64u);
    // The rows that were there decode as before...
    ExpectClose(Pixels(image.pixels, image.pixels + 64 * 16), Pixels(expected.begin(), expected.begin() + 64 * 16), 64);
    // ...and the last row comes from libjpeg's filling: opaque and even.
    const Pixels lastRow(image.pixels + 63 * 64, image.pixels + 64 * 64);
    // The filling colour itself is left open; the row only has to be the same from end to end.
    for (uint32_t p : lastRow)
        EXPECT_EQ(p, lastRow[0]);
    EXPECT_EQ(lastRow[0] >> 24, 0xFFu);
}

// Sets the size in a JPEG frame header.
std::string WithJPEGSize(std::string file, uint16_t width, uint16_t height)
{
    // After the two marker bytes come a 2-byte length and one byte of precision, so height is at 5
    // and width at 7, each with its high byte first. The file must contain this baseline frame
    // marker. Unlike in PNG there is no checksum to renew.
    const size_t frame = file.find("\xFF\xC0");
    file[frame + 5] = static_cast<char>(height >> 8);
    file[frame + 6] = static_cast<char>(height);
    file[frame + 7] = static_cast<char>(width >> 8);
    file[frame + 8] = static_cast<char>(width);
    return file;
}

TEST(JPEGDecoder, BadDataFailsAndLeavesTheImageAsItWas)
{
    const Pixels pixels = MakePixels(32, 32, Quadrants);
    const std::string file = EncodeJPEG(pixels, 32, 32, JPEGKind::Colour);
    const size_t scan = file.find("\xFF\xDA");
    // A file cut before its scan has no pixel data at all and fails, whereas one cut inside the
    // scan decodes. The 9000 x 9000 case keeps its sides below 16385 and goes over by its 81
    // million pixels.
    const struct
    {
        const char* name;
        std::string data;
    } cases[] = {
        {"one byte", file.substr(0, 1)},
        {"start marker only", file.substr(0, 2)},
        {"cut before the scan", file.substr(0, scan)},
        {"not a JPEG", std::string(300, 'x')},
        {"a PNG", EncodePNG(pixels, 32, 32, PNG_COLOR_TYPE_RGB, 8)},
        {"too wide", WithJPEGSize(file, 16385, 32)},
        {"too many pixels", WithJPEGSize(file, 9000, 9000)},
        {"no width", WithJPEGSize(file, 0, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilledImage filled;
        EXPECT_FALSE(DecodeJPEG(c.data, filled.image));
        filled.ExpectUnchanged();
    }

    // The size of an image too large to decode can still be read.
    const std::string large = WithJPEGSize(file, 20000, 10);
    std::vector<unsigned char> bytes(large.begin(), large.end());
    unsigned long width = 0, height = 0;
    EXPECT_TRUE(CJPEGDecoder().GetDimensions(bytes.data(), bytes.size(), width, height));
    EXPECT_EQ(width, 20000u);
    EXPECT_EQ(height, 10u);
}

// Shows the protected source to the test.
class ReadingDecoder : public CImageDecoder
{
public:
    using CImageDecoder::SetSource;
};

TEST(ImageDecoders, ReadCopiesFromThePositionAndAdvances)
{
    ReadingDecoder decoder;
    char out[8] = {};
    EXPECT_EQ(decoder.Read(out, 4), 0u); // no source yet

    // An array of single characters has no closing zero, so its size is exactly the five bytes to
    // read.
    const char source[] = {'a', 'b', 'c', 'd', 'e'};
    ASSERT_TRUE(decoder.SetSource(source, sizeof source));
    // The reads run in order on one decoder, each starting where the last one ended. After "ab"
    // and "c" a request for 8 gets the two bytes left, and the next one gets none.
    const struct
    {
        unsigned long n;
        unsigned long copied;
        const char* bytes;
    } reads[] = {{0, 0, ""}, {2, 2, "ab"}, {1, 1, "c"}, {8, 2, "de"}, {1, 0, ""}};
    for (const auto& r : reads) {
        // Clears the buffer so that bytes from an earlier read can't pass for new ones.
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(decoder.Read(out, r.n), r.copied);
        EXPECT_EQ(std::string(out, r.copied), r.bytes);
    }
    // Setting the source again starts over at its first byte. The read into null must not advance,
    // since the next one still gets all five bytes.
    ASSERT_TRUE(decoder.SetSource(source, sizeof source));
    EXPECT_EQ(decoder.Read(nullptr, 2), 0u);
    EXPECT_EQ(decoder.Read(out, 5), 5u);
    EXPECT_FALSE(decoder.SetSource(source, 0));
}

class ImageFiles : public ::testing::Test
{
protected:
    test::TempDir dir;
    // Must stay above the two encoded files: members are initialized in the order of their
    // declaration, and both are made from these pixels.
    const Pixels pixels = MakePixels(32, 16, Quadrants);
    const std::string png = EncodePNG(pixels, 32, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8);
    const std::string jpeg = EncodeJPEG(pixels, 32, 16, JPEGKind::Colour);
};

TEST_F(ImageFiles, TheExtensionChoosesTheDecoder)
{
    const std::string empty;
    dir.Write("dir.png/file", png);
    // The name alone decides, in either case of letters, so a PNG named .jpg fails in the JPEG
    // decoder. Only the last extension counts, "jpeg" is not accepted, and the dot in
    // "dir.png/file" belongs to the folder. That file was written before the loop, so it fails for
    // its name and not for being absent.
    const struct
    {
        std::string name;
        const std::string* contents; // null: no such file
        bool decodes;
    } cases[] = {
        {"a.png", &png, true},
        {"b.PNG", &png, true},
        {"c.Png", &png, true},
        {"d.jpg", &jpeg, true},
        {"e.JPG", &jpeg, true},
        {"f.jpeg", &jpeg, false},
        {"g", &png, false},
        {"h.png.bak", &png, false},
        {"i.jpg", &png, false},
        {"j.png", &jpeg, false},
        {"missing.png", nullptr, false},
        {"empty.png", &empty, false},
        {"dir.png/file", nullptr, false},
        {"dir.png", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.contents)
            dir.Write(c.name, *c.contents);
        const std::string path = dir.File(c.name);
        FilledImage filled;
        if (c.decodes)
            filled.pixels = nullptr;
        EXPECT_EQ(GetImage(path.c_str(), filled.image), c.decodes);
        unsigned long width = 0, height = 0;
        EXPECT_EQ(GetImageDimensions(path.c_str(), width, height), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(filled.image.width, 32u);
            EXPECT_EQ(filled.image.height, 16u);
            EXPECT_EQ(width, 32u);
            EXPECT_EQ(height, 16u);
        } else {
            filled.ExpectUnchanged();
        }
    }
    Image image;
    EXPECT_FALSE(GetImage(nullptr, image));
}

// Counts the mappings that the path forms make and release.
int g_Mapped = 0;
MapFileFunction g_RealMap = nullptr;
UnmapFileFunction g_RealUnmap = nullptr;

const void* CountingMap(const char* path, unsigned long* size)
{
    const void* data = g_RealMap(path, size);
    // Adds one only for a mapping that succeeded, since a failed one has nothing to release.
    g_Mapped += data != nullptr;
    return data;
}

void CountingUnmap(const void* address)
{
    // A release without a mapping would take the count below zero, which the final check also
    // catches.
    --g_Mapped;
    g_RealUnmap(address);
}

TEST_F(ImageFiles, ThePathFormsReleaseEveryMapping)
{
    // The real functions must be saved before the swap, because the counting ones call them.
    g_RealMap = g_MapFile;
    g_RealUnmap = g_UnmapFile;
    g_MapFile = CountingMap;
    g_UnmapFile = CountingUnmap;
    const std::string good = dir.Write("good.png", png);
    const std::string bad = dir.Write("bad.png", png.substr(0, 100));
    Image image;
    unsigned long width = 0, height = 0;
    // These are expectations and not assertions on purpose: an assertion would leave the test
    // early, with the counting functions still in place for later tests.
    EXPECT_TRUE(CPNGDecoder().GetImage(good.c_str(), image));
    EXPECT_TRUE(CPNGDecoder().GetDimensions(good.c_str(), width, height));
    EXPECT_FALSE(CPNGDecoder().GetImage(bad.c_str(), image));
    EXPECT_FALSE(CJPEGDecoder().GetImage(good.c_str(), image));
    EXPECT_FALSE(CImageDecoder().GetImage(good.c_str(), image));
    EXPECT_EQ(g_Mapped, 0);
    g_MapFile = g_RealMap;
    g_UnmapFile = g_RealUnmap;
}

TEST(ResizeImage, AveragesBoxesOfSourcePixels)
{
    // Each channel is averaged by itself, alpha included, and rounded down. In the first case the
    // left box has alphas 0, 4, 8 and 12, giving 6. In the right box they add up to 766, giving
    // 191 or 0xBF, and the single white pixel gives 255 / 4 = 63 or 0x3F, its low alpha not
    // reducing its weight.
    const struct
    {
        const char* name;
        unsigned long sourceWidth, sourceHeight;
        Pixels source;
        unsigned long targetWidth, targetHeight;
        Pixels expected;
    } cases[] = {
        {"2x2 boxes", 4, 2,
         {0x00000000u, 0x04080C10u, 0xFF000000u, 0xFF000000u,
          0x08101820u, 0x0C182430u, 0xFF000000u, 0x01FFFFFFu},
         2, 1, {0x060C1218u, 0xBF3F3F3Fu}},
        {"channel sums truncate", 4, 1, {0xFFFFFFFFu, 0xFFFFFFFFu, 0x00000000u, 0x00000000u}, 1, 1, {0x7F7F7F7Fu}},
        {"same size copies", 2, 2, {1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}},
        // 1.5 x 1.5 boxes hold one pixel each, starting at 0 and 1.5.
        {"fractional boxes", 3, 3, {10, 11, 12, 20, 21, 22, 30, 31, 32}, 2, 2, {10, 11, 20, 21}},
        {"one column", 1, 4, {0x10u, 0x20u, 0x30u, 0x40u}, 1, 2, {0x18u, 0x38u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels target(c.targetWidth * c.targetHeight, 0xABABABABu);
        ResizeImage(c.source.data(), c.sourceWidth, c.sourceHeight, target.data(), c.targetWidth, c.targetHeight);
        EXPECT_EQ(target, c.expected);
    }
}

TEST(ResizeImage, LeavesTheTargetAloneWhenNoBoxWouldFit)
{
    const Pixels source(4, 0xFFFFFFFFu);
    // A target side of zero, or one longer than the source's side of 2, which would make a box
    // smaller than a pixel. The buffer's 6 pixels hold the largest of these targets, 2 x 3, so an
    // unwanted write would be seen.
    const struct
    {
        unsigned long width, height;
    } targets[] = {{0, 1}, {1, 0}, {3, 1}, {2, 3}};
    for (const auto& t : targets) {
        Pixels target(6, 0xABABABABu);
        ResizeImage(source.data(), 2, 2, target.data(), t.width, t.height);
        EXPECT_EQ(target, Pixels(6, 0xABABABABu));
    }
}

TEST(ResizeImage, StaysInsideTheSourceWhereRoundingPushesTheLastBoxOut)
{
    // Single-precision box origins accumulated over 8278 columns end past column 8372.
    const Pixels source(8373, 0xFF102030u);
    // A box is 8373 / 8278, about 1.01 pixels wide. With one colour throughout the source, a
    // differing target pixel means that a box was left out or took in something from outside.
    Pixels target(8278, 0);
    ResizeImage(source.data(), 8373, 1, target.data(), 8278, 1);
    EXPECT_EQ(target, Pixels(8278, 0xFF102030u));
}

TEST(WriteJPEGImage, WritesAFileThatDecodesToTheSamePixels)
{
    test::TempDir dir;
    Pixels pixels = MakePixels(48, 32, Quadrants);
    pixels[5] &= 0x00FFFFFF; // alpha is dropped
    // Widening the folder's path byte by byte is right only while that path is plain ASCII. The
    // file name has two characters beyond it, and the read below spells the same name in UTF-8.
    const std::wstring path = std::wstring(dir.Path().begin(), dir.Path().end()) + L"/bild-\u00e4\u4e16.jpg";
    ASSERT_TRUE(WriteJPEGImage(path, pixels.data(), 48, 32, 100));

    Image image;
    ASSERT_TRUE(GetImage((dir.Path() + "/bild-\xc3\xa4\xe4\xb8\x96.jpg").c_str(), image));
    // The decoder returns opaque pixels, so the expected pixel gets its full alpha back.
    pixels[5] |= 0xFF000000;
    ASSERT_EQ(image.width, 48u);
    ASSERT_EQ(image.height, 32u);
    ExpectClose(PixelsOf(image), pixels, 48);
}

TEST(WriteJPEGImage, QualityAboveAHundredIsCapped)
{
    test::TempDir dir;
    const Pixels pixels = MakePixels(32, 32, Opaque);
    const std::wstring folder(dir.Path().begin(), dir.Path().end());
    ASSERT_TRUE(WriteJPEGImage(folder + L"/100.jpg", pixels.data(), 32, 32, 100));
    ASSERT_TRUE(WriteJPEGImage(folder + L"/1000.jpg", pixels.data(), 32, 32, 1000));
    EXPECT_EQ(test::ReadFile(dir.File("100.jpg")), test::ReadFile(dir.File("1000.jpg")));
    // Shows that the quality has an effect; otherwise a writer that ignored it would pass the
    // comparison above.
    ASSERT_TRUE(WriteJPEGImage(folder + L"/10.jpg", pixels.data(), 32, 32, 10));
    EXPECT_LT(test::ReadFile(dir.File("10.jpg")).size(), test::ReadFile(dir.File("100.jpg")).size());
}

TEST(WriteJPEGImage, FailsWhenTheFileOrTheImageIsBad)
{
    test::TempDir dir;
    const Pixels pixels(16, 0xFF000000u);
    const std::wstring folder(dir.Path().begin(), dir.Path().end());
    EXPECT_FALSE(WriteJPEGImage(folder + L"/no/such/folder.jpg", pixels.data(), 4, 4, 90));
    EXPECT_FALSE(WriteJPEGImage(folder + L"/empty.jpg", pixels.data(), 0, 4, 90));
    // The buffer holds 16 pixels, so the call has to fail before it reads a row of 70000. JPEG
    // stores each side in 16 bits, at most 65535.
    EXPECT_FALSE(WriteJPEGImage(folder + L"/huge.jpg", pixels.data(), 70000, 1, 90));
    EXPECT_FALSE(WriteJPEGImage(folder + L"/null.jpg", nullptr, 4, 4, 90));
    // A lone surrogate is not a character, so this name has no valid UTF-8 form.
    EXPECT_FALSE(WriteJPEGImage(folder + L"/bad\xD800.jpg", pixels.data(), 4, 4, 90));
}

} // namespace
} // namespace zu::misc::imagelib
