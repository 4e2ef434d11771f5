#pragma once
// Helpers for scripts that fit animation clips to scene objects and change
// parts of a clip. They keep no state.
//
// Fitting places the clip's centre on the middle of the object's bounding
// rectangle (moved by an offset) and stretches every object of the clip to
// that rectangle, its key point at time 0 included, so the effect's
// animation starts from the object's shape. An area is measured by its
// points, a scene group by its first visible state, any other object by its
// position and size. The replacements and the search look only at the
// clip's own objects, in order, with exact ids; nested clips are not entered.
#include "qe/Identifier.h"
#include "zu/misc/Vector.h"

#include <string>

namespace zu::misc::anim {
class CClip;
}

namespace qe {

class CBaseSceneObject;

namespace misc {

// A scene group with no visible state leaves the clip as it is (logged).
void InitObjectEffectS14(zu::misc::anim::CClip& clip, const CBaseSceneObject& object,
                         const zu::misc::Vector<float>& offset);
// InitObjectEffectS14 without offset.
void InitLeaveAreaEffectS15(zu::misc::anim::CClip& clip, const CBaseSceneObject& object);
// Every text object with the id shows the text; true when one did.
bool ReplaceTextInClip(zu::misc::anim::CClip& clip, const IdString& id, const std::string& text);
// Every image object with the id shows the texture; true when one did.
bool ReplaceImageInClip(zu::misc::anim::CClip& clip, const IdString& id, const IdString& textureId);
// The nested clip of the first clip-view object with the id; null when none.
zu::misc::anim::CClip* FindChildClipById(zu::misc::anim::CClip& clip, const IdString& id);

} // namespace misc
} // namespace qe
