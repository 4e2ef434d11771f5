// BindGraphics: the namespace zu.graphics, through which scripts reach the renderer,
// colours, fonts, textures, images, particle systems and videos.
//
// This file holds the colour, the font and the renderer with its list of
// display modes; textures, images and particle systems, and videos come from
// their own files. Renderers, fonts and textures come from the engine and stay
// its own; colours, textures, images, particle systems, videos and mode lists
// scripts construct are the script's.
#include "zu/lua/LuaBindings.h"

#include "zu/graphics/Color.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/RenderTypes.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindSupport.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/STLContainers.h"

#include <cstdint>
#include <list>
#include <string>

namespace zu::lua {

namespace {

using zu::graphics::CFont;
using zu::graphics::Color;
using zu::graphics::CRenderer;
using zu::graphics::CTexture;
using zu::graphics::Resolution;
using mluabind::other;
using mluabind::self;

// The channel range scripts work in.
constexpr int16_t kOpaque = 255;

// Scripts' colours start opaque white and are written alpha first.
Color* WhiteColor()
{
    return new Color(kOpaque, kOpaque, kOpaque, kOpaque);
}

Color* ColorFromPacked(unsigned int argb)
{
    return new Color(Color::FromPackedARGB(argb));
}

Color* OpaqueColor(int red, int green, int blue)
{
    return new Color(int16_t(red), int16_t(green), int16_t(blue), kOpaque);
}

Color* ColorWithAlpha(int alpha, int red, int green, int blue)
{
    return new Color(int16_t(red), int16_t(green), int16_t(blue), int16_t(alpha));
}

// Equal when the colours packed into 0xAARRGGBB words are; for channels in
// 0..255 that is equality of all four.
uint32_t Packed(const Color& color)
{
    return uint32_t(color.a) << 24 | uint32_t(color.r) << 16 | uint32_t(color.g) << 8 | uint32_t(color.b);
}

bool ColorsEqual(const Color& left, const Color& right)
{
    return Packed(left) == Packed(right);
}

mluabind::i::CCl<Color>& DeclareColor()
{
    return mluabind::Class<Color>("Color")
        .ConstructorWith<&WhiteColor>()
        .ConstructorWith<&ColorFromPacked>()
        .ConstructorWith<&OpaqueColor>()
        .ConstructorWith<&ColorWithAlpha>()
        .Constructor<const Color&>()
        .Operator(self * self)
        .Operator(self * other<float>())
        .Operator(self - self)
        .Operator(self + self)
        .Member("Red", &Color::r)
        .Member("Green", &Color::g)
        .Member("Blue", &Color::b)
        .Member("Alpha", &Color::a)
        .Method("Clamp", &Color::Clamp)
        .Operator(mluabind::i::OperatorEq, &ColorsEqual);
}

unsigned long StringWidth(const CFont& font, const std::wstring& text)
{
    return font.GetStringWidth(text.c_str());
}

template <zu::graphics::FontMetric Metric>
int32_t GetMetric(const CFont& font)
{
    return font.GetMetric(Metric);
}

template <zu::graphics::FontMetric Metric>
void SetMetric(CFont& font, int32_t value)
{
    font.SetMetric(Metric, value);
}

// The font's glyph atlas, which scripts may read but not replace.
class FontTextureMember : public mluabind::i::GenericMember
{
public:
    int PerformIndexOperator(mluabind::CHost* host, lua_State* L, void* object, bool, int objectIndex) override
    {
        const CFont* const font = static_cast<CFont*>(object);
        const mluabind::i::ResultSource<CFont> source{font, objectIndex, "Texture", &typeid(CFont), false};
        return mluabind::i::PushResult<const CTexture*>(host, L, font->Texture(), source);
    }
    int PerformNewIndexOperator(mluabind::CHost* host, lua_State*, void*, bool, int) override
    {
        mluabind::i::ReportConstMemberAssignment(host);
        return 0;
    }
};

mluabind::i::CCl<CFont>& DeclareFont()
{
    using zu::graphics::FontLineGap;
    using zu::graphics::FontPixHeight;
    using zu::graphics::FontSpaceWidth;
    auto& font = mluabind::Class<CFont>("CFont")
                     .Method("GetStringWidth", &StringWidth)
                     .Property("PixHeight", &GetMetric<FontPixHeight>, &SetMetric<FontPixHeight>)
                     .Property("SpaceWidth", &GetMetric<FontSpaceWidth>, &SetMetric<FontSpaceWidth>)
                     .Property("LineSpacing", &GetMetric<FontLineGap>, &SetMetric<FontLineGap>);
    font.InsertMember("Texture", &mluabind::i::NewInHostMemory<FontTextureMember>());
    return font;
}

// Text laid out in the rectangle, without a selection; the renderer's
// verdict is not passed on.
void RenderText(const CRenderer* renderer, const CFont& font, const std::wstring& text, zu::misc::Rect<int>& rect,
                unsigned int flags, unsigned int length, const Color& textColor, const Color& lineBackgroundColor)
{
    const Color none(0, 0, 0, 0);
    renderer->RenderText(font, text, rect, flags, length, textColor, lineBackgroundColor, none, none, -1, -1);
}

mluabind::i::CCl<CRenderer>& DeclareRenderer()
{
    using R = CRenderer;
    using RectF = R::RectF;
    using Quad = R::Quad;
    using Source = R::SourceRect;
    using Frame = unsigned long;
    // Scripts may pass BlendNone by its number: it has no constant.
    mluabind::Enumerators({zu::graphics::BlendNone});
    // A drawing call without a renderer has nothing to draw with.
    return mluabind::Class<R>("CRenderer")
        .NeedsObject()
        .Method("InitWindow", &R::InitWindow)
        .Method("UpdateWindowInfo", &R::UpdateWindowInfo)
        .Method("SetSourceResolution", &R::SetSourceResolution)
        .Method("GetSourceResolution", &R::GetSourceResolution)
        .Method("RenderLine", &R::RenderLine)
        .Method("RenderRect", &R::RenderRect)
        .Method("RenderFilledPoly4", &R::RenderFilledPoly4)
        .Method("RenderString",
                static_cast<void (R::*)(const CFont*, const std::wstring&, float, float, int, int, float, const Color&,
                                        const Color&) const>(&R::RenderString))
        .Method("RenderText", &RenderText)
        .Method("RenderTexture",
                static_cast<void (R::*)(const CTexture*, float, float, Frame, const Color&) const>(&R::RenderTexture))
        .Method("RenderTexture", static_cast<void (R::*)(const CTexture*, float, float, const Source&, const Color&)
                                                 const>(&R::RenderTexture))
        .Method("RenderTexture",
                static_cast<void (R::*)(const CTexture*, const RectF&, Frame, const Color&) const>(&R::RenderTexture))
        .Method("RenderTexture", static_cast<void (R::*)(const CTexture*, const RectF&, const Source&, const Color&)
                                                 const>(&R::RenderTexture))
        .Method("RenderTexture",
                static_cast<void (R::*)(const CTexture*, const Quad&, Frame, const Color&) const>(&R::RenderTexture))
        .Method("RenderTexture", static_cast<void (R::*)(const CTexture*, const Quad&, const Source&, const Color&)
                                                 const>(&R::RenderTexture))
        .Method("RenderTextureBox", static_cast<void (R::*)(const CTexture*, const RectF&, Frame, const Color&) const>(
                                        &R::RenderTextureBox))
        .Method("RenderTextureBox",
                static_cast<void (R::*)(const CTexture*, const RectF&, const Source&, const Color&) const>(
                    &R::RenderTextureBox))
        .Method("BeginScene", &R::BeginScene)
        .Method("EndScene", &R::EndScene)
        .Method("SetBlendMode", &R::SetBlendMode)
        .Method("SetColor", &R::SetColor)
        .Method("GetColor", &R::GetColor)
        .Method("ApplyMatrix", &R::ApplyMatrix)
        .Method("GetMatrix", &R::GetMatrix)
        .Method("SetClipPoly", &R::SetClipPoly)
        .Method("PushState", &R::PushState)
        .Method("PopState", &R::PopState)
        .Method("GetWidth", &R::GetWidth)
        .Method("GetHeight", &R::GetHeight)
        .Method("Is32BPP", &R::Is32BPP)
        .Method("IsFullscreen", &R::IsFullscreen)
        .Method("GetActiveRect", &R::GetActiveRect)
        .Method("GetScale", &R::GetScale)
        .Method("GetAvailableResolutions", &R::GetAvailableResolutions);
}

} // namespace

void BindGraphics(CLua& lua)
{
    using mluabind::Constant;
    using mluabind::Declare;
    lua.StartBinding();
    // The class CRenderer goes in before the scope of the same name, so that
    // the list of modes lands in the class's table: CRenderer.ResolutionsT.
    lua.Insert(
        *Declare("zu") +
        (*Declare("graphics") + Constant("BlendNormal", zu::graphics::BlendNormal) +
         Constant("BlendAdditive", zu::graphics::BlendAdditive) + DeclareColor() + DeclareFont() + DeclareRenderer() +
         (*Declare("CRenderer") + mluabind::BindList<std::list<Resolution>>("ResolutionsT")) +
         mluabind::Class<Resolution>("Resolution")
             .Member("Width", &Resolution::Width)
             .Member("Height", &Resolution::Height)
             .Member("Bpp32", &Resolution::Bpp32) +
         DeclareTextures() + DeclareImages() + DeclareVideos()));
    mluabind::CHost::FinishBinding();
}

} // namespace zu::lua
