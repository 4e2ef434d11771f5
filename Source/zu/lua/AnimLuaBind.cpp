// zu.misc.anim: the clips and clip objects of the animation API, declared as
// part of BindMisc's zu.misc (after the classes they convert to).
//
// A clip, image object or clip view object a script constructs is the
// script's; an object FindObject returns belongs to its clip, is read-only,
// and lives as long as the clip does and is not loaded again. The kind of an
// object is told by comparing GetType() with a class's GetClassType().
//
// Operations whose types scripts have no class for (GetState, GetPath,
// SetPath, Load of an object) stay declared: the runtime reports the type it
// cannot hand over and the call yields nothing.
#include "zu/lua/LuaBindSupport.h"

#include "zu/graphics/Renderer.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/misc/animation/Clip.h"
#include "zu/misc/animation/ClipObject.h"
#include "zu/misc/animation/ClipViewObject.h"
#include "zu/misc/animation/ImageObject.h"

namespace zu::lua {

namespace {

using zu::graphics::Color;
using zu::misc::anim::CClip;
using zu::misc::anim::CClipObject;
using zu::misc::anim::CClipViewObject;
using zu::misc::anim::CImageObject;
using FloatVector = zu::misc::Vector<float>;

// Without the answer: a script that needs to know whether the clip exists
// calls the two-argument form.
void CClipLoadByIdWithDef(CClip& clip, const CClip::Id& id)
{
    clip.Load(id, true);
}

// Scripts get the clip's values, not views into it.
FloatVector ClipPos(const CClip& clip)
{
    return clip.GetPos();
}

FloatVector ClipSize(const CClip& clip)
{
    return clip.GetSize();
}

Color ClipColor(const CClip& clip)
{
    return clip.GetColor();
}

const CClipObject* FindObject(const CClip& clip, const char* id)
{
    return clip.FindObject(id);
}

mluabind::i::CCl<CClip>& DeclareClip()
{
    return mluabind::Class<CClip>("CClip")
        .Constant("FlipHorizontal", CClip::FlipHorizontal)
        .Constant("FlipVertical", CClip::FlipVertical)
        .Constructor<>()
        .Constructor<const CClip&>()
        .Method("Update", &CClip::Update)
        .Method("Draw", &CClip::Draw)
        .Method("GetViewSize", &CClip::GetViewSize)
        .Method("SetPos", &CClip::SetPos)
        .Method("GetPos", &ClipPos)
        .Method("SetSize", &CClip::SetSize)
        .Method("GetSize", &ClipSize)
        .Method("SetAngle", &CClip::SetAngle)
        .Method("GetAngle", &CClip::GetAngle)
        .Method("SetColor", &CClip::SetColor)
        .Method("GetColor", &ClipColor)
        .Method("DisableSounds", &CClip::DisableSounds)
        .Method("Play", &CClip::Play)
        .Method("Stop", &CClip::Stop)
        .Method("Pause", &CClip::Pause)
        .Method("SetTime", &CClip::SetTime)
        .Method("MoveTime", &CClip::MoveTime)
        .Method("FindObject", &FindObject)
        .Method("Load", &CClip::Load)
        .Method("Load", &CClipLoadByIdWithDef);
}

mluabind::i::CCl<CClipObject>& DeclareClipObject()
{
    using O = CClipObject;
    return mluabind::Class<O>("CClipObject")
        .Constant("AnimationStatePlaying", O::AnimationStatePlaying)
        .Constant("AnimationStatePaused", O::AnimationStatePaused)
        .Constant("AnimationStateStopped", O::AnimationStateStopped)
        .Constant("AnimationTypeOnce", O::AnimationTypeOnce)
        .Constant("AnimationTypeLoop", O::AnimationTypeLoop)
        .Constant("AnimationTypePingPong", O::AnimationTypePingPong)
        .Constant("AnimationDirectionForward", O::AnimationDirectionForward)
        .Constant("AnimationDirectionBackward", O::AnimationDirectionBackward)
        .Constant("FlipHorizontal", CClip::FlipHorizontal)
        .Constant("FlipVertical", CClip::FlipVertical)
        .Method("Play", &O::Play)
        .Method("Pause", &O::Pause)
        .Method("Stop", &O::Stop)
        .Method("SetAnimationType", &O::SetAnimationType)
        .Method("GetAnimationState", &O::GetAnimationState)
        .Method("SetAnimationDirection", &O::SetAnimationDirection)
        .Method("GetAnimationDirection", &O::GetAnimationDirection)
        .Method("SetTime", &O::SetTime)
        .Method("GetTime", &O::GetTime)
        .Method("GetPeriodTime", &O::GetPeriodTime)
        .Method("GetSound", &O::GetSound)
        .Method("Reload", &O::Reload)
        .Method("Load", &O::Load)
        .Method("Draw", &O::Draw)
        .Method("Update", &O::Update)
        .Method("GetId", &O::GetId)
        .Method("SetPos", &O::SetPos)
        .Method("GetPos", &O::GetPos)
        .Method("GetPoly", &O::GetPoly)
        .Method("SetPoly", &O::SetPoly)
        .Method("ResetPoly", &O::ResetPoly)
        .Method("SetAngle", &O::SetAngle)
        .Method("GetAngle", &O::GetAngle)
        .Method("SetColor", &O::SetColor)
        .Method("GetColor", &O::GetColor)
        .Method("SetAdditiveBlend", &O::SetAdditiveBlend)
        .Method("IsAdditiveBlend", &O::IsAdditiveBlend)
        .Method("GetFlipFlags", &O::GetFlipFlags)
        .Method("AddFlipFlags", &O::AddFlipFlags)
        .Method("RemFlipFlags", &O::RemFlipFlags)
        .Method("SetFlipFlags", &O::SetFlipFlags)
        .Method("GetCustomFlags", &O::GetCustomFlags)
        .Method("AddCustomFlags", &O::AddCustomFlags)
        .Method("RemCustomFlags", &O::RemCustomFlags)
        .Method("SetCustomFlags", &O::SetCustomFlags)
        .Method("GetLocation", &O::GetLocation)
        .Method("IsContains", &O::IsContains)
        .Method("SnapToPath", &O::SnapToPath)
        .Method("IsSnapToPath", &O::IsSnapToPath)
        .Method("SetPath", &O::SetPath)
        .Method("GetPath", &O::GetPath)
        .Method("SetUserFlags", &O::SetUserFlags)
        .Method("GetUserFlags", &O::GetUserFlags)
        .Method("SetVisible", &O::SetVisible)
        .Method("IsVisible", &O::IsVisible)
        .Method("GetType", &O::GetType)
        .Method("GetState", &O::GetState)
        .Method("GetResourceId", &O::GetResourceId)
        .Method("DisableSounds", &O::DisableSounds)
        .Method("StopAllSounds", &O::StopAllSounds);
}

CImageObject* ImageObjectWithoutImage()
{
    return new CImageObject("");
}

} // namespace

mluabind::i::DeclaratorClass& DeclareAnimation()
{
    using mluabind::Class;
    using mluabind::Declare;
    using mluabind::Function;
    // Each class's namespace of the same name shares its table; the base
    // class goes in before the two kinds that convert to it.
    return *Declare("anim") + DeclareClipObject() +
           (*Declare("CClipObject") + Class<CClipObject::LoadPathHelper>("LoadPathHelper")) +
           Class<CImageObject>("CImageObject")
               .Base<CClipObject>()
               .ConstructorWith<&ImageObjectWithoutImage>()
               .Constructor<const char*>()
               .Method("SetImage", &CImageObject::SetImage)
               .Method("GetImageId", &CImageObject::GetImageId) +
           (*Declare("CImageObject") + Function("GetClassType", &CImageObject::GetClassType)) +
           Class<CClipViewObject>("CClipViewObject")
               .Base<CClipObject>()
               .Constructor<>()
               .Constructor<const CClip::Id&>()
               .Method("SetClip", &CClipViewObject::SetClip)
               .Method("GetClipId", &CClipViewObject::GetClipId) +
           (*Declare("CClipViewObject") + Function("GetClassType", &CClipViewObject::GetClassType)) + DeclareClip() +
           (*Declare("CClip") + Function("ReloadClips", &CClip::ReloadClips));
}

} // namespace zu::lua
