/*
 * Lays text out inside a bound rectangle and draws it by mapping that rectangle onto the contour
 * of the object's location. Setting a text measures it in UpdateSize, which passes the new bound
 * to SetBoundRect, and that scales the contour and the key points by the same factors. The text
 * flags steer both the alignment of the text and the edge that holds still while a contour is
 * resized. Font and flags therefore have to be in place before the text is set, which is the order
 * Load follows.
 */
#include "zu/misc/animation/TextObject.h"

#include "zu/core/FontManager.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/TextRender.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/StringTable.h"

#include <algorithm>
#include <cmath>

namespace zu::misc::anim {

namespace {

const char kClassType[] = "text";
// Sizes at or below this have no area to scale from.
constexpr float kNoArea = 0.001f;

// Half away from zero.
int RoundToInt(float value)
{
    return TruncateToInt(value < 0 ? value - 0.5f : value + 0.5f);
}

bool HasArea(float width, float height)
{
    // The sign is ignored, so a mirrored contour has an area too. A size that is not a number
    // fails the comparison and counts as none.
    return std::fabs(width) > kNoArea && std::fabs(height) > kNoArea;
}

// One axis of CTextObject::Scale over an axis-aligned contour: the size
// (corner 2 less corner 0) times the factor, keeping the start edge, the
// centre or the end edge, whichever `keep` names first (none keeps the
// size). The start edge is read at corner 0, the end edge at `endEdge`.
void ResizeAxis(Vector<float>* corners, float Vector<float>::*axis, const int (&start)[2], const int (&end)[2],
                int endEdge, float factor, uint32_t keep, uint32_t keepStart, uint32_t keepCenter)
{
    const float size = corners[2].*axis - corners[0].*axis;
    const float newSize = factor * size;
    const auto place = [&](const int (&edge)[2], float value) {
        for (int corner : edge)
            corners[corner].*axis = value;
    };
    // With edges at -50 and 50 and a factor of 1.5 the new size is 150: keeping the start gives
    // -50 to 100, the centre -75 to 75, the end -100 to 50.
    if (keep & keepStart) {
        place(end, corners[0].*axis + newSize);
    } else if (keep & keepCenter) {
        const float grow = (newSize - size) / 2;
        const float startValue = corners[0].*axis - grow;
        const float endValue = corners[endEdge].*axis + grow;
        place(start, startValue);
        place(end, endValue);
    } else if (keep != 0) {
        place(start, corners[endEdge].*axis - newSize);
    }
}

} // namespace

CTextObject::CTextObject() : CClipObject(nullptr) {}

const char* CTextObject::GetClassType()
{
    return kClassType;
}

void CTextObject::SetFont(const Id& fontId)
{
    // A lookup that yields null leaves the current font in place, unlike SetBackImage, where it
    // removes the image.
    if (const zu::graphics::CFont* const font = zu::core::g_FontManager::Instance().GetItem(fontId.c_str()))
        m_Font = font;
}

const CClipObject::Id& CTextObject::GetFontId() const
{
    return m_Font ? m_Font->GetId() : EmptyIdString;
}

void CTextObject::SetBackImage(const Id& textureId)
{
    m_BackImage = zu::core::g_TextureManager::Instance().GetItem(textureId.c_str());
}

const CClipObject::Id& CTextObject::GetBackImageId() const
{
    // The id lives in the texture's descriptor, so both pointers are checked before a reference
    // into it is returned.
    if (m_BackImage && m_BackImage->GetDescriptor())
        return m_BackImage->GetDescriptor()->id;
    return EmptyIdString;
}

unsigned CTextObject::GetDrawFlags() const
{
    using namespace zu::graphics;
    // Pairs each text flag with its layout flag. The ScaleKeep flags share m_TextFlags but have no
    // row, so they do not reach the renderer. TextWrap exists on both sides, hence the qualified
    // name for the layout one.
    static const struct
    {
        uint32_t text;
        unsigned layout;
    } kFlags[] = {
        {TextLeft, TextAlignLeft},     {TextCenter, TextAlignCenter}, {TextRight, TextAlignRight},
        {TextTop, TextAlignTop},       {TextMiddle, TextAlignMiddle}, {TextBottom, TextAlignBottom},
        {TextWrap, zu::graphics::TextWrap},
    };
    unsigned flags = 0;
    for (const auto& flag : kFlags)
        if (m_TextFlags & flag.text)
            flags |= flag.layout;
    return flags;
}

void CTextObject::Scale(Location& location, const Vector<float>& factors, uint32_t textFlags)
{
    // Taken before the corners move, as it records where the position sits relative to the old
    // contour.
    const Vector<float> local = Poly4ConvertToLocalPos(location.GetPoly(), location.Pos);
    Vector<float>* const c = location.Contour.Points;
    // Left and right: corners 0, 3 and 1, 2, the right edge read at corner 1.
    ResizeAxis(c, &Vector<float>::x, {0, 3}, {1, 2}, 1, factors.x,
               textFlags & (ScaleKeepLeft | ScaleKeepHorizontalCenter | ScaleKeepRight), ScaleKeepLeft,
               ScaleKeepHorizontalCenter);
    // Top and bottom: corners 0, 1 and 2, 3, the bottom edge read at corner 2.
    ResizeAxis(c, &Vector<float>::y, {0, 1}, {2, 3}, 2, factors.y,
               textFlags & (ScaleKeepTop | ScaleKeepVerticalCenter | ScaleKeepBottom), ScaleKeepTop,
               ScaleKeepVerticalCenter);
    // The position keeps its place in the contour; the corners stay relative to it.
    const Vector<float> position = Poly4ConvertToAbsPos(location.GetPoly(), local);
    // At angle 0, a contour from -50 to 50 widened by 1.5 with its left edge kept becomes -50 to
    // 100. A position in the middle moves 25 to the right, the shift is -25 and the corners end at
    // -75 and 75, so the left edge has not moved on screen.
    const Vector<float> shift = location.Pos - position;
    for (int i = 0; i < 4; ++i)
        c[i] = c[i] + shift;
    location.Pos = position;
}

void CTextObject::SetBoundRect(const Rect<float>& rect, bool scale)
{
    // The factors are new size over old, so going from 100 x 20 to 150 x 20 gives 1.5 and 1. An
    // old bound without area has no ratio to offer, and then just the rectangle is replaced.
    if (scale && HasArea(m_Bound.width, m_Bound.height)) {
        const Vector<float> factors(rect.width / m_Bound.width, rect.height / m_Bound.height);
        Scale(m_Location, factors, m_TextFlags);
        // Key points carry their own position and polygon, so each is scaled like the location;
        // otherwise they would still describe the old size.
        for (KeyPoint& keyPoint : MutableKeyPoints()) {
            Location location;
            location.Pos = keyPoint.position;
            location.Contour = keyPoint.polygon;
            location.Angle = keyPoint.angle;
            Scale(location, factors, m_TextFlags);
            keyPoint.position = location.Pos;
            keyPoint.polygon = location.Contour;
            keyPoint.angle = location.Angle;
        }
    }
    m_Bound = rect;
}

// Brings the contour to the size of the bound: a 200 x 40 contour over a 100 x 40 bound is scaled
// by 0.5 and 1. An axis without a keep flag is left alone, and so are the key points.
void CTextObject::ResetPoly()
{
    const Poly<4>& contour = m_Location.Contour;
    const float width = contour.Points[2].x - contour.Points[0].x;
    const float height = contour.Points[2].y - contour.Points[0].y;
    // A contour without area has no size to scale from.
    if (HasArea(width, height))
        Scale(m_Location, Vector<float>(m_Bound.width / width, m_Bound.height / height), m_TextFlags);
}

void CTextObject::SetText(const std::wstring& text)
{
    // Holds the unformatted narrow string, which a wide text does not have; clearing it keeps the
    // previous one from lingering.
    m_InitialText.clear();
    m_Text = zu::misc::g_StringTable::Instance().FormatByStringsID(text);
    UpdateSize();
}

void CTextObject::SetText(const std::string& text)
{
    m_InitialText = text;
    m_Text = zu::misc::g_StringTable::Instance().FormatByStringsID(text);
    UpdateSize();
}

// Without a font nothing can be measured and the bound stays as it is; setting a font later does
// not measure by itself.
void CTextObject::UpdateSize()
{
    if (!m_Font)
        return;
    // Measuring only: one walker serves every text object.
    static zu::graphics::CTextRender s_Measure;
    const Rect<int> layout(RoundToInt(m_Bound.x), RoundToInt(m_Bound.y), RoundToInt(m_Bound.width),
                           RoundToInt(m_Bound.height));
    const unsigned flags = GetDrawFlags();
    const unsigned length = unsigned(m_Text.size());
    int width = 0;
    int height = 0;
    if (m_TextFlags & TextWrap) {
        // Wrapped at the bound width: as high as the last character's line reaches.
        Rect<int> last(0, 0, 0, 0);
        s_Measure.CalculateCharacterPos(m_Font, m_Text.c_str(), layout, flags, length, int(length) - 1, last);
        // Wrapping fixes the width, so a long text can add height alone.
        width = layout.width;
        height = last.y + last.height;
    } else {
        Vector<int> size(0, 0);
        s_Measure.CalculateTextSize(m_Font, m_Text.c_str(), layout, flags, length, size);
        width = std::max(size.x, layout.width);
        height = size.y;
    }
    // The bound can grow but not shrink, apart from rounding: at 100 x 20, an unwrapped text of
    // 130 x 16 gives 130 x 20.
    height = std::max(height, layout.height);
    // Scaling along with the bound keeps the ratio of contour to bound, and with it the size of
    // the drawn letters, on each axis that has a keep flag.
    SetBoundRect(Rect<float>(0, 0, float(width), float(height)), true);
}

void CTextObject::Draw(zu::graphics::CRenderer* renderer) const
{
    // A bound rectangle without area gives no scale to lay the text out at.
    if (!IsVisible() || !renderer || !HasArea(m_Bound.width, m_Bound.height))
        return;
    renderer->PushMatrix();
    if (m_AdditiveBlend) {
        renderer->PushBlendMode();
        renderer->SetBlendMode(zu::graphics::BlendAdditive);
    }
    const Vector<float>* const c = m_Location.Contour.Points;
    const float width = c[2].x - c[0].x;
    const float height = c[2].y - c[0].y;
    // Text space onto the contour, flipped inside it, then placed like any object.
    FloatMatrix transform = MatrixScale(width / m_Bound.width, height / m_Bound.height);
    // Mirroring sends the box to negative coordinates and the translation brings it back: at a
    // width of 100, x = 10 goes to -10 and then to 90.
    if (m_FlipFlags & 1)
        transform = transform * MatrixScale(-1, 1) * MatrixTranslation(width, 0);
    if (m_FlipFlags & 2)
        transform = transform * MatrixScale(1, -1) * MatrixTranslation(0, height);
    // The contour's offset comes before the rotation, so the text turns about the object's
    // position and not about its own corner.
    transform = transform * MatrixTranslation(c[0].x, c[0].y) * MatrixRotation(m_Location.Angle) *
                MatrixTranslation(m_Location.Pos.x, m_Location.Pos.y);
    renderer->ApplyMatrix(transform);

    const zu::graphics::Color white(255, 255, 255, 255);
    if (m_BackImage) {
        renderer->PushColor();
        // The back colour multiplies the renderer's current colour, and the pop below restores
        // that before the text is drawn.
        renderer->SetColor(renderer->GetColor() * m_BackColor);
        // The insets are in text space and stretch with the contour. Insets of 5 on the left and
        // right of a 100 wide bound at 0 give a box from -5 to 105.
        const Rect<float> box(m_Bound.x - m_Insets.left, m_Bound.y - m_Insets.top,
                              m_Bound.width + m_Insets.left + m_Insets.right,
                              m_Bound.height + m_Insets.top + m_Insets.bottom);
        renderer->RenderTextureBoxRectByUVs(m_BackImage, box, m_BackImage->GetSurfaceRect(), white);
        renderer->PopColor();
    }
    if (m_Font) {
        const zu::graphics::Color none(0, 0, 0, 0);
        // UpdateSize leaves whole numbers in the bound, so truncation changes nothing after it; a
        // fractional rectangle given to SetBoundRect loses its fraction here.
        const Rect<int> area(TruncateToInt(m_Bound.x), TruncateToInt(m_Bound.y), TruncateToInt(m_Bound.width),
                             TruncateToInt(m_Bound.height));
        renderer->RenderText(*m_Font, m_Text, area, GetDrawFlags(), 0, m_Color, none, none, none, -1, -1);
    }
    if (m_AdditiveBlend)
        renderer->PopBlendMode();
    renderer->PopMatrix();
}

void CTextObject::Load(const ClipObjectBase* record, const LoadPathHelper& finder)
{
    // The type is checked before the cast, as the payload's layout depends on it. A record of
    // another type still goes to the base's Load.
    const CClipsLoader::TextObject* const text =
        record && record->type == CClipsLoader::ObjectTypeText
            ? static_cast<const CClipsLoader::TextObject*>(record->GetPayload())
            : nullptr;
    if (text) {
        SetFont(text->fontId);
        // Set before the bound, because SetBoundRect hands these flags to Scale.
        m_TextFlags = text->textFlags;
        SetBoundRect(text->bound, true);
        SetBackImage(text->backImageId);
        m_BackColor = text->backColor;
        m_Insets = TextInsets{text->insets.left, text->insets.top, text->insets.right, text->insets.bottom};
    }
    // The text follows the base's Load, so that any growth found by UpdateSize is applied to the
    // loaded placement and not overwritten by it.
    CClipObject::Load(record, finder);
    if (text)
        SetText(std::string(text->textId.c_str()));
}

} // namespace zu::misc::anim
