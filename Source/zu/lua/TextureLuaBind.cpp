// Textures of zu.graphics: CSurface, the UVRect of a frame and CTexture.
//
// Scripts read a texture's pixels through the copy its surface keeps in
// memory (made by CreateBuffer or LoadBuffer, freed by DropBuffer); those
// three work on read-only textures too, since they change the surface's
// copy, not what the texture shows.
#include "zu/lua/LuaBindSupport.h"

#include "zu/graphics/RenderTypes.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/lua/mluabind/impl/Class.h"

#include <cstdint>

namespace zu::lua {

namespace {

using zu::graphics::CSurface;
using zu::graphics::CTexture;
using zu::graphics::UVRect;

// The 32-bit word of the pixel in the surface's copy, as the surface holds
// it; 0 without a copy or outside the frame. Coordinates are compared as
// unsigned numbers, so negative ones are outside; a frame of -1 or past the
// last reads the first frame.
unsigned int TextureGetPixelConst(const CTexture* texture, int x, int y, unsigned int frame)
{
    const uint32_t* const pixel =
        (*texture)(static_cast<unsigned int>(x), static_cast<unsigned int>(y),
                   frame == ~0u ? ~0ul : static_cast<unsigned long>(frame));
    return pixel != nullptr ? *pixel : 0;
}

bool TextureSurfaceIsBuffer(const CTexture* texture)
{
    const CSurface* const surface = texture->GetSurface();
    return surface != nullptr && surface->GetBuffer() != nullptr;
}

void CreateBuffer(const CTexture* texture)
{
    const_cast<CTexture*>(texture)->CreateBuffer();
}

void LoadBuffer(const CTexture* texture)
{
    const_cast<CTexture*>(texture)->LoadBuffer();
}

void DropBuffer(const CTexture* texture)
{
    const_cast<CTexture*>(texture)->DropBuffer();
}

// Rectangles as values: they live in the texture's descriptor, which an
// assignment to the texture (a video loading another picture size) frees.
UVRect SurfaceRect(const CTexture& texture)
{
    return texture.GetSurfaceRect();
}

UVRect FrameSurfaceRect(const CTexture& texture, unsigned long frame)
{
    return texture.GetFrameSurfaceRect(frame);
}

mluabind::i::CCl<CTexture>& DeclareTexture()
{
    using T = CTexture;
    return mluabind::Class<T>("CTexture")
        .Constructor<>()
        .Method("GetSurface", static_cast<const CSurface* (T::*)() const>(&T::GetSurface))
        .Method("GetSurface", static_cast<CSurface* (T::*)()>(&T::GetSurface))
        .Method("GetSurfaceRect", &SurfaceRect)
        .Method("CreateBuffer", &CreateBuffer)
        .Method("LoadBuffer", &LoadBuffer)
        .Method("DropBuffer", &DropBuffer)
        .Method("Pixel", &TextureGetPixelConst)
        .Method("SurfaceIsBuffer", &TextureSurfaceIsBuffer)
        .Method("CommitBits", &T::CommitBits)
        .Method("IsAnimated", &T::IsAnimated)
        .Method("EnumFrames", &T::EnumFrames)
        .Method("GetFrameSurfaceRect", &FrameSurfaceRect)
        .Method("GetFrameByTime", &T::GetFrameByTime)
        .Method("GetTimeByFrame", &T::GetTimeByFrame)
        .Method("GetWidth", &T::GetWidth)
        .Method("GetHeight", &T::GetHeight)
        .Method("GetAnimTime", &T::GetAnimTime);
}

} // namespace

mluabind::i::DeclaratorClass& DeclareTextures()
{
    return *mluabind::Declare("") +
           mluabind::Class<CSurface>("CSurface")
               .Method("IsValid", &CSurface::IsValid)
               .Method("GetWidth", &CSurface::GetWidth)
               .Method("GetHeight", &CSurface::GetHeight) +
           mluabind::Class<UVRect>("UVRect")
               .Member("u1", &UVRect::u1)
               .Member("v1", &UVRect::v1)
               .Member("u2", &UVRect::u2)
               .Member("v2", &UVRect::v2) +
           DeclareTexture();
}

} // namespace zu::lua
