// Particle systems and images of zu.graphics. A particle system a script
// constructs owns the timer it is given (collecting the system destroys it);
// an image draws a declared texture with its own placement, transform,
// colour and frame animation.
#include "zu/lua/LuaBindSupport.h"

#include "zu/core/Timer.h"
#include "zu/graphics/Image.h"
#include "zu/graphics/ParticleSystem.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/lua/mluabind/impl/Class.h"

namespace zu::lua {

namespace {

using zu::graphics::CImage;
using zu::graphics::CParticleSystem;
using zu::graphics::CRenderer;
using zu::graphics::CTexture;
using FloatRect = zu::misc::Rect<float>;
using FloatVector = zu::misc::Vector<float>;

// Scripts copy only particle systems they may change.
CParticleSystem* CopyParticleSystem(CParticleSystem& other)
{
    // The copy is a separate heap object handed out as a raw pointer. Nothing here keeps or frees
    // it, so that is left to the binding that receives it through ConstructorWith.
    return new CParticleSystem(other);
}

// Returns the size by value, so a script that keeps the result does not see it change when
// SetEmiterSize is called later.
FloatVector EmitterSize(const CParticleSystem& system)
{
    return system.GetEmiterSize();
}

// As a value: the image answers in one place that every image shares, which
// the next image asked overwrites.
zu::misc::Rect<short> SourceRect(const CImage& image)
{
    // The return type makes the copy before another image can be asked. With a reference instead,
    // a script that read the rectangle of image A and then of image B would find B's numbers in
    // both.
    return image.GetSourceRect();
}

// The declaration is passed on by reference to DeclareImages, so the object that mluabind::Class
// supplies has to outlive this call.
mluabind::i::CCl<CParticleSystem>& DeclareParticleSystem()
{
    using P = CParticleSystem;
    // The quoted names are what scripts call, so "GetEmiterSize" and "SetEmiterSize" must keep
    // this spelling or those scripts break. Each static_cast selects one signature, and only that
    // one is bound: SetLocation takes two floats here, and a further overload would need a line of
    // its own.
    return mluabind::Class<P>("CParticleSystem")
        .Constructor<zu::core::CTimer*>()
        .ConstructorWith<&CopyParticleSystem>()
        .Constant("IsStopEmit", P::IsStopEmit)
        .Constant("IsContinuous", P::IsContinuous)
        .Method("LoadById", &P::LoadById)
        .Method("Reset", &P::Reset)
        .Method("Update", &P::Update)
        .Method("Render", &P::Render)
        .Method("GetLifeParticlesCount", &P::GetLifeParticlesCount)
        .Method("DropOldPos", &P::DropOldPos)
        .Method("IsDead", &P::IsDead)
        .Method("GetFlags", &P::GetFlags)
        .Method("SetFlags", &P::SetFlags)
        .Method("GetEmission", &P::GetEmission)
        .Method("SetEmission", &P::SetEmission)
        .Method("GetEmiterSize", &EmitterSize)
        .Method("SetTimer", &P::SetTimer)
        .Method("SetEmiterSize", static_cast<void (P::*)(const FloatVector&)>(&P::SetEmiterSize))
        .Method("SetLocation", static_cast<void (P::*)(float, float)>(&P::SetLocation));
}

// Several C++ overloads share one script name, so the arguments have to tell them apart: a
// renderer with 10 and 20 fits only the Draw that takes two floats, while a renderer with a
// rectangle fits the third. GetSourceRect must stay bound to the SourceRect wrapper, because the
// member itself answers in storage that all images share.
mluabind::i::CCl<CImage>& DeclareImage()
{
    using I = CImage;
    using Matrix = zu::misc::FloatMatrix;
    return mluabind::Class<I>("CImage")
        .Constant("FlagBoxImage", I::FlagBoxImage)
        .Constant("FlagIntDest", I::FlagIntDest)
        .Constructor<const zu::String<char, 88>&>()
        .Constructor<const CTexture*>()
        .Method("Init", &I::Init)
        .Method("SetTexture", static_cast<void (I::*)(const CTexture*, bool)>(&I::SetTexture))
        .Method("SetTexture", static_cast<void (I::*)(const zu::String<char, 88>&, bool)>(&I::SetTexture))
        .Method("GetTexture", &I::GetTexture)
        .Method("GetTextureSize", &I::GetTextureSize)
        .Method("Draw", static_cast<void (I::*)(CRenderer*) const>(&I::Draw))
        .Method("Draw", static_cast<void (I::*)(CRenderer*, float, float) const>(&I::Draw))
        .Method("Draw", static_cast<void (I::*)(CRenderer*, const FloatRect&) const>(&I::Draw))
        .Method("DrawTransformed", static_cast<void (I::*)(CRenderer*, const Matrix&) const>(&I::DrawTransformed))
        .Method("DrawTransformed",
                static_cast<void (I::*)(CRenderer*, const FloatRect&, const Matrix&) const>(&I::DrawTransformed))
        .Method("SetRect", &I::SetRect)
        .Method("GetRect", &I::GetRect)
        .Method("SetSourceRect", &I::SetSourceRect)
        .Method("GetSourceRect", &SourceRect)
        .Method("SetTransformationMatrix", &I::SetTransformationMatrix)
        .Method("GetTransformationMatrix", &I::GetTransformationMatrix)
        .Method("SetScale", &I::SetScale)
        .Method("GetScale", &I::GetScale)
        .Method("SetColor", &I::SetColor)
        .Method("GetColor", &I::GetColor)
        .Method("SetFlags", &I::SetFlags)
        .Method("GetFlags", &I::GetFlags)
        .Method("IsAnimated", &I::IsAnimated)
        .Method("GetFrameCount", &I::GetFrameCount)
        .Method("PauseAnimation", &I::PauseAnimation)
        .Method("SetAnimationK", &I::SetAnimationK)
        .Method("GetAnimationK", &I::GetAnimationK)
        .Method("SetFrame", &I::SetFrame)
        .Method("SetTime", &I::SetTime)
        .Method("GetTime", &I::GetTime);
}

} // namespace

mluabind::i::DeclaratorClass& DeclareImages()
{
    // The additions run left to right, so CParticleSystem enters the scope before CImage. C++ does
    // not fix which of the two declaring functions is called first, so neither may rely on the
    // other having run.
    return *mluabind::Declare("") + DeclareParticleSystem() + DeclareImage();
}

} // namespace zu::lua
