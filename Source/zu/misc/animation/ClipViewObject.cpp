/*
 * Lets a whole clip act as one object inside another clip. Two timelines run side by side: the
 * base class handles this object's own key points, while m_Clip handles those inside the nested
 * clip, so each playback call goes to the base first and then to m_Clip. No polygon is stored
 * here; it is derived from the nested clip's size.
 */
#include "zu/misc/animation/ClipViewObject.h"

#include <cmath>

namespace zu::misc::anim {

namespace {

const char kClassType[] = "clip";

// The rectangle of a size centred on the origin; a negative size gives the same rectangle.
Poly<4> CentredRect(const Vector<float>& size)
{
    const float halfWidth = std::fabs(size.x) / 2;
    const float halfHeight = std::fabs(size.y) / 2;
    return Poly4FromRect(Rect<float>(-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight));
}

} // namespace

// Without a group the object has no timer of its own and follows the time manager's clock.
CClipViewObject::CClipViewObject() : CClipObject(nullptr) {}

CClipViewObject::CClipViewObject(const Id& clipId) : CClipObject(nullptr), m_ClipId(clipId)
{
    m_Clip.Load(m_ClipId, true);
}

const char* CClipViewObject::GetClassType()
{
    return kClassType;
}

bool CClipViewObject::SetClip(const Id& clipId)
{
    m_ClipId = clipId;
    return m_Clip.Load(m_ClipId, true);
}

void CClipViewObject::Draw(zu::graphics::CRenderer* renderer) const
{
    if (IsVisible())
        m_Clip.Draw(renderer);
}

void CClipViewObject::SetPoly(const Poly<4>& poly)
{
    // Only the extent between opposite corners counts: (10, 10) and (70, 50) give 60 by 40, and
    // the place is dropped.
    m_Clip.SetSize(Vector<float>(std::fabs(poly.Points[2].x - poly.Points[0].x),
                                 std::fabs(poly.Points[2].y - poly.Points[0].y)));
}

Poly<4> CClipViewObject::GetPoly() const
{
    return CentredRect(m_Clip.GetSize());
}

void CClipViewObject::ResetPoly()
{
    SetPoly(CentredRect(m_Clip.GetViewSize()));
}

void CClipViewObject::Load(const ClipObjectBase* record, const LoadPathHelper& finder)
{
    // The payload may be cast only after this type check. The nested clip is loaded before the
    // base places the object, since SetPoly acts on m_Clip.
    if (record && record->type == CClipsLoader::ObjectTypeClip) {
        m_ClipId = static_cast<const CClipsLoader::NestedClipObject*>(record->GetPayload())->clipId;
        m_Clip.Load(m_ClipId, true);
    }
    CClipObject::Load(record, finder);
}

void CClipViewObject::DisableSounds(bool disable)
{
    CClipObject::DisableSounds(disable);
    m_Clip.DisableSounds(disable);
}

void CClipViewObject::StopAllSounds()
{
    CClipObject::StopAllSounds();
    m_Clip.StopAllSounds();
}

void CClipViewObject::SetTime(int ms, bool apply)
{
    CClipObject::SetTime(ms, apply);
    m_Clip.SetTime(ms);
}

void CClipViewObject::MoveTime(int ms, bool apply)
{
    CClipObject::MoveTime(ms, apply);
    m_Clip.MoveTime(ms);
}

void CClipViewObject::Play()
{
    CClipObject::Play();
    m_Clip.Play();
}

void CClipViewObject::Pause()
{
    CClipObject::Pause();
    m_Clip.Pause();
}

void CClipViewObject::Stop()
{
    CClipObject::Stop();
    m_Clip.Stop();
}

} // namespace zu::misc::anim
