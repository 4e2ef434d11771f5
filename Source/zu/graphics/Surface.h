#pragma once
// A surface: one OpenGL texture with what managing it needs: its size, pixel
// format and flags, an optional copy of its pixels in memory, the video
// memory it is charged, the file it comes from, and its place in the list of
// surfaces ordered by last use.
//
// The texture manager and its surfaces pool create, restore and evict
// surfaces; textures count references to them; the renderer takes their GL
// names when it draws. Asking for the GL name (GetSurface) is what reloads an
// evicted surface and marks it used now, which drives the least-recently-used
// eviction. The pool drops surfaces no texture counts while scripts may
// still hold them (a video's, once released): a surface tells their values
// when it has ended. Main thread only.
#include "zu/misc/LifeToken.h"
#include "zu/misc/String.h"

#include <cstdint>

namespace zu::core {
class CSurfacesPool;
class CTextureManager;
} // namespace zu::core

namespace zu::graphics {

// How a surface's pixels are stored, and so how they are uploaded.
enum SurfaceInternalFormat
{
    SurfaceFormatBGRA8888 = 1, // bytes B, G, R, A
    SurfaceFormatRGBA8888 = 2, // bytes R, G, B, A
    SurfaceFormatARGB4444 = 3,
    SurfaceFormatRGBA4444 = 4,
    SurfaceFormatRGB565 = 5,
    SurfaceFormatARGB1555 = 6,
    SurfaceFormatRGBA5551 = 7,
    SurfaceFormatPVRTC4 = 8,
    SurfaceFormatPVRTC2 = 9,
    SurfaceFormatETC1 = 10,
    SurfaceFormatDXT1 = 11,
    SurfaceFormatDXT3 = 13,
    SurfaceFormatDXT5 = 15,
};

// The path of a surface made at run time (no file behind it).
extern const zu::String<char, 120> g_DummyStringA120;

class CSurface : public zu::misc::CLifeTracked
{
public:
    enum Flags
    {
        FlagRestorable = 2,   // reloaded on demand, evictable
        FlagUnloaded = 4,     // evicted or never loaded
        FlagRenderTarget = 8, // drawn into
        FlagNearest = 16,     // from a "!nearest" path
    };

    CSurface(unsigned long width, unsigned long height, int flags);
    // Releases the GL texture and frees the pixel copy.
    ~CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    // The GL name, 0 when there is none. A surface that NeedsRestore is
    // restored first; the surface is marked used at the time
    // manager's current time (once per frame).
    unsigned GetSurface() const;
    void RestoreSurface() const;
    // Stores the time and moves the surface to the front of the use list.
    void StateAccess(unsigned time) const;
    void RemoveFromMRUList() const;
    // Deletes the GL texture, reports its video memory back, leaves the use
    // list and frees the pixel copy. Nothing without a GL texture.
    void ReleaseSurface();
    // ReleaseSurface and marks the surface unloaded.
    void Unload();

    // A new zeroed pixel copy (restoring the surface first when it needs it).
    void CreateBuffer() const;
    void DropBuffer() const;
    // Reads the GL texture back into the pixel copy, when there are both.
    void LoadBuffer() const;

    // Uploads pixels of the given format over the whole texture. False when
    // the size differs from the surface's or the format has no upload here.
    bool CommitExternalBufferFlex(const void* pixels, unsigned length, unsigned width, unsigned height,
                                  SurfaceInternalFormat format);
    // width × height pixels of format 1 (bytes B, G, R, A).
    bool CommitExternalBuffer(const void* pixels);
    // Uploads the pixel copy; false without a GL texture or a copy.
    bool CommitBuffer();

    unsigned long GetWidth() const { return m_Width; }
    unsigned long GetHeight() const { return m_Height; }
    bool IsValid() const { return m_GLName != 0; }

    int GetFlags() const { return m_Flags; }
    void SetFlags(int flags) { m_Flags = uint8_t(flags); }
    SurfaceInternalFormat GetFormat() const { return SurfaceInternalFormat(m_Format); }
    void SetFormat(SurfaceInternalFormat format) { m_Format = uint8_t(format); }
    unsigned GetReferenceCount() const { return m_ReferenceCount; }
    void AddReference() { ++m_ReferenceCount; }
    void RemoveReference()
    {
        if (m_ReferenceCount > 0)
            --m_ReferenceCount;
    }
    // The pixel copy: width × height × 4 bytes, B, G, R, A; null when none.
    uint8_t* GetBuffer() const { return m_Buffer; }
    unsigned long GetVideoMemory() const { return m_VideoMemory; }
    unsigned GetLastUseTime() const { return m_LastUse; }
    const zu::String<char, 120>& GetPath() const { return *m_Path; }
    // The path lives in the surface's catalogue record, which outlives it.
    void SetPath(const zu::String<char, 120>* path) { m_Path = path != nullptr ? path : &g_DummyStringA120; }

    // The use list: front is the most recently used surface.
    static const CSurface* MRUListFront;
    static const CSurface* MRUListRear;
    const CSurface* GetPrevious() const { return m_Previous; }
    const CSurface* GetNext() const { return m_Next; }

private:
    friend class zu::core::CSurfacesPool;
    friend class zu::core::CTextureManager;

    // The texture manager's restore, which gives the surface its texture and
    // pixels; clears the unloaded flag.
    void Restore() const;
    // Without a texture and loaded on demand: restorable, or a picture file
    // marked unloaded and so waiting for its first use.
    bool NeedsRestore() const
    {
        return m_GLName == 0 &&
               ((m_Flags & FlagRestorable) != 0 || ((m_Flags & FlagUnloaded) != 0 && !m_Path->empty()));
    }
    void PutAtFront() const;

    unsigned m_GLName = 0;
    mutable uint8_t* m_Buffer = nullptr;
    uint16_t m_Width;
    uint16_t m_Height;
    uint16_t m_ReferenceCount = 0;
    mutable uint8_t m_Flags;
    uint8_t m_Format = SurfaceFormatBGRA8888;
    uint32_t m_VideoMemory = 0;
    mutable uint32_t m_LastUse = 0;
    const zu::String<char, 120>* m_Path = &g_DummyStringA120;
    mutable const CSurface* m_Previous = nullptr;
    mutable const CSurface* m_Next = nullptr;
};

} // namespace zu::graphics
