/*
 * Ties a reference-counted surface to a descriptor that is either borrowed or a heap copy to be
 * freed, and answers frame, timing and pixel queries from the two. Constructors and assignment set
 * both parts through SetSurface and TakeDescriptor, and the destructor lets them go. Queries read
 * the descriptor and return zero, -1, null or the zero rectangle when it is missing. Buffer calls
 * go straight to the surface, so other textures on the same surface share their effect.
 */
#include "zu/graphics/Texture.h"

#include "zu/graphics/Surface.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace zu::graphics {

const UVRect rc = {0, 0, 0, 0};

namespace {

typedef CTexture::TextureDesc TextureDesc;

// A zeroed descriptor of `uvCount` rectangles with an empty id, from malloc.
TextureDesc* AllocateDescriptor(unsigned long uvCount)
{
    void* const memory = std::calloc(1, TextureDesc::SizeWithRects(uvCount));
    if (memory == nullptr)
        return nullptr;
    auto* const descriptor = static_cast<TextureDesc*>(memory);
    // Only the id is constructed; the other fields keep calloc's zeros, so the flags start without
    // FlagShared and a copied texture gets its own descriptor.
    new (&descriptor->id) zu::String<char, 88>();
    return descriptor;
}

} // namespace

// If the allocation fails, the texture keeps its surface but has no descriptor, so its sizes and
// frame counts read 0.
CTexture::CTexture(CSurface* surface)
{
    SetSurface(surface);
    TextureDesc* const descriptor = AllocateDescriptor(1);
    if (descriptor == nullptr)
        return;
    descriptor->uvCount = 1;
    descriptor->UVRects()[0] = UVRect{0, 0, 1, 1};
    descriptor->frameCount = 1;
    descriptor->frameDelays[0] = 0;
    if (surface != nullptr) {
        descriptor->frameWidth = uint16_t(surface->GetWidth());
        descriptor->frameHeight = uint16_t(surface->GetHeight());
    }
    m_Desc = descriptor;
    m_OwnsDesc = true;
}

CTexture::CTexture(CSurface* surface, const TextureDesc* catalogueDescriptor)
    : m_Desc(catalogueDescriptor)
{
    SetSurface(surface);
}

// The tracking base is default-constructed, so the copy starts its own life tracking instead of
// taking over the source's.
CTexture::CTexture(const CTexture& other) : CLifeTracked()
{
    SetSurface(other.m_Surface);
    TakeDescriptor(other.m_Desc);
}

CTexture& CTexture::operator=(const CTexture& other)
{
    // Without this check, self-assignment would free an owned descriptor and then copy from it.
    if (this == &other)
        return *this;
    SetSurface(other.m_Surface);
    ReleaseDescriptor();
    TakeDescriptor(other.m_Desc);
    return *this;
}

CTexture::~CTexture()
{
    SetSurface(nullptr);
    ReleaseDescriptor();
}

void CTexture::SetSurface(CSurface* surface)
{
    // The new reference is taken before the old one is dropped, so setting the same surface again
    // cannot release its last reference in between.
    if (surface != nullptr)
        surface->AddReference();
    if (m_Surface != nullptr)
        m_Surface->RemoveReference();
    m_Surface = surface;
}

void CTexture::ReleaseDescriptor()
{
    if (m_OwnsDesc)
        std::free(const_cast<TextureDesc*>(m_Desc));
    m_Desc = nullptr;
    m_OwnsDesc = false;
}

// Expects m_Desc to be already released or still null, since it overwrites the pointer without
// freeing; a failed allocation then leaves no descriptor. Descriptors flagged as shared are only
// pointed at and must outlive this texture.
void CTexture::TakeDescriptor(const TextureDesc* descriptor)
{
    if (descriptor == nullptr || (descriptor->flags & TextureDesc::FlagShared) != 0) {
        m_Desc = descriptor;
        m_OwnsDesc = false;
        return;
    }
    const size_t size = TextureDesc::SizeWithRects(descriptor->uvCount);
    void* const copy = std::malloc(size);
    if (copy == nullptr)
        return;
    std::memcpy(copy, descriptor, size);
    m_Desc = static_cast<const TextureDesc*>(copy);
    m_OwnsDesc = true;
}

const UVRect& CTexture::GetSurfaceRect() const
{
    return GetUVCount() == 0 ? rc : m_Desc->UVRects()[0];
}

const UVRect& CTexture::GetFrameSurfaceRect(unsigned long frame) const
{
    if (GetUVCount() == 0)
        return rc;
    return frame < GetUVCount() ? m_Desc->UVRects()[frame] : m_Desc->UVRects()[0];
}

// Subtracts the delays in play order until the time goes negative. With sequence 0, 1, 2, delays
// 100, 50, 100 and total 250, a repeating animation at 370 wraps to 120, then goes to 20 and -30,
// giving frame 1. A time equal to a delay already belongs to the next entry.
int CTexture::GetFrameByTime(int time) const
{
    const unsigned long frames = EnumFrames();
    if (frames == 0)
        return -1;
    if (frames == 1)
        return 0;
    const unsigned length = m_Desc->sequenceLength;
    // The signed cast makes a stored byte of 0xFF read as -1, the terminator.
    const auto entry = [this](unsigned index) { return int(int8_t(m_Desc->frameSequence[index])); };
    if (length == 0)
        return -1;
    if (length == 1)
        return entry(0);

    const int total = int16_t(m_Desc->totalDuration);
    // Played once, the animation rests on its last entry, also when it was
    // declared without delays and so lasts no time at all.
    if (time >= total && m_Desc->animationType == TextureDesc::AnimOnce)
        return entry(length - 1);
    // A repeating animation that lasts no time has no place to wrap round
    // in: it shows its first entry.
    if (total == 0)
        return entry(0);
    if (time >= total)
        time %= total;
    for (unsigned i = 0; i < length && i < unsigned(TextureDesc::kMaxFrames); ++i) {
        const int frame = entry(i);
        // Terminator entries (-1) index no delay.
        if (frame >= 0 && frame < TextureDesc::kMaxFrames)
            time -= m_Desc->frameDelays[frame];
        if (time < 0)
            return frame;
    }
    return -1;
}

// Takes a place in the sequence, not a frame number: with delays 100 and 50 for the first two
// entries, position 2 starts at 150. Position 0 and positions past the end give 0.
int CTexture::GetTimeByFrame(unsigned long position) const
{
    if (m_Desc == nullptr || position == 0 || position >= m_Desc->sequenceLength)
        return 0;
    uint16_t sum = 0;
    for (unsigned long i = 0; i < position && i < unsigned(TextureDesc::kMaxFrames); ++i) {
        const int frame = int8_t(m_Desc->frameSequence[i]);
        if (frame >= 0 && frame < TextureDesc::kMaxFrames)
            sum = uint16_t(sum + m_Desc->frameDelays[frame]);
    }
    return int16_t(sum);
}

const uint32_t* CTexture::operator()(unsigned long x, unsigned long y, unsigned long frame) const
{
    if (m_Surface == nullptr || m_Surface->GetBuffer() == nullptr || GetUVCount() == 0)
        return nullptr;
    const UVRect& uv = frame != ~0ul && frame < GetUVCount() ? m_Desc->UVRects()[frame] : m_Desc->UVRects()[0];
    if (x >= GetWidth() || y >= GetHeight())
        return nullptr;
    const unsigned long surfaceWidth = m_Surface->GetWidth();
    const unsigned long surfaceHeight = m_Surface->GetHeight();
    // The rectangle's corner is scaled to surface pixels: u1 = 0.5 on a 256-pixel-wide surface
    // puts x = 3 in column 131.
    const unsigned long column = x + static_cast<unsigned long>(float(surfaceWidth) * uv.u1);
    const unsigned long row = y + static_cast<unsigned long>(float(surfaceHeight) * uv.v1);
    // A frame that reaches past the surface has no pixels there.
    if (column >= surfaceWidth || row >= surfaceHeight)
        return nullptr;
    // Rows lie packed at four bytes a pixel, so the offset counts pixels: row 34, column 131 at
    // width 256 is pixel 8835.
    return reinterpret_cast<const uint32_t*>(m_Surface->GetBuffer()) + row * surfaceWidth + column;
}

uint32_t* CTexture::operator()(unsigned long x, unsigned long y, unsigned long frame)
{
    // The cast to const selects the other overload; without it this operator would call itself.
    return const_cast<uint32_t*>(static_cast<const CTexture&>(*this)(x, y, frame));
}

void CTexture::CreateBuffer()
{
    // An existing pixel copy is left alone.
    if (m_Surface != nullptr && m_Surface->GetBuffer() == nullptr)
        m_Surface->CreateBuffer();
}

void CTexture::LoadBuffer()
{
    if (m_Surface != nullptr)
        m_Surface->LoadBuffer();
}

void CTexture::DropBuffer()
{
    if (m_Surface != nullptr)
        m_Surface->DropBuffer();
}

bool CTexture::CommitBits()
{
    return m_Surface != nullptr && m_Surface->CommitBuffer();
}

void CTexture::UnloadSurface()
{
    if (m_Surface != nullptr)
        m_Surface->Unload();
}

} // namespace zu::graphics
