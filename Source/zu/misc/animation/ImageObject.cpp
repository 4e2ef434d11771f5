/*
 * Draws a texture on a quad that is worked out only when needed. The setters for position,
 * polygon, angle and flips store a changed value and raise m_QuadOutOfDate; the next GetDrawQuad,
 * called by Draw, places the contour, applies the flips and keeps the result until the flag is
 * raised again. The texture is looked up by id and may be null, which is checked before use.
 * Update advances a separate clock that picks the frame of an animated texture.
 */
#include "zu/misc/animation/ImageObject.h"

#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"

#include <cmath>

namespace zu::misc::anim {

namespace {

const char kClassType[] = "image";
// Smaller changes of polygon and angle do not make the quad out of date.
constexpr float kChangeTolerance = 0.001f;

} // namespace

CImageObject::CImageObject(const char* textureId)
    : CClipObject(nullptr), m_Texture(zu::core::g_TextureManager::Instance().GetItem(textureId))
{
    ResetPoly();
}

const char* CImageObject::GetClassType()
{
    return kClassType;
}

void CImageObject::SetImage(const char* textureId)
{
    // The kept quad stays valid, since it depends on the location and the flips and not on the
    // texture.
    m_Texture = zu::core::g_TextureManager::Instance().GetItem(textureId);
}

const CClipObject::Id& CImageObject::GetImageId() const
{
    if (m_Texture && m_Texture->GetDescriptor())
        return m_Texture->GetDescriptor()->id;
    return EmptyIdString;
}

void CImageObject::ResetPoly()
{
    if (!m_Texture)
        return;
    const float width = float(m_Texture->GetWidth());
    const float height = float(m_Texture->GetHeight());
    // Rounding half the size down keeps the edges on whole units: a width of 5 gives left -2 and
    // right 3, not -2.5 and 2.5.
    const float left = -std::floor(width / 2);
    const float top = -std::floor(height / 2);
    SetPoly(Poly4FromRect(Rect<float>(left, top, width, height)));
}

void CImageObject::SetPoly(const Poly<4>& poly)
{
    for (int i = 0; i < 4; ++i) {
        // Compared with the stored corner, not the one last passed in, so small steps add up: of
        // two moves of 0.0006 the same way, the first is ignored and the second is taken at
        // 0.0012.
        const Vector<float>& stored = m_Location.Contour.Points[i];
        if (std::fabs(poly.Points[i].x - stored.x) > kChangeTolerance ||
            std::fabs(poly.Points[i].y - stored.y) > kChangeTolerance) {
            m_Location.Contour = poly;
            m_QuadOutOfDate = true;
            return;
        }
    }
}

void CImageObject::SetAngle(float angle)
{
    if (std::fabs(angle - m_Location.Angle) > kChangeTolerance) {
        m_Location.Angle = angle;
        m_QuadOutOfDate = true;
    }
}

void CImageObject::DoSetPos(const Vector<float>& position)
{
    if (!(position == m_Location.Pos)) {
        m_Location.Pos = position;
        m_QuadOutOfDate = true;
    }
}

void CImageObject::SetFlipFlags(int flags)
{
    if (flags != m_FlipFlags) {
        m_FlipFlags = uint8_t(flags);
        m_QuadOutOfDate = true;
    }
}

void CImageObject::Update()
{
    // Summed in 64 bits and clamped, so a very long run stops at the int32 limit instead of
    // overflowing.
    m_AnimationTime = zu::core::detail::Saturate<int32_t>(int64_t{m_AnimationTime} +
                                                          zu::core::g_TimeManager::Instance().GetRootDelta());
}

void CImageObject::Play()
{
    CClipObject::Play();
    m_AnimationTime = 0;
}

void CImageObject::Load(const ClipObjectBase* record, const LoadPathHelper& finder)
{
    if (record && record->type == CClipsLoader::ObjectTypeImage)
        m_Texture = zu::core::g_TextureManager::Instance().GetItem(
            static_cast<const CClipsLoader::ImageObject*>(record->GetPayload())->textureId.c_str());
    CClipObject::Load(record, finder);
}

const Poly<4>& CImageObject::GetDrawQuad() const
{
    if (m_QuadOutOfDate) {
        const Poly<4> placed = m_Location.GetPoly();
        Poly<4> quad = placed;
        // The corners are exchanged so that the texture's corners land mirrored.
        if (m_FlipFlags & 2)
            quad = Poly4FromPoints(placed.Points[3], placed.Points[2], placed.Points[1], placed.Points[0]);
        // Works on the result of the vertical flip, so with both bits the placed corners end up in
        // the order 2, 3, 0, 1, a half turn.
        if (m_FlipFlags & 1)
            quad = Poly4FromPoints(quad.Points[1], quad.Points[0], quad.Points[3], quad.Points[2]);
        m_Quad = quad;
        m_QuadOutOfDate = false;
    }
    return m_Quad;
}

void CImageObject::Draw(zu::graphics::CRenderer* renderer) const
{
    if (!IsVisible() || !m_Texture || !renderer)
        return;
    const Poly<4>& quad = GetDrawQuad();
    if (m_AdditiveBlend) {
        renderer->PushBlendMode();
        renderer->SetBlendMode(zu::graphics::BlendAdditive);
    }
    if (m_Texture->IsAnimated())
        renderer->RenderTexture(m_Texture, quad, static_cast<unsigned long>(m_Texture->GetFrameByTime(m_AnimationTime)),
                                m_Color);
    else
        renderer->RenderTexture(m_Texture, quad, m_Texture->GetSurfaceRect(), m_Color);
    if (m_AdditiveBlend)
        renderer->PopBlendMode();
}

} // namespace zu::misc::anim
