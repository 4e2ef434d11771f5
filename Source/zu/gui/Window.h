#pragma once
// The window of every screen and dialog of the game. A window is built from
// a "window" node of the layout file (properties/gui.xml) and the
// "window_template" it names among the templates (the group "GUITemplates").
// To the window stack of its base (BaseWindow.h) it adds:
//
// - a background image widget sized to the window and drawn as a 3×3 box;
//   with tile steps, the window's size snaps so that the box's middle row
//   and column are whole multiples of them;
// - open and close sounds, and one-shot show and hide effects, when the
//   window becomes or stops being a child window or the main window;
// - dragging with the mouse, kept inside the source resolution;
// - a tooltip label with an optional box background, which tooltip helpers
//   (ToolTipHelperWidget.h) show in the top window;
// - script handlers (ScriptHandlers.h): a handler of the overload table
//   replaces the window's own handling of its event, and a plain global
//   function can take child actions instead of a table.
//
// Main thread only.
#include "zu/graphics/Image.h"
#include "zu/gui/BaseWindow.h"
#include "zu/gui/ImageWidget.h"
#include "zu/gui/Insets.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/ScriptHandlers.h"

#include <boost/intrusive_ptr.hpp>
#include <string>

namespace zu::gui {

class CWindow : public CBaseWindow
{
public:
    CWindow();
    // A window of the image's size (snapped to the tile steps) whose
    // background, anchored to all four sides, is the image as a box.
    CWindow(const zu::graphics::CImage& background, const IdString& id);

    // The template's look and the node's keys; meant for a window made
    // with the default constructor (each call adds a new background).
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;

    void SetCanDrag(bool canDrag) { m_CanDrag = canDrag; }
    bool IsCanDrag() const { return m_CanDrag; }
    // The Lua table of the handlers; the handlers are looked up again.
    void SetOverloadTable(const std::string& table) { m_Handlers.SetTable(table); }
    const std::string& GetOverloadTable() const { return m_Handlers.GetTable(); }

    // Shows the text in the tooltip label with its top edge at the point and
    // centred on it horizontally, moved inside the window. Nothing without a
    // tooltip label.
    void ShowToolTip(const zu::misc::Vector<int>& point, const std::wstring& text);
    void HideToolTip();

    const boost::intrusive_ptr<CImageWidget>& GetBackground() const { return m_Background; }
    const boost::intrusive_ptr<CLabelWidget>& GetToolTipLabel() const { return m_ToolTipLabel; }
    const boost::intrusive_ptr<CImageWidget>& GetToolTipBackground() const { return m_ToolTipBackground; }

    // Resizes, then snaps to the tile steps of the background's box.
    void SetSize(float width, float height) override;
    // The background texture's frame size; (0, 0) without one.
    zu::misc::Vector<float> GetPreferredSize() const override;

    void OnChildAction(const char* action, CWidget* widget) override;

    // A handler of the overload table decides the event alone; the drag
    // logic below still applies.
    bool OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast) override;
    bool OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast) override;
    bool OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast) override;
    // While a drag runs, moves the window and nothing else sees the move.
    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    // A press that nothing took, inside the window, starts a drag.
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    // Any release ends a drag.
    bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                   bool broadcast) override;
    bool OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast) override;
    // A drag ends where the window is.
    void CancelPress() override;

    // The DoDraw handler, the window stack's drawing, then the tooltip over everything.
    void DoDraw(zu::graphics::CRenderer* renderer) const override;
    // The DoUpdate handler, the tooltip background following the label, then the window stack.
    void DoUpdate() override;

    // Play the open or close sound and attach the show or hide effect, which
    // runs only the first time.
    void OnAddToParentWindow() override;
    bool OnRemoveFromParentWindow() override;

private:
    // Sizes the window to the background (snapped), the background to the
    // window, anchors it to all four sides and adds it as a child, drawn as
    // a box in whole pixels.
    void AttachBackground();
    // Creates and attaches the effect of that name when one is registered;
    // the name is cleared either way, so the effect runs once.
    void AttachEffectOnce(std::wstring& name);
    // Where the tooltip's box lies for a label placed at the given offset.
    zu::misc::Rect<float> ToolTipBox(float x, float y) const;

    CScriptHandlers m_Handlers;
    std::string m_ActionScript;
    boost::intrusive_ptr<CImageWidget> m_Background;
    boost::intrusive_ptr<CImageWidget> m_ToolTipBackground;
    IntInsets m_ToolTipBackgroundInsets;
    boost::intrusive_ptr<CLabelWidget> m_ToolTipLabel;
    bool m_CanDrag = true;
    bool m_Dragging = false;
    zu::misc::Vector<float> m_PressPoint;
    std::wstring m_ShowEffect;
    std::wstring m_HideEffect;
    IdString m_OpenSound;
    IdString m_CloseSound;
    int m_TileStepX = 0;
    int m_TileStepY = 0;
    // The second SetSize of a snap does not snap again.
    bool m_Snapping = false;
};

} // namespace zu::gui
