#pragma once
// The clip object that shows a localized text (record type 5), laid out with
// a declared font in its bound rectangle, optionally over a back image drawn
// as a 3 × 3 box, and placed, stretched, turned and flipped like the other
// objects. Its size follows its text: setting a text grows the bound
// rectangle to fit (it never shrinks), and the contour and every key point
// grow with it, about the edges the text flags keep.
#include "zu/misc/animation/ClipObject.h"

#include <cstdint>
#include <string>

namespace zu::graphics {
class CFont;
class CTexture;
} // namespace zu::graphics

namespace zu::misc::anim {

// Room around the bound rectangle that the back image covers.
struct TextInsets
{
    float left;
    float top;
    float right;
    float bottom;
};

class CTextObject : public CClipObject
{
public:
    // Text flags. Alignment of the text in the bound rectangle, the edges a
    // resize keeps, and wrapping.
    enum TextFlags : uint32_t
    {
        TextLeft = 0x1,
        TextCenter = 0x2,
        TextRight = 0x4,
        TextTop = 0x8,
        TextMiddle = 0x10,
        TextBottom = 0x20,
        ScaleKeepLeft = 0x40,
        ScaleKeepHorizontalCenter = 0x80,
        ScaleKeepRight = 0x100,
        ScaleKeepTop = 0x200,
        ScaleKeepVerticalCenter = 0x400,
        ScaleKeepBottom = 0x800,
        TextWrap = 0x1000,
        // Centred, middle, wrapping, resized about the centre.
        DefaultTextFlags = 0x1492,
    };

    CTextObject();

    static const char* GetClassType();

    // The font manager's font of that id; the current font stays when there is none.
    void SetFont(const Id& fontId);
    void SetFont(const zu::graphics::CFont* font) { m_Font = font; }
    const zu::graphics::CFont* GetFont() const { return m_Font; }
    const Id& GetFontId() const;
    // The texture manager's texture of that id; none when there is none.
    void SetBackImage(const Id& textureId);
    void SetBackImage(const zu::graphics::CTexture* texture) { m_BackImage = texture; }
    const zu::graphics::CTexture* GetBackImage() const { return m_BackImage; }
    const Id& GetBackImageId() const;
    // None of these resizes the object until the next SetText.
    void SetBackColor(const zu::graphics::Color& color) { m_BackColor = color; }
    const zu::graphics::Color& GetBackColor() const { return m_BackColor; }
    void SetInsets(const TextInsets& insets) { m_Insets = insets; }
    const TextInsets& GetInsets() const { return m_Insets; }
    void SetTextFlags(uint32_t flags) { m_TextFlags = flags; }
    uint32_t GetTextFlags() const { return m_TextFlags; }
    void AddTextFlags(uint32_t flags) { m_TextFlags |= flags; }
    void RemTextFlags(uint32_t flags) { m_TextFlags &= ~flags; }
    // The layout flags of the text walker for the text flags.
    unsigned GetDrawFlags() const;

    const Rect<float>& GetBoundRect() const { return m_Bound; }
    // With `scale`, and a current bound rectangle that has area, the contour
    // and every key point are resized by the ratio of the new rectangle to
    // the old first.
    void SetBoundRect(const Rect<float>& rect, bool scale);

    // The text localized through the string table, then UpdateSize; the
    // initial text is left empty.
    void SetText(const std::wstring& text);
    // The same, keeping the text as given as the initial text.
    void SetText(const std::string& text);
    const std::wstring& GetText() const { return m_Text; }
    const std::string& GetInitialText() const { return m_InitialText; }
    // Grows the bound rectangle (with the contour and key points) to the
    // text laid out with the font; nothing without a font.
    void UpdateSize();

    // Resizes a location's axis-aligned contour (corner 0 top left, 2 bottom
    // right) by the factors, keeping the edges the text flags name, and
    // moves its position so that it keeps its place in the contour.
    static void Scale(Location& location, const Vector<float>& factors, uint32_t textFlags);

    void Draw(zu::graphics::CRenderer* renderer) const override;
    Vector<float> GetPos() const override { return m_Location.Pos; }
    void SetPoly(const Poly<4>& poly) override { m_Location.Contour = poly; }
    Poly<4> GetPoly() const override { return m_Location.Contour; }
    // The contour takes the bound rectangle's size; nothing for a contour without area.
    void ResetPoly() override;
    void SetAngle(float angle) override { m_Location.Angle = angle; }
    float GetAngle() const override { return m_Location.Angle; }
    void SetColor(const zu::graphics::Color& color) override { m_Color = color; }
    zu::graphics::Color GetColor() const override { return m_Color; }
    void SetAdditiveBlend(bool additive) override { m_AdditiveBlend = additive; }
    bool IsAdditiveBlend() const override { return m_AdditiveBlend; }
    int GetFlipFlags() const override { return m_FlipFlags; }
    void SetFlipFlags(int flags) override { m_FlipFlags = flags; }
    int GetCustomFlags() const override { return 0; }
    void SetCustomFlags(int) override {}
    Location GetLocation() const override { return m_Location; }
    void Reload() override {}
    void Load(const ClipObjectBase* record, const LoadPathHelper& finder) override;
    const char* GetType() const override { return GetClassType(); }
    CClipObject* Clone() const override { return new CTextObject(*this); }
    void DoSetPos(const Vector<float>& position) override { m_Location.Pos = position; }

private:
    Location m_Location;
    zu::graphics::Color m_Color{255, 255, 255, 255};
    bool m_AdditiveBlend = false;
    int m_FlipFlags = 0;
    const zu::graphics::CFont* m_Font = nullptr;
    std::string m_InitialText;
    std::wstring m_Text;
    uint32_t m_TextFlags = DefaultTextFlags;
    // The layout rectangle in the object's text space.
    Rect<float> m_Bound;
    TextInsets m_Insets{5, 5, 5, 5};
    const zu::graphics::CTexture* m_BackImage = nullptr;
    zu::graphics::Color m_BackColor{255, 255, 255, 255};
};

} // namespace zu::misc::anim
