#pragma once
// The widget tree. CBaseWidget is the node every widget (CWidget, Widget.h)
// and every window derives from: an interned id, an offset and size in the
// parent's coordinates, a local transform, a colour, a flag word, insets, the
// ordered child widgets, an optional box layout (LayoutBox.h) and the running
// effects (Effect.h). It implements, once for the toolkit:
//
// - Update: drops dead children and finished effects, runs the effects,
//   updates the children, then the node's own DoUpdate, and re-sorts the
//   children by layer when a layer changed;
// - Draw: renderer state, transform, colour, optional clip, effect hooks and
//   DoDraw, whose default draws the visible children back to front;
// - input: mouse events are hit-tested against each child's transformed
//   rectangle front-most first, then offered again in a broadcast pass to the
//   subtrees that asked for them; key events are broadcast;
// - child management and the mapping of points between parent and child.
//
// Children are ordered by layer, highest first: the first child is the
// front-most one, drawn last and offered input first.
//
// Every pass that calls into widgets (update, drawing, input, resizing)
// walks a copy of the child list that holds each child alive, and skips a
// child that left the list meanwhile: a handler may add or remove widgets,
// clear the list or run a nested loop that drops dead children, and the walk
// stays valid. Children added during a pass join from the next pass on.
//
// Main thread only.
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Color.h"
#include "zu/gui/Insets.h"
#include "zu/misc/GenericIterator.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Poly.h"
#include "zu/misc/RefCountedObj.h"
#include "zu/misc/String.h"
#include "zu/misc/StringConstPtr.h"
#include "zu/misc/Vector.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace zu::graphics {
class CRenderer;
}

namespace zu::gui {

class CWidget;
class CEffect;

class CBaseWidget : public zu::misc::CRefCountedObj
{
public:
    typedef zu::String<char, 88> IdString;
    typedef boost::intrusive_ptr<CWidget> WidgetPtr;
    typedef boost::intrusive_ptr<const CWidget> ConstWidgetPtr;
    typedef boost::intrusive_ptr<CEffect> EffectPtr;
    typedef std::list<WidgetPtr> Widgets;
    typedef std::list<EffectPtr> Effects;
    typedef zu::misc::CGenericIterator<Widgets> WidgetIterator;
    typedef zu::misc::CConstGenericIterator<Widgets> ConstWidgetIterator;
    typedef zu::misc::CGenericIterator<Effects> EffectIterator;
    typedef zu::misc::CConstGenericIterator<Effects> ConstEffectIterator;

    class CLayoutBox;
    typedef boost::shared_ptr<CLayoutBox> LayoutBoxPtr;

    // Flag word bits.
    enum
    {
        // Not drawn by the parent; still hit-tested and fed input.
        FlagHidden = 1,
        // No input reaches the node and its own DoUpdate is skipped (its
        // effects and children still update).
        FlagDisabled = 2,
        // The node and its subtree are clipped to the node's rectangle.
        FlagClipDraw = 4,
        // Dropped by the parent at its next Update; no input and no update
        // meanwhile (a widget removed during its parent's update pass is not
        // updated after its removal), still drawn.
        FlagDead = 8,
        // Drawn at the unrounded offset; otherwise the offset is truncated to whole pixels.
        FlagDrawFloatRect = 16,
    };

    enum MouseButtons : int
    {
        LeftButton = 0,
        RightButton = 1,
        MiddleButton = 2,
    };

    // Keyboard state bits handed to every input handler.
    enum
    {
        ShiftPressed = 1,
        ControlPressed = 2,
        AltPressed = 4,
    };

    // Interns the id; everything else starts empty: offset and size (0, 0),
    // identity transform, opaque white, no flags.
    explicit CBaseWidget(const IdString& id);
    // Releases the effects, the layout box and the children, without telling
    // the children; a child that a script still holds is left without parent.
    ~CBaseWidget() override;
    CBaseWidget(const CBaseWidget&) = delete;
    CBaseWidget& operator=(const CBaseWidget&) = delete;

    // Geometry and look.
    virtual void SetOffset(float x, float y);
    // Position of the node's origin; CWidget and the windows say relative to what.
    virtual zu::misc::Vector<float> GetAbsPos(bool throughWindows) const = 0;
    // Stores the size, re-lays out the children when the node has a layout
    // box, and re-anchors every child when the size changed.
    virtual void SetSize(float width, float height);
    // What the box layout asks the node to be at least; (0, 0) here.
    virtual zu::misc::Vector<float> GetPreferredSize() const;
    virtual void SetRotation(const zu::misc::FloatMatrix& rotation);
    virtual void SetColor(const zu::graphics::Color& colour);

    // Notifications that travel up the tree (CWidget passes them on).
    virtual void SetChildFocused(CWidget* widget);
    virtual void OnChildAction(const char* action, CWidget* widget);
    virtual void OnChildLayerChanged(CWidget* widget);
    virtual void OnHide(bool hidden);
    virtual void OnDisable(bool disabled);

    // Input. Positions are in this node's own coordinates; the handlers
    // return true when they took the event. The key handlers broadcast to
    // the children that asked for the event and return false; the mouse
    // handlers dispatch to the children (ChildsMouseMove and its siblings).
    // The platform word is always 0 on this platform.
    virtual bool OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast);
    virtual bool OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast);
    virtual bool OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast);
    virtual bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast);
    virtual bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                             bool broadcast);
    virtual bool OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                           bool broadcast);
    virtual bool OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast);
    virtual bool OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast);
    // The press of the mouse the node and the nodes below it follow (a drag,
    // a button held down) ends without acting: a box of the system's took
    // its release. Runs no script.
    virtual void CancelPress();

    // Reads the common widget keys and builds the layout box with the child
    // widgets from the node (BaseWidgetLoad.cpp).
    virtual void Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates);

    // The per-frame pass and the drawing pass.
    void Update();
    void Draw(zu::graphics::CRenderer* renderer) const;

    IdString GetId() const;
    const zu::misc::Vector<float>& GetOffset() const { return m_Offset; }
    const zu::misc::Vector<float>& GetSize() const { return m_Size; }
    const FloatInsets& GetInsets() const { return m_Insets; }
    // Does not re-lay out.
    void SetInsets(const FloatInsets& insets) { m_Insets = insets; }
    const zu::misc::FloatMatrix& GetRotation() const { return m_Rotation; }
    const zu::graphics::Color& GetColor() const { return m_Color; }
    int GetFlags() const { return m_Flags; }
    // Calls OnHide, then OnDisable, for the bits that change, then stores the word.
    void SetFlags(int flags);
    void AddFlags(int flags) { SetFlags(m_Flags | flags); }
    void RemFlags(int flags) { SetFlags(m_Flags & ~flags); }
    // Neither disabled nor dead: input may reach the node.
    bool TakesInput() const { return !(m_Flags & (FlagDisabled | FlagDead)); }
    // Removed from its parent (dead): the passes that run scripts call it no more.
    bool IsRemoved() const { return (m_Flags & FlagDead) != 0; }
    // The point, in the node's own coordinates, lies in its rectangle:
    // 0 <= x < width and 0 <= y < height.
    bool IsInside(const zu::misc::Vector<int>& position) const
    {
        return position.x >= 0 && float(position.x) < m_Size.x && position.y >= 0 && float(position.y) < m_Size.y;
    }

    // The node's rectangle as four corners in the parent's coordinates:
    // (0, 0), (width, 0), (width, height), (0, height), each through the
    // transform and then moved by the offset.
    zu::misc::Poly<4> GetPoly() const;
    // From the parent's coordinates into the node's, rounded half away from
    // zero. A transform that cannot be inverted (a scale of 0) leaves the
    // point as it was rather than making up a position.
    zu::misc::Vector<int> AdaptPos(const zu::misc::Vector<int>& position) const;
    // From the node's coordinates into the parent's, rounded the same way.
    zu::misc::Vector<int> UnAdaptPos(const zu::misc::Vector<int>& position) const;

    // Children.
    // Inserts the widget in front of the children of its layer and tells it
    // OnAdd. A layer of LayerTop becomes the layer of the front-most child
    // that is not always on top (1 when there is none). Null, a widget
    // already in the list, this node and its ancestors are refused.
    void AddWidget(const WidgetPtr& widget);
    // Whether this node is root or lies among root's descendants: root
    // cannot become its child.
    bool IsWithin(const CBaseWidget& root) const;
    // Marks a child dead; false for null or a widget of another parent.
    bool RemoveWidget(CWidget* widget);
    bool RemoveWidget(const WidgetPtr& widget);
    // Tells every child OnRemove, front to back, takes them out of the list
    // and drops the layout box.
    void RemoveAllWidgets();
    // The first direct child with that id; with recursive, then each child's
    // own search in list order. Null when none has it.
    WidgetPtr GetWidget(const IdString& id, bool recursive);
    ConstWidgetPtr GetWidget(const IdString& id, bool recursive) const;
    WidgetIterator GetWidgets() { return WidgetIterator(m_Children); }
    ConstWidgetIterator GetWidgets() const { return ConstWidgetIterator(m_Children); }
    // Gives the child the sibling's layer and puts it right in front of the
    // sibling (at the back when the sibling is not a child). Nothing when the
    // child is not a child of this node.
    void LayChildWidgetInFront(CWidget* child, CWidget* sibling);
    // Stable sort by layer, when forced or when a layer changed.
    void SortChildByLayer(bool force);

    // Effects, in the order they were added.
    // Appends the effect and initialises it at once.
    void AddEffect(const EffectPtr& effect);
    // Empties the list at once; the effects are not told.
    void RemoveAllEffects();
    EffectIterator GetEffects() { return EffectIterator(m_Effects); }
    ConstEffectIterator GetEffects() const { return ConstEffectIterator(m_Effects); }

    // Adds a hidden tooltip helper over the whole node showing the text.
    void AddToolTip(const std::wstring& text);

    // Box layout: fit every box to its content, then place; or only place.
    // Nothing without a layout box.
    void UpdateLayout();
    void UpdateLayoutOffsets();
    // Null until Load built one, and after RemoveAllWidgets.
    const LayoutBoxPtr& GetLayoutBox() const { return m_LayoutBox; }

    // One mouse event to the children: a hit-test pass front-most first
    // (broadcast false) or a broadcast pass (broadcast true).
    bool ChildsMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast);
    bool ChildsMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                         bool broadcast);
    bool ChildsMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                       bool broadcast);
    bool ChildsDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast);
    bool ChildsMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast);

    // A copy of the child list taken by a pass: it holds each child alive
    // while the pass runs, whatever the handlers do to the list itself.
    struct ChildPass
    {
        explicit ChildPass(const CBaseWidget& node);
        // Still in the node's list (a cheap test while the list is unchanged).
        bool IsListed(const CWidget* child) const;

        const CBaseWidget& m_Node;
        const uint32_t m_Version;
        std::vector<WidgetPtr> m_Children;
    };

    // The node's own drawing, inside its transform and colour: the debug
    // outline when the settings ask for it, then the children that are not
    // hidden, back to front.
    virtual void DoDraw(zu::graphics::CRenderer* renderer) const;
    // The node's own per-frame work; nothing here.
    virtual void DoUpdate();

protected:
    // Ended with its memory waiting (see RefCountedObj.h): leaves the
    // enclosing box tree, and the children are left without parent, as at
    // the destructor; the children stay listed until then.
    void EndLinks() override;

    // Drops the children marked dead now rather than at the next Update:
    // composite kinds that rebuild their parts while loading use it, so the
    // old parts are neither drawn nor offered input meanwhile.
    void RemoveDeadWidgets();

private:
    friend class CLayoutBox;
    friend struct find_by_id_pred;

    void UpdateEffects();
    // Tells the window that focus leaves with the child when the child or
    // one of its descendants holds it, so that no focus link outlives it.
    void ReleaseFocusWithin(CWidget* child);
    Widgets::iterator FindChild(const CWidget* child);
    bool IsListedEffect(const EffectPtr& effect) const;
    // Gives the box a new owner link and drops the old box's link to this node.
    void ReplaceLayoutBox(const LayoutBoxPtr& box);

    zu::StringConstPtr<IdString> m_Id;
    zu::misc::Vector<float> m_Offset;
    zu::misc::Vector<float> m_Size;
    zu::misc::FloatMatrix m_Rotation;
    zu::graphics::Color m_Color;
    int m_Flags = 0;
    FloatInsets m_Insets;
    Widgets m_Children;
    LayoutBoxPtr m_LayoutBox;
    bool m_LayersDirty = false;
    Effects m_Effects;
    // Changes whenever a child joins or leaves the list, so a pass can tell
    // cheaply that its copy still matches.
    uint32_t m_ChildrenVersion = 0;
    // The effect pass of Update that is running, if any: an effect added
    // meanwhile is appended to it and so updated in the same pass.
    std::vector<EffectPtr>* m_EffectPass = nullptr;
};

// Orders children front-most first: a before b when a's layer is greater.
bool strict_greater_order(const CBaseWidget::WidgetPtr& a, const CBaseWidget::WidgetPtr& b);

// A child whose interned id equals the given id (length, cached hash and characters).
struct find_by_id_pred
{
    explicit find_by_id_pred(const CBaseWidget::IdString& id) : m_Id(id) {}
    bool operator()(const CBaseWidget::WidgetPtr& widget) const;

    const CBaseWidget::IdString& m_Id;
};

} // namespace zu::gui
