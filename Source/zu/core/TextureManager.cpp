#include "zu/core/TextureManager.h"

#include "platform/gl/GLFunctions.h"
#include "zu/diag/Log.h"
#include "zu/graphics/PVRImageContainer.h"
#include "zu/misc/imagelib.h"

namespace zu::core {

using zu::graphics::CSurface;

namespace {

constexpr const char* kChannel = "texman";

// Bits per pixel by surface format 0 to 15.
constexpr unsigned kBitsPerPixel[] = {0, 32, 32, 16, 16, 16, 16, 16, 4, 2, 4, 4, 8, 8, 8, 8};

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

bool CSurfacesPool::CreateSurface(CSurface& surface)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    surface.m_GLName = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);

    const int format = surface.m_Format;
    unsigned long bytes = SurfaceVideoMemory(surface.m_Width, surface.m_Height, format);
    if (format >= 1 && format <= 7) {
        const Storage& storage = kStorage[format];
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
        zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogError, "unknown format for mac texture: %d", format);
        bytes = 0;
    }
    glGetError();
    surface.m_VideoMemory = uint32_t(bytes);
    g_TextureManager::Instance().StateVideoMemoryConsumption(bytes);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return true;
}

void CSurfacesPool::RestoreSurface(CSurface& surface)
{
    if (surface.m_GLName == 0)
        CreateSurface(surface);
    if (surface.m_Buffer != nullptr)
        surface.CommitBuffer();
}

void CSurfacesPool::InvalidateRenderTargets()
{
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
    m_Surfaces.remove_if([](const CSurface& surface) { return surface.m_ReferenceCount == 0; });
}

CSurface* CSurfacesPool::FindSurfaceByTextureDescriptor(unsigned glName)
{
    for (CSurface& surface : m_Surfaces)
        if (surface.m_GLName != 0 && surface.GetSurface() == glName)
            return &surface;
    return nullptr;
}

zu::graphics::CTexture* CTextureManager::GetItem(const char*)
{
    return nullptr;
}

const zu::graphics::CTexture* CTextureManager::GetItem(const char*) const
{
    return nullptr;
}

void CTextureManager::StateVideoMemoryConsumption(unsigned long bytes)
{
    m_VideoMemory += uint32_t(bytes);
    if (m_VideoMemory > m_SweepMax)
        SweepLRUSurfaces();
}

void CTextureManager::StateVideoMemoryRelease(unsigned long bytes)
{
    m_VideoMemory = bytes > m_VideoMemory ? 0 : m_VideoMemory - uint32_t(bytes);
}

void CTextureManager::SweepLRUSurfaces()
{
    const CSurface* surface = CSurface::MRUListRear;
    while (surface != nullptr && m_VideoMemory > m_SweepMin) {
        const CSurface* const moreRecent = surface->GetPrevious();
        if ((surface->GetFlags() & CSurface::FlagRestorable) != 0)
            const_cast<CSurface*>(surface)->Unload();
        surface = moreRecent;
    }
}

void CTextureManager::RestoreSurface(CSurface& surface)
{
    m_Pool.RestoreSurface(surface);
    if (surface.GetBuffer() != nullptr)
        return;
    const char* const path = surface.GetPath().c_str();
    if (surface.GetPath().find(".pvr") >= 0) {
        if (!zu::graphics::PVRImageContainer_UploadImage(path, &surface))
            zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogError,
                                             "Cannot load surface data with pvrimagecontainer: \"%s\"", path);
        return;
    }
    zu::misc::imagelib::Image image;
    if (!zu::misc::imagelib::GetImage(path, image) || !surface.CommitExternalBuffer(image.pixels))
        zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogError, "Cannot load surface data with imagelib: \"%s\"",
                                         path);
}

CSurface* CTextureManager::CreateSurface(unsigned long width, unsigned long height)
{
    CSurface* const surface = m_Pool.Allocate(width, height, 0);
    m_Pool.CreateSurface(*surface);
    return surface;
}

CSurface* CTextureManager::CreateRenderTargetSurface(unsigned long width, unsigned long height)
{
    CSurface* const surface = m_Pool.Allocate(width, height, CSurface::FlagRenderTarget);
    m_Pool.CreateSurface(*surface);
    return surface;
}

CTextureManager& g_TextureManager::Instance()
{
    static CTextureManager* const manager = new CTextureManager();
    return *manager;
}

} // namespace zu::core
