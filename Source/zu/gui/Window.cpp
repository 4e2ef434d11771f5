// The window's look: loading from its node and template, tile snapping, the
// tooltip, open and close, drawing and update. Input and the script
// handlers of events are in WindowInput.cpp.
#include "zu/gui/Window.h"

#include "zu/graphics/Renderer.h"
#include "zu/gui/Effect.h"
#include "zu/gui/ScriptHandlersCall.h"
#include "zu/gui/Sound.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/gui/WidgetSettings.h"
#include "zu/lua/Lua.h"

#include <algorithm>
#include <string>

namespace zu::gui {

namespace {

constexpr int kAllAnchors = CWidget::AnchorLeft | CWidget::AnchorRight | CWidget::AnchorTop | CWidget::AnchorBottom;

// A number of the node only when the attribute is there and not empty.
void ReadGivenNumber(const zu::core::CSettingsGroup& node, const char* key, float& value)
{
    // GetValue gives empty text for an absent and for an empty attribute, so either keeps value;
    // ReadNumber alone would turn the empty one into 0.
    if (!node.GetValue(key).empty())
        ReadNumber(node, key, value);
}

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

// There is no background yet: until Load makes one, GetPreferredSize answers (0, 0) and SetSize
// does not snap.
CWindow::CWindow() : CBaseWindow(IdString()) {}

CWindow::CWindow(const zu::graphics::CImage& background, const IdString& id) : CBaseWindow(id)
{
    m_Background = new CImageWidget(background, IdString(), 0, 0);
    AttachBackground();
    m_Handlers.ClearCache();
}

// The look comes from the window template, while the script settings and "moveable" come from the
// node itself. The tile steps have to be read before AttachBackground, whose SetSize uses them,
// and the background is attached before CBaseWindow::Load brings in the child widgets.
void CWindow::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates)
{
    const zu::core::CSettingsGroup& look = GetTemplate(node, templates, "window_template");
    ReadId(look, "open_sound", m_OpenSound);
    ReadId(look, "close_sound", m_CloseSound);
    look.GetValue("show_effect", m_ShowEffect);
    look.GetValue("hide_effect", m_HideEffect);
    ReadNumber(look, "tile_step_x", m_TileStepX);
    ReadNumber(look, "tile_step_y", m_TileStepY);

    m_Handlers.SetLua(zu::lua::CLua::GetLua(node.GetValue("lua")));
    node.GetValue("on_action_script", m_ActionScript);
    m_Handlers.SetTable(node.GetValue("lua_overload_table"));

    if (const zu::core::CSettingsGroup* insetsNode = look.GetNamedChildRef("insets", false)) {
        // Starting from the current insets lets a template name only some of the sides.
        FloatInsets insets = GetInsets();
        ReadGivenNumber(*insetsNode, "left", insets.Left);
        ReadGivenNumber(*insetsNode, "top", insets.Top);
        ReadGivenNumber(*insetsNode, "right", insets.Right);
        ReadGivenNumber(*insetsNode, "bottom", insets.Bottom);
        SetInsets(insets);
    }
    // A given value other than exactly "true" turns dragging off; without the attribute m_CanDrag
    // keeps its value.
    if (node.IsValue("moveable"))
        m_CanDrag = node.GetValue("moveable") == "true";

    IdString background;
    ReadId(look, "background", background);
    m_Background = new CImageWidget(background, IdString(), 0, 0);

    // Without a label template no label is made here, and while m_ToolTipLabel is null ShowToolTip
    // and HideToolTip do nothing.
    if (!look.GetValue("label_template").empty()) {
        // The label reads its own keys from the window template, and its font
        // from the label template that the window template names.
        const boost::intrusive_ptr<CLabelWidget> label(new CLabelWidget());
        label->Load(look, templates);
        // These calls follow Load because it read the window template, whose values may be meant
        // for the window; what is set here replaces them. The label stays hidden until ShowToolTip
        // clears its flags.
        label->SetJustifications(JustifyCenterH, JustifyTop);
        label->AddFlags(FlagHidden);
        label->SetInsets(FloatInsets());
        label->SetDrawBorder(false);
        // White is used only when "tool_tip_color" is given but cannot be read; when it is absent
        // the label keeps its own colour.
        zu::graphics::Color colour(255, 255, 255, 255);

        IdString labelBackground;
        ReadId(look, "tool_tip_background", labelBackground);
        if (!labelBackground.empty()) {
            m_ToolTipBackground = new CImageWidget(labelBackground, IdString(), 0, 0);
            zu::graphics::CImage& image = m_ToolTipBackground->GetImage();
            image.SetFlags(image.GetFlags() | zu::graphics::CImage::FlagBoxImage);
            label->SetDrawBorder(false);
        }
        // Insets, justification, word break and width are read only when there is a background;
        // without one the label stays centred at the top.
        if (m_ToolTipBackground) {
            FloatInsets insets;
            const zu::core::CSettingsGroup& insetsNode = look.GetNamedChild("tool_tip_background_insets", false);
            ReadNumber(insetsNode, "left", insets.Left);
            ReadNumber(insetsNode, "right", insets.Right);
            ReadNumber(insetsNode, "top", insets.Top);
            ReadNumber(insetsNode, "bottom", insets.Bottom);
            m_ToolTipBackgroundInsets =
                IntInsets(zu::misc::TruncateToInt(insets.Left), zu::misc::TruncateToInt(insets.Right),
                          zu::misc::TruncateToInt(insets.Top), zu::misc::TruncateToInt(insets.Bottom));

            const std::string& justification = look.GetValue("label_justification");
            // A substring search in which left wins over right, and below top over bottom:
            // "bottom_right" gives JustifyRight and JustifyBottom, and an empty value gives the
            // centre both ways.
            const JustificationH horizontal = Contains(justification, "left")    ? JustifyLeft
                                              : Contains(justification, "right") ? JustifyRight
                                                                                 : JustifyCenterH;
            const JustificationV vertical = Contains(justification, "top")      ? JustifyTop
                                            : Contains(justification, "bottom") ? JustifyBottom
                                                                                : JustifyCenterV;
            label->SetJustifications(horizontal, vertical);
            const bool wordBreak = look.IsValue("multi_string_flag") && look.GetValue("multi_string_flag") == "true";
            label->SetWordBreak(wordBreak);
            if (wordBreak) {
                float width = 0;
                ReadNumber(look, "label_width", width);
                label->SetSize(width, 0);
            }
        }
        if (!look.GetValue("tool_tip_color").empty()) {
            look.GetValue("tool_tip_color", colour);
            label->SetColor(colour);
        }
        if (!look.GetValue("tool_tip_bkcolor").empty()) {
            zu::graphics::Color back;
            look.GetValue("tool_tip_bkcolor", back);
            label->SetBackColor(back);
        }
        m_ToolTipLabel = label;
    }

    AttachBackground();
    // Id, position, colour, layout and the child widgets; an "insets" child
    // of the node replaces the template's.
    CBaseWindow::Load(node, templates);
}

void CWindow::AttachBackground()
{
    // The window takes the background's size, which SetSize may snap to the tile steps, and the
    // background then takes the window's final size back, so the two agree before the anchors are
    // set.
    SetSize(m_Background->GetSize().x, m_Background->GetSize().y);
    m_Background->SetSize(GetSize().x, GetSize().y);
    m_Background->SetAnchors(kAllAnchors);
    zu::graphics::CImage& image = m_Background->GetImage();
    image.SetFlags(image.GetFlags() | zu::graphics::CImage::FlagBoxImage | zu::graphics::CImage::FlagIntDest);
    AddWidget(m_Background);
}

void CWindow::SetSize(float width, float height)
{
    CBaseWindow::SetSize(width, height);
    if ((m_TileStepX == 0 && m_TileStepY == 0) || !m_Background || m_Snapping)
        return;
    zu::misc::Vector<float> snapped;
    if (!SnapToTileSteps(m_Background->GetImage(), GetSize(), m_TileStepX, m_TileStepY, snapped))
        return;
    // The nested call comes back through this method; the flag makes it stop after the base call
    // instead of snapping again.
    m_Snapping = true;
    SetSize(snapped.x, snapped.y);
    m_Snapping = false;
}

zu::misc::Vector<float> CWindow::GetPreferredSize() const
{
    if (!m_Background)
        return zu::misc::Vector<float>(0, 0);
    const zu::misc::Vector<int> frame = m_Background->GetImage().GetTextureSize();
    return zu::misc::Vector<float>(float(frame.x), float(frame.y));
}

// The area the tooltip covers when its label's corner is at (x, y). Negative insets make the
// background larger than the label: a 100 by 20 label at (50, 30) with -4 on each side gives the
// box (46, 26, 108, 28).
zu::misc::Rect<float> CWindow::ToolTipBox(float x, float y) const
{
    const zu::misc::Vector<float>& size = m_ToolTipLabel->GetSize();
    if (!m_ToolTipBackground)
        return zu::misc::Rect<float>(x, y, size.x, size.y);
    const IntInsets& insets = m_ToolTipBackgroundInsets;
    return zu::misc::Rect<float>(x + insets.Left, y + insets.Top, size.x - insets.Left - insets.Right,
                                 size.y - insets.Top - insets.Bottom);
}

void CWindow::ShowToolTip(const zu::misc::Vector<int>& point, const std::wstring& text)
{
    if (!m_ToolTipLabel)
        return;
    // The text has to be set before the label is fitted to it, and the fitted size is what centres
    // the box on the point below.
    m_ToolTipLabel->SetText(text);
    m_ToolTipLabel->SetFlags(0);
    m_ToolTipLabel->ResizeToFitText(true);
    zu::misc::Rect<float> box =
        ToolTipBox(float(point.x) - 0.5f * m_ToolTipLabel->GetSize().x, float(point.y));
    const zu::misc::Vector<float>& size = GetSize();
    // In a window 300 wide, a label 100 wide without background, shown at x 280, would run from
    // 230 to 330 and is moved back to 200.
    if (box.x < 0)
        box.x = 0;
    else if (box.x + box.width > size.x)
        box.x = size.x - box.width;
    if (box.y < 0)
        box.y = 0;
    else if (box.y + box.height > size.y)
        box.y = size.y - box.height;
    // The box was the background's, so taking the insets off again gives the label's corner. The
    // background itself follows at the next DoUpdate.
    if (m_ToolTipBackground) {
        box.x -= float(m_ToolTipBackgroundInsets.Left);
        box.y -= float(m_ToolTipBackgroundInsets.Top);
    }
    m_ToolTipLabel->SetOffset(box.x, box.y);
}

void CWindow::HideToolTip()
{
    if (m_ToolTipLabel)
        m_ToolTipLabel->SetFlags(FlagHidden);
}

void CWindow::DoDraw(zu::graphics::CRenderer* renderer) const
{
    CScriptHandlers::Name name;
    // The script handler runs in addition to the base drawing, and before it.
    if (m_Handlers.Find(CScriptHandlers::HandlerDoDraw, name))
        m_Handlers.Call<void>(name, static_cast<const CWindow*>(this), renderer);
    CBaseWindow::DoDraw(renderer);
    // The label and its background are not added as child widgets, so they are drawn here, after
    // the base drawing and thus over it, background first.
    if (m_ToolTipLabel && !(m_ToolTipLabel->GetFlags() & FlagHidden)) {
        if (m_ToolTipBackground)
            m_ToolTipBackground->Draw(renderer);
        m_ToolTipLabel->Draw(renderer);
    }
}

void CWindow::DoUpdate()
{
    CScriptHandlers::Name name;
    if (m_Handlers.Find(CScriptHandlers::HandlerDoUpdate, name))
        m_Handlers.Call<void>(name, this);
    if (m_ToolTipBackground && m_ToolTipLabel) {
        // The background follows the label's bounds, which include its scale.
        const zu::misc::Poly<4> corners = m_ToolTipLabel->GetPoly();
        // Both start at the first corner, and the loop widens them to the smallest upright box
        // around all four.
        zu::misc::Vector<float> low = corners.Points[0];
        zu::misc::Vector<float> high = corners.Points[0];
        for (const zu::misc::Vector<float>& corner : corners.Points) {
            low = zu::misc::Vector<float>(std::min(low.x, corner.x), std::min(low.y, corner.y));
            high = zu::misc::Vector<float>(std::max(high.x, corner.x), std::max(high.y, corner.y));
        }
        const IntInsets& insets = m_ToolTipBackgroundInsets;
        m_ToolTipBackground->SetOffset(float(zu::misc::TruncateToInt(float(insets.Left) + low.x)),
                                       float(zu::misc::TruncateToInt(float(insets.Top) + low.y)));
        // The same rule as in ToolTipBox: a label from x 50 to 150 with insets of -4 left and
        // right gives offset 46 and width 108.
        m_ToolTipBackground->SetSize(
            float(zu::misc::TruncateToInt(high.x - low.x - float(insets.Left) - float(insets.Right))),
            float(zu::misc::TruncateToInt(high.y - low.y - float(insets.Top) - float(insets.Bottom))));
    }
    CBaseWindow::DoUpdate();
}

// The name is cleared whether or not the effect exists, so a loaded name is tried once and later
// calls attach nothing. Asking IsRegistered first means an unknown name is dropped without the log
// line of CreateObject.
void CWindow::AttachEffectOnce(std::wstring& name)
{
    if (name.empty())
        return;
    if (EffectFactory::Instance().IsRegistered(name))
        AddEffect(EffectPtr(EffectFactory::Instance().CreateObject(name)));
    name.clear();
}

void CWindow::OnAddToParentWindow()
{
    CBaseWindow::OnAddToParentWindow();
    PlaySound(m_OpenSound);
    AttachEffectOnce(m_ShowEffect);
}

bool CWindow::OnRemoveFromParentWindow()
{
    PlaySound(m_CloseSound);
    AttachEffectOnce(m_HideEffect);
    // The removal is never refused here, whatever effect was attached.
    return true;
}

} // namespace zu::gui
