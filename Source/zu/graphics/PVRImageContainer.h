#pragma once
// PowerVR texture files (version 2 header) from the game pack, optionally
// packed with LZO1X as ".pvrlzo": header information and upload of the first
// level into a surface.
//
// A ".pvrlzo" file is the LZO1X-compressed PVR file followed by an 8-byte
// trailer whose last 4 bytes hold the unpacked size (little-endian).
#include <cstdint>
#include <cstddef>

namespace zu::graphics {

class CSurface;

// The 52-byte header, all fields unsigned 32-bit little-endian.
struct PVRHeader
{
    uint32_t headerSize;
    uint32_t height;
    uint32_t width;
    uint32_t mipmapCount;
    uint32_t pixelFormatFlags; // low byte: the pixel type
    uint32_t dataSize;         // bytes of pixel data after the header
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
    uint32_t tag; // the bytes 'P', 'V', 'R', '!'
    uint32_t surfaceCount;
};

static_assert(sizeof(PVRHeader) == 52, "the PVR header is 52 bytes");
static_assert(offsetof(PVRHeader, height) == 4 && offsetof(PVRHeader, width) == 8 &&
                  offsetof(PVRHeader, pixelFormatFlags) == 16 && offsetof(PVRHeader, dataSize) == 20 &&
                  offsetof(PVRHeader, tag) == 44,
              "PVR header fields sit where the file has them");

// The tag as a little-endian word.
constexpr uint32_t kPVRTag = 0x21525650;
// Unpacked files up to this size use a static buffer.
constexpr unsigned long kLzoStaticBufferSize = 0x40000;

// The surface format of a PVR pixel type; 0 for a type not supported.
int PVRPixelTypeToSurfaceFormat(uint32_t pixelType);

// Reads the header of a PVR or ".pvrlzo" file from the game pack: width,
// height and surface format (each pointer may be null). False when the file
// is missing or damaged, its tag is wrong or its pixel type unsupported.
bool PVRImageContainer_GetImageInfo(const char* path, int* width, int* height, int* format);

// Uploads the file's pixels into the surface, which must already have its
// GL texture, size and storage. False as above, when the pixel data lies
// beyond the file, or when the upload refuses it.
bool PVRImageContainer_UploadImage(const char* path, CSurface* surface);

// Unpacks a ".pvrlzo" file of `*size` bytes into `*unpacked`, which is the
// static buffer or, for more than kLzoStaticBufferSize bytes, a malloc'ed one
// (`*allocated` set; the caller frees it). On success `*size` becomes the
// unpacked size. False (logged) when the file is too short for its trailer,
// the stream is damaged, or it does not unpack to exactly the declared size.
bool GetDataFromLzo(const void* packed, unsigned long* size, void** unpacked, bool* allocated);

} // namespace zu::graphics
