#pragma once
// A widget that shows a localised text in a bitmap font inside its
// rectangle: justified, optionally wrapped at word boundaries, underlined,
// scaled, over a background colour per line and outlined by a border.
// Layouts create it with the tag "label_widget"; buttons use labels for
// their texts and windows one as their tooltip label.
//
// The text is laid out in the text box, the rectangle less the insets in
// whole pixels. The font scale is applied as the widget's transform, which
// each update sets: the box is divided by the scale before the text is laid
// out, so the scaled text fills the widget again.
#include "zu/graphics/Color.h"
#include "zu/gui/Widget.h"
#include "zu/misc/Rect.h"
#include "zu/misc/StringTable.h"

#include <string>

namespace zu::graphics {
class CFont;
}

namespace zu::gui {

// The justifications are of a fixed type, as scripts pass any number for them.
enum JustificationH : int
{
    JustifyLeft = -1,
    JustifyCenterH = 0,
    JustifyRight = 1,
};

enum JustificationV : int
{
    JustifyTop = -1,
    JustifyCenterV = 0,
    JustifyBottom = 1,
};

class CLabelWidget : public CWidget
{
public:
    // The font scale is kept within these bounds.
    static constexpr float kMinFontScale = 0.1f;
    static constexpr float kMaxFontScale = 100.0f;

    // No font, no text, no justification.
    CLabelWidget();
    // The text's string-table references ("$12") are expanded at once.
    CLabelWidget(const zu::graphics::CFont* font, const std::wstring& text, const IdString& id, uint32_t layer,
                 int broadcastMask);

    // A new source text, expanded at once.
    void SetText(const std::wstring& text) { m_Text = text; }
    // The expanded text.
    const wchar_t* GetText() const { return m_Text.c_str(); }
    const zu::graphics::CFont* GetFont() const { return m_Font; }
    void SetFont(const zu::graphics::CFont* font) { m_Font = font; }

    // The text flags become the layout bits of the two values; other values
    // add no bit.
    void SetJustifications(JustificationH horizontal, JustificationV vertical);
    unsigned GetTextFlags() const { return m_TextFlags; }
    void SetWordBreak(bool on) { m_WordBreak = on; }
    bool IsWordBreak() const { return m_WordBreak; }
    void SetDrawBorder(bool on) { m_DrawBorder = on; }
    bool IsDrawBorder() const { return m_DrawBorder; }
    void SetUnderline(bool on) { m_Underline = on; }
    bool IsUnderline() const { return m_Underline; }
    void SetBackColor(const zu::graphics::Color& colour) { m_BackColor = colour; }
    const zu::graphics::Color& GetBackColor() const { return m_BackColor; }
    // Clamped to kMinFontScale..kMaxFontScale.
    void SetFontScale(float scale);
    float GetFontScale() const { return m_FontScale; }

    // The rectangle less the insets, each value cut to whole pixels.
    zu::misc::Rect<int> CalcTextRenderDestBox() const;
    // With exact the size becomes the preferred size; otherwise the label
    // only grows to it.
    void ResizeToFitText(bool exact);

    // The measured text with the insets around it; with word break, the
    // current width and the bottom of the last character (whose top already
    // counts the top inset, so the top inset counts twice). (0, 0) without a
    // font. The font scale plays no part.
    zu::misc::Vector<float> GetPreferredSize() const override;
    // The template ("label_template") gives the font and the underline, the
    // node the text, word break and justification; then the child-widget
    // keys, a fit that only grows, and the font scale.
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;
    // The children, then the text in opaque white (so the renderer's colour,
    // which carries this widget's and its parents', decides), then the
    // border in the widget's colour.
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    // Sets the transform to the font scale; a rotation set on a label does not last.
    void DoUpdate() override;

private:
    zu::misc::CLocalString m_Text;
    const zu::graphics::CFont* m_Font = nullptr;
    zu::graphics::Color m_BackColor = zu::graphics::Color(0, 0, 0, 0);
    unsigned m_TextFlags = 0;
    float m_FontScale = 1.0f;
    bool m_WordBreak = false;
    bool m_DrawBorder = false;
    bool m_Underline = false;
};

} // namespace zu::gui
