/*
 * Picks a PNG or JPEG decoder from a path's extension, maps the file, and lets the decoder's
 * memory form work on the mapped bytes before the mapping is released. The path forms live in the
 * base class and reach the format's own code through virtual dispatch, so a derived decoder
 * supplies just the memory forms. A source is borrowed, not copied: SetSource must come before
 * Read, and the block must outlive the reading. Pixel blocks are checked and allocated in one
 * place and owned by the image they are handed to. ResizeImage stands apart and works on plain
 * pixel arrays.
 */
#include "zu/misc/imagelib.h"

#include "zu/misc/GamePack.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <strings.h>

namespace zu::misc::imagelib {

namespace {

enum class Format { Unknown, PNG, JPEG };

Format FormatOfPath(const char* path)
{
    // The last dot in the whole path counts, even one in a folder name: "a.b/c" yields ".b/c",
    // which matches no format.
    const char* extension = path ? std::strrchr(path, '.') : nullptr;
    if (!extension)
        return Format::Unknown;
    if (strcasecmp(extension, ".png") == 0)
        return Format::PNG;
    if (strcasecmp(extension, ".jpg") == 0)
        return Format::JPEG;
    return Format::Unknown;
}

const void* MapThroughGamePack(const char* path, unsigned long* size)
{
    return zu::g_GamePack::Instance().ReadOnlyMemMap(path, size);
}

void UnmapThroughGamePack(const void* address)
{
    zu::g_GamePack::Instance().ReadOnlyMemUnmap(address);
}

} // namespace

// The two pointers belong together: an address from one map function goes back to the unmap
// function, so replace both or neither, and not while a decode is running.
MapFileFunction g_MapFile = MapThroughGamePack;
UnmapFileFunction g_UnmapFile = UnmapThroughGamePack;

bool CImageDecoder::GetDimensions(const char* path, unsigned long& width, unsigned long& height)
{
    unsigned long size = 0;
    const void* data = path ? g_MapFile(path, &size) : nullptr;
    if (!data)
        return false;
    // The memory form takes a non-const pointer, hence the cast; a mapping from the game pack is
    // read-only, so an override must not write through it.
    const bool result = GetDimensions(const_cast<void*>(data), size, width, height);
    // Released on success and failure alike, once the decoder has finished. After this the decoder
    // must not read from the source again.
    g_UnmapFile(data);
    return result;
}

bool CImageDecoder::GetImage(const char* path, Image& image)
{
    unsigned long size = 0;
    const void* data = path ? g_MapFile(path, &size) : nullptr;
    if (!data)
        return false;
    const bool result = GetImage(const_cast<void*>(data), size, image);
    g_UnmapFile(data);
    return result;
}

bool CImageDecoder::GetDimensions(void*, unsigned long, unsigned long&, unsigned long&)
{
    return false;
}

bool CImageDecoder::GetImage(void*, unsigned long, Image&)
{
    return false;
}

unsigned long CImageDecoder::Read(void* out, unsigned long n)
{
    if (!m_Data || !out || n == 0 || m_Position >= m_Size)
        return 0;
    // Clamps to what is left: with 10 bytes, position 8 and n = 4, it copies 2 and the next call
    // returns 0.
    const unsigned long count = std::min<unsigned long>(n, m_Size - m_Position);
    std::memcpy(out, m_Data + m_Position, count);
    m_Position += static_cast<uint32_t>(count);
    return count;
}

bool CImageDecoder::SetSource(const void* data, unsigned long size)
{
    if (!data || size == 0 || size > UINT32_MAX)
        return false;
    // Only the pointer is kept, so the caller's block has to stay valid for as long as Read is
    // used.
    m_Data = static_cast<const unsigned char*>(data);
    m_Size = static_cast<uint32_t>(size);
    m_Position = 0;
    return true;
}

unsigned int* AllocateImagePixels(unsigned long width, unsigned long height)
{
    // The sides are tested before the product, which keeps the multiplication from overflowing: at
    // most 16384 * 16384 = 268435456. An image of 16384 x 4096 meets the pixel limit exactly and
    // passes.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > kMaxImagePixels)
        return nullptr;
    return new (std::nothrow) unsigned int[width * height];
}

void CImageDecoder::SetImage(Image& image, unsigned long width, unsigned long height, unsigned int* pixels)
{
    // The image's destructor will delete[] the new block, so it must come from new[], as
    // AllocateImagePixels provides, and must not be the block being freed here.
    delete[] image.pixels;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.pixels = pixels;
}

bool GetImage(const char* path, Image& image)
{
    switch (FormatOfPath(path)) {
    case Format::PNG:
        return CPNGDecoder().GetImage(path, image);
    case Format::JPEG:
        return CJPEGDecoder().GetImage(path, image);
    case Format::Unknown:
        break;
    }
    return false;
}

bool GetImageDimensions(const char* path, unsigned long& width, unsigned long& height)
{
    switch (FormatOfPath(path)) {
    case Format::PNG:
        return CPNGDecoder().GetDimensions(path, width, height);
    case Format::JPEG:
        return CJPEGDecoder().GetDimensions(path, width, height);
    case Format::Unknown:
        break;
    }
    return false;
}

void ResizeImage(const unsigned int* source, unsigned long sourceWidth, unsigned long sourceHeight,
                 unsigned int* target, unsigned long targetWidth, unsigned long targetHeight)
{
    if (!source || !target || targetWidth == 0 || targetHeight == 0 || targetWidth > sourceWidth ||
        targetHeight > sourceHeight)
        return;
    // Single precision as the textures were always shrunk; the box origins are
    // accumulated, so rounding can push the last box past the edge: clamp.
    const float boxWidth = static_cast<float>(sourceWidth) / static_cast<float>(targetWidth);
    const float boxHeight = static_cast<float>(sourceHeight) / static_cast<float>(targetHeight);
    // The box is cut to whole pixels while its origin advances by the fraction. Shrinking 5
    // columns to 2 gives a box width of 2.5 but 2 columns: the boxes start at 0 and 2.5, read
    // columns 0-1 and 2-3, and column 4 adds nothing.
    const unsigned long columns = static_cast<unsigned long>(boxWidth);
    const unsigned long rows = static_cast<unsigned long>(boxHeight);
    // At least 1, because the check above keeps both ratios at 1 or more; the averages below
    // divide by it.
    const uint64_t count = static_cast<uint64_t>(columns) * rows;

    float y = 0.0f;
    for (unsigned long r = 0; r < targetHeight; ++r, y += boxHeight) {
        float x = 0.0f;
        for (unsigned long c = 0; c < targetWidth; ++c, x += boxWidth) {
            uint64_t alpha = 0, red = 0, green = 0, blue = 0;
            for (unsigned long i = 0; i < rows; ++i) {
                const unsigned long row = std::min(static_cast<unsigned long>(y + i), sourceHeight - 1);
                const unsigned int* line = source + row * sourceWidth;
                for (unsigned long j = 0; j < columns; ++j) {
                    const unsigned int pixel = line[std::min(static_cast<unsigned long>(x + j), sourceWidth - 1)];
                    alpha += pixel >> 24;
                    red += (pixel >> 16) & 0xFF;
                    green += (pixel >> 8) & 0xFF;
                    blue += pixel & 0xFF;
                }
            }
            // Each average is rounded down and cannot exceed 255, so no channel spills into its
            // neighbour. Colours are averaged without weighting by alpha.
            target[r * targetWidth + c] = static_cast<unsigned int>((alpha / count) << 24 | (red / count) << 16 |
                                                                    (green / count) << 8 | (blue / count));
        }
    }
}

} // namespace zu::misc::imagelib
