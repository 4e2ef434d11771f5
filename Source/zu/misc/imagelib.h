#pragma once
// Image decoding for textures that are not PVR: PNG through libpng, JPEG
// through libjpeg, into 32-bit pixels; plus a box-filter shrink and a JPEG
// writer. Every failure is a false result that leaves the image untouched;
// nothing is logged here (the texture manager logs what it could not load).
//
// Decoded images are limited to kMaxImageSide pixels per side and
// kMaxImagePixels pixels in all, so a forged header cannot make us allocate
// gigabytes.
#include <cstdint>
#include <string>

namespace zu::misc::imagelib {

constexpr unsigned long kMaxImageSide = 16384;
// 256 MiB of pixels: four times a 4096 x 4096 texture.
constexpr unsigned long kMaxImagePixels = 64ul * 1024 * 1024;

// Pixels run row by row from the top, without padding, each 0xAARRGGBB
// (bytes blue, green, red, alpha in memory).
struct Image
{
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned int* pixels = nullptr; // width * height values from new[], null when empty

    Image() = default;
    ~Image() { delete[] pixels; }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};

// Pixels (new[]) for a decoded image: null when a side is 0, the size passes
// the limits above, or memory runs out.
unsigned int* AllocateImagePixels(unsigned long width, unsigned long height);

// The base decoder reads nothing: its memory forms return false. The path
// forms map the file (see g_MapFile) and run the memory form on the mapping.
class CImageDecoder
{
public:
    virtual bool GetDimensions(const char* path, unsigned long& width, unsigned long& height);
    virtual bool GetImage(const char* path, Image& image);
    virtual bool GetDimensions(void* data, unsigned long size, unsigned long& width, unsigned long& height);
    virtual bool GetImage(void* data, unsigned long size, Image& image);

    // Copies up to n bytes from the read position of the source and advances
    // it; 0 when there is no source, no output, n is 0 or the source is used up.
    unsigned long Read(void* out, unsigned long n);

protected:
    // Starts reading a new source from its first byte; false when the block is
    // empty or too large for a 32-bit size.
    bool SetSource(const void* data, unsigned long size);

    // Hands decoded pixels to the image, freeing what it held before.
    static void SetImage(Image& image, unsigned long width, unsigned long height, unsigned int* pixels);

    const unsigned char* m_Data = nullptr;
    uint32_t m_Size = 0;
    uint32_t m_Position = 0;
};

class CPNGDecoder : public CImageDecoder
{
public:
    using CImageDecoder::GetDimensions;
    using CImageDecoder::GetImage;
    bool GetDimensions(void* data, unsigned long size, unsigned long& width, unsigned long& height) override;
    bool GetImage(void* data, unsigned long size, Image& image) override;
};

class CJPEGDecoder : public CImageDecoder
{
public:
    using CImageDecoder::GetDimensions;
    using CImageDecoder::GetImage;
    bool GetDimensions(void* data, unsigned long size, unsigned long& width, unsigned long& height) override;
    bool GetImage(void* data, unsigned long size, Image& image) override;
};

// Choose the decoder by the path's extension (from its last '.', any case):
// ".png" or ".jpg"; anything else gives false.
bool GetImage(const char* path, Image& image);
bool GetImageDimensions(const char* path, unsigned long& width, unsigned long& height);

// Box-filter shrink. Does nothing when a target side is 0 or larger than the
// source's, so every box holds at least one pixel.
void ResizeImage(const unsigned int* source, unsigned long sourceWidth, unsigned long sourceHeight,
                 unsigned int* target, unsigned long targetWidth, unsigned long targetHeight);

// Writes 0xAARRGGBB pixels as an RGB JPEG (alpha dropped); quality is capped at 100.
bool WriteJPEGImage(const std::wstring& path, const unsigned int* pixels, unsigned long width,
                    unsigned long height, unsigned long quality);

// Where the path forms get their bytes: by default the game pack, so that
// images are found in the pack, its language overlay or as loose files.
// Tests replace them to watch every mapping being released.
using MapFileFunction = const void* (*)(const char* path, unsigned long* size); // null when not found
using UnmapFileFunction = void (*)(const void* address);
extern MapFileFunction g_MapFile;
extern UnmapFileFunction g_UnmapFile;

} // namespace zu::misc::imagelib
