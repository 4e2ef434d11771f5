/*
 * Encodes 0xAARRGGBB pixels, held row by row in one vector, as PNG or JPEG files in memory.
 * EncodePNG packs all rows through RowWriter first and then lets libpng append the file to a
 * string, while EncodeJPEG converts and hands over one scanline at a time. Both index the vector
 * by y * width + x, so it must hold at least width * height pixels.
 */
#include "support/ImageFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace zu::test {

namespace {

// Low byte of 16-bit samples: the decoders keep only the high byte.
constexpr unsigned kLowByte = 0x5A;

unsigned Alpha(uint32_t p) { return p >> 24; }
unsigned Red(uint32_t p) { return (p >> 16) & 0xFF; }
unsigned Green(uint32_t p) { return (p >> 8) & 0xFF; }
unsigned Blue(uint32_t p) { return p & 0xFF; }

// Packs samples of bitDepth bits (1..16) big-endian into a row, as PNG stores them.
class RowWriter
{
public:
    explicit RowWriter(int bitDepth) : m_BitDepth(bitDepth) {}

    // value is 8-bit; it is scaled down for low bit depths and widened for 16.
    void Sample(unsigned value)
    {
        // PNG stores 16-bit samples high byte first, so the 8-bit value leads.
        if (m_BitDepth == 16) {
            m_Row.push_back(static_cast<uint8_t>(value));
            m_Row.push_back(kLowByte);
        } else if (m_BitDepth == 8) {
            m_Row.push_back(static_cast<uint8_t>(value));
        } else {
            // Keeps the high bits: 200 at 4 bits becomes 12.
            Bits(value >> (8 - m_BitDepth));
        }
    }

    // A raw value of bitDepth bits (palette indices).
    void Bits(unsigned value)
    {
        // Every earlier byte is full, so a new one is opened; it starts at zero because the
        // samples are ORed in.
        if (m_Used % 8 == 0)
            m_Row.push_back(0);
        // The first sample takes the highest bits. At depth 2 the second sample is shifted by 8 -
        // 2 - 2 = 4, so a 3 adds 0x30. This works for depths that divide 8, where no sample
        // straddles two bytes.
        m_Row.back() |= static_cast<uint8_t>(value << (8 - m_BitDepth - m_Used % 8));
        m_Used += m_BitDepth;
    }

    // A mutable reference, so that EncodePNG can move the finished row out.
    std::vector<uint8_t>& Row() { return m_Row; }

private:
    int m_BitDepth;
    unsigned m_Used = 0;
    std::vector<uint8_t> m_Row;
};

// libpng's write callback; the io pointer is the string that EncodePNG registered with
// png_set_write_fn.
void AppendToString(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Does nothing, as the string already has the bytes. It is passed because libpng answers a null
// flush callback with its stdio one, which would take the string for a FILE.
void NoFlush(png_structp) {}

// Must scale exactly as RowWriter::Sample does, since a tRNS colour matches only samples equal to
// it: 0x12 becomes 0x125A at 16 bits, and 200 becomes 12 at 4 bits.
unsigned Widen(unsigned value, int bitDepth)
{
    return bitDepth == 16 ? value << 8 | kLowByte : value >> (8 - bitDepth);
}

} // namespace

std::string EncodePNG(const Pixels& pixels, uint32_t width, uint32_t height, int colorType, int bitDepth,
                      bool interlaced)
{
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    std::vector<size_t> indices;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        Pixels colours;
        for (uint32_t p : pixels) {
            auto found = std::find(colours.begin(), colours.end(), p);
            // For a new colour this is the current palette size, the very index push_back is about
            // to give it: pixels A, B, A yield 0, 1, 0. Alpha takes part in the comparison, so one
            // RGB value with two alphas fills two entries. The distinct colours must fit the bit
            // depth.
            indices.push_back(found - colours.begin());
            if (found == colours.end())
                colours.push_back(p);
        }
        for (uint32_t c : colours) {
            palette.push_back({png_byte(Red(c)), png_byte(Green(c)), png_byte(Blue(c))});
            paletteAlpha.push_back(png_byte(Alpha(c)));
        }
    }

    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t y = 0; y < height; ++y) {
        // A fresh writer per row makes each row start on a byte boundary, as PNG requires.
        RowWriter row(bitDepth);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[y * width + x];
            switch (colorType) {
            case PNG_COLOR_TYPE_PALETTE:
                row.Bits(static_cast<unsigned>(indices[y * width + x]));
                break;
            case PNG_COLOR_TYPE_GRAY:
                row.Sample(Blue(p));
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                row.Sample(Blue(p));
                row.Sample(Alpha(p));
                break;
            case PNG_COLOR_TYPE_RGB:
            case PNG_COLOR_TYPE_RGB_ALPHA:
                row.Sample(Red(p));
                row.Sample(Green(p));
                row.Sample(Blue(p));
                if (colorType == PNG_COLOR_TYPE_RGB_ALPHA)
                    row.Sample(Alpha(p));
                break;
            }
        }
        rows.push_back(std::move(row.Row()));
    }

    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, AppendToString, NoFlush);
    png_set_IHDR(png, info, width, height, bitDepth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        // One alpha for each palette entry, in the same order as the colours.
        png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    } else if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_RGB) {
        // These layouts have no alpha channel, and tRNS can name only one transparent colour, so
        // the first pixel with alpha 0 supplies it.
        auto transparent = std::find_if(pixels.begin(), pixels.end(), [](uint32_t p) { return Alpha(p) == 0; });
        if (transparent != pixels.end()) {
            png_color_16 colour{};
            // libpng uses the grey field for grey images and the other three for RGB, so filling
            // all of them serves both.
            colour.gray = static_cast<png_uint_16>(Widen(Blue(*transparent), bitDepth));
            colour.red = static_cast<png_uint_16>(Widen(Red(*transparent), bitDepth));
            colour.green = static_cast<png_uint_16>(Widen(Green(*transparent), bitDepth));
            colour.blue = static_cast<png_uint_16>(Widen(Blue(*transparent), bitDepth));
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows)
        rowPointers.push_back(row.data());
    png_write_info(png, info);
    // Takes whole rows even for an interlaced file; libpng makes the Adam7 passes itself.
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

std::string EncodeJPEG(const Pixels& pixels, uint32_t width, uint32_t height, JPEGKind kind, int quality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The standard handler ends the process on a fatal error, so no return codes are checked
    // below.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed; the caller
    // has to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    switch (kind) {
    case JPEGKind::Colour:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        break;
    case JPEGKind::Grey:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case JPEGKind::CMYK:
    case JPEGKind::YCCK:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        break;
    }
    // Derives the file's colour space from in_color_space, so the input format must be set before
    // it, and the YCCK override and the quality after it, or they would be overwritten.
    jpeg_set_defaults(&info);
    if (kind == JPEGKind::YCCK)
        jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * info.input_components);
    // jpeg_write_scanlines advances next_scanline, which therefore also selects the source row.
    while (info.next_scanline < height) {
        JSAMPLE* s = row.data();
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(info.next_scanline) * width + x];
            switch (kind) {
            case JPEGKind::Colour:
                *s++ = JSAMPLE(Red(p));
                *s++ = JSAMPLE(Green(p));
                *s++ = JSAMPLE(Blue(p));
                break;
            case JPEGKind::Grey:
                *s++ = JSAMPLE(Blue(p));
                break;
            // Both kinds get the same samples, and libjpeg converts them for YCCK. Grey 128 is
            // stored as 255, 255, 255, 128 and reads back as 255 * 128 / 255 = 128; a red of 200
            // in a coloured pixel reads back as 200 * 255 / 255.
            case JPEGKind::CMYK:
            case JPEGKind::YCCK:
                // Inverted inks: red = C' * K' / 255. Greys go into black alone.
                if (Red(p) == Green(p) && Green(p) == Blue(p)) {
                    *s++ = 255;
                    *s++ = 255;
                    *s++ = 255;
                    *s++ = JSAMPLE(Red(p));
                } else {
                    *s++ = JSAMPLE(Red(p));
                    *s++ = JSAMPLE(Green(p));
                    *s++ = JSAMPLE(Blue(p));
                    *s++ = 255;
                }
                break;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out the remaining data and settles buffer and size, so the copy has to wait for it.
    jpeg_finish_compress(&info);
    std::string file(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release the output buffer.
    std::free(buffer);
    return file;
}

} // namespace zu::test
