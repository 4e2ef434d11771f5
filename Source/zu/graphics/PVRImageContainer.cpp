/*
 * Reads PVR textures from the game pack, reporting their size and format or committing their
 * pixels to a surface. Both image functions build a PVRFile, which maps the file, unpacks it
 * through GetDataFromLzo when compressed and checks the header; they then translate the pixel type
 * and give up on an unlisted one. Uploading also works out the byte count and checks that it fits
 * the file. Pixel pointers are valid only while their PVRFile lives, and data unpacked into the
 * static buffer only until the next unpacking that uses it.
 */
#include "zu/graphics/PVRImageContainer.h"

#include "zu/diag/Log.h"
#include "zu/graphics/Surface.h"
#include "zu/misc/GamePack.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zu::graphics {

namespace {

constexpr const char* kLogTag = "surface.cpp";
// Bytes after the compressed stream of a ".pvrlzo" file.
constexpr unsigned long kLzoTrailerSize = 8;

// Unpacked files of up to kLzoStaticBufferSize bytes: the common case allocates nothing.
unsigned char g_LzoStaticBuffer[kLzoStaticBufferSize];

struct PixelTypeFormat
{
    uint32_t type;
    int format;
};

// Types may share a format: 0x02 and 0x13 both give RGB565.
constexpr PixelTypeFormat kPixelTypes[] = {
    {0x00, SurfaceFormatARGB4444}, {0x01, SurfaceFormatARGB1555}, {0x02, SurfaceFormatRGB565},
    {0x05, SurfaceFormatBGRA8888}, {0x10, SurfaceFormatRGBA4444}, {0x11, SurfaceFormatRGBA5551},
    {0x12, SurfaceFormatRGBA8888}, {0x13, SurfaceFormatRGB565},   {0x18, SurfaceFormatPVRTC2},
    {0x19, SurfaceFormatPVRTC4},   {0x20, SurfaceFormatDXT1},     {0x22, SurfaceFormatDXT3},
    {0x24, SurfaceFormatDXT5},     {0x36, SurfaceFormatETC1},
};

// A PVR file mapped from the game pack, unpacked when it is a ".pvrlzo",
// with its header checked for size and tag. Unmaps and frees on destruction.
class PVRFile
{
public:
    // A null m_Data is the one sign of failure. m_Mapped stays set on the failing paths, so the
    // destructor still unmaps the file.
    explicit PVRFile(const char* path)
    {
        const zu::CGamePack& pack = zu::g_GamePack::Instance();
        unsigned long size = 0;
        m_Mapped = pack.ReadOnlyMemMap(path, &size);
        if (m_Mapped == nullptr)
            return;
        m_Data = static_cast<const unsigned char*>(m_Mapped);
        m_Size = size;
        if (std::strstr(path, ".pvrlzo") != nullptr) {
            void* unpacked = nullptr;
            // On failure the function has released its own buffer and left m_Allocated false, so
            // nothing remains to free here.
            if (!GetDataFromLzo(m_Mapped, &size, &unpacked, &m_Allocated)) {
                m_Data = nullptr;
                return;
            }
            m_Unpacked = unpacked;
            m_Data = static_cast<const unsigned char*>(unpacked);
            m_Size = size;
        }
        // Checked on the unpacked size for a compressed file, and before the copy, which would
        // otherwise read past the data.
        if (m_Size < sizeof(PVRHeader)) {
            m_Data = nullptr;
            return;
        }
        std::memcpy(&m_Header, m_Data, sizeof(PVRHeader));
        if (m_Header.tag != kPVRTag)
            m_Data = nullptr;
    }

    ~PVRFile()
    {
        // m_Unpacked may point to the static buffer, which must not reach free; the flag tells the
        // two apart.
        if (m_Allocated)
            std::free(m_Unpacked);
        if (m_Mapped != nullptr)
            zu::g_GamePack::Instance().ReadOnlyMemUnmap(m_Mapped);
    }

    // A copy would unmap and free the same memory a second time.
    PVRFile(const PVRFile&) = delete;
    PVRFile& operator=(const PVRFile&) = delete;

    // False when the file is missing, damaged, too short or wrongly tagged.
    bool IsValid() const { return m_Data != nullptr; }
    // Meaningful only when IsValid is true; a file that fails before the header is read leaves it
    // zeroed.
    const PVRHeader& Header() const { return m_Header; }
    // The pixel data after the header, or null when `length` bytes of it do not fit the file.
    const unsigned char* PixelData(uint64_t length) const
    {
        // Data that ends exactly at the end of the file still fits. Call this only on a valid
        // file.
        return sizeof(PVRHeader) + length <= m_Size ? m_Data + sizeof(PVRHeader) : nullptr;
    }

private:
    const void* m_Mapped = nullptr;
    void* m_Unpacked = nullptr;
    bool m_Allocated = false;
    const unsigned char* m_Data = nullptr;
    unsigned long m_Size = 0;
    PVRHeader m_Header{};
};

// Bytes of the first level of a PVRTC texture: 8-byte blocks of 4×4 (4 bits
// per pixel) or 8×4 (2 bits per pixel) pixels, at least 2×2 blocks.
uint64_t PVRTCDataLength(uint32_t width, uint32_t height, bool twoBitsPerPixel)
{
    const uint32_t blockWidth = twoBitsPerPixel ? 8 : 4;
    // A 256×256 texture takes 64 · 8 · 64 = 32768 bytes at 4 bits per pixel and 32 · 8 · 64 =
    // 16384 at 2. A 4×4 one is raised to 2×2 blocks, 32 bytes. The cast comes first so that the
    // product is formed in 64 bits.
    return uint64_t(std::max<uint32_t>(width / blockWidth, 2)) * 8 * std::max<uint32_t>(height / 4, 2);
}

} // namespace

int PVRPixelTypeToSurfaceFormat(uint32_t pixelType)
{
    for (const PixelTypeFormat& entry : kPixelTypes)
        if (entry.type == pixelType)
            return entry.format;
    // Callers take 0 as "unknown type", so no format in the table may have the value 0.
    return 0;
}

bool PVRImageContainer_GetImageInfo(const char* path, int* width, int* height, int* format)
{
    if (path == nullptr || *path == '\0')
        return false;
    // A compressed file is unpacked in full even though only its header is needed here.
    const PVRFile file(path);
    if (!file.IsValid())
        return false;
    // Only the low byte selects the type; flags above it are masked off, so 0x8019 is looked up as
    // 0x19.
    const int surfaceFormat = PVRPixelTypeToSurfaceFormat(file.Header().pixelFormatFlags & 0xFF);
    if (surfaceFormat == 0)
        return false;
    // Results are written only after the last check, so a failure leaves the caller's variables
    // alone. Each pointer may be null.
    if (width != nullptr)
        *width = int(file.Header().width);
    if (height != nullptr)
        *height = int(file.Header().height);
    if (format != nullptr)
        *format = surfaceFormat;
    return true;
}

bool PVRImageContainer_UploadImage(const char* path, CSurface* surface)
{
    if (path == nullptr || *path == '\0' || surface == nullptr)
        return false;
    const PVRFile file(path);
    if (!file.IsValid())
        return false;
    const PVRHeader& header = file.Header();
    const int format = PVRPixelTypeToSurfaceFormat(header.pixelFormatFlags & 0xFF);
    if (format == 0)
        return false;

    // The header's size is used as it stands except for PVRTC, where the length of the first level
    // is computed from the dimensions instead.
    uint64_t length = header.dataSize;
    if (format == SurfaceFormatPVRTC4 || format == SurfaceFormatPVRTC2)
        length = PVRTCDataLength(header.width, header.height, format == SurfaceFormatPVRTC2);
    const unsigned char* const pixels = file.PixelData(length);
    if (pixels == nullptr) {
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError,
                                         "PVR file \"%s\": its pixel data runs past the end of the file", path);
        return false;
    }
    return surface->CommitExternalBufferFlex(pixels, unsigned(length), header.width, header.height,
                                             SurfaceInternalFormat(format));
}

// On entry size holds the packed byte count; on success it becomes the unpacked count, and on
// failure it is unchanged. When allocated comes back true, the caller must release the buffer with
// free.
bool GetDataFromLzo(const void* packed, unsigned long* size, void** unpacked, bool* allocated)
{
    // Runs once, on the first call; a failed initialisation is remembered and refuses later calls
    // too.
    static const bool initialised = lzo_init() == LZO_E_OK;
    *allocated = false;
    *unpacked = nullptr;
    if (!initialised) {
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError, "the LZO library does not initialise");
        return false;
    }
    const unsigned long packedSize = *size;
    // Also protects the subtraction of the trailer size below, which would wrap around for a
    // shorter file.
    if (packed == nullptr || packedSize < kLzoTrailerSize) {
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError, "LZO file of %lu bytes has no trailer",
                                         packedSize);
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(packed);
    uint32_t declared = 0;
    // The declared size is the last 4 bytes, copied because they may be unaligned. In a 1000-byte
    // file the stream is bytes 0 to 991 and the size lies at 996 to 999.
    std::memcpy(&declared, bytes + packedSize - 4, sizeof(declared));

    unsigned char* buffer = g_LzoStaticBuffer;
    // A size of exactly kLzoStaticBufferSize still uses the static buffer.
    if (declared > kLzoStaticBufferSize) {
        buffer = static_cast<unsigned char*>(std::malloc(declared));
        if (buffer == nullptr) {
            zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError, "no memory to unpack %u bytes", declared);
            return false;
        }
    }
    // The safe decompressor never writes past `declared` bytes nor reads past the stream.
    lzo_uint produced = declared;
    const int result = lzo1x_decompress_safe(bytes, packedSize - kLzoTrailerSize, buffer, &produced, nullptr);
    // produced went in as the buffer's capacity and comes back as the bytes written. A stream that
    // decodes cleanly but falls short is refused too, since the rest of the buffer would hold
    // stale or uninitialised bytes.
    if (result != LZO_E_OK || produced != declared) {
        zu::diag::g_Log::Instance().LogA(kLogTag, zu::diag::LogError,
                                         "LZO data does not unpack to its declared %u bytes (result %d, %lu bytes)",
                                         declared, result, static_cast<unsigned long>(produced));
        if (buffer != g_LzoStaticBuffer)
            std::free(buffer);
        return false;
    }
    *unpacked = buffer;
    *allocated = buffer != g_LzoStaticBuffer;
    *size = declared;
    return true;
}

} // namespace zu::graphics
