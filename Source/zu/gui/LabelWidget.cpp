/*
 * Lays out, measures and draws one text in a bitmap font. Load or the setters provide the font,
 * layout flags and scale; measuring and drawing then start from the same text box, so both see the
 * same insets. Word break and underline are kept as separate switches and joined to the layout
 * flags at the moment of use. The scale works in two halves that have to agree: drawing divides
 * the box by it, and the update puts it into the widget's transform.
 */
#include "zu/gui/LabelWidget.h"

#include "zu/core/FontManager.h"
#include "zu/diag/LogOnce.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/TextRender.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>
#include <string>

namespace zu::gui {

namespace {

using zu::graphics::TextAlignBottom;
using zu::graphics::TextAlignCenter;
using zu::graphics::TextAlignLeft;
using zu::graphics::TextAlignMiddle;
using zu::graphics::TextAlignRight;
using zu::graphics::TextAlignTop;
using zu::graphics::TextUnderline;
using zu::graphics::TextWrap;

// Labels measure with a walker of the toolkit's own: measuring happens while
// loading and laying out, outside any drawing, and one walker serves them
// all (main thread only, one walk at a time).
zu::graphics::CTextRender& MeasuringWalker()
{
    // Created on first use and not deleted, so no destructor runs at program exit while other
    // static objects are being torn down.
    static zu::graphics::CTextRender* const walker = new zu::graphics::CTextRender();
    return *walker;
}

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// A label that draws nothing for want of its template or font says so once
// per missing id, naming the node that asked ("label_widget \"title\"", or
// the template of the button or window whose label it is).
void ReportMissingLook(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& look,
                       const zu::String<char, 88>& font, bool fontFound)
{
    // A node that names no template asked for no look, so nothing is reported for it.
    const std::string& templateId = node.GetValue("label_template");
    if (templateId.empty())
        return;
    const std::string asker = std::string(node.GetId().c_str()) + " \"" + node.GetValue("id") + "\"";
    // Compares addresses, not contents: the shared empty group stands for a template that was not
    // found, while a declared template without keys is another object and goes on to the font
    // test.
    if (&look == &zu::core::g_EmptyGroup) {
        zu::diag::LogOnceA("label template " + templateId, "gui", zu::diag::LogError,
                           "label template \"%s\" is not declared in properties/guitemplates.xml; the label of %s "
                           "draws no text",
                           templateId.c_str(), asker.c_str());
    } else if (!font.empty() && !fontFound) {
        // The key holds the font id alone, so two templates naming the same missing font give one
        // line, which names the template that met it first.
        zu::diag::LogOnceA(std::string("font ") + font.c_str(), "gui", zu::diag::LogError,
                           "font \"%s\" of label template \"%s\" is not among the loaded fonts "
                           "(properties/fonts.xml); the label of %s draws no text",
                           font.c_str(), templateId.c_str(), asker.c_str());
    }
}

} // namespace

CLabelWidget::CLabelWidget() : CWidget(IdString(), 0, 0) {}

CLabelWidget::CLabelWidget(const zu::graphics::CFont* font, const std::wstring& text, const IdString& id,
                           uint32_t layer, int broadcastMask)
    : CWidget(id, layer, broadcastMask), m_Text(text), m_Font(font)
{
}

void CLabelWidget::SetJustifications(JustificationH horizontal, JustificationV vertical)
{
    // Starting from zero drops the earlier alignment of both axes. Word break and underline are
    // not lost, as they live in their own members and not in these flags.
    m_TextFlags = 0;
    switch (horizontal) {
    case JustifyLeft: m_TextFlags |= TextAlignLeft; break;
    case JustifyCenterH: m_TextFlags |= TextAlignCenter; break;
    case JustifyRight: m_TextFlags |= TextAlignRight; break;
    }
    switch (vertical) {
    case JustifyTop: m_TextFlags |= TextAlignTop; break;
    case JustifyCenterV: m_TextFlags |= TextAlignMiddle; break;
    case JustifyBottom: m_TextFlags |= TextAlignBottom; break;
    }
}

void CLabelWidget::SetFontScale(float scale)
{
    // A scale of 0 becomes 0.1 and one of 250 becomes 100. The lower bound also keeps the division
    // by the scale in DoDraw away from zero. The new value reaches the transform at the next
    // DoUpdate.
    m_FontScale = std::min(std::max(scale, kMinFontScale), kMaxFontScale);
}

zu::misc::Rect<int> CLabelWidget::CalcTextRenderDestBox() const
{
    // A label of 100 by 30 with insets of 5 left and right and 3 top and bottom gives the box (5,
    // 3) of 90 by 24. The subtraction is done in floats and cut afterwards. Nothing is clamped, so
    // insets wider than the label give a negative width.
    const FloatInsets& insets = GetInsets();
    const zu::misc::Vector<float>& size = GetSize();
    return zu::misc::Rect<int>(int(insets.Left), int(insets.Top), int(size.x - insets.Right - insets.Left),
                               int(size.y - insets.Bottom - insets.Top));
}

void CLabelWidget::ResizeToFitText(bool exact)
{
    // With word break the preferred width is the current one, so either mode then changes the
    // height alone.
    const zu::misc::Vector<float> preferred = GetPreferredSize();
    if (exact)
        SetSize(preferred.x, preferred.y);
    else
        SetSize(std::max(GetSize().x, preferred.x), std::max(GetSize().y, preferred.y));
}

zu::misc::Vector<float> CLabelWidget::GetPreferredSize() const
{
    if (!m_Font)
        return zu::misc::Vector<float>(0, 0);
    const FloatInsets& insets = GetInsets();
    const zu::misc::Rect<int> box = CalcTextRenderDestBox();
    // A single measurement serves the unwrapped text: 80 by 20 measured pixels with insets of 5 at
    // the sides and 3 above and below give 90 by 26.
    if (!m_WordBreak) {
        zu::misc::Vector<int> measured(0, 0);
        MeasuringWalker().CalculateTextSize(m_Font, m_Text.c_str(), box, m_TextFlags, 0, measured);
        return zu::misc::Vector<float>(measured.x + insets.Left + insets.Right,
                                       measured.y + insets.Bottom + insets.Top);
    }
    // The wrapped height comes from where the last character lands, so its index is needed; an
    // empty text asks for index 0 instead of -1.
    const int length = int(std::char_traits<wchar_t>::length(m_Text.c_str()));
    zu::misc::Rect<int> last(box.x, box.y, 0, 0);
    MeasuringWalker().CalculateCharacterPos(m_Font, m_Text.c_str(), box, m_TextFlags | TextWrap, 0,
                                            length > 0 ? length - 1 : 0, last);
    // With a top and bottom inset of 4 and a last character 20 high on the second row of 20,
    // last.y is 4 + 20 = 24 and the height 24 + 20 + 4 + 4 = 52.
    return zu::misc::Vector<float>(GetSize().x, last.y + last.height + insets.Bottom + insets.Top);
}

void CLabelWidget::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    // Font, text, word break and flags are all read before the fit further down, because
    // GetPreferredSize measures with them.
    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "label_template");
    IdString font;
    ReadId(look, "font", font);
    m_Font = zu::core::g_FontManager::Instance().GetItem(font.c_str());
    ReportMissingLook(node, look, font, m_Font != nullptr);
    // The IsValue tests, here and for the text and word break, leave the present value alone when
    // the key is absent.
    if (look.IsValue("label_underline"))
        m_Underline = look.GetValue("label_underline") == "true";
    if (node.IsValue("text")) {
        std::wstring text;
        node.GetValue("text", text);
        SetText(text);
    }
    if (node.IsValue("multi_string_flag"))
        m_WordBreak = node.GetValue("multi_string_flag") == "true";

    // Words are searched anywhere in the value, and "center" serves both axes as the last choice
    // of each: "center" alone centres both ways, "left center" is left and vertically centred,
    // "top center" is top and horizontally centred. Without the key both axes end up with no bit,
    // even if flags were set earlier.
    const std::string& justification = node.GetValue("justification");
    m_TextFlags = 0;
    if (Contains(justification, "left"))
        m_TextFlags |= TextAlignLeft;
    else if (Contains(justification, "right"))
        m_TextFlags |= TextAlignRight;
    else if (Contains(justification, "center"))
        m_TextFlags |= TextAlignCenter;
    if (Contains(justification, "top"))
        m_TextFlags |= TextAlignTop;
    else if (Contains(justification, "bottom"))
        m_TextFlags |= TextAlignBottom;
    else if (Contains(justification, "center"))
        m_TextFlags |= TextAlignMiddle;

    CWidget::Load(node, templates);
    // Growing without shrinking keeps whatever larger size the label has by now; a shorter text
    // does not make it smaller.
    ResizeToFitText(false);

    // Scales of 0.001 and below (or a missing value) leave the scale as it is.
    float scale = 0;
    // A value such as 0.05 passes the test below and is then raised to 0.1 by SetFontScale.
    ReadNumber(node, "label_font_scale", scale);
    if (scale > 0.001f)
        SetFontScale(scale);
}

void CLabelWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    CWidget::DoDraw(renderer);
    if (!m_Font)
        return;
    zu::misc::Rect<int> box = CalcTextRenderDestBox();
    // At a scale of 2 a box 200 wide is laid out as 100, and the transform brings it back to 200.
    // Wrapping and alignment thus work in unscaled font pixels.
    box.width = int(float(box.width) / m_FontScale);
    box.height = int(float(box.height) / m_FontScale);
    unsigned flags = m_TextFlags;
    // The switches go into a local copy, so m_TextFlags keeps pure alignment bits and
    // GetPreferredSize can decide about wrapping by itself.
    if (m_WordBreak)
        flags |= TextWrap;
    if (m_Underline)
        flags |= TextUnderline;
    const zu::graphics::Color transparent(0, 0, 0, 0);
    renderer->RenderText(*m_Font, m_Text.c_str(), box, flags, 0, zu::graphics::Color(255, 255, 255, 255),
                         m_BackColor, transparent, transparent, -1, -1);
    // The lines follow the text box, inside the insets, and not the widget's outer rectangle. They
    // use the divided extents, so the transform scales them together with the text.
    if (m_DrawBorder) {
        const zu::misc::Vector<float> topLeft(float(box.x), float(box.y));
        const zu::misc::Vector<float> topRight(float(box.x + box.width), float(box.y));
        const zu::misc::Vector<float> bottomRight(float(box.x + box.width), float(box.y + box.height));
        const zu::misc::Vector<float> bottomLeft(float(box.x), float(box.y + box.height));
        renderer->RenderLine(topLeft, topRight, GetColor());
        renderer->RenderLine(topRight, bottomRight, GetColor());
        renderer->RenderLine(bottomRight, bottomLeft, GetColor());
        renderer->RenderLine(bottomLeft, topLeft, GetColor());
    }
}

void CLabelWidget::DoUpdate()
{
    CWidget::DoUpdate();
    // Set anew at each update, because SetFontScale stores the number without touching the
    // transform.
    SetRotation(zu::misc::MatrixScale(m_FontScale, m_FontScale));
}

} // namespace zu::gui
