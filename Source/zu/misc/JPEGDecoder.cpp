// JPEG through libjpeg: the decoder and WriteJPEGImage. Colour, greyscale,
// CMYK and YCCK files all decode to opaque 0xAARRGGBB; a file cut short
// decodes with its missing part filled by libjpeg (a fake end-of-image marker).
#include "zu/misc/imagelib.h"

#include "zu/misc/sys/Files.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs its types.
#include <jerror.h>

namespace zu::misc::imagelib {

namespace {

// libjpeg's fatal errors end the operation through the jump buffer; its
// messages are dropped (nothing is logged here).
struct JPEGErrorManager
{
    jpeg_error_mgr manager; // first, so libjpeg's pointer converts back
    std::jmp_buf jump;
};

[[noreturn]] void OnJPEGError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

void OnJPEGMessage(j_common_ptr) {}

jpeg_error_mgr* SetUpErrorManager(JPEGErrorManager& error)
{
    jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJPEGError;
    error.manager.output_message = OnJPEGMessage;
    return &error.manager;
}

// Refill size of the source manager.
constexpr unsigned long kInputBufferSize = 4096;

struct JPEGSource
{
    jpeg_source_mgr manager; // first, so libjpeg's pointer converts back
    CImageDecoder* decoder;
    bool startOfFile;
    JOCTET buffer[kInputBufferSize];
};

void InitJPEGSource(j_decompress_ptr info)
{
    reinterpret_cast<JPEGSource*>(info->src)->startOfFile = true;
}

boolean FillJPEGInput(j_decompress_ptr info)
{
    auto* const source = reinterpret_cast<JPEGSource*>(info->src);
    unsigned long count = source->decoder->Read(source->buffer, kInputBufferSize);
    if (count == 0) {
        if (source->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // Cut short: end the image here and let libjpeg fill what is missing.
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    source->startOfFile = false;
    return TRUE;
}

void SkipJPEGInput(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& manager = *info->src;
    while (count > static_cast<long>(manager.bytes_in_buffer)) {
        count -= static_cast<long>(manager.bytes_in_buffer);
        FillJPEGInput(info);
    }
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermJPEGSource(j_decompress_ptr) {}

// What one decode owns; it lives in the caller's frame (see RunJPEGDecode).
struct JPEGDecode
{
    jpeg_decompress_struct info{};
    JPEGErrorManager error{};
    JPEGSource source{};
    unsigned int* pixels = nullptr;

    JPEGDecode() = default;
    JPEGDecode(const JPEGDecode&) = delete;
    JPEGDecode& operator=(const JPEGDecode&) = delete;
    ~JPEGDecode()
    {
        jpeg_destroy_decompress(&info); // safe on a struct that was never created
        delete[] pixels;
    }
};

// What libjpeg hands back for a file's colour space.
enum class Samples { Grey, RGB, CMYK, ARGB };

// libjpeg-turbo can write opaque 0xAARRGGBB itself (bytes blue, green, red,
// alpha on a little-endian machine), straight into the image.
#if defined(JCS_ALPHA_EXTENSIONS) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLibraryWritesARGB = true;
constexpr J_COLOR_SPACE kARGBColorSpace = JCS_EXT_BGRA;
#else
constexpr bool kLibraryWritesARGB = false;
constexpr J_COLOR_SPACE kARGBColorSpace = JCS_RGB;
#endif

// One decoded row of samples to pixels.
void ConvertRow(const JSAMPLE* samples, unsigned int* pixels, JDIMENSION width, Samples kind, bool inverted)
{
    switch (kind) {
    case Samples::Grey:
        for (JDIMENSION x = 0; x < width; ++x)
            pixels[x] = 0xFF000000u | samples[x] * 0x010101u;
        break;
    case Samples::RGB:
        for (JDIMENSION x = 0; x < width; ++x, samples += 3)
            pixels[x] = 0xFF000000u | unsigned(samples[0]) << 16 | unsigned(samples[1]) << 8 | samples[2];
        break;
    case Samples::CMYK:
        // Adobe's files store the inks inverted (255 = no ink).
        for (JDIMENSION x = 0; x < width; ++x, samples += 4) {
            unsigned int cmyk[4] = {samples[0], samples[1], samples[2], samples[3]};
            if (!inverted)
                for (unsigned int& ink : cmyk)
                    ink = 255 - ink;
            const unsigned int red = (cmyk[0] * cmyk[3] + 127) / 255;
            const unsigned int green = (cmyk[1] * cmyk[3] + 127) / 255;
            const unsigned int blue = (cmyk[2] * cmyk[3] + 127) / 255;
            pixels[x] = 0xFF000000u | red << 16 | green << 8 | blue;
        }
        break;
    case Samples::ARGB:
        break; // already in place
    }
}

// Reads the header, then the pixels when asked. libjpeg's errors longjmp back
// into this frame, so it holds nothing with a destructor; noinline keeps it
// from merging into a caller that does.
__attribute__((noinline)) bool RunJPEGDecode(CImageDecoder* decoder, JPEGDecode& decode, bool readPixels,
                                             unsigned long& width, unsigned long& height)
{
    jpeg_decompress_struct& info = decode.info;
    info.err = SetUpErrorManager(decode.error);
    if (setjmp(decode.error.jump))
        return false;

    jpeg_create_decompress(&info);
    decode.source.decoder = decoder;
    decode.source.manager.init_source = InitJPEGSource;
    decode.source.manager.fill_input_buffer = FillJPEGInput;
    decode.source.manager.skip_input_data = SkipJPEGInput;
    decode.source.manager.resync_to_restart = jpeg_resync_to_restart;
    decode.source.manager.term_source = TermJPEGSource;
    info.src = &decode.source.manager;

    jpeg_read_header(&info, TRUE);
    Samples kind = Samples::RGB;
    int components = 3;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        kind = Samples::Grey;
        components = 1;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        kind = Samples::CMYK;
        components = 4;
        break;
    default:
        info.out_color_space = kARGBColorSpace;
        if (kLibraryWritesARGB) {
            kind = Samples::ARGB;
            components = 4;
        }
        break;
    }
    // The output size without decoding anything, for the size check and the dimensions.
    jpeg_calc_output_dimensions(&info);
    width = info.output_width;
    height = info.output_height;
    if (!readPixels)
        return true;
    decode.pixels = AllocateImagePixels(width, height);
    if (!decode.pixels)
        return false;

    jpeg_start_decompress(&info);
    if (info.output_components != components || info.output_width != width || info.output_height != height)
        return false;
    JSAMPARRAY row = nullptr;
    if (kind != Samples::ARGB)
        row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                        info.output_width * components, 1);
    while (info.output_scanline < info.output_height) {
        unsigned int* const target = decode.pixels + size_t(info.output_scanline) * width;
        JSAMPROW direct[1] = {reinterpret_cast<JSAMPROW>(target)};
        if (jpeg_read_scanlines(&info, row ? row : direct, 1) != 1)
            return false;
        ConvertRow(row ? row[0] : nullptr, target, info.output_width, kind, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool CJPEGDecoder::GetDimensions(void* data, unsigned long size, unsigned long& width, unsigned long& height)
{
    if (!SetSource(data, size))
        return false;
    JPEGDecode decode;
    unsigned long decodedWidth = 0, decodedHeight = 0;
    if (!RunJPEGDecode(this, decode, false, decodedWidth, decodedHeight))
        return false;
    width = decodedWidth;
    height = decodedHeight;
    return true;
}

bool CJPEGDecoder::GetImage(void* data, unsigned long size, Image& image)
{
    if (!SetSource(data, size))
        return false;
    JPEGDecode decode;
    unsigned long width = 0, height = 0;
    if (!RunJPEGDecode(this, decode, true, width, height))
        return false;
    SetImage(image, width, height, decode.pixels);
    decode.pixels = nullptr;
    return true;
}

namespace {

// What one encode owns; it lives in the caller's frame (see RunJPEGEncode).
struct JPEGEncode
{
    jpeg_compress_struct info{};
    JPEGErrorManager error{};
    FILE* file = nullptr;

    JPEGEncode() = default;
    JPEGEncode(const JPEGEncode&) = delete;
    JPEGEncode& operator=(const JPEGEncode&) = delete;
    ~JPEGEncode()
    {
        jpeg_destroy_compress(&info);
        if (file)
            std::fclose(file);
    }
};

// libjpeg's errors longjmp back into this frame: nothing here has a destructor.
__attribute__((noinline)) bool RunJPEGEncode(JPEGEncode& encode, const unsigned int* pixels, JDIMENSION width,
                                             JDIMENSION height, int quality)
{
    jpeg_compress_struct& info = encode.info;
    info.err = SetUpErrorManager(encode.error);
    if (setjmp(encode.error.jump))
        return false;

    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, encode.file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    JSAMPARRAY row =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, width * 3, 1);
    while (info.next_scanline < height) {
        const unsigned int* source = pixels + size_t(info.next_scanline) * width;
        JSAMPLE* samples = row[0];
        for (JDIMENSION x = 0; x < width; ++x, samples += 3) {
            samples[0] = static_cast<JSAMPLE>(source[x] >> 16);
            samples[1] = static_cast<JSAMPLE>(source[x] >> 8);
            samples[2] = static_cast<JSAMPLE>(source[x]);
        }
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

bool WriteJPEGImage(const std::wstring& path, const unsigned int* pixels, unsigned long width,
                    unsigned long height, unsigned long quality)
{
    // Sizes libjpeg would refuse anyway, checked before they could wrap in its 32-bit fields.
    if (!pixels || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return false;
    JPEGEncode encode;
    encode.file = zu::ZUfopen(path.c_str(), L"wb");
    if (!encode.file)
        return false;
    if (!RunJPEGEncode(encode, pixels, static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height),
                       static_cast<int>(quality > 100 ? 100 : quality)))
        return false;
    jpeg_destroy_compress(&encode.info);
    FILE* const file = encode.file;
    encode.file = nullptr;
    // A failed close lost data that the buffer still held.
    return std::fclose(file) == 0;
}

} // namespace zu::misc::imagelib
