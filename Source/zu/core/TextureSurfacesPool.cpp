// The surfaces pool of the texture manager: GL texture creation, restoring,
// invalidation and the CPU-side copies of surfaces.
#include "zu/core/TextureManager.h"

#include "platform/gl/GLFunctions.h"
#include "zu/diag/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zu::core {

using zu::graphics::CSurface;

namespace {

constexpr const char* kChannel = "texman";

// Bits per pixel by surface format 0 to 15.
constexpr unsigned kBitsPerPixel[] = {0, 32, 32, 16, 16, 16, 16, 16, 4, 2, 4, 4, 8, 8, 8, 8};

// Arguments of glTexImage2D, indexed by surface format. The format and type must be a pair GL
// accepts for the internal format, even when no pixels are passed.
struct Storage
{
    GLint internalFormat;
    GLenum format;
    GLenum type;
};

// Level-0 storage of the uncompressed formats 1 to 7; the compressed ones
// get theirs with their data.
constexpr Storage kStorage[] = {
    {0, 0, 0},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

} // namespace

// The division comes last because formats of 2 or 4 bits would give 0 bytes per pixel: 1024 x 512
// in format 9 is 524288 x 2 / 8 = 131072 bytes. Formats outside the table count as 0.
unsigned long SurfaceVideoMemory(unsigned long width, unsigned long height, int format)
{
    if (format < 0 || format > 15)
        return 0;
    return width * height * kBitsPerPixel[format] / 8;
}

CSurface* CSurfacesPool::Allocate(unsigned long width, unsigned long height, int flags)
{
    return &m_Surfaces.emplace_back(width, height, flags);
}

void CSurfacesPool::Remove(const CSurface* surface)
{
    // Compares addresses only, so the argument is never dereferenced and null matches nothing.
    const auto found =
        std::find_if(m_Surfaces.begin(), m_Surfaces.end(), [surface](const CSurface& held) { return &held == surface; });
    if (found != m_Surfaces.end())
        m_Surfaces.erase(found);
}

bool CSurfacesPool::CreateSurface(CSurface& surface)
{
    // The caller's binding is put back at the end, so making a texture in the middle of drawing
    // does not change what is drawn next. The early return below comes before any binding change
    // and needs no such step.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    surface.m_GLName = name;
    // No texture (no GL context): nothing is made and no memory counted.
    if (name == 0)
        return false;
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter expects mipmaps. With only level 0 given, the texture would
    // count as incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    const int format = surface.m_Format;
    unsigned long bytes = SurfaceVideoMemory(surface.m_Width, surface.m_Height, format);
    if (format >= 1 && format <= 7) {
        const Storage& storage = kStorage[format];
        // Takes off a pending error, so that the check after the upload does not mistake an older
        // one for a refused 5-6-5 format.
        glGetError();
        glTexImage2D(GL_TEXTURE_2D, 0, storage.internalFormat, surface.m_Width, surface.m_Height, 0, storage.format,
                     storage.type, nullptr);
        // A context without the 5-6-5 sized format keeps 8 bits per channel
        // rather than the 5-5-5 that GL_RGB5 may give, which loses green.
        if (storage.internalFormat == GL_RGB565 && glGetError() != GL_NO_ERROR)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, surface.m_Width, surface.m_Height, 0, storage.format, storage.type,
                         nullptr);
    } else if (format != zu::graphics::SurfaceFormatDXT1 && format != zu::graphics::SurfaceFormatDXT3 &&
               format != zu::graphics::SurfaceFormatDXT5) {
        // Format 0 ends here too. The surface keeps its texture name and the method still returns
        // true, but nothing is charged because no storage was given.
        zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogError, "unknown format for mac texture: %d", format);
        bytes = 0;
    }
    glGetError();
    // The charge is recorded on the surface before the manager adds it to its total. That addition
    // may start a sweep, so creating one surface can cost restorable ones their textures.
    surface.m_VideoMemory = uint32_t(bytes);
    g_TextureManager::Instance().StateVideoMemoryConsumption(bytes);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return true;
}

namespace {

// The source's 32-bit pixels: its pixel copy, or one read back from its GL
// texture for the purpose (`made` set; the caller drops it). Null when it
// has neither.
const uint8_t* SourcePixels(const CSurface& source, bool& made)
{
    made = false;
    if (source.GetBuffer() != nullptr)
        return source.GetBuffer();
    source.CreateBuffer();
    // The buffer already exists at this point and has to go again on failure, or the next call
    // would return it as the source's pixels.
    if (!source.IsValid()) {
        source.DropBuffer();
        return nullptr;
    }
    made = true;
    source.LoadBuffer();
    return source.GetBuffer();
}

} // namespace

bool CSurfacesPool::CreateSurfaceCopy(const CSurface& src, CSurface& dst)
{
    return CreateSurfaceCopy(src, dst, src.m_Width, src.m_Height);
}

bool CSurfacesPool::CreateSurfaceCopy(const CSurface& src, CSurface& dst, int width, int height)
{
    // A surface cannot be copied onto itself, since dst loses its texture and buffer before the
    // pixels are written. An empty source would make the "last row" and "last column" limits below
    // wrap around.
    if (width <= 0 || height <= 0 || src.m_Width == 0 || src.m_Height == 0 || &src == &dst)
        return false;
    bool madeSource = false;
    // Fetched before dst is touched, so a source without pixels leaves dst as it was.
    const uint8_t* const pixels = SourcePixels(src, madeSource);
    if (pixels == nullptr)
        return false;

    // A fresh texture of the new size, holding 32-bit pixels.
    dst.ReleaseSurface();
    dst.DropBuffer();
    dst.m_Width = uint16_t(width);
    dst.m_Height = uint16_t(height);
    // The restorable and unloaded flags are left behind, so UnloadAllOnDemandSurfaces passes over
    // the copy and RestoreAll does not skip it.
    dst.m_Flags = uint8_t(src.m_Flags & CSurface::FlagRenderTarget);
    dst.m_Format = zu::graphics::SurfaceFormatBGRA8888;
    // Size and format must be set by now: they decide the storage and the memory charged.
    CreateSurface(dst);
    dst.m_Buffer = static_cast<uint8_t*>(std::calloc(size_t(width) * size_t(height), 4));
    if (dst.m_Buffer == nullptr) {
        if (madeSource)
            src.DropBuffer();
        return false;
    }

    const unsigned sourceWidth = src.m_Width;
    const unsigned sourceHeight = src.m_Height;
    if (unsigned(width) == sourceWidth && unsigned(height) == sourceHeight) {
        std::memcpy(dst.m_Buffer, pixels, size_t(width) * size_t(height) * 4);
    } else {
        // Each target pixel averages a block of rows × columns source pixels,
        // channel by channel; a block is at least one pixel.
        const float rowRatio = float(sourceHeight) / float(height);
        const float columnRatio = float(sourceWidth) / float(width);
        // Reducing 10 rows to 4 gives a ratio of 2.5 and blocks of 2 rows, starting at rows 0, 2,
        // 5 and 7; rows 4 and 9 are in no block. Enlarging 2 rows to 4 gives a ratio of 0.5,
        // raised to blocks of 1 row starting at 0, 0, 1 and 1.
        const unsigned blockRows = std::max(1u, unsigned(std::floor(rowRatio)));
        const unsigned blockColumns = std::max(1u, unsigned(std::floor(columnRatio)));
        for (unsigned i = 0; i < unsigned(height); ++i) {
            const unsigned firstRow = unsigned(std::floor(float(i) * rowRatio));
            for (unsigned j = 0; j < unsigned(width); ++j) {
                const unsigned firstColumn = unsigned(std::floor(float(j) * columnRatio));
                // 32 bits are enough for a block of 4096 x 4096 pixels at 255 each, a sum of
                // 4278190080.
                unsigned sums[4] = {0, 0, 0, 0};
                for (unsigned r = 0; r < blockRows; ++r) {
                    // Keeps the read inside the source should the float product round up near the
                    // last row; the columns are limited likewise.
                    const unsigned row = std::min(firstRow + r, sourceHeight - 1);
                    for (unsigned c = 0; c < blockColumns; ++c) {
                        const unsigned column = std::min(firstColumn + c, sourceWidth - 1);
                        const uint8_t* const pixel = pixels + (size_t(row) * sourceWidth + column) * 4;
                        for (int channel = 0; channel < 4; ++channel)
                            sums[channel] += pixel[channel];
                    }
                }
                uint8_t* const out = dst.m_Buffer + (size_t(i) * unsigned(width) + j) * 4;
                // The limits above repeat edge pixels instead of skipping them, so the full block
                // size is the right divisor. The result is rounded down: 10, 10, 11 and 12 sum to
                // 43 and give 10.
                for (int channel = 0; channel < 4; ++channel)
                    out[channel] = uint8_t(sums[channel] / (blockRows * blockColumns));
            }
        }
    }
    // The upload must come before the drop. Afterwards dst has no buffer from which RestoreSurface
    // could fill a new texture.
    dst.CommitBuffer();
    dst.DropBuffer();
    // Only a buffer read back for this copy is dropped; one the source already had stays with it.
    if (madeSource)
        src.DropBuffer();
    return true;
}

void CSurfacesPool::RestoreSurface(CSurface& surface)
{
    // An existing texture is kept and just filled again. A surface with neither texture nor pixels
    // ends up with empty storage.
    if (surface.m_GLName == 0)
        CreateSurface(surface);
    // Committing into no texture would restore the surface again, endlessly.
    if (surface.m_GLName != 0 && surface.m_Buffer != nullptr)
        surface.CommitBuffer();
}

void CSurfacesPool::RestoreAll()
{
    for (CSurface& surface : m_Surfaces) {
        // Restoring unloaded surfaces here would undo the evictions and fill video memory with
        // pictures not in use.
        if ((surface.m_Flags & CSurface::FlagUnloaded) != 0)
            continue;
        // An empty texture would never be filled: a surface of a picture
        // file reads its file again.
        const bool fromFile = surface.m_GLName == 0 && surface.m_Buffer == nullptr && !surface.GetPath().empty();
        // The pool's own RestoreSurface reads no files, so this case goes through the manager.
        if (fromFile)
            g_TextureManager::Instance().RestoreSurface(surface);
        else
            RestoreSurface(surface);
    }
}

void CSurfacesPool::UnloadAllOnDemandSurfaces()
{
    // Surfaces without the flag are left alone, as their pixels may exist nowhere but in the
    // texture.
    for (CSurface& surface : m_Surfaces)
        if ((surface.m_Flags & CSurface::FlagRestorable) != 0)
            surface.Unload();
}

void CSurfacesPool::InvalidateRenderTargets()
{
    // The surfaces stay in the pool, so pointers to them remain good and RestoreAll can give them
    // textures again.
    for (CSurface& surface : m_Surfaces)
        if ((surface.m_Flags & CSurface::FlagRenderTarget) != 0)
            surface.ReleaseSurface();
}

void CSurfacesPool::InvalidateAll()
{
    for (CSurface& surface : m_Surfaces)
        surface.ReleaseSurface();
}

void CSurfacesPool::CollectUnusedSurface()
{
    // Erasing destroys the surfaces, so a plain pointer held without a counted reference dangles
    // afterwards. Such holders must let go first.
    m_Surfaces.remove_if([](const CSurface& surface) { return surface.m_ReferenceCount == 0; });
}

CSurface* CSurfacesPool::FindSurfaceByPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // An empty text matches the first surface that has no path.
    for (CSurface& surface : m_Surfaces)
        if (std::strcmp(surface.GetPath().c_str(), path) == 0)
            return &surface;
    return nullptr;
}

CSurface* CSurfacesPool::FindSurfaceByTextureDescriptor(unsigned glName)
{
    // Testing the name first makes a glName of 0 find nothing and keeps GetSurface from being
    // called on surfaces without a texture.
    for (CSurface& surface : m_Surfaces)
        if (surface.m_GLName != 0 && surface.GetSurface() == glName)
            return &surface;
    return nullptr;
}

unsigned long CSurfacesPool::GetVideoMemoryOfSurfaces() const
{
    // Adds up the charges stored on the surfaces at each call, independently of the manager's
    // running total.
    unsigned long bytes = 0;
    for (const CSurface& surface : m_Surfaces)
        bytes += surface.GetVideoMemory();
    return bytes;
}

} // namespace zu::core
