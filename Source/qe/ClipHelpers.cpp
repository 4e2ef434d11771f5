// Fitting effect clips over scene objects, and changing parts of clips.
#include "qe/ClipHelpers.h"

#include "qe/Area.h"
#include "qe/SceneGroup.h"
#include "zu/diag/Log.h"
#include "zu/misc/Poly.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"
#include "zu/misc/animation/ClipViewObject.h"
#include "zu/misc/animation/ImageObject.h"
#include "zu/misc/animation/TextObject.h"

#include <algorithm>

namespace qe::misc {

namespace {

using zu::misc::anim::CClip;
using zu::misc::anim::CClipObject;
// A shorthand used throughout; the corners and offsets below are in scene units, with y growing
// downwards, since the smaller y is taken as the top.
typedef zu::misc::Vector<float> Vector;

// Edges of a rectangle in scene coordinates. They may arrive crossed, left greater than right,
// when a size is negative, so users must order them before building a polygon.
struct Bounds
{
    float left, top, right, bottom;
};

// False for a group with nothing visible to measure.
bool Measure(const CBaseSceneObject& object, Bounds& bounds)
{
    if (const auto* const area = dynamic_cast<const CArea*>(&object)) {
        // The edges start crossed so that a point with coordinates between -5000 and 5000 replaces
        // them: a single point at (120, 80) puts left and right at 120, top and bottom at 80.
        bounds = Bounds{5000, 5000, -5000, -5000};
        for (auto points = area->GetPoints(); !points.IsEnd(); points.Next()) {
            const Vector& p = points.Get()->GetPos();
            bounds.left = std::min(bounds.left, p.x);
            bounds.right = std::max(bounds.right, p.x);
            bounds.top = std::min(bounds.top, p.y);
            bounds.bottom = std::max(bounds.bottom, p.y);
        }
        return true;
    }
    const CBaseSceneObject* measured = &object;
    if (const auto* const group = dynamic_cast<const CSceneGroup*>(&object)) {
        // A group is measured through the state it currently shows, using that state's own
        // position and size rather than the group's.
        measured = group->GetStateById(group->GetFirstVisibleState());
        if (!measured) {
            zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                             "Effect clip: group \"%s\" shows no state to fit the clip over",
                                             group->GetId().c_str());
            return false;
        }
    }
    // The angle is not consulted, so a turned object is measured as if unturned. Position (300,
    // 200) with size (100, 40) gives left 250, top 180, right 350, bottom 220.
    const Vector p = measured->GetPos();
    const Vector s = measured->GetSize();
    bounds = Bounds{p.x - s.x / 2, p.y - s.y / 2, p.x + s.x / 2, p.y + s.y / 2};
    return true;
}

template <class Kind>
Kind* AsKind(CClipObject* object)
{
    // The static_cast relies on the type comparison before it; null and other kinds both come back
    // as null.
    return object && object->GetType() == Kind::GetClassType() ? static_cast<Kind*>(object) : nullptr;
}

// Calls apply on every object of the kind with the id; whether there was one.
template <class Kind, class Apply>
bool ForEachWithId(CClip& clip, const IdString& id, Apply apply)
{
    bool found = false;
    // The loop goes on after a match, so objects sharing an id all get the call.
    for (size_t index = 0; index < clip.GetObjectsCount(); ++index) {
        Kind* const object = AsKind<Kind>(clip.GetObject(index));
        if (object && object->GetId() == id) {
            apply(*object);
            found = true;
        }
    }
    return found;
}

} // namespace

void InitObjectEffectS14(CClip& clip, const CBaseSceneObject& object, const Vector& offset)
{
    Bounds bounds;
    // Measuring comes before the first change to the clip, so a failure leaves it untouched.
    if (!Measure(object, bounds))
        return;
    bounds.left += offset.x;
    bounds.right += offset.x;
    bounds.top += offset.y;
    bounds.bottom += offset.y;
    const Vector centre((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    clip.SetPos(centre);
    // Corners are relative to the clip's centre. Bounds 250 to 350 moved by an offset of 10 give
    // centre 310 and x from -50 to 50; min and max keep that order for crossed edges too.
    const float x0 = std::min(bounds.left - centre.x, bounds.right - centre.x);
    const float x1 = std::max(bounds.left - centre.x, bounds.right - centre.x);
    const float y0 = std::min(bounds.top - centre.y, bounds.bottom - centre.y);
    const float y1 = std::max(bounds.top - centre.y, bounds.bottom - centre.y);
    const zu::misc::Poly<4> poly =
        zu::misc::Poly4FromPoints(Vector(x0, y0), Vector(x1, y0), Vector(x1, y1), Vector(x0, y1));
    for (size_t index = 0; index < clip.GetObjectsCount(); ++index) {
        CClipObject* const clipObject = clip.GetObject(index);
        // Must precede the key point update, which copies the polygon from the object's state as
        // it stands after this call.
        clipObject->SetPoly(poly);
        // An object without a key point at 0 has no start to move.
        if (CClipObject::KeyPoint* const start = clipObject->FindMutableKeyState(0))
            start->polygon = clipObject->GetState().polygon;
    }
}

void InitLeaveAreaEffectS15(CClip& clip, const CBaseSceneObject& object)
{
    InitObjectEffectS14(clip, object, Vector(0, 0));
}

bool ReplaceTextInClip(CClip& clip, const IdString& id, const std::string& text)
{
    return ForEachWithId<zu::misc::anim::CTextObject>(clip, id, [&](auto& object) { object.SetText(text); });
}

bool ReplaceImageInClip(CClip& clip, const IdString& id, const IdString& textureId)
{
    return ForEachWithId<zu::misc::anim::CImageObject>(clip, id,
                                                       [&](auto& object) { object.SetImage(textureId.c_str()); });
}

CClip* FindChildClipById(CClip& clip, const IdString& id)
{
    CClip* found = nullptr;
    ForEachWithId<zu::misc::anim::CClipViewObject>(clip, id, [&](auto& object) {
        // ForEachWithId cannot stop early, so this test keeps the first match. The result points
        // at the view object's own clip, and the caller must not delete it.
        if (!found)
            found = &object.GetClip();
    });
    return found;
}

} // namespace qe::misc
