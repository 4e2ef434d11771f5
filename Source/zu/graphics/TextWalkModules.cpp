/*
 * Visitor modules that turn one text walk into drawing or into a measurement. The walk calls
 * OnWalkBegins, which resets a module's results, then the line and character callbacks, and
 * OnWalkEnd even when a callback stopped it early. Backgrounds, selection rectangles, underline
 * and strike-through are drawn during the walk or as it ends, while glyph quads are gathered and
 * drawn in OnWalkEnd. The measuring modules draw nothing and leave their answer in members; the
 * character search and the hit test return false as soon as that answer is final.
 */
#include "zu/graphics/TextWalkModules.h"

#include "zu/graphics/Font.h"
#include "zu/graphics/PixelShader.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/RendererState.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/Poly.h"

#include <algorithm>
#include <cmath>

namespace zu::graphics {

namespace {

typedef CTextRender::Context Context;

// Two separate triangles per glyph. OnNextChar must append exactly this many vertices each time,
// because OnWalkEnd cuts the list into quads by this step.
constexpr unsigned long kQuadVertices = 6;

// Both ends are inclusive, so 2 to 4 selects three characters. The default -1 to -1 matches no
// text index, and a first index above the last selects nothing.
bool HasSelection(const Context& context, int index)
{
    return context.selectionFirst <= index && index <= context.selectionLast;
}

// The colour times the state colour, then channel by channel times the
// font's colour over 255.
uint32_t GlyphColor(const Color& colour, const Color& stateColor, const Color& fontColor)
{
    const Color modulated = colour * stateColor;
    // A font channel of 255 leaves the value as it is; 200 with a font channel of 128 gives
    // 100.39, truncated to 100. Clamping comes before the narrowing to 8 bits, which would
    // otherwise wrap an out-of-range product.
    const auto channel = [](int16_t value, int16_t font) {
        return uint8_t(Color::ClampComponent(zu::misc::TruncateToInt(float(value) * (float(font) / 255.0f))));
    };
    return PackVertexColor(channel(modulated.r, fontColor.r), channel(modulated.g, fontColor.g),
                           channel(modulated.b, fontColor.b), channel(modulated.a, fontColor.a));
}

RENDERVERTEX GlyphVertex(float x, float y, uint32_t colour, float u, float v)
{
    return RENDERVERTEX{x, y, 0, 1, colour, 0, u, v};
}

} // namespace

bool WalkModuleNormalRender::OnWalkBegins(Context& context)
{
    m_Vertices.clear();
    // Room for one quad per character, so the list need not grow during the walk. Widening to
    // size_t first keeps the product from being computed in unsigned.
    m_Vertices.reserve(size_t(context.length) * kQuadVertices);
    const Color& stateColor = static_cast<const CRendererState&>(*m_State).CurrentColor();
    const Color& fontColor = context.font->GetColor();
    // Both colours are worked out once per walk, so OnNextChar only has to choose between them.
    m_NormalColor = GlyphColor(*context.textColor, stateColor, fontColor);
    m_SelectedColor = GlyphColor(*context.selectedTextColor, stateColor, fontColor);
    // Staying 0 means there is no atlas to draw from: OnNextChar then gathers nothing and
    // OnWalkEnd leaves the device untouched, while the walk still goes on for the other modules.
    m_Texture = 0;
    // Asking for the name loads an evicted atlas.
    if (const CTexture* const texture = context.font->Texture())
        if (const CSurface* const surface = texture->GetSurface())
            m_Texture = surface->GetSurface();
    return true;
}

bool WalkModuleNormalRender::OnNewLineCalculated(const Context& context, unsigned, unsigned y, unsigned x,
                                                 unsigned width)
{
    const Color& background = *context.lineBackgroundColor;
    if (background.r == 0 && background.g == 0 && background.b == 0 && background.a == 0)
        return true;
    const zu::misc::Rect<int>& rectangle = *context.rectangle;
    // The casts to int matter: a line starting at -5 arrives as a huge unsigned number, and int()
    // restores the -5 before the rectangle's origin is added.
    m_Renderer->RenderFilledPoly4(
        zu::misc::Poly4FromRect(zu::misc::Rect<float>(float(rectangle.x + int(x)), float(rectangle.y + int(y)),
                                                      float(int(width)), context.lineHeight)),
        background);
    return true;
}

bool WalkModuleNormalRender::OnNextChar(const Context& context, const RenderingCharacterDescription& character)
{
    if (m_Texture == 0)
        return true;
    const FontGlyph& glyph = *character.glyph;
    // The quad starts left of the character's position by the font's left padding, and is as wide
    // as the glyph's image, not its advance. With rectangle x 100, character x 20 and padding 2,
    // left is 118.
    const float left =
        float(context.rectangle->x + character.x - context.font->GetMetric(FontPaddingLeft));
    const float top = float(context.rectangle->y + character.y);
    const float right = left + float(glyph.width);
    const float bottom = top + context.lineHeight;
    const uint32_t colour = HasSelection(context, character.index) ? m_SelectedColor : m_NormalColor;
    const UVRect& uv = glyph.uv;
    const RENDERVERTEX topLeft = GlyphVertex(left, top, colour, uv.u1, uv.v1);
    const RENDERVERTEX topRight = GlyphVertex(right, top, colour, uv.u2, uv.v1);
    const RENDERVERTEX bottomLeft = GlyphVertex(left, bottom, colour, uv.u1, uv.v2);
    const RENDERVERTEX bottomRight = GlyphVertex(right, bottom, colour, uv.u2, uv.v2);
    // The two triangles share the edge from top right to bottom left.
    m_Vertices.insert(m_Vertices.end(), {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight});
    return true;
}

void WalkModuleNormalRender::OnWalkEnd(Context&)
{
    if (m_Vertices.empty())
        return;
    CRenderDevice& device = m_Renderer->GetDevice();
    const CRendererState& state = *m_State;
    // Glyphs take the state's shader like every other draw of the renderer,
    // so a program an earlier draw left requested never colours the text.
    const CPixelShader* const shader = state.PixelShader();
    device.SetPixelShader(shader != nullptr ? shader->GetProgram() : 0);
    device.SetBlendMode(state.BlendMode());
    device.SetTexture(0, m_Texture);
    RENDERVERTEX quad[CRendererState::kMaxClippedVertices];
    // Device state is set once above, then each quad is transformed and drawn by itself.
    for (size_t at = 0; at + kQuadVertices <= m_Vertices.size(); at += kQuadVertices) {
        // The transform works in place and may change the vertex count, so each quad goes through
        // a buffer with room for the clipped result, and count starts again at 6.
        std::copy_n(m_Vertices.begin() + long(at), kQuadVertices, quad);
        unsigned long count = kQuadVertices;
        state.TransformVerts(quad, count, false);
        // Fewer than three vertices left after the transform make no triangle.
        if (count >= 3)
            device.Render(TriangleList, quad, count);
    }
}

bool WalkModuleSelectionRender::OnWalkBegins(Context&)
{
    m_Open = false;
    return true;
}

// Draws the open run, if there is one, and closes it, so calling this again draws nothing twice.
void WalkModuleSelectionRender::FlushSelection(const Context& context)
{
    if (!m_Open)
        return;
    m_Open = false;
    m_Renderer->RenderFilledPoly4(zu::misc::Poly4FromRect(m_Rect), *context.selectionBackgroundColor);
}

// A run never spans two lines: the one still open from the previous line is drawn before the new
// line's characters arrive.
bool WalkModuleSelectionRender::OnNewLine(const Context& context, unsigned, unsigned)
{
    FlushSelection(context);
    return true;
}

bool WalkModuleSelectionRender::OnNextChar(const Context& context, const RenderingCharacterDescription& character)
{
    if (!HasSelection(context, character.index)) {
        FlushSelection(context);
        return true;
    }
    const float left = float(context.rectangle->x + character.x);
    const float advance = float(character.glyph->advance);
    if (!m_Open) {
        m_Rect = zu::misc::Rect<float>(left, float(context.rectangle->y + character.y), advance, context.lineHeight);
        m_Open = true;
    } else {
        // Measured from the run's start to this character's right edge, so gaps and kerning
        // between characters are covered. A run starting at 10 whose latest character is at 40
        // with advance 8 becomes 38 wide.
        m_Rect.width = left + advance - m_Rect.x;
    }
    return true;
}

void WalkModuleSelectionRender::OnWalkEnd(Context& context)
{
    // A selection reaching the end of the text has no later character or line to close it.
    FlushSelection(context);
}

bool WalkModuleUnderlineRender::OnNewLineCalculated(const Context& context, unsigned, unsigned y, unsigned x,
                                                    unsigned width)
{
    // Far enough below the baseline to clear the descenders of the game's fonts.
    constexpr int kBelowBaseline = 8;
    const zu::misc::Rect<int>& rectangle = *context.rectangle;
    const float left = float(rectangle.x + int(x));
    // With rectangle y 50, line y 20 and baseline 16 the line lies at 94.
    const float lineY = float(rectangle.y + int(y) + context.font->GetMetric(FontBaseline) + kBelowBaseline);
    // One line in the plain text colour spans the whole width, under selected characters too.
    m_Renderer->RenderLine(CRenderer::VectorF(left, lineY), CRenderer::VectorF(left + float(int(width)), lineY),
                           *context.textColor);
    return true;
}

bool WalkModuleStrikethroughRender::OnNewLineCalculated(const Context& context, unsigned, unsigned y, unsigned x,
                                                        unsigned width)
{
    // The line runs on past the text by this much.
    constexpr int kOverhang = 30;
    const zu::misc::Rect<int>& rectangle = *context.rectangle;
    const int baseline = context.font->GetMetric(FontBaseline);
    const float left = float(rectangle.x + int(x));
    const float lineY = float(rectangle.y + int(y) + baseline + baseline / 3);
    m_Renderer->RenderLine(CRenderer::VectorF(left, lineY),
                           CRenderer::VectorF(left + float(int(width) + kOverhang), lineY), *context.textColor);
    return true;
}

bool WalkModuleTextSizeCalculator::OnWalkBegins(Context&)
{
    m_Size = zu::misc::Vector<int>(0, 0);
    return true;
}

bool WalkModuleTextSizeCalculator::OnNewLineCalculated(const Context& context, unsigned, unsigned y, unsigned,
                                                       unsigned width)
{
    m_Size.x = std::max(m_Size.x, int(width));
    // The sum is truncated: a last line at y 20 with line height 18.5 gives 38.
    m_Size.y = std::max(m_Size.y, zu::misc::TruncateToInt(float(y) + context.lineHeight));
    return true;
}

bool WalkModuleCharPosCalculator::OnWalkBegins(Context&)
{
    m_Result = zu::misc::Rect<int>();
    return true;
}

bool WalkModuleCharPosCalculator::OnNextChar(const Context& context, const RenderingCharacterDescription& character)
{
    // Overwritten by every character until the wanted index is reached, so when no index is high
    // enough the last character remains. Wanting 5 when 3, 4 and 6 are reported stops at 6. The
    // height is the font's pixel height, without the padding that lineHeight includes.
    m_Result = zu::misc::Rect<int>(context.rectangle->x + character.x, context.rectangle->y + character.y,
                                   character.glyph->advance, context.font->PixHeight());
    return character.index < m_Wanted;
}

bool WalkModuleHitTester::OnWalkBegins(Context&)
{
    m_Index = -1;
    m_LeftHalf = false;
    m_UpperHalf = false;
    // Any character of the line is nearer than this.
    m_Nearest = 1000000.0f;
    return true;
}

void WalkModuleHitTester::Hit(const Context& context, const RenderingCharacterDescription& character)
{
    m_Index = character.index;
    // Strict comparisons: a point exactly on the middle counts as the right half, and likewise as
    // the lower half below.
    m_LeftHalf = float(m_Point.x) < float(character.x) + float(character.glyph->advance) / 2;
    m_UpperHalf = float(character.y) + context.lineHeight * 0.5f > float(m_Point.y);
}

bool WalkModuleHitTester::OnNextChar(const Context& context, const RenderingCharacterDescription& character)
{
    const int advance = character.glyph->advance;
    // Both edges are inclusive, so a point on the border of two adjoining characters goes to the
    // one walked first.
    const bool insideX = m_Point.x >= character.x && m_Point.x <= character.x + advance;
    const float pointY = float(m_Point.y);
    const bool insideY = pointY >= float(character.y) && pointY <= float(character.y) + context.lineHeight;
    if (m_Exact) {
        if (!(insideX && insideY))
            return true;
        Hit(context, character);
        return false;
    }
    if (!insideY)
        return true;
    if (insideX) {
        Hit(context, character);
        return false;
    }
    // Reached when the point is level with the line but outside this character. For a point at x
    // 50, a character at 20 with advance 10 is 25 away and the next at 30 is 15 away, so the later
    // one replaces it. The walk continues because a later character may be nearer still or hold
    // the point; on a tie the earlier one stays.
    const float distance = std::fabs(float(m_Point.x) - (float(character.x) + float(advance) / 2));
    if (distance < m_Nearest) {
        m_Nearest = distance;
        Hit(context, character);
    }
    return true;
}

} // namespace zu::graphics
