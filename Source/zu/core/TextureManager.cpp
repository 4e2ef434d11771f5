#include "zu/core/TextureManager.h"

#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TexturePicture.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"
#include "zu/graphics/PVRImageContainer.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/imagelib.h"
#include "zu/misc/sys/Time.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace zu::core {

using zu::graphics::CSurface;
using zu::graphics::CTexture;

namespace {

constexpr const char* kChannel = "texman";

typedef CTextureDeclarationsLoader::SingleStorageHead Head;
typedef CTextureDeclarationsLoader::SurfaceDesc SurfaceDesc;
typedef CTextureDeclarationsLoader::TextureDesc TextureDesc;

// A texture of a localized surface: one frame over the whole picture, whose
// frame size is halved for a picture made at twice the size ("_2!").
CTexture LocalizedTexture(CSurface* surface)
{
    // 8-byte units keep the record aligned.
    uint64_t storage[(sizeof(TextureDesc) + sizeof(zu::graphics::UVRect) + 7) / 8] = {};
    auto* const descriptor = reinterpret_cast<TextureDesc*>(storage);
    new (&descriptor->id) zu::String<char, 88>();
    descriptor->uvCount = 1;
    descriptor->UVRects()[0] = zu::graphics::UVRect{0, 0, 1, 1};
    descriptor->frameCount = 1;
    descriptor->frameDelays[0] = 0;
    const bool halved = surface->GetPath().find("_2!") >= 0;
    descriptor->frameWidth = uint16_t(halved ? surface->GetWidth() / 2 : surface->GetWidth());
    descriptor->frameHeight = uint16_t(halved ? surface->GetHeight() / 2 : surface->GetHeight());
    // The copy takes a descriptor of its own; the first one only borrows the stack's.
    const CTexture borrowed(surface, descriptor);
    CTexture owned(borrowed);
    return owned;
}

// Uploads a decoded picture into its surface. A picture of another size
// than the surface was declared with (a catalogue surface keeps its declared
// size when only images with parts use it) is logged and placed at the top
// left, where the parts' pixel rectangles expect it: what lies outside the
// surface is cut, what the picture does not cover stays transparent, and
// nothing is read past the picture's pixels.
bool CommitPicture(CSurface& surface, const char* path, const zu::misc::imagelib::Image& image)
{
    const unsigned long width = surface.GetWidth();
    const unsigned long height = surface.GetHeight();
    if (image.width == width && image.height == height)
        return surface.CommitExternalBuffer(image.pixels);
    ReportPictureSize(path, width, height, image.width, image.height);
    std::vector<unsigned int> fitted(size_t(width) * height, 0u);
    const unsigned long rows = std::min<unsigned long>(height, image.height);
    const unsigned long columns = std::min<unsigned long>(width, image.width);
    for (unsigned long row = 0; row < rows; ++row)
        std::copy_n(image.pixels + size_t(row) * image.width, columns, fitted.data() + size_t(row) * width);
    return surface.CommitExternalBuffer(fitted.data());
}

} // namespace

CTextureManager::CTextureManager() = default;

CTextureManager::~CTextureManager() = default;

void CTextureManager::CreateTextures(const CTextureDeclarationsLoader& loader)
{
    const Head* const head = loader.GetData();
    if (m_Created || head == nullptr)
        return;
    m_Loader = &loader;
    m_Created = true;
    const uint32_t start = zu::GetTicksCount();

    const CGamePack& pack = g_GamePack::Instance();
    // Every declared surface starts unloaded and loads on its first use; only
    // on-demand ones may be evicted again.
    const int loadFlags = m_AllOnDemand ? CSurface::FlagRestorable | CSurface::FlagUnloaded : CSurface::FlagUnloaded;
    std::vector<CSurface*> surfaces(head->surfaceCount, nullptr);
    std::vector<bool> localized(head->surfaceCount, false);
    for (uint32_t i = 0; i < head->surfaceCount; ++i) {
        const SurfaceDesc& record = head->Surfaces()[i];
        const int flags = record.flags | loadFlags;
        CSurface* surface = nullptr;
        if (pack.IsLocalized(record.path.c_str())) {
            unsigned long width = 0;
            unsigned long height = 0;
            int format = 0;
            ReadPictureSize(record.path.c_str(), width, height, format);
            surface = m_Pool.Allocate(width, height, flags);
            surface->SetFormat(zu::graphics::SurfaceInternalFormat(format));
            localized[i] = true;
        } else {
            surface = m_Pool.Allocate(record.width, record.height, flags);
            surface->SetFormat(zu::graphics::SurfaceInternalFormat(record.format));
        }
        surface->SetPath(&record.path);
        surfaces[i] = surface;
    }

    m_Textures.reserve(head->textureCount);
    for (uint32_t i = 0; i < head->textureCount; ++i) {
        const TextureDesc* const descriptor = head->At<TextureDesc>(head->Tags()[i].descOffset);
        const uint32_t surfaceIndex =
            descriptor->surfaceOffset != 0 ? (descriptor->surfaceOffset - sizeof(Head)) / sizeof(SurfaceDesc) : ~0u;
        CSurface* const surface = surfaceIndex < surfaces.size() ? surfaces[surfaceIndex] : nullptr;
        if (surface != nullptr && localized[surfaceIndex])
            m_Textures.push_back(LocalizedTexture(surface));
        else
            m_Textures.emplace_back(surface, descriptor);
    }

    zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogTrace, "Texture information created in %dms",
                                     int(zu::GetTicksCount() - start));
}

CTexture* CTextureManager::GetItem(const char* id)
{
    return const_cast<CTexture*>(static_cast<const CTextureManager&>(*this).GetItem(id));
}

const CTexture* CTextureManager::GetItem(const char* id) const
{
    if (id == nullptr || id[0] == '\0' || !m_Created || m_Loader == nullptr || m_Loader->GetData() == nullptr)
        return nullptr;
    // The catalogue holds no longer id: a longer one must not match a cut copy.
    if (std::strlen(id) > zu::String<char, 88>::kMaxLength)
        return nullptr;
    const Head& head = *m_Loader->GetData();
    const auto* const tag = head.FindTextureById(zu::String<char, 88>(id));
    if (tag == nullptr)
        return nullptr;
    const size_t index = size_t(tag - head.Tags());
    return index < m_Textures.size() ? &m_Textures[index] : nullptr;
}

const char* CTextureManager::GetItemId(const CTexture& texture) const
{
    return texture.GetDescriptor() != nullptr ? texture.GetDescriptor()->id.c_str() : "";
}

const char* CTextureManager::GetSurfacePath(const CSurface& surface) const
{
    return surface.GetPath().c_str();
}

void CTextureManager::Update()
{
    if (!m_Preload)
        return;
    const CTimeManager& time = g_TimeManager::Instance();
    const float start = time.GetSysTime();
    while (true) {
        m_Preload->surfaces[m_Preload->next++]->GetSurface();
        if (m_Preload->next >= m_Preload->surfaces.size()) {
            m_Preload.reset();
            return;
        }
        if (time.GetSysTime() - start >= kPreloadBudget)
            return;
    }
}

void CTextureManager::PreloadSurfacesByPrefix(const char* prefix)
{
    StopSurfacesPreloading();
    struct Search
    {
        CSurfacesPool* pool;
        std::vector<CSurface*> found;
    } search{&m_Pool, {}};
    g_GamePack::Instance().SearchForFilesBeginWith(
        prefix,
        [](void* user, const char* name) {
            Search& search = *static_cast<Search*>(user);
            if (CSurface* const surface = search.pool->FindSurfaceByPath(name))
                search.found.push_back(surface);
        },
        &search);
    if (search.found.empty())
        return;
    m_Preload.reset(new SurfacesPreloadContext());
    m_Preload->surfaces = std::move(search.found);
}

void CTextureManager::CollectUnusedResources()
{
    // The preload list must not keep pointers to the surfaces about to go.
    if (m_Preload) {
        std::vector<CSurface*> kept;
        for (size_t i = m_Preload->next; i < m_Preload->surfaces.size(); ++i)
            if (m_Preload->surfaces[i]->GetReferenceCount() != 0)
                kept.push_back(m_Preload->surfaces[i]);
        m_Preload->next = 0;
        m_Preload->surfaces = std::move(kept);
        if (m_Preload->surfaces.empty())
            m_Preload.reset();
    }
    m_Pool.CollectUnusedSurface();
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
    // Without a GL texture (no context, or GL refused one) there is nothing
    // to upload into: uploading would ask for the texture again and come
    // straight back here. The surface stays as it was, to be restored later.
    if (!surface.IsValid())
        return;
    if (surface.GetBuffer() != nullptr)
        return;
    const char* const path = surface.GetPath().c_str();
    bool loaded = false;
    const char* failure = nullptr;
    if (surface.GetPath().find(".pvr") >= 0) {
        loaded = zu::graphics::PVRImageContainer_UploadImage(path, &surface);
        failure = "Cannot load surface data with pvrimagecontainer: \"%s\"";
    } else {
        zu::misc::imagelib::Image image;
        loaded = zu::misc::imagelib::GetImage(path, image) && CommitPicture(surface, path, image);
        failure = "Cannot load surface data with imagelib: \"%s\"";
    }
    if (loaded)
        return;
    zu::diag::g_Log::Instance().LogA(kChannel, zu::diag::LogError, failure, path);
    // A texture without the picture would show garbage: the surface stays
    // without one, so draws of it draw nothing, and its file is not read
    // again at every use.
    surface.ReleaseSurface();
    surface.SetFlags(surface.GetFlags() & ~(CSurface::FlagRestorable | CSurface::FlagUnloaded));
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

CSurface* CTextureManager::CreateSurfaceCopy(const CSurface& source)
{
    CSurface* const copy = m_Pool.Allocate(source.GetWidth(), source.GetHeight(), source.GetFlags());
    if (m_Pool.CreateSurfaceCopy(source, *copy))
        return copy;
    m_Pool.Remove(copy);
    return nullptr;
}

bool CTextureManager::CreateTextureCopy(CTexture& src, CTexture& dst)
{
    if (src.GetSurface() == nullptr)
        return false;
    CSurface* const copy = CreateSurfaceCopy(*src.GetSurface());
    if (copy == nullptr)
        return false;
    dst = src;
    dst.SetSurface(copy);
    return true;
}

CTextureManager& g_TextureManager::Instance()
{
    static CTextureManager* const manager = new CTextureManager();
    return *manager;
}

} // namespace zu::core
