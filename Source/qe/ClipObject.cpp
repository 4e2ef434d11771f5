#include "qe/ClipObject.h"

#include "qe/ImageObject.h"
#include "qe/SceneGroup.h"
#include "qe/XmlAttributes.h"
#include "zu/core/SettingsGroup.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/animation/ClipViewObject.h"
#include "zu/misc/animation/ImageObject.h"

#include <cmath>

namespace qe {

namespace {

using zu::misc::anim::CClip;
using Vector = zu::misc::Vector<float>;

// Sizes this small or smaller have nothing to hit.
constexpr float kSmallestHitSize = 0.1f;

bool IsTooSmallToHit(float width, float height)
{
    return !(std::fabs(width) > kSmallestHitSize && std::fabs(height) > kSmallestHitSize);
}

// (x, y) turned by -angle: a point of a turned frame back in the unturned one.
void Unturn(double x, double y, double angle, double& outX, double& outY)
{
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    outX = x * cosine + y * sine;
    outY = -x * sine + y * cosine;
}

// A point of the frame a clip is drawn in, in the clip's own coordinates:
// the clip's drawing transform undone (its position, angle, flips, the scale
// from its view to its size, and the view's centre). False for a view
// without area, which draws nothing.
bool ToClipSpace(const CClip& clip, const Vector& point, Vector& out)
{
    const zu::misc::Rect<float>& view = clip.GetViewRect();
    if (view.width == 0 || view.height == 0)
        return false;
    const Vector d = point - clip.GetPos();
    double x = 0;
    double y = 0;
    Unturn(d.x, d.y, clip.GetAngle(), x, y);
    const double flipX = (clip.GetFlipFlags() & CClip::FlipHorizontal) ? -1 : 1;
    const double flipY = (clip.GetFlipFlags() & CClip::FlipVertical) ? -1 : 1;
    const Vector& size = clip.GetSize();
    out = Vector(float(x * view.width / (size.x * flipX) + view.width / 2 + view.x),
                 float(y * view.height / (size.y * flipY) + view.height / 2 + view.y));
    return true;
}

// Whether the point of the clip's space falls on an opaque pixel of the
// image object as drawn: the point is taken onto the drawn quad's edges
// from the texture's top-left corner, so turns, flips and stretching of the
// quad are followed.
bool IsImageObjectHit(const zu::misc::anim::CImageObject& image, const Vector& point)
{
    if (!image.IsContains(point) || !image.GetTexture())
        return false;
    const zu::misc::Poly<4> poly = image.GetPoly();
    if (IsTooSmallToHit(poly.Points[2].x - poly.Points[0].x, poly.Points[2].y - poly.Points[0].y))
        return false;
    // The manager's own texture: the pixel lookup may read the pixels back into it.
    zu::graphics::CTexture* const texture =
        zu::core::g_TextureManager::Instance().GetItem(image.GetImageId().c_str());
    if (!texture)
        return false;
    const zu::misc::Poly<4>& quad = image.GetDrawQuad();
    const Vector across = quad.Points[1] - quad.Points[0];
    const Vector down = quad.Points[3] - quad.Points[0];
    const Vector from = point - quad.Points[0];
    const double u = double(from.Dot(across)) / double(across.Dot(across)) * texture->GetWidth();
    const double v = double(from.Dot(down)) / double(down.Dot(down)) * texture->GetHeight();
    return IsTexturePixelOpaque(*texture, texture->GetFrameByTime(image.GetAnimationTime()), u, v);
}

} // namespace

bool IsClipContains(const CClip& clip, const Vector& point)
{
    if (IsTooSmallToHit(clip.GetSize().x, clip.GetSize().y))
        return false;
    using zu::misc::anim::CClipViewObject;
    using zu::misc::anim::CImageObject;
    for (size_t i = 0; i < clip.GetObjectsCount(); ++i) {
        const zu::misc::anim::CClipObject& object = *clip.GetObject(i);
        if (!object.IsVisible())
            continue;
        if (object.GetType() == CClipViewObject::GetClassType()) {
            if (!object.IsContains(point))
                continue;
            const CClip& nested = static_cast<const CClipViewObject&>(object).GetClip();
            Vector inner;
            if (ToClipSpace(nested, point, inner) && IsClipContains(nested, inner))
                return true;
        } else if (object.GetType() == CImageObject::GetClassType()) {
            if (IsImageObjectHit(static_cast<const CImageObject&>(object), point))
                return true;
        }
    }
    return false;
}

void CClipObject::EndLinks()
{
    CObject::EndLinks();
    m_Clip.StopAllSounds();
}

void CClipObject::SetClipId(const IdString& id)
{
    m_Clip.Load(id, true);
    m_Clip.DisableSounds(true);
    m_Clip.SetTime(0);
    const int time = int(GetClipTime());
    if (time > 0)
        m_Clip.MoveTime(time);
    m_Clip.StopAllSounds();
    m_Clip.DisableSounds(false);
    m_SourceSize = m_Clip.GetSize();
}

float CClipObject::GetClipTime() const
{
    bool found = false;
    int longest = 0;
    for (size_t i = 0; i < m_Clip.GetObjectsCount(); ++i) {
        const zu::misc::anim::CClipObject& object = *m_Clip.GetObject(i);
        if (object.GetAnimationType() != zu::misc::anim::CClipObject::AnimationTypeOnce)
            continue;
        const int period = object.GetPeriodTime();
        if (!found || period > longest)
            longest = period;
        found = true;
    }
    return found ? float(longest) : -1.0f;
}

void CClipObject::DisableSounds(bool off)
{
    if (m_Clip.IsSoundsDisabled() != off)
        m_Clip.DisableSounds(off);
    m_SoundsDisabled = off;
}

void CClipObject::Update()
{
    const CSceneGroup* const group = GetParentGroup();
    const bool mute = m_SoundsDisabled || ReadObjectFlag(ObjectFlagHidden) ||
                      (group && group->ReadObjectFlag(ObjectFlagHidden));
    if (mute != m_Clip.IsSoundsDisabled())
        m_Clip.DisableSounds(mute);
    m_Clip.Update();
}

void CClipObject::Draw(zu::graphics::CRenderer* renderer) const
{
    // Without a clip's size there is no finite scale: nothing to draw.
    if (m_SourceSize.x == 0 || m_SourceSize.y == 0)
        return;
    renderer->PushMatrix();
    renderer->ApplyMatrix(zu::misc::MatrixScale(m_Size.x / m_SourceSize.x, m_Size.y / m_SourceSize.y));
    m_Clip.Draw(renderer);
    renderer->PopMatrix();
}

bool CClipObject::IsContains(const Vector& point) const
{
    if (!CObject::IsContains(point))
        return false;
    if (!m_UseAlpha)
        return true;
    if (IsTooSmallToHit(m_Size.x, m_Size.y))
        return false;
    // Into the object's own frame, then from its size back to the clip's.
    const Vector d = point - GetPos();
    double x = 0;
    double y = 0;
    Unturn(d.x, d.y, GetAngle(), x, y);
    const Vector local(float(x * m_SourceSize.x / m_Size.x), float(y * m_SourceSize.y / m_Size.y));
    Vector inClip;
    return ToClipSpace(m_Clip, local, inClip) && IsClipContains(m_Clip, inClip);
}

void CClipObject::Save(zu::misc::CXmlElement& parent, bool stateMode)
{
    zu::misc::CXmlElement element(parent, "object");
    CObject::Save(element, stateMode);
    element.Attr("type", "clip");
    WriteColorAttribute(element, m_Color, stateMode);
    if (stateMode)
        return;
    WriteTextAttribute(element, "clip_id", GetSourceId().c_str());
    element.Attr("use_alpha", m_UseAlpha ? "true" : "false");
}

bool CClipObject::Load(const zu::core::CSettingsGroup* element, bool stateMode)
{
    if (!CObject::Load(element, stateMode))
        return false;
    SetColor(ReadColorAttribute(*element));
    if (!stateMode) {
        SetClipId(MakeId(element->GetValue("clip_id")));
        m_UseAlpha = element->GetValue("use_alpha") == "true";
    }
    return true;
}

} // namespace qe
