#pragma once
// The texture manager and its surfaces pool. The manager turns the texture
// catalogue (TextureDeclarationsLoader.h) into one surface per picture file
// and one texture per declared texture, found by id; it loads pictures into
// OpenGL on first use, counts the video memory surfaces occupy and evicts the
// least recently used restorable ones when the count passes its limit, and
// preloads surfaces by path prefix within a per-frame budget. The pool owns
// every surface (declared ones and those made at run time: render targets,
// video frames, copies) and creates their OpenGL textures. Main thread only.
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace zu::core {

class CTextureDeclarationsLoader;

class CSurfacesPool
{
public:
    CSurfacesPool() = default;
    CSurfacesPool(const CSurfacesPool&) = delete;
    CSurfacesPool& operator=(const CSurfacesPool&) = delete;

    // A new surface of that size and flags, without a GL texture, format 1.
    zu::graphics::CSurface* Allocate(unsigned long width, unsigned long height, int flags);
    // Destroys a surface of the pool; nothing for one it does not hold.
    void Remove(const zu::graphics::CSurface* surface);
    // Gives the surface a GL texture with storage for its format; true.
    bool CreateSurface(zu::graphics::CSurface& surface);
    // dst becomes a copy of src's pixels at src's size, with only src's
    // render-target flag, in 32-bit pixels, uploaded to its own GL texture.
    // False when src has neither pixels nor a texture to read them from.
    bool CreateSurfaceCopy(const zu::graphics::CSurface& src, zu::graphics::CSurface& dst);
    // The same reduced to width × height by averaging blocks of pixels (an
    // enlargement repeats pixels). False also for a side of 0.
    bool CreateSurfaceCopy(const zu::graphics::CSurface& src, zu::graphics::CSurface& dst, int width, int height);
    // A GL texture when it has none, then the pixel copy uploaded when there is one.
    void RestoreSurface(zu::graphics::CSurface& surface);
    // Restores every surface that is not marked unloaded; one whose pixels
    // come from a file and that lost its texture reads its file again.
    void RestoreAll();
    // Unloads every restorable surface.
    void UnloadAllOnDemandSurfaces();
    // Releases the GL textures of the render targets, or of every surface.
    void InvalidateRenderTargets();
    void InvalidateAll();
    // Removes and destroys every surface whose reference count is 0.
    void CollectUnusedSurface();
    // The first surface whose path is the text, or null.
    zu::graphics::CSurface* FindSurfaceByPath(const char* path);
    // The first surface with a GL texture of that name (marking it used), or null.
    zu::graphics::CSurface* FindSurfaceByTextureDescriptor(unsigned glName);
    unsigned long GetSurfacesCount() const { return static_cast<unsigned long>(m_Surfaces.size()); }
    // Sum of the video memory charged to the surfaces.
    unsigned long GetVideoMemoryOfSurfaces() const;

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
    // Time one Update may spend preloading, in ms (at least one surface is loaded).
    static constexpr float kPreloadBudget = 10.0f;

    // The surfaces that Update loads, a few per frame.
    struct SurfacesPreloadContext
    {
        uint32_t next = 0;
        std::vector<zu::graphics::CSurface*> surfaces;
    };

    CTextureManager();
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // With it on (the default), declared surfaces load on their first use and
    // may be evicted; with it off they still load on first use but stay.
    void SetAllOnDemand(bool on) { m_AllOnDemand = on; }
    bool IsAllOnDemand() const { return m_AllOnDemand; }

    // One surface per surface record and one texture per texture of the
    // catalogue. Once only; nothing without a block. The loader's block must
    // outlive the manager's textures.
    void CreateTextures(const CTextureDeclarationsLoader& loader);

    // The texture with that id; null for a null or empty id, before
    // CreateTextures, or when no texture has it.
    zu::graphics::CTexture* GetItem(const char* id);
    const zu::graphics::CTexture* GetItem(const char* id) const;
    // The texture's declared id; empty for a texture of a localized surface.
    const char* GetItemId(const zu::graphics::CTexture& texture) const;
    const char* GetSurfacePath(const zu::graphics::CSurface& surface) const;
    unsigned long GetTexturesCount() const { return static_cast<unsigned long>(m_Textures.size()); }

    // Loads surfaces of the preload list for up to kPreloadBudget ms.
    void Update();
    // Replaces the preload list with the surfaces whose paths the game pack
    // lists under the prefix.
    void PreloadSurfacesByPrefix(const char* prefix);
    void StopSurfacesPreloading() { m_Preload.reset(); }
    const SurfacesPreloadContext* GetPreloadContext() const { return m_Preload.get(); }

    // Adds to the video memory in use; past the maximum, sweeps.
    void StateVideoMemoryConsumption(unsigned long bytes);
    void StateVideoMemoryRelease(unsigned long bytes);
    void SetVideoMemSweepThresholdMax(unsigned long bytes) { m_SweepMax = uint32_t(bytes); }
    void SetVideoMemSweepThresholdMin(unsigned long bytes) { m_SweepMin = uint32_t(bytes); }
    unsigned long GetVideoMemSweepThresholdMax() const { return m_SweepMax; }
    unsigned long GetVideoMemSweepThresholdMin() const { return m_SweepMin; }
    unsigned long GetVideoMemoryInUse() const { return m_VideoMemory; }
    // Unloads restorable surfaces from the least recently used end of the use
    // list until the memory in use is at or below the minimum.
    void SweepLRUSurfaces();

    // Gives the surface a GL texture with its pixels: its pixel copy, or else
    // its file read again (a PVR upload or a decoded picture). A file that
    // cannot be read leaves the surface without a texture (logged), and it is
    // not tried again.
    void RestoreSurface(zu::graphics::CSurface& surface);

    void RestoreAllSurfaces() { m_Pool.RestoreAll(); }
    void UnloadAllOnDemandSurfaces() { m_Pool.UnloadAllOnDemandSurfaces(); }
    void InvalidateRenderTargets() { m_Pool.InvalidateRenderTargets(); }
    void InvalidateSurfaces() { m_Pool.InvalidateAll(); }
    // Destroys the surfaces no texture refers to (leaving the preload list).
    void CollectUnusedResources();
    unsigned long GetSurfacesCount() const { return m_Pool.GetSurfacesCount(); }
    zu::graphics::CSurface* FindSurfaceByTextureDesriptor(unsigned glName)
    {
        return m_Pool.FindSurfaceByTextureDescriptor(glName);
    }

    CSurfacesPool& GetSurfacesPool() { return m_Pool; }

    // A new pool surface with its GL texture: flags 0, or the render-target flag.
    zu::graphics::CSurface* CreateSurface(unsigned long width, unsigned long height);
    zu::graphics::CSurface* CreateRenderTargetSurface(unsigned long width, unsigned long height);
    // A new pool surface holding a copy of the source's pixels; null when
    // the copy fails.
    zu::graphics::CSurface* CreateSurfaceCopy(const zu::graphics::CSurface& source);
    // dst becomes src over a copy of src's surface; false when src has no
    // surface or the copy fails.
    bool CreateTextureCopy(zu::graphics::CTexture& src, zu::graphics::CTexture& dst);
    // Surfaces are never removed one by one: both do nothing.
    void RemoveSurface(const char*) {}
    void RemoveSurface(const zu::graphics::CSurface*) {}

private:
    // Declared first: destroyed after the textures that refer to its surfaces.
    CSurfacesPool m_Pool;
    bool m_AllOnDemand = true;
    bool m_Created = false;
    const CTextureDeclarationsLoader* m_Loader = nullptr;
    // One per tag of the catalogue, in the tags' (id) order.
    std::vector<zu::graphics::CTexture> m_Textures;
    std::unique_ptr<SurfacesPreloadContext> m_Preload;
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
