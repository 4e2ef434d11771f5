/*
 * Manages the OpenGL texture behind a surface: brings it back on demand, uploads or reads its
 * pixels, and frees it. GetSurface restores a missing texture through the texture manager, then
 * moves the surface to the front of a doubly linked use list, whose two ends are static and shared
 * by all surfaces. Uploads go from CommitBuffer through CommitExternalBuffer to
 * CommitExternalBufferFlex, which puts the previous texture binding back. A pixel copy has to be
 * made with CreateBuffer before LoadBuffer or CommitBuffer can do anything with it.
 */
#include "zu/graphics/Surface.h"

#include "platform/gl/GLFunctions.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"

#include <cstdlib>

namespace zu::graphics {

const zu::String<char, 120> g_DummyStringA120;

const CSurface* CSurface::MRUListFront = nullptr;
const CSurface* CSurface::MRUListRear = nullptr;

namespace {

// The texture bound to GL_TEXTURE_2D on the active unit now.
GLuint BoundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return GLuint(name);
}

// kUploads is indexed by SurfaceInternalFormat, so its rows must stay in the order of that enum;
// row 0 only fills the unused value.
struct UploadFormat
{
    GLenum format;
    GLenum type;
    unsigned bytesPerPixel;
};

// Formats 1 to 7, by value.
constexpr UploadFormat kUploads[] = {
    {0, 0, 0},
    {GL_BGRA, GL_UNSIGNED_BYTE, 4},
    {GL_RGBA, GL_UNSIGNED_BYTE, 4},
    {GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
    {GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2},
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2},
};

} // namespace

CSurface::CSurface(unsigned long width, unsigned long height, int flags)
    : m_Width(uint16_t(width))
    , m_Height(uint16_t(height))
    , m_Flags(uint8_t(flags))
{
}

CSurface::~CSurface()
{
    ReleaseSurface();
    // A surface used without a GL texture may still be listed; the list must
    // never point at a surface that is gone.
    RemoveFromMRUList();
    DropBuffer();
}

// Const because it runs from const getters such as GetSurface; m_GLName is not mutable, hence the
// cast.
void CSurface::Restore() const
{
    zu::core::g_TextureManager::Instance().RestoreSurface(const_cast<CSurface&>(*this));
    // A surface that got no texture (no GL context yet) waits for its next use.
    if (m_GLName != 0)
        m_Flags &= uint8_t(~FlagUnloaded);
}

unsigned CSurface::GetSurface() const
{
    if (NeedsRestore())
        Restore();
    const uint32_t now = zu::core::CTimeManager::m_CurrentTime;
    // Several uses at the same time value touch the list once.
    if (now != m_LastUse)
        StateAccess(now);
    return m_GLName;
}

void CSurface::RestoreSurface() const
{
    Restore();
}

// The surface must not be in the list already: its links are overwritten, which would cut off its
// neighbours.
void CSurface::PutAtFront() const
{
    m_Previous = nullptr;
    m_Next = MRUListFront;
    if (MRUListFront != nullptr)
        MRUListFront->m_Previous = this;
    MRUListFront = this;
    if (MRUListRear == nullptr)
        MRUListRear = this;
}

void CSurface::StateAccess(unsigned time) const
{
    m_LastUse = time;
    if (MRUListFront == this)
        return;
    RemoveFromMRUList();
    PutAtFront();
}

void CSurface::RemoveFromMRUList() const
{
    // A sole member has two null links, so the ends are compared too. An unlisted surface must
    // stop here, or the code below would set both ends to null and lose the list.
    const bool listed = m_Previous != nullptr || m_Next != nullptr || MRUListFront == this || MRUListRear == this;
    if (!listed)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        MRUListFront = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    else
        MRUListRear = m_Previous;
    // Null links make the surface count as unlisted next time.
    m_Previous = nullptr;
    m_Next = nullptr;
}

void CSurface::ReleaseSurface()
{
    if (m_GLName == 0)
        return;
    const GLuint name = m_GLName;
    glDeleteTextures(1, &name);
    m_GLName = 0;
    // Zeroed once reported, so the same memory is not given back twice.
    if (m_VideoMemory != 0) {
        zu::core::g_TextureManager::Instance().StateVideoMemoryRelease(m_VideoMemory);
        m_VideoMemory = 0;
    }
    RemoveFromMRUList();
    DropBuffer();
}

// The flag lets NeedsRestore bring back a surface that has a path but is not restorable.
void CSurface::Unload()
{
    ReleaseSurface();
    m_Flags |= FlagUnloaded;
}

void CSurface::CreateBuffer() const
{
    DropBuffer();
    if (NeedsRestore())
        Restore();
    // Four bytes a pixel: 256 × 128 takes 131072. A failed allocation leaves null, which
    // LoadBuffer and CommitBuffer check.
    m_Buffer = static_cast<uint8_t*>(std::calloc(size_t(m_Width) * m_Height, 4));
}

void CSurface::DropBuffer() const
{
    std::free(m_Buffer);
    m_Buffer = nullptr;
}

void CSurface::LoadBuffer() const
{
    if (NeedsRestore())
        Restore();
    if (m_GLName == 0 || m_Buffer == nullptr)
        return;
    const GLuint previous = BoundTexture();
    glBindTexture(GL_TEXTURE_2D, m_GLName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, m_Buffer);
    glBindTexture(GL_TEXTURE_2D, previous);
}

bool CSurface::CommitExternalBufferFlex(const void* pixels, unsigned length, unsigned width, unsigned height,
                                        SurfaceInternalFormat format)
{
    if (NeedsRestore())
        GetSurface();
    if (width != m_Width || height != m_Height || pixels == nullptr)
        return false;

    // Values 1 to 7 index kUploads; PVRTC and ETC1 have no upload path and are refused.
    const bool uncompressed = format >= SurfaceFormatBGRA8888 && format <= SurfaceFormatRGBA5551;
    const bool compressed = format == SurfaceFormatDXT1 || format == SurfaceFormatDXT3 || format == SurfaceFormatDXT5;
    if (!uncompressed && !compressed) {
        zu::diag::g_Log::Instance().LogA("surface.cpp", zu::diag::LogError, "unknown surface format for mac platform: %d",
                                         int(format));
        return false;
    }
    // OpenGL reads width × height pixels whatever the length says: a shorter
    // buffer would be read past its end.
    if (uncompressed && length < uint64_t(width) * height * kUploads[format].bytesPerPixel)
        return false;

    const GLuint previous = BoundTexture();
    if (previous != m_GLName)
        glBindTexture(GL_TEXTURE_2D, m_GLName);
    if (uncompressed) {
        // Rows are tightly packed. Three 16-bit pixels take 6 bytes, which the default alignment
        // of 4 would read as 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(width), GLsizei(height), kUploads[format].format,
                        kUploads[format].type, pixels);
    } else {
        const GLenum internalFormat = format == SurfaceFormatDXT1   ? GL_COMPRESSED_RGB_S3TC_DXT1_EXT
                                      : format == SurfaceFormatDXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                                    : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        zu::platform::gl::Gl().CompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, GLsizei(width),
                                                    GLsizei(height), 0, GLsizei(length), pixels);
    }
    // Upload errors are not this caller's to handle; clear them so they are
    // not taken for someone else's.
    glGetError();
    if (previous != m_GLName)
        glBindTexture(GL_TEXTURE_2D, previous);
    // True means the pixels were handed to OpenGL, not that it accepted them.
    return true;
}

bool CSurface::CommitExternalBuffer(const void* pixels)
{
    return CommitExternalBufferFlex(pixels, unsigned(m_Width) * m_Height * 4, m_Width, m_Height,
                                    SurfaceFormatBGRA8888);
}

bool CSurface::CommitBuffer()
{
    if (NeedsRestore())
        GetSurface();
    if (m_GLName == 0 || m_Buffer == nullptr)
        return false;
    return CommitExternalBuffer(m_Buffer);
}

} // namespace zu::graphics
