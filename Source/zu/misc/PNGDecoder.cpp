// PNG through libpng. Every kind of PNG (palette with or without tRNS, grey,
// grey with alpha, RGB, RGBA, 16 bits per channel, interlaced) comes out as
// 8-bit 0xAARRGGBB; 16-bit channels keep their high byte.
#include "zu/misc/imagelib.h"

#include <png.h>

namespace zu::misc::imagelib {

namespace {

// libpng errors end the decode through the jump buffer; warnings are dropped
// (nothing is logged here).
void OnPNGError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPNGWarning(png_structp, png_const_charp) {}

void ReadPNGData(png_structp png, png_bytep out, size_t length)
{
    auto* const decoder = static_cast<CImageDecoder*>(png_get_io_ptr(png));
    if (decoder->Read(out, length) != length)
        png_error(png, "Read Error");
}

// What one decode owns. It lives in the caller's frame, not in the frame that
// calls setjmp, so a longjmp out of libpng skips no destructor and leaves no
// stale copy of these fields behind.
struct PNGDecode
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    unsigned int* pixels = nullptr;

    PNGDecode() = default;
    PNGDecode(const PNGDecode&) = delete;
    PNGDecode& operator=(const PNGDecode&) = delete;
    ~PNGDecode()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        delete[] pixels;
    }
};

// Reads the header, then the pixels when asked. libpng errors longjmp back
// into this frame, so it holds nothing with a destructor; noinline keeps it
// from merging into a caller that does.
__attribute__((noinline)) bool RunPNGDecode(CImageDecoder* decoder, PNGDecode& decode, bool readPixels)
{
    decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPNGError, OnPNGWarning);
    if (!decode.png)
        return false;
    decode.info = png_create_info_struct(decode.png);
    if (!decode.info)
        return false;
    if (setjmp(png_jmpbuf(decode.png)))
        return false;

    png_set_read_fn(decode.png, decoder, ReadPNGData);
    png_read_info(decode.png, decode.info);
    decode.width = png_get_image_width(decode.png, decode.info);
    decode.height = png_get_image_height(decode.png, decode.info);
    if (!readPixels)
        return true;

    png_set_strip_16(decode.png);
    png_set_expand(decode.png); // palettes, low bit depths and tRNS to 8-bit channels
    png_set_gray_to_rgb(decode.png);
    png_set_filler(decode.png, 0xFF, PNG_FILLER_AFTER); // only where there is no alpha yet
    png_set_bgr(decode.png);
    const int passes = png_set_interlace_handling(decode.png);
    png_read_update_info(decode.png, decode.info);

    // Every transform above must have led to 4 bytes a pixel, or the rows would not fit.
    if (png_get_rowbytes(decode.png, decode.info) != static_cast<size_t>(decode.width) * 4)
        return false;
    decode.pixels = AllocateImagePixels(decode.width, decode.height);
    if (!decode.pixels)
        return false;
    // Each interlace pass adds its own pixels to the rows.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 row = 0; row < decode.height; ++row)
            png_read_row(decode.png, reinterpret_cast<png_bytep>(decode.pixels + size_t(row) * decode.width),
                         nullptr);
    png_read_end(decode.png, nullptr);
    return true;
}

} // namespace

bool CPNGDecoder::GetDimensions(void* data, unsigned long size, unsigned long& width, unsigned long& height)
{
    if (!SetSource(data, size))
        return false;
    PNGDecode decode;
    if (!RunPNGDecode(this, decode, false))
        return false;
    width = decode.width;
    height = decode.height;
    return true;
}

bool CPNGDecoder::GetImage(void* data, unsigned long size, Image& image)
{
    if (!SetSource(data, size))
        return false;
    PNGDecode decode;
    if (!RunPNGDecode(this, decode, true))
        return false;
    SetImage(image, decode.width, decode.height, decode.pixels);
    decode.pixels = nullptr;
    return true;
}

} // namespace zu::misc::imagelib
