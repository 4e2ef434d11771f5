#pragma once
// How the renderer's draws by frame and by pixel rectangle find their UV
// rectangle, shared by its quads, quadrilaterals and tiled boxes.
#include "zu/graphics/RenderTypes.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/Rect.h"

namespace zu::graphics {

// The UV rectangle of a pixel rectangle of the texture's surface; one of zero
// width or height stands for frame 0. False without a surface or for a
// surface of no size.
inline bool SourceUV(const CTexture& texture, const zu::misc::Rect<short>& src, UVRect& uv)
{
    const CSurface* const surface = texture.GetSurface();
    if (surface == nullptr)
        return false;
    if (src.width == 0 || src.height == 0) {
        uv = texture.GetFrameSurfaceRect(0);
        return true;
    }
    const float width = float(surface->GetWidth());
    const float height = float(surface->GetHeight());
    if (width == 0 || height == 0)
        return false;
    uv = UVRect{float(src.x) / width, float(src.y) / height, float(src.x + src.width) / width,
                float(src.y + src.height) / height};
    return true;
}

// draw(uv) with the frame's UV rectangle (frame 0 past the frames); nothing
// for a null texture.
template <typename Draw>
void DrawWithFrameUV(const CTexture* texture, unsigned long frame, Draw draw)
{
    if (texture != nullptr)
        draw(texture->GetFrameSurfaceRect(frame));
}

// draw(uv) with the UV rectangle of the pixel rectangle, when there is one.
template <typename Draw>
void DrawWithSourceUV(const CTexture* texture, const zu::misc::Rect<short>& src, Draw draw)
{
    UVRect uv;
    if (texture != nullptr && SourceUV(*texture, src, uv))
        draw(uv);
}

} // namespace zu::graphics
