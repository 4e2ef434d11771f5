/*
 * Draws a texture into a rectangle with a scale, tint, transform and optional source rectangle,
 * and runs its animation from a timer. The drawing overloads differ only in the rectangle and
 * matrix they hand to DoDraw, which uses the source rectangle if there is one and otherwise the
 * UVs GetCurrentSurfaceRect picks by the timer's time. Init and SetTexture create the timer when
 * the texture calls for one. The texture can end while the image lives, so methods fetch it
 * through the link and test for null.
 */
#include "zu/graphics/Image.h"

#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"

namespace zu::graphics {

using zu::misc::Rect;

namespace {

const Color kWhite(255, 255, 255, 255);

} // namespace

CImage::CImage(const CTexture* texture)
    : m_Texture(texture)
    , m_Matrix(zu::misc::MatrixIdentity())
    , m_Color(kWhite)
{
    // Without a texture Init returns before resetting the drawing state, so the initialisers must
    // already supply usable defaults.
    Init();
}

CImage::CImage(const zu::String<char, 88>& id)
    : CImage(zu::core::g_TextureManager::Instance().GetItem(id.c_str()))
{
}

// The timer and source rectangle are owned, so both are duplicated; sharing the pointers would
// release them twice. The texture is only linked, so both images refer to the same one.
CImage::CImage(const CImage& other)
    : m_Timer(other.m_Timer != nullptr ? other.m_Timer->Copy(nullptr) : nullptr)
    , m_Texture(other.m_Texture)
    , m_Rect(other.m_Rect)
    , m_SourceRect(other.m_SourceRect != nullptr ? new Rect<short>(*other.m_SourceRect) : nullptr)
    , m_Matrix(other.m_Matrix)
    , m_Scale(other.m_Scale)
    , m_Color(other.m_Color)
    , m_Flags(other.m_Flags)
{
}

CImage& CImage::operator=(const CImage& other)
{
    // Needed for correctness: self-assignment would otherwise destroy the timer and rectangle that
    // are about to be copied.
    if (this == &other)
        return *this;
    DestroyTimer();
    m_Timer = other.m_Timer != nullptr ? other.m_Timer->Copy(nullptr) : nullptr;
    m_Texture = other.m_Texture;
    m_Rect = other.m_Rect;
    delete m_SourceRect;
    m_SourceRect = other.m_SourceRect != nullptr ? new Rect<short>(*other.m_SourceRect) : nullptr;
    m_Matrix = other.m_Matrix;
    m_Scale = other.m_Scale;
    m_Color = other.m_Color;
    m_Flags = other.m_Flags;
    return *this;
}

CImage::~CImage()
{
    delete m_SourceRect;
    DestroyTimer();
}

// Clearing the pointer makes a second call harmless and lets AttachTimerWhenAnimated attach a new
// timer later.
void CImage::DestroyTimer()
{
    if (m_Timer != nullptr)
        m_Timer->Destroy();
    m_Timer = nullptr;
}

void CImage::AttachTimerWhenAnimated()
{
    // An existing timer is kept, so switching textures without reinit continues at the current
    // time.
    if (m_Timer == nullptr && IsAnimated())
        m_Timer = zu::core::g_TimeManager::Instance().AttachTimer(nullptr);
}

void CImage::Init()
{
    if (IsAnimated()) {
        if (m_Timer != nullptr) {
            m_Timer->SetTime(0);
            m_Timer->SetK(1.0f);
        } else {
            AttachTimerWhenAnimated();
        }
    } else {
        DestroyTimer();
    }
    // The timer is settled by now: without a texture IsAnimated is false and any timer is gone.
    // The matrix, scale, colour, rectangle and flags keep their values in that case.
    if (GetTexture() == nullptr)
        return;
    m_Matrix = zu::misc::MatrixIdentity();
    m_Scale = 1.0f;
    m_Color = kWhite;
    // The zero size makes SetRect fill in the texture's: a 100×50 texture gives (0, 0, 100, 50).
    SetRect(Rect<float>(0, 0, 0, 0));
    m_Flags = 0;
}

void CImage::SetTexture(const CTexture* texture, bool reinit)
{
    // Linked first, because Init and AttachTimerWhenAnimated both examine the new texture. Without
    // reinit the rectangle keeps its size even if the new texture's differs.
    m_Texture.Set(texture);
    if (reinit)
        Init();
    else
        AttachTimerWhenAnimated();
}

void CImage::SetTexture(const zu::String<char, 88>& id, bool reinit)
{
    SetTexture(zu::core::g_TextureManager::Instance().GetItem(id.c_str()), reinit);
}

zu::misc::Vector<int> CImage::GetTextureSize() const
{
    const CTexture* const texture = GetTexture();
    if (texture == nullptr)
        return zu::misc::Vector<int>(0, 0);
    return zu::misc::Vector<int>(int(texture->GetWidth()), int(texture->GetHeight()));
}

bool CImage::IsAnimated() const
{
    const CTexture* const texture = GetTexture();
    return texture != nullptr && texture->IsAnimated();
}

unsigned long CImage::GetFrameCount() const
{
    const CTexture* const texture = GetTexture();
    return texture != nullptr ? texture->EnumFrames() : 0;
}

void CImage::SetRect(const Rect<float>& rect)
{
    m_Rect = rect;
    const CTexture* const texture = GetTexture();
    if (texture == nullptr)
        return;
    if (m_Rect.width == 0.0f)
        m_Rect.width = float(texture->GetWidth());
    if (m_Rect.height == 0.0f)
        m_Rect.height = float(texture->GetHeight());
}

void CImage::SetSourceRect(const Rect<int>& rect)
{
    // Without a texture the count is 0, so a source rectangle can be set before the texture is.
    if (GetFrameCount() > 1)
        return;
    if (rect.width == -1 || rect.height == -1) {
        delete m_SourceRect;
        m_SourceRect = nullptr;
        return;
    }
    const Rect<short> source(short(rect.x), short(rect.y), short(rect.width), short(rect.height));
    if (m_SourceRect != nullptr)
        *m_SourceRect = source;
    else
        m_SourceRect = new Rect<short>(source);
}

const Rect<short>& CImage::GetSourceRect() const
{
    static Rect<short> answer;
    if (m_SourceRect != nullptr) {
        answer = *m_SourceRect;
        return answer;
    }
    // Wipes what an earlier call, perhaps for another image, left in the shared rectangle before
    // the early return below can hand it out.
    answer = Rect<short>();
    const CTexture* const texture = GetTexture();
    if (texture == nullptr || texture->GetSurface() == nullptr || texture->GetUVCount() == 0)
        return answer;
    const UVRect& uv = texture->GetSurfaceRect();
    const float width = float(texture->GetSurface()->GetWidth());
    const float height = float(texture->GetSurface()->GetHeight());
    // UVs are fractions of the surface: u1 = 0.25 and u2 = 0.75 on a surface 256 pixels wide give
    // x = 64 and width = 128.
    answer = Rect<short>(short(width * uv.u1), short(height * uv.v1), short(width * (uv.u2 - uv.u1)),
                         short(height * (uv.v2 - uv.v1)));
    return answer;
}

void CImage::SetTime(int time)
{
    if (m_Timer != nullptr)
        m_Timer->SetTime(time);
}

int CImage::GetTime() const
{
    return m_Timer != nullptr ? m_Timer->GetTime() : 0;
}

void CImage::SetFrame(unsigned long position)
{
    const CTexture* const texture = GetTexture();
    // The timer is the only record of the current frame, so the position is turned into a time in
    // the texture's sequence.
    if (m_Timer != nullptr && texture != nullptr)
        m_Timer->SetTime(texture->GetTimeByFrame(position));
}

void CImage::PauseAnimation(bool pause)
{
    if (m_Timer != nullptr)
        m_Timer->Pause(pause);
}

void CImage::SetAnimationK(float factor)
{
    if (m_Timer != nullptr)
        m_Timer->SetK(factor);
}

float CImage::GetAnimationK() const
{
    return m_Timer != nullptr ? m_Timer->GetK() : 1.0f;
}

const UVRect& CImage::GetCurrentSurfaceRect() const
{
    const CTexture* const texture = GetTexture();
    if (texture == nullptr || texture->GetUVCount() == 0)
        return rc;
    if (texture->IsAnimated() && m_Timer != nullptr) {
        const int frame = texture->GetFrameByTime(m_Timer->GetTime());
        // A frame that is negative or has no rectangle falls through to the surface rectangle
        // below, as does an animated texture without a timer.
        if (frame >= 0 && static_cast<unsigned long>(frame) < texture->GetUVCount())
            return texture->GetFrameSurfaceRect(static_cast<unsigned long>(frame));
    }
    return texture->GetSurfaceRect();
}

Rect<float> CImage::GetDestination(const Rect<float>& rect) const
{
    // The scale affects only the size, so the picture grows from its (x, y) corner.
    Rect<float> destination(rect.x, rect.y, rect.width * m_Scale, rect.height * m_Scale);
    if ((m_Flags & FlagIntDest) != 0) {
        // Truncation is toward zero and follows scaling: (10.6, 5, 25, 25) at scale 1.5 has sides
        // of 37.5 and becomes (10, 5, 37, 37).
        destination.x = float(int(destination.x));
        destination.y = float(int(destination.y));
        destination.width = float(int(destination.width));
        destination.height = float(int(destination.height));
    }
    return destination;
}

void CImage::Draw(CRenderer* renderer) const
{
    DoDraw(renderer, m_Rect, m_Matrix);
}

void CImage::Draw(CRenderer* renderer, const Rect<float>& rect) const
{
    DoDraw(renderer, rect, m_Matrix);
}

void CImage::Draw(CRenderer* renderer, float x, float y) const
{
    // Takes the size from the texture and ignores m_Rect; the scale still applies in DoDraw.
    if (const CTexture* const texture = GetTexture())
        DoDraw(renderer, Rect<float>(x, y, float(texture->GetWidth()), float(texture->GetHeight())), m_Matrix);
}

void CImage::DrawTransformed(CRenderer* renderer, const zu::misc::FloatMatrix& matrix) const
{
    DoDraw(renderer, m_Rect, matrix);
}

void CImage::DrawTransformed(CRenderer* renderer, const Rect<float>& rect, const zu::misc::FloatMatrix& matrix) const
{
    DoDraw(renderer, rect, matrix);
}

void CImage::DoDraw(CRenderer* renderer, const Rect<float>& rect, const zu::misc::FloatMatrix& matrix) const
{
    const CTexture* const texture = GetTexture();
    if (texture == nullptr || renderer == nullptr)
        return;
    // A zero side or zero scale ends the call before the matrix stack is touched; negative sizes
    // pass.
    if (rect.width * m_Scale == 0.0f || rect.height * m_Scale == 0.0f)
        return;
    const Rect<float> destination = GetDestination(rect);
    // The push and the pop at the end confine the matrix to this picture. A return added between
    // them would leave the renderer's stack unbalanced.
    renderer->PushMatrix();
    renderer->ApplyMatrix(matrix);
    const bool box = (m_Flags & FlagBoxImage) != 0;
    // A source rectangle takes precedence over the animation frame. It is passed in pixels, the
    // other branch in texture units.
    if (m_SourceRect != nullptr) {
        if (box)
            renderer->RenderTextureBox(texture, destination, *m_SourceRect, m_Color);
        else
            renderer->RenderTexture(texture, destination, *m_SourceRect, m_Color);
    } else {
        const UVRect& uv = GetCurrentSurfaceRect();
        if (box)
            renderer->RenderTextureBoxRectByUVs(texture, destination, uv, m_Color);
        else
            renderer->RenderTexture(texture, destination, uv, m_Color);
    }
    renderer->PopMatrix();
}

} // namespace zu::graphics
