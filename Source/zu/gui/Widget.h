#pragma once
// A widget-tree node that lives inside a parent: the base of every widget
// kind. It adds to the node (BaseWidget.h) the link to its parent, a layer
// that orders it among its siblings, a broadcast mask that asks for events
// outside the hit test, anchors that hold it in place when the parent is
// resized, and the focused flag that the window's focus bookkeeping sets.
//
// Actions of a child ("pressed") and focus requests travel up the tree: each
// CWidget passes them on unchanged, with the originating widget, until an
// ancestor that handles them (a window, a composite kind) stops them.
#include "zu/gui/BaseWidget.h"

#include <cstdint>

namespace zu::gui {

class CWidget : public CBaseWidget
{
public:
    // Layers.
    enum : uint32_t
    {
        // A placeholder: AddWidget puts the widget in front of the front-most
        // child that is not always on top, on that child's layer.
        LayerTop = 0,
        // In front of every other child.
        LayerAlwaysOnTop = 0xFFFFFFFFu,
    };

    // Events a widget receives in the broadcast passes, wherever the pointer is.
    enum BroadcastMask
    {
        BroadcastOnChar = 1,
        BroadcastOnKeyDown = 2,
        BroadcastOnKeyUp = 4,
        BroadcastOnMouseMove = 8,
        // Declared for scripts; no pass tests it.
        BroadcastOnMouseDrag = 16,
        BroadcastOnMouseDown = 32,
        BroadcastOnMouseUp = 64,
        BroadcastOnDoubleClick = 128,
        BroadcastOnMouseWheel = 256,
    };

    // How OnParentResize moves and stretches the widget.
    enum
    {
        AnchorLeft = 1,
        AnchorRight = 2,
        AnchorTop = 4,
        AnchorBottom = 8,
    };

    // No parent, anchored left and top, not focused.
    CWidget(const IdString& id, uint32_t layer, int broadcastMask);

    // Tells the parent, which re-sorts its children at its next Update.
    void SetLayer(uint32_t layer);
    uint32_t GetLayer() const { return m_Layer; }
    int GetBroadcastMask() const { return m_BroadcastMask; }
    // The widget's own mask joined with every descendant's: all that this
    // subtree asked for.
    int GetChildrenBroadcastMask() const;
    void SetAnchors(int anchors) { m_Anchors = anchors; }
    int GetAnchors() const { return m_Anchors; }
    CBaseWidget* GetParentWidget() { return m_Parent; }
    const CBaseWidget* GetParentWidget() const { return m_Parent; }
    bool IsFocused() const { return m_Focused; }
    // The parent's LayChildWidgetInFront(this, sibling); nothing without parent.
    void LayInFront(CWidget* sibling);

    // The offset plus the parent's position; rotations are not taken into account.
    zu::misc::Vector<float> GetAbsPos(bool throughWindows) const override;
    void SetChildFocused(CWidget* widget) override;
    void OnChildAction(const char* action, CWidget* widget) override;
    // The node's keys, then "layer".
    void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates) override;

    // Called by the parent when it takes the widget in and when it lets it go.
    virtual void OnAdd(CBaseWidget* parent);
    virtual void OnRemove();
    virtual void OnFocus(bool focused);
    // Re-anchors after the parent changed from the old size to its current one.
    virtual void OnParentResize(float oldWidth, float oldHeight);

private:
    friend class CBaseWidget;

    CBaseWidget* m_Parent = nullptr; // not owning
    uint32_t m_Layer;
    int m_BroadcastMask;
    int m_Anchors = AnchorLeft | AnchorTop;
    bool m_Focused = false;
};

} // namespace zu::gui
