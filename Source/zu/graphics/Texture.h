#pragma once
// A declared texture: a surface plus the descriptor that says which
// rectangles of the surface are its frames, how long each shows and in
// which order they play. The texture manager makes one per declaration,
// pointing into the catalogue; others copy them or make their own over a
// bare surface. A texture answers frame rectangles, frame-by-time lookups
// and the pixels of a frame in the surface's pixel copy. Images and scripts
// name textures they do not own (a script's, a video's): a texture tells
// them when it has ended.
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/graphics/RenderTypes.h"
#include "zu/misc/LifeToken.h"

#include <cstdint>

namespace zu::graphics {

class CSurface;

// Answered where a texture has no UV rectangle.
extern const UVRect rc;

class CTexture : public zu::misc::CLifeTracked
{
public:
    typedef zu::core::CTextureDeclarationsLoader::TextureDesc TextureDesc;

    CTexture() = default;
    // One frame covering the surface, with a descriptor of its own. The
    // surface must not be null.
    explicit CTexture(CSurface* surface);
    // A texture of the catalogue: the descriptor stays the catalogue's and is never freed.
    CTexture(CSurface* surface, const TextureDesc* catalogueDescriptor);
    CTexture(const CTexture& other);
    CTexture& operator=(const CTexture& other);
    ~CTexture();

    // Moves the surface reference to another surface (or none).
    void SetSurface(CSurface* surface);
    CSurface* GetSurface() { return m_Surface; }
    const CSurface* GetSurface() const { return m_Surface; }
    const TextureDesc* GetDescriptor() const { return m_Desc; }

    // UV rectangle 0, or the zero rectangle without any.
    const UVRect& GetSurfaceRect() const;
    // UV rectangle i, or rectangle 0 when there is no rectangle i.
    const UVRect& GetFrameSurfaceRect(unsigned long frame) const;
    unsigned long EnumFrames() const { return m_Desc != nullptr ? m_Desc->frameCount : 0; }
    bool IsAnimated() const { return EnumFrames() > 1; }
    int GetAnimTime() const { return m_Desc != nullptr ? int16_t(m_Desc->totalDuration) : 0; }
    unsigned long GetWidth() const { return m_Desc != nullptr ? m_Desc->frameWidth : 0; }
    unsigned long GetHeight() const { return m_Desc != nullptr ? m_Desc->frameHeight : 0; }
    unsigned long GetUVCount() const { return m_Desc != nullptr ? m_Desc->uvCount : 0; }

    // The frame showing at `time` ms of the animation, -1 for none.
    int GetFrameByTime(int time) const;
    // When the given position of the play sequence starts, in ms.
    int GetTimeByFrame(unsigned long position) const;

    // The 32-bit pixel (x, y) of the frame (bytes B, G, R, A) in the
    // surface's pixel copy; null without a copy or outside the frame. A
    // frame of -1 or beyond the rectangles reads frame 0.
    uint32_t* operator()(unsigned long x, unsigned long y, unsigned long frame);
    const uint32_t* operator()(unsigned long x, unsigned long y, unsigned long frame) const;

    // The surface's pixel copy; each does nothing without a surface.
    void CreateBuffer();
    void LoadBuffer();
    void DropBuffer();
    bool CommitBits();
    void UnloadSurface();

private:
    void ReleaseDescriptor();
    void TakeDescriptor(const TextureDesc* descriptor);

    CSurface* m_Surface = nullptr;
    const TextureDesc* m_Desc = nullptr;
    // The descriptor is this texture's to free.
    bool m_OwnsDesc = false;
};

} // namespace zu::graphics
