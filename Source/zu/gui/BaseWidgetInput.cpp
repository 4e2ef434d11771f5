// Input routing of the widget tree: mouse events by hit test or broadcast
// mask, key events by broadcast mask.
#include "zu/gui/BaseWidget.h"
#include "zu/gui/Widget.h"

namespace zu::gui {

namespace {

// The point (in the parent's coordinates) lies inside the child's
// transformed rectangle, clear of its edges.
bool IsHit(const CWidget& child, const zu::misc::Vector<int>& position)
{
    return child.GetPoly().IsContains(float(position.x), float(position.y));
}

} // namespace

// One mouse event to the children of a node. `handler` is the event's
// handler (OnMouseDown...), `childDispatch` the matching dispatch to a
// child's own children (ChildsMouseDown...); both are called on a child with
// the position in the child's coordinates and the other arguments as given,
// the broadcast flag (the last one) included.
//
// Hit-test pass: front to back, the first hit child whose handler takes the
// event ends the pass. Broadcast pass: every child whose subtree asked for
// the event gets it, through its own handler when it asked itself, else
// passed on to its children; true when any call took it.
template <typename... Parameters, typename... Arguments>
bool DispatchMouseMessage(const CBaseWidget& node,
                          bool (CBaseWidget::*handler)(const zu::misc::Vector<int>&, Parameters...),
                          bool (CBaseWidget::*childDispatch)(const zu::misc::Vector<int>&, Parameters...),
                          CWidget::BroadcastMask bit, const zu::misc::Vector<int>& position, bool broadcast,
                          Arguments... arguments)
{
    const CBaseWidget::ChildPass pass(node);
    bool taken = false;
    for (const CBaseWidget::WidgetPtr& child : pass.m_Children) {
        if (!child->TakesInput() || !pass.IsListed(child.get()))
            continue;
        CWidget& widget = *child;
        if (!broadcast) {
            if (IsHit(widget, position) && (widget.*handler)(widget.AdaptPos(position), arguments...))
                return true;
            continue;
        }
        if (!(widget.GetChildrenBroadcastMask() & bit))
            continue;
        const zu::misc::Vector<int> local = widget.AdaptPos(position);
        if (widget.GetBroadcastMask() & bit)
            taken = (widget.*handler)(local, arguments...) || taken;
        else
            taken = (widget.*childDispatch)(local, arguments...) || taken;
    }
    return taken;
}

namespace {

// A key event to every child whose subtree asked for it, with the
// broadcast flag set; the answers do not matter.
template <typename Key>
void BroadcastKey(const CBaseWidget& node, CWidget::BroadcastMask bit,
                  bool (CBaseWidget::*handler)(Key, int, int, bool), Key key, int keyboardState, int platformWord)
{
    const CBaseWidget::ChildPass pass(node);
    for (const CBaseWidget::WidgetPtr& child : pass.m_Children)
        if (child->TakesInput() && (child->GetChildrenBroadcastMask() & bit) && pass.IsListed(child.get()))
            ((*child).*handler)(key, keyboardState, platformWord, true);
}

} // namespace

bool CBaseWidget::OnChar(wchar_t character, int keyboardState, int platformWord, bool)
{
    BroadcastKey(*this, CWidget::BroadcastOnChar, &CBaseWidget::OnChar, character, keyboardState, platformWord);
    return false;
}

bool CBaseWidget::OnKeyDown(int key, int keyboardState, int platformWord, bool)
{
    BroadcastKey(*this, CWidget::BroadcastOnKeyDown, &CBaseWidget::OnKeyDown, key, keyboardState, platformWord);
    return false;
}

bool CBaseWidget::OnKeyUp(int key, int keyboardState, int platformWord, bool)
{
    BroadcastKey(*this, CWidget::BroadcastOnKeyUp, &CBaseWidget::OnKeyUp, key, keyboardState, platformWord);
    return false;
}

bool CBaseWidget::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    return ChildsMouseMove(position, keyboardState, broadcast);
}

bool CBaseWidget::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                              bool broadcast)
{
    return ChildsMouseDown(position, button, keyboardState, broadcast);
}

bool CBaseWidget::OnMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                            bool broadcast)
{
    return ChildsMouseUp(position, button, keyboardState, broadcast);
}

bool CBaseWidget::OnDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    return ChildsDoubleClick(position, keyboardState, broadcast);
}

bool CBaseWidget::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast)
{
    return ChildsMouseWheel(position, delta, keyboardState, broadcast);
}

void CBaseWidget::CancelPress()
{
    const ChildPass pass(*this);
    for (const WidgetPtr& child : pass.m_Children)
        if (pass.IsListed(child.get()))
            child->CancelPress();
}

bool CBaseWidget::ChildsMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    return DispatchMouseMessage(*this, &CBaseWidget::OnMouseMove, &CBaseWidget::ChildsMouseMove,
                                CWidget::BroadcastOnMouseMove, position, broadcast, keyboardState, broadcast);
}

bool CBaseWidget::ChildsMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                  bool broadcast)
{
    return DispatchMouseMessage(*this, &CBaseWidget::OnMouseDown, &CBaseWidget::ChildsMouseDown,
                                CWidget::BroadcastOnMouseDown, position, broadcast, button, keyboardState, broadcast);
}

bool CBaseWidget::ChildsMouseUp(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                bool broadcast)
{
    return DispatchMouseMessage(*this, &CBaseWidget::OnMouseUp, &CBaseWidget::ChildsMouseUp,
                                CWidget::BroadcastOnMouseUp, position, broadcast, button, keyboardState, broadcast);
}

bool CBaseWidget::ChildsDoubleClick(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    return DispatchMouseMessage(*this, &CBaseWidget::OnDoubleClick, &CBaseWidget::ChildsDoubleClick,
                                CWidget::BroadcastOnDoubleClick, position, broadcast, keyboardState, broadcast);
}

bool CBaseWidget::ChildsMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState,
                                   bool broadcast)
{
    return DispatchMouseMessage(*this, &CBaseWidget::OnMouseWheel, &CBaseWidget::ChildsMouseWheel,
                                CWidget::BroadcastOnMouseWheel, position, broadcast, delta, keyboardState,
                                broadcast);
}

} // namespace zu::gui
