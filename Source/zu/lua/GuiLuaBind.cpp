// BindGUI: the namespace zu.gui, through which scripts reach widgets and windows, effects,
// the cursor, key codes and layout constants.
//
// Insertion order matters: every base (zu.misc.CRefCountedObj, CEffect,
// CBaseWidget, CWidget, CBaseWindow) is inserted before the classes that
// convert to it, and every class before its pointer holder. The namespace is
// assembled in that order: the insets, the cursor and the effects, then the
// widget manager, the widget tree and the windows, then the widget kinds.
//
// Objects a script constructs are the script's until it hands them to the
// engine (a pointer holder, AddWidget, AddEffect, SetMainWindow); objects
// returned by pointer or reference stay the engine's.
#include "zu/lua/LuaBindings.h"

#include "zu/core/SettingsGroup.h"
#include "zu/core/TimerGroup.h"
#include "zu/graphics/Image.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"
#include "zu/gui/BaseWindow.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/Effect.h"
#include "zu/gui/Insets.h"
#include "zu/gui/KeyCodes.h"
#include "zu/gui/LabelWidget.h"
#include "zu/gui/TimedEffects.h"
#include "zu/gui/Widget.h"
#include "zu/gui/WidgetManager.h"
#include "zu/gui/Window.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/GuiLuaBindParts.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindSupport.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/StdString.h"
#include "zu/misc/RefCountedObj.h"

namespace zu::lua {

namespace {

using mluabind::Class;
using mluabind::Constant;
using mluabind::Declare;
using mluabind::Function;
using mluabind::i::DeclaratorClass;
using zu::gui::CBaseWidget;
using zu::gui::CBaseWindow;
using zu::gui::CColorChangeEffect;
using zu::gui::CCursor;
using zu::gui::CEffect;
using zu::gui::CPositionChangeEffect;
using zu::gui::CWidget;
using zu::gui::CWidgetManager;
using zu::gui::CWindow;
using IdString = CBaseWidget::IdString;
using IntPosition = zu::misc::Vector<int>;
using MouseButtons = CBaseWidget::MouseButtons;

// ---- insets, cursor and effects ---------------------------------------------

// Scripts give the margins as left, top, right, bottom: not the order of the
// members (Left, Right, Top, Bottom).
template <class T>
zu::gui::Insets<T>* NewInsets(T left, T top, T right, T bottom)
{
    // The arguments are put into member order here. A script's (1, 2, 3, 4) means left 1, top 2,
    // right 3, bottom 4 and becomes Insets(1, 3, 2, 4). Passing them straight through would
    // exchange top and right without any error, as all four have the same type.
    return new zu::gui::Insets<T>(left, right, top, bottom);
}

// One template serves both the float and the int margins; the caller supplies the name scripts
// see.
template <class T>
mluabind::i::CCl<zu::gui::Insets<T>>& DeclareInsets(const char* name)
{
    using Insets = zu::gui::Insets<T>;
    // The word template is required before Constructor and ConstructorWith, because the class they
    // belong to depends on T and the compiler would otherwise read the angle bracket as a
    // comparison.
    return Class<Insets>(name)
        .template Constructor<>()
        .template ConstructorWith<&NewInsets<T>>()
        .Member("Left", &Insets::Left)
        .Member("Right", &Insets::Right)
        .Member("Top", &Insets::Top)
        .Member("Bottom", &Insets::Bottom);
}

// Any number is kept as the kind, as the cursor itself keeps it.
void CursorSetCursor(CCursor& cursor, int kind)
{
    // The parameter is an int and not the enumeration, so the conversion is made here and the
    // binding has no enumerator to check the number against.
    cursor.SetCursor(static_cast<CCursor::Cursors>(kind));
}

int CursorGetCursor(const CCursor& cursor)
{
    // Gives back a plain number to match CursorSetCursor, so a script can save the kind, set
    // another and later restore the saved one.
    return static_cast<int>(cursor.GetCursor());
}

DeclaratorClass& DeclareCursor()
{
    // SetCursor and GetCursor go through the wrappers above to work in plain numbers; the other
    // methods are bound directly. No constructor is declared, so scripts reach the cursor through
    // g_Cursor.Instance.
    auto& cursor = Class<CCursor>("CCursor")
                       .Constant("CursorPointer", CCursor::CursorPointer)
                       .Constant("CursorHand", CCursor::CursorHand)
                       .Constant("CursorText", CCursor::CursorText)
                       .Constant("CursorHourglass", CCursor::CursorHourglass)
                       .Constant("CursorCustom", CCursor::CursorCustom)
                       .Constant("CursorNone", CCursor::CursorNone)
                       .Method("SetCursor", &CursorSetCursor)
                       .Method("GetCursor", &CursorGetCursor)
                       .Method("SetCustomCursor", &CCursor::SetCustomCursor)
                       .Method("IsCustomCursorsEnabled", &CCursor::IsCustomCursorsEnabled)
                       .Method("EnableCustomCursors", &CCursor::EnableCustomCursors)
                       .Method("HideCursor", &CCursor::HideCursor)
                       .Method("IsHidden", &CCursor::IsHidden)
                       .Method("GetPosition", &CCursor::GetPosition);
    // The scope g_Cursor gives scripts the call zu.gui.g_Cursor.Instance(). It follows the class
    // CCursor in the chain, so the type is declared before the function that hands it out.
    return *Declare("") + cursor +
           (*Declare("g_Cursor") + Function("Instance", mluabind::LivesForTheRun<&zu::gui::g_Cursor::Instance>));
}

// Scripts name the widget by reference: an effect is never run on nil.
void EffectInitWidget(CEffect& effect, CBaseWidget& widget)
{
    // The engine method takes a pointer. Taking the address of a reference means that pointer is
    // not null here.
    effect.InitWidget(&widget);
}

void EffectUpdateWidget(CEffect& effect, CBaseWidget& widget)
{
    // Takes the base CEffect, as EffectInitWidget does, so this one function can be registered on
    // each of the effect classes.
    effect.UpdateWidget(&widget);
}

// Registers the pair of widget calls on an effect class and returns the declaration for further
// chaining. E has to be CEffect or derive from it, since both wrappers take a CEffect reference.
template <class E>
mluabind::i::CCl<E>& WithEffectMethods(mluabind::i::CCl<E>& klass)
{
    return klass.Method("InitWidget", &EffectInitWidget).Method("UpdateWidget", &EffectUpdateWidget);
}

DeclaratorClass& DeclareEffects()
{
    // The base effect can be constructed by scripts too. SetDead and IsDead are registered only
    // here; the two timed effects reach them through their base.
    auto& effect = WithEffectMethods(Class<CEffect>("CEffect").Constructor<>())
                       .Method("SetDead", &CEffect::SetDead)
                       .Method("IsDead", &CEffect::IsDead);
    // The timer is passed as a plain pointer, so the binding gives the effect no share in its
    // ownership. The two floats between target and timer have the same type, and only their order
    // tells them apart.
    auto& position = WithEffectMethods(
        Class<CPositionChangeEffect>("CPositionChangeEffect")
            .Base<CEffect>()
            .Constructor<const zu::misc::Vector<float>&, float, float, zu::core::CGroupTimer*>());
    // Has the same parameter shape as the position effect, with a Color in place of the vector.
    auto& colour = WithEffectMethods(
        Class<CColorChangeEffect>("CColorChangeEffect")
            .Base<CEffect>()
            .Constructor<const zu::graphics::Color&, float, float, zu::core::CGroupTimer*>());
    // CEffect has to come first, because the position and colour effects convert to it. Each
    // holder follows the class it points to.
    return *Declare("") + effect + BindBoostIntrusivePtr<CEffect>("CEffectPtrT") + position +
           BindBoostIntrusivePtr<CPositionChangeEffect>("CPositionChangeEffectPtrT") + colour +
           BindBoostIntrusivePtr<CColorChangeEffect>("CColorChangeEffectPtrT");
}

DeclaratorClass& DeclareInsetsCursorAndEffects()
{
    // The insets come early in the namespace: the widgets' SetInsets and GetInsets and the edit
    // field's constructor work with them.
    return *Declare("") + DeclareInsets<float>("FloatInsets") + DeclareInsets<int>("IntInsets") + DeclareCursor() +
           DeclareEffects();
}

// ---- widget manager, widget tree and windows -------------------------------

// The one-argument GetWidget searches the node's own children only.
CBaseWidget::WidgetPtr BaseWidgetGetWidget(CBaseWidget& widget, const IdString& id)
{
    // The flag false switches off the recursive search, so a grandchild is not found by this form;
    // a script that wants the whole subtree passes true to the two-argument form. A separate
    // function is needed because a member pointer carries no default arguments.
    return widget.GetWidget(id, false);
}

// The const search hands out a read-only holder: scripts see no pointer-to-const class.
const CBaseWidget::WidgetPtr BaseWidgetSearchConst(const CBaseWidget& widget, const IdString& id, bool recursive)
{
    // The cast takes the const off the widget so that the result fits WidgetPtr, the holder type
    // scripts know. The const on the return type then marks the holder itself as read-only, which
    // is why it must not be dropped as redundant. An empty result stays empty.
    return boost::const_pointer_cast<CWidget>(widget.GetWidget(id, recursive));
}

const CBaseWidget::WidgetPtr BaseWidgetGetWidgetConst(const CBaseWidget& widget, const IdString& id)
{
    // Goes through BaseWidgetSearchConst so that the cast and the read-only result are handled in
    // one place.
    return BaseWidgetSearchConst(widget, id, false);
}

void BaseWidgetAddWidget(CBaseWidget& widget, const CBaseWidget::WidgetPtr& child)
{
    // The check has to come before the call. If A holds B, then adding A to B would close a loop
    // in the tree, and code that walks parents or children would not end. When the check answers
    // false, nothing is added and the script's call simply returns.
    if (JoinsWithoutLoop<&CBaseWidget::IsWithin>("zu.gui.CBaseWidget.AddWidget", widget, child))
        widget.AddWidget(child);
}

void BaseWidgetLayChildWidgetInFront(CBaseWidget& widget, CWidget& child, const CWidget& other)
{
    // The engine takes both widgets as non-const pointers, while scripts may name a read-only
    // widget as the one to lie behind or in front of. The const_cast bridges the two, and
    // references keep both pointers from being null.
    widget.LayChildWidgetInFront(&child, const_cast<CWidget*>(&other));
}

// A nil action would reach handlers that compare and log it.
void BaseWidgetOnChildAction(CBaseWidget& widget, const char* action, CWidget* child)
{
    // Only the action is checked. The child is handed on as it came, so it may be nil, and
    // handlers have to allow for that.
    if (IsText(action, "zu.gui.CBaseWidget.OnChildAction"))
        widget.OnChildAction(action, child);
}

// Kinds read the node again once their children have loaded, and a child's
// script may take the node or the templates out of the tree the script
// handed in: both stay until the load is done.
void BaseWidgetLoad(CBaseWidget& widget, const zu::core::CSettingsGroup& node,
                    const zu::core::CSettingsGroup& templates)
{
    // These two locals are not read again: they exist for their lifetime. Their references are
    // released when the function is left, also if Load ends with an exception, so they must stay
    // named variables and not become temporaries.
    const boost::shared_ptr<const zu::core::CSettingsGroup> heldNode = node.Hold();
    const boost::shared_ptr<const zu::core::CSettingsGroup> heldTemplates = templates.Hold();
    widget.Load(node, templates);
}

DeclaratorClass& DeclareBaseWidget()
{
    // No constructor is declared, so scripts meet this class only as the base of widgets and
    // windows. GetWidget has four forms: with and without the recursive flag, each for changeable
    // and for read-only nodes. AddWidget, OnChildAction and Load are bound through the wrappers
    // above, so that their checks and holds cannot be bypassed by calling the member directly.
    auto& base =
        Class<CBaseWidget>("CBaseWidget")
            .Base<zu::misc::CRefCountedObj>()
            .Constant("FlagHidden", CBaseWidget::FlagHidden)
            .Constant("FlagDisabled", CBaseWidget::FlagDisabled)
            .Constant("FlagClipDraw", CBaseWidget::FlagClipDraw)
            .Constant("FlagDead", CBaseWidget::FlagDead)
            .Constant("FlagDrawFloatRect", CBaseWidget::FlagDrawFloatRect)
            .Constant("LeftButton", CBaseWidget::LeftButton)
            .Constant("RightButton", CBaseWidget::RightButton)
            .Constant("MiddleButton", CBaseWidget::MiddleButton)
            .Constant("ShiftPressed", CBaseWidget::ShiftPressed)
            .Constant("ControlPressed", CBaseWidget::ControlPressed)
            .Constant("AltPressed", CBaseWidget::AltPressed)
            .Method("UpdateLayout", &CBaseWidget::UpdateLayout)
            .Method("UpdateLayoutOffsets", &CBaseWidget::UpdateLayoutOffsets)
            .Method("Update", &CBaseWidget::Update)
            .Method("Draw", &CBaseWidget::Draw)
            .Method("SetOffset", &CBaseWidget::SetOffset)
            .Method("GetOffset", &CBaseWidget::GetOffset)
            .Method("SetSize", &CBaseWidget::SetSize)
            .Method("GetSize", &CBaseWidget::GetSize)
            .Method("GetPreferredSize", &CBaseWidget::GetPreferredSize)
            .Method("SetInsets", &CBaseWidget::SetInsets)
            .Method("GetInsets", &CBaseWidget::GetInsets)
            .Method("SetRotation", &CBaseWidget::SetRotation)
            .Method("GetRotation", &CBaseWidget::GetRotation)
            .Method("GetPoly", &CBaseWidget::GetPoly)
            .Method("SetColor", &CBaseWidget::SetColor)
            .Method("GetColor", &CBaseWidget::GetColor)
            .Method("SetChildFocused", &CBaseWidget::SetChildFocused)
            .Method("AddWidget", &BaseWidgetAddWidget)
            .Method("RemoveWidget", static_cast<bool (CBaseWidget::*)(CWidget*)>(&CBaseWidget::RemoveWidget))
            .Method("RemoveWidget",
                    static_cast<bool (CBaseWidget::*)(const CBaseWidget::WidgetPtr&)>(&CBaseWidget::RemoveWidget))
            .Method("RemoveAllWidgets", &CBaseWidget::RemoveAllWidgets)
            .Method("GetWidget", static_cast<CBaseWidget::WidgetPtr (CBaseWidget::*)(const IdString&, bool)>(
                                     &CBaseWidget::GetWidget))
            .Method("GetWidget", &BaseWidgetSearchConst)
            .Method("GetWidget", &BaseWidgetGetWidget)
            .Method("GetWidget", &BaseWidgetGetWidgetConst)
            .Method("GetWidgets", static_cast<CBaseWidget::WidgetIterator (CBaseWidget::*)()>(&CBaseWidget::GetWidgets))
            .Method("GetWidgets",
                    static_cast<CBaseWidget::ConstWidgetIterator (CBaseWidget::*)() const>(&CBaseWidget::GetWidgets))
            .Method("LayChildWidgetInFront", &BaseWidgetLayChildWidgetInFront)
            .Method("AddEffect", &CBaseWidget::AddEffect)
            .Method("RemoveAllEffects", &CBaseWidget::RemoveAllEffects)
            .Method("GetId", &CBaseWidget::GetId)
            .Method("GetFlags", &CBaseWidget::GetFlags)
            .Method("AddFlags", &CBaseWidget::AddFlags)
            .Method("RemFlags", &CBaseWidget::RemFlags)
            .Method("SetFlags", &CBaseWidget::SetFlags)
            .Method("AdaptPos", &CBaseWidget::AdaptPos)
            .Method("OnChildAction", &BaseWidgetOnChildAction)
            .Method("Load", &BaseWidgetLoad)
            .Method("OnMouseDown", &CBaseWidget::OnMouseDown)
            .Method("OnMouseUp", &CBaseWidget::OnMouseUp)
            .Method("AddToolTip", &CBaseWidget::AddToolTip);
    // The iterators that GetWidgets returns are not declared here but in DeclareWidget, once
    // CWidget is in the chain.
    return *Declare("") + base + BindBoostIntrusivePtr<CBaseWidget>("CBaseWidgetPtrT");
}

void WidgetLayInFront(CWidget& widget, const CWidget& other)
{
    // As in BaseWidgetLayChildWidgetInFront, the const is removed only to fit the engine's
    // parameter; the script may name a read-only widget.
    widget.LayInFront(const_cast<CWidget*>(&other));
}

DeclaratorClass& DeclareWidget()
{
    // The broadcast and layer constants are the values meant for the constructor's last two
    // parameters, and the anchors are for SetAnchors. The widget kinds inherit all of them by
    // naming CWidget as their base, so a constant added here is available on each kind.
    auto& widget =
        Class<CWidget>("CWidget")
            .Base<CBaseWidget>()
            .Constructor<const IdString&, uint32_t, int>()
            .Constant("BroadcastOnChar", CWidget::BroadcastOnChar)
            .Constant("BroadcastOnKeyDown", CWidget::BroadcastOnKeyDown)
            .Constant("BroadcastOnKeyUp", CWidget::BroadcastOnKeyUp)
            .Constant("BroadcastOnMouseMove", CWidget::BroadcastOnMouseMove)
            .Constant("BroadcastOnMouseDrag", CWidget::BroadcastOnMouseDrag)
            .Constant("BroadcastOnMouseDown", CWidget::BroadcastOnMouseDown)
            .Constant("BroadcastOnMouseUp", CWidget::BroadcastOnMouseUp)
            .Constant("BroadcastOnDoubleClick", CWidget::BroadcastOnDoubleClick)
            .Constant("BroadcastOnMouseWheel", CWidget::BroadcastOnMouseWheel)
            .Constant("AnchorLeft", CWidget::AnchorLeft)
            .Constant("AnchorRight", CWidget::AnchorRight)
            .Constant("AnchorTop", CWidget::AnchorTop)
            .Constant("AnchorBottom", CWidget::AnchorBottom)
            .Constant("LayerTop", CWidget::LayerTop)
            .Constant("LayerAlwaysOnTop", CWidget::LayerAlwaysOnTop)
            .Method("SetAnchors", &CWidget::SetAnchors)
            .Method("GetAnchors", &CWidget::GetAnchors)
            .Method("GetBroadcastMask", &CWidget::GetBroadcastMask)
            .Method("GetChildrenBroadcastMask", &CWidget::GetChildrenBroadcastMask)
            .Method("GetLayer", &CWidget::GetLayer)
            .Method("SetLayer", &CWidget::SetLayer)
            .Method("IsFocused", &CWidget::IsFocused)
            .Method("LayInFront", &WidgetLayInFront)
            .Method("GetAbsPos", &CWidget::GetAbsPos)
            .Method("GetParentWidget", static_cast<CBaseWidget* (CWidget::*)()>(&CWidget::GetParentWidget))
            .Method("GetParentWidget",
                    static_cast<const CBaseWidget* (CWidget::*)() const>(&CWidget::GetParentWidget));
    // The scope bears the name of the class CBaseWidget, which DeclareBaseWidget has already put
    // in the chain. The iterators therefore land in the class's own table, as
    // zu.gui.CBaseWidget.WidgetIteratorT. If the scope came first, the class of that name would
    // not be there to receive them.
    auto& iterators =
        *Declare("CBaseWidget") + BindGenericIterator(CBaseWidget::WidgetIterator(), "WidgetIteratorT") +
        BindGenericIterator(CBaseWidget::ConstWidgetIterator(), "ConstWidgetIteratorT");
    return *Declare("") + widget + BindBoostIntrusivePtr<CWidget>("CWidgetPtrT") + iterators;
}

const CBaseWindow::WindowPtr BaseWindowGetChildWindowConst(const CBaseWindow& window)
{
    // Same approach as BaseWidgetSearchConst: a const holder stands in for a pointer to a const
    // window. With no child window the pointer is empty and stays so.
    return boost::const_pointer_cast<CBaseWindow>(window.GetChildWindow());
}

// A window whose chain holds this one would make the chain loop.
int BaseWindowDoModal(CBaseWindow& window, const CBaseWindow::WindowPtr& child)
{
    // If window A already has B in its chain, B:DoModal(A) is turned down and returns 0 at once,
    // without showing anything. A script cannot tell this 0 from a DoModal that itself ends with
    // 0.
    return JoinsWithoutLoop<&CBaseWindow::IsInChainOf>("zu.gui.CBaseWindow.DoModal", window, child)
               ? window.DoModal(child)
               : 0;
}

void BaseWindowAddChildWindow(CBaseWindow& window, const CBaseWindow::WindowPtr& child)
{
    // Uses the same chain check as DoModal, because both calls link a child into the chain. A
    // refused child is left as it was.
    if (JoinsWithoutLoop<&CBaseWindow::IsInChainOf>("zu.gui.CBaseWindow.AddChildWindow", window, child))
        window.AddChildWindow(child);
}

DeclaratorClass& DeclareBaseWindow()
{
    // Windows convert to CBaseWidget and not to CWidget, so what is bound on CWidget does not
    // reach them. That is why GetAbsPos is registered here once more. DoModal and AddChildWindow
    // are bound through the wrappers, which keep the chain free of loops.
    auto& window =
        Class<CBaseWindow>("CBaseWindow")
            .Base<CBaseWidget>()
            .Constructor<const IdString&>()
            .Method("DoModal", &BaseWindowDoModal)
            .Method("EndModal", &CBaseWindow::EndModal)
            .Method("AddChildWindow", &BaseWindowAddChildWindow)
            .Method("RemoveChildWindow", &CBaseWindow::RemoveChildWindow)
            .Method("GetAbsPos", &CBaseWindow::GetAbsPos)
            .Method("GetParentWindow", &CBaseWindow::GetParentWindow)
            .Method("GetChildWindow",
                    static_cast<CBaseWindow::WindowPtr (CBaseWindow::*)()>(&CBaseWindow::GetChildWindow))
            .Method("GetChildWindow", &BaseWindowGetChildWindowConst)
            .Method("OnMouseMove", &CBaseWindow::OnMouseMove);
    return *Declare("") + window + BindBoostIntrusivePtr<CBaseWindow>("CBaseWindowPtrT");
}

// The Super handlers: what a script-driven window's handler calls for the
// default handling. Each calls the window base's own implementation, never the
// window's override, which would call the script's handler again.
bool SuperOnChar(CWindow& window, int character, int keyboardState, int platformWord, bool broadcast)
{
    // The qualified name turns off virtual dispatch. Scripts pass the character as a number; where
    // wchar_t has 16 bits, only the low 16 are kept, so 65601 would arrive as 65.
    return window.CBaseWindow::OnChar(static_cast<wchar_t>(character), keyboardState, platformWord, broadcast);
}

bool SuperOnKeyDown(CWindow& window, int key, int keyboardState, int platformWord, bool broadcast)
{
    // Without the CBaseWindow qualifier this would be a virtual call to the window's override and
    // could recurse into the handler that made it.
    return window.CBaseWindow::OnKeyDown(key, keyboardState, platformWord, broadcast);
}

bool SuperOnKeyUp(CWindow& window, int key, int keyboardState, int platformWord, bool broadcast)
{
    // The key stays an int and needs no conversion, unlike the character in SuperOnChar.
    return window.CBaseWindow::OnKeyUp(key, keyboardState, platformWord, broadcast);
}

bool SuperOnMouseMove(CWindow& window, const IntPosition& position, int keyboardState, bool broadcast)
{
    // The boolean result goes back to the script, whose handler can return it as its own answer.
    return window.CBaseWindow::OnMouseMove(position, keyboardState, broadcast);
}

bool SuperOnMouseUp(CWindow& window, const IntPosition& position, MouseButtons button, int keyboardState,
                    bool broadcast)
{
    // The button is taken as MouseButtons, so scripts pass the constants bound on CBaseWidget,
    // such as LeftButton.
    return window.CBaseWindow::OnMouseUp(position, button, keyboardState, broadcast);
}

bool SuperOnMouseDown(CWindow& window, const IntPosition& position, MouseButtons button, int keyboardState,
                      bool broadcast)
{
    // Parameters are in the same order as in SuperOnMouseUp, so a script can forward either event
    // in the same way.
    return window.CBaseWindow::OnMouseDown(position, button, keyboardState, broadcast);
}

bool SuperOnDoubleClick(CWindow& window, const IntPosition& position, int keyboardState, bool broadcast)
{
    // Unlike the up and down handlers, this one has no button parameter.
    return window.CBaseWindow::OnDoubleClick(position, keyboardState, broadcast);
}

bool SuperOnMouseWheel(CWindow& window, const IntPosition& position, int delta, int keyboardState, bool broadcast)
{
    // The wheel's delta stands between position and keyboard state. Both are integers, so an
    // exchange of the two would go unnoticed.
    return window.CBaseWindow::OnMouseWheel(position, delta, keyboardState, broadcast);
}

// The window base has no handling of child actions of its own: the tree
// node's default, which does nothing, runs.
void SuperOnChildAction(CWindow& window, const char* action, CWidget* child)
{
    // The action is checked as in BaseWidgetOnChildAction, with the name of this call in place of
    // that one. A script that passes nil is thus treated alike by both calls.
    if (IsText(action, "zu.gui.CWindow.SuperOnChildAction"))
        window.CBaseWidget::OnChildAction(action, child);
}

DeclaratorClass& DeclareWindow()
{
    // The Super methods are registered on CWindow and not on CBaseWindow, because their wrappers
    // take a CWindow. A handler that replaces OnChar, for example, calls SuperOnChar with the same
    // arguments to keep the default behaviour. A new overridable event needs such a wrapper as
    // well, or scripts have no way to reach its default.
    auto& window = Class<CWindow>("CWindow")
                       .Base<CBaseWindow>()
                       .Constructor<>()
                       .Constructor<const zu::graphics::CImage&, const IdString&>()
                       .Method("SetCanDrag", &CWindow::SetCanDrag)
                       .Method("IsCanDrag", &CWindow::IsCanDrag)
                       .Method("HideToolTip", &CWindow::HideToolTip)
                       .Method("SuperOnChar", &SuperOnChar)
                       .Method("SuperOnKeyDown", &SuperOnKeyDown)
                       .Method("SuperOnKeyUp", &SuperOnKeyUp)
                       .Method("SuperOnMouseMove", &SuperOnMouseMove)
                       .Method("SuperOnMouseUp", &SuperOnMouseUp)
                       .Method("SuperOnMouseDown", &SuperOnMouseDown)
                       .Method("SuperOnDoubleClick", &SuperOnDoubleClick)
                       .Method("SuperOnMouseWheel", &SuperOnMouseWheel)
                       .Method("SuperOnChildAction", &SuperOnChildAction);
    return *Declare("") + window + BindBoostIntrusivePtr<CWindow>("CWindowPtrT");
}

DeclaratorClass& DeclareWidgetTreeAndWindows()
{
    // Only the keyboard state is exposed, and no constructor, so scripts cannot make a manager of
    // their own.
    auto& manager =
        Class<CWidgetManager>("CWidgetManager").Method("GetKeyboardState", &CWidgetManager::GetKeyboardState);
    // The order follows the base classes: CBaseWidget before CWidget and CBaseWindow, and
    // CBaseWindow before CWindow. Moving a call to the left of its base's would declare a class
    // whose base is not there yet.
    return *Declare("") + manager + DeclareBaseWidget() + DeclareWidget() + DeclareBaseWindow() + DeclareWindow();
}

// ---- namespace constants ----------------------------------------------------

DeclaratorClass& DeclareConstants()
{
    using namespace zu::gui;
    // Every value is converted to int, so scripts get plain numbers whichever enumeration a name
    // comes from. A key code added to the engine has no name in scripts until it gets an entry
    // here.
    return *Declare("") + Constant("JustifyLeft", int(JustifyLeft)) + Constant("JustifyCenterH", int(JustifyCenterH)) +
           Constant("JustifyRight", int(JustifyRight)) + Constant("JustifyTop", int(JustifyTop)) +
           Constant("JustifyCenterV", int(JustifyCenterV)) + Constant("JustifyBottom", int(JustifyBottom)) +
           Constant("ZU_NONE", int(ZU_NONE)) + Constant("ZU_LEFT", int(ZU_LEFT)) +
           Constant("ZU_RIGHT", int(ZU_RIGHT)) + Constant("ZU_UP", int(ZU_UP)) + Constant("ZU_DOWN", int(ZU_DOWN)) +
           Constant("ZU_HOME", int(ZU_HOME)) + Constant("ZU_END", int(ZU_END)) + Constant("ZU_PGUP", int(ZU_PGUP)) +
           Constant("ZU_PGDOWN", int(ZU_PGDOWN)) + Constant("ZU_INSERT", int(ZU_INSERT)) +
           Constant("ZU_DELETE", int(ZU_DELETE)) + Constant("ZU_SPACE", int(ZU_SPACE)) +
           Constant("ZU_BACK", int(ZU_BACK)) + Constant("ZU_RETURN", int(ZU_RETURN)) +
           Constant("ZU_TAB", int(ZU_TAB)) + Constant("ZU_ESC", int(ZU_ESC)) + Constant("ZU_F1", int(ZU_F1)) +
           Constant("ZU_F2", int(ZU_F2)) + Constant("ZU_F3", int(ZU_F3)) + Constant("ZU_F4", int(ZU_F4)) +
           Constant("ZU_F5", int(ZU_F5)) + Constant("ZU_F6", int(ZU_F6)) + Constant("ZU_F7", int(ZU_F7)) +
           Constant("ZU_F8", int(ZU_F8)) + Constant("ZU_F9", int(ZU_F9)) + Constant("ZU_F10", int(ZU_F10)) +
           Constant("ZU_F11", int(ZU_F11)) + Constant("ZU_F12", int(ZU_F12)) + Constant("ZU_OEM_2", int(ZU_OEM_2));
}

} // namespace

// The base zu.misc.CRefCountedObj is not declared here, so it has to be bound before this function
// is called. The steps are fixed: make the namespace, start the binding, build the declaration,
// insert it, finish.
void BindGUI(CLua& lua)
{
    // Every state that BindZU equips has the namespace, and scripts may
    // extend it; its classes are declared into this same table.
    DeclareNamespace(lua, "zu.gui");
    // Insertions belong between this call and FinishBinding, the same bracket that BindGraphics
    // uses.
    lua.StartBinding();
    // Nothing is inserted yet: this only strings the parts together under gui. Constants depend on
    // no class and can come first; the widget kinds come last, as they need CWidget.
    auto& gui = *Declare("gui") + DeclareConstants() + DeclareInsetsCursorAndEffects() + DeclareWidgetTreeAndWindows() +
                DeclareWidgetKinds();
    // Nesting gui inside zu gives the classes their full path, zu.gui, which is the table
    // DeclareNamespace has prepared.
    lua.Insert(*Declare("zu") + gui);
    // Ends what StartBinding began, and so has to stay the last step, after the one Insert.
    mluabind::CHost::FinishBinding();
}

} // namespace zu::lua
