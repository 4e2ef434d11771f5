#pragma once
// The texture manager and its surfaces pool: the pool owns every surface and
// creates their OpenGL textures; the manager restores surfaces on demand,
// counts the video memory they occupy and evicts the least recently used
// restorable ones when the count passes its limit.
//
// The catalogue side (CreateTextures, texture lookup by id, preloading,
// surface copies) is built with the texture declarations; until then the
// manager holds no textures and GetItem answers null.
#include "zu/graphics/Surface.h"

#include <cstdint>
#include <list>

namespace zu::graphics {
class CTexture;
}

namespace zu::core {

class CSurfacesPool
{
public:
    CSurfacesPool() = default;
    CSurfacesPool(const CSurfacesPool&) = delete;
    CSurfacesPool& operator=(const CSurfacesPool&) = delete;

    // A new surface of that size and flags, without a GL texture, format 1.
    zu::graphics::CSurface* Allocate(unsigned long width, unsigned long height, int flags);
    // Gives the surface a GL texture with storage for its format; true.
    bool CreateSurface(zu::graphics::CSurface& surface);
    // A GL texture when it has none, then the pixel copy uploaded when there is one.
    void RestoreSurface(zu::graphics::CSurface& surface);
    // Releases the GL textures of the render targets, or of every surface.
    void InvalidateRenderTargets();
    void InvalidateAll();
    // Removes and destroys every surface whose reference count is 0.
    void CollectUnusedSurface();
    // The first surface with a GL texture of that name (marking it used), or null.
    zu::graphics::CSurface* FindSurfaceByTextureDescriptor(unsigned glName);
    unsigned long GetSurfacesCount() const { return static_cast<unsigned long>(m_Surfaces.size()); }

private:
    // Surfaces never move once added: others keep plain pointers to them.
    std::list<zu::graphics::CSurface> m_Surfaces;
};

class CTextureManager
{
public:
    // Video memory thresholds of the eviction at construction: 256 MiB, 196 MiB.
    static constexpr uint32_t kDefaultSweepMax = 268435456;
    static constexpr uint32_t kDefaultSweepMin = 205520896;

    CTextureManager() = default;
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // The texture with that id; null for a null or empty id or before the
    // catalogue's textures are created.
    zu::graphics::CTexture* GetItem(const char* id);
    const zu::graphics::CTexture* GetItem(const char* id) const;

    // Adds to the video memory in use; past the maximum, sweeps.
    void StateVideoMemoryConsumption(unsigned long bytes);
    void StateVideoMemoryRelease(unsigned long bytes);
    void SetVideoMemSweepThresholdMax(unsigned long bytes) { m_SweepMax = uint32_t(bytes); }
    void SetVideoMemSweepThresholdMin(unsigned long bytes) { m_SweepMin = uint32_t(bytes); }
    unsigned long GetVideoMemoryInUse() const { return m_VideoMemory; }
    // Unloads restorable surfaces from the least recently used end of the use
    // list until the memory in use is at or below the minimum.
    void SweepLRUSurfaces();

    // Gives the surface a GL texture with its pixels: its pixel copy, or else
    // its file read again (a PVR upload or a decoded picture).
    void RestoreSurface(zu::graphics::CSurface& surface);

    void InvalidateRenderTargets() { m_Pool.InvalidateRenderTargets(); }
    void InvalidateSurfaces() { m_Pool.InvalidateAll(); }
    void CollectUnusedResources() { m_Pool.CollectUnusedSurface(); }
    unsigned long GetSurfacesCount() const { return m_Pool.GetSurfacesCount(); }
    zu::graphics::CSurface* FindSurfaceByTextureDesriptor(unsigned glName)
    {
        return m_Pool.FindSurfaceByTextureDescriptor(glName);
    }

    CSurfacesPool& GetSurfacesPool() { return m_Pool; }

    // A new pool surface with its GL texture: flags 0, or the render-target flag.
    zu::graphics::CSurface* CreateSurface(unsigned long width, unsigned long height);
    zu::graphics::CSurface* CreateRenderTargetSurface(unsigned long width, unsigned long height);

private:
    CSurfacesPool m_Pool;
    uint32_t m_VideoMemory = 0;
    uint32_t m_SweepMax = kDefaultSweepMax;
    uint32_t m_SweepMin = kDefaultSweepMin;
};

// The one texture manager, created on first use and never destroyed.
class g_TextureManager
{
public:
    static CTextureManager& Instance();
};

// Video memory of a surface: width × height × bits per pixel of its format ÷ 8.
unsigned long SurfaceVideoMemory(unsigned long width, unsigned long height, int format);

} // namespace zu::core
