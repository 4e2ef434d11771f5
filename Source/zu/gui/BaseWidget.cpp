/*
 * Implements a node of the widget tree: a layered list of children, a list of effects, an optional
 * layout box and a local transform. The child list runs from the highest layer to the lowest, so
 * its front is drawn last and lies on top. Update takes out children marked dead, then runs
 * effects, children and the node's own DoUpdate, and sorts last. Handlers may change the child
 * list while a pass runs over it, so such passes walk a ChildPass, a copy that keeps the children
 * alive, and ask it whether each one is still listed.
 */
#include "zu/gui/BaseWidget.h"

#include "zu/diag/Log.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/gui/Effect.h"
#include "zu/gui/LayoutBox.h"
#include "zu/gui/ToolTipHelperWidget.h"
#include "zu/gui/Widget.h"

#include <algorithm>
#include <cmath>

namespace zu::gui {

namespace {

const char* const kLogChannel = "gui";

// The settings switch "debug_render" of the group "settings", read once:
// widgets then draw their outlines.
bool IsDebugDrawOn()
{
    // The first call decides for the rest of the run; with no application linked at that moment
    // the answer stays false.
    static const bool on = [] {
        const CApplicationLink* application = GetApplicationLink();
        if (!application)
            return false;
        return application->GetSettings().GetChild("settings").GetValue("debug_render") == "true";
    }();
    return on;
}

// Rounded half away from zero. A coordinate that is not a finite number
// keeps the value it had before the conversion.
int RoundCoordinate(float value, int previous)
{
    if (!std::isfinite(value))
        return previous;
    return zu::misc::TruncateToInt(std::round(value));
}

// Searches depth first and counts the widget itself.
bool HasFocusWithin(const CWidget& widget)
{
    if (widget.IsFocused())
        return true;
    for (CBaseWidget::ConstWidgetIterator it = widget.GetWidgets(); !it.IsEnd(); it.Next())
        if (HasFocusWithin(*it.Get()))
            return true;
    return false;
}

} // namespace

// Equal layers compare false both ways, which the strict ordering of a sort requires.
bool strict_greater_order(const CBaseWidget::WidgetPtr& a, const CBaseWidget::WidgetPtr& b)
{
    return a->GetLayer() > b->GetLayer();
}

bool find_by_id_pred::operator()(const CBaseWidget::WidgetPtr& widget) const
{
    return widget->m_Id.Get()->RawCompareEqual(CBaseWidget::IdString::kCharSize, &m_Id);
}

// The copied pointers hold a reference to each child, so a child removed during the pass stays
// valid until the pass ends.
CBaseWidget::ChildPass::ChildPass(const CBaseWidget& node)
    : m_Node(node), m_Version(node.m_ChildrenVersion), m_Children(node.m_Children.begin(), node.m_Children.end())
{
}

bool CBaseWidget::ChildPass::IsListed(const CWidget* child) const
{
    // An unchanged version means that nothing was added or removed since the copy, so the search
    // is needed only after a change.
    if (m_Version == m_Node.m_ChildrenVersion)
        return true;
    return std::any_of(m_Node.m_Children.begin(), m_Node.m_Children.end(),
                       [child](const WidgetPtr& listed) { return listed.get() == child; });
}

CBaseWidget::CBaseWidget(const IdString& id)
    : m_Id(id), m_Rotation(zu::misc::MatrixIdentity()), m_Color(255, 255, 255, 255)
{
}

CBaseWidget::~CBaseWidget()
{
    // Links are cut while the children are still listed: a child that others hold outlives this
    // node and must not keep a parent pointer to it.
    m_Effects.clear();
    EndLinks();
    m_Children.clear();
}

void CBaseWidget::EndLinks()
{
    // Boxes are shared with the enclosing widget's box tree, which may
    // outlive this node: it must not reach an ended widget through them.
    ReplaceLayoutBox(LayoutBoxPtr());
    for (const WidgetPtr& child : m_Children)
        if (child->m_Parent == this)
            child->m_Parent = nullptr;
}

void CBaseWidget::SetOffset(float x, float y)
{
    m_Offset = zu::misc::Vector<float>(x, y);
}

void CBaseWidget::SetSize(float width, float height)
{
    const zu::misc::Vector<float> oldSize = m_Size;
    m_Size = zu::misc::Vector<float>(width, height);
    if (m_LayoutBox) {
        // The local pointer keeps the box alive should the node's box be replaced during these
        // calls. The box is updated even when the size is unchanged; only the children are spared
        // then.
        const LayoutBoxPtr box = m_LayoutBox;
        box->UpdateSize();
        box->UpdateOffset(0, 0, true);
    }
    if (m_Size == oldSize)
        return;
    // Children are told the old size; the new one is already stored in the node.
    const ChildPass pass(*this);
    for (const WidgetPtr& child : pass.m_Children)
        if (pass.IsListed(child.get()))
            child->OnParentResize(oldSize.x, oldSize.y);
}

zu::misc::Vector<float> CBaseWidget::GetPreferredSize() const
{
    return zu::misc::Vector<float>(0, 0);
}

void CBaseWidget::SetRotation(const zu::misc::FloatMatrix& rotation)
{
    m_Rotation = rotation;
}

void CBaseWidget::SetColor(const zu::graphics::Color& colour)
{
    m_Color = colour;
}

void CBaseWidget::SetChildFocused(CWidget*) {}

void CBaseWidget::OnChildAction(const char*, CWidget*) {}

void CBaseWidget::OnChildLayerChanged(CWidget*)
{
    // Only marks the order as stale, so several layer changes in one frame cost a single sort at
    // the end of Update.
    m_LayersDirty = true;
}

void CBaseWidget::OnHide(bool) {}

void CBaseWidget::OnDisable(bool) {}

CBaseWidget::IdString CBaseWidget::GetId() const
{
    return IdString(m_Id.c_str());
}

void CBaseWidget::SetFlags(int flags)
{
    // The exclusive or leaves the bits that differ, so a handler runs only on a real change. Both
    // handlers run before the new flags are stored and still find the old ones in m_Flags.
    if ((m_Flags ^ flags) & FlagHidden)
        OnHide((flags & FlagHidden) != 0);
    if ((m_Flags ^ flags) & FlagDisabled)
        OnDisable((flags & FlagDisabled) != 0);
    m_Flags = flags;
}

zu::misc::Poly<4> CBaseWidget::GetPoly() const
{
    // Rotates about the node's origin, then moves by the offset. Unrotated, with offset (5, 5) and
    // size 10 by 20, the corners are (5, 5), (15, 5), (15, 25) and (5, 25).
    const auto corner = [this](float x, float y) { return zu::misc::Vector<float>(x, y) * m_Rotation + m_Offset; };
    return zu::misc::Poly4FromPoints(corner(0, 0), corner(m_Size.x, 0), corner(m_Size.x, m_Size.y),
                                     corner(0, m_Size.y));
}

zu::misc::Vector<int> CBaseWidget::AdaptPos(const zu::misc::Vector<int>& position) const
{
    // Undoes GetPoly's transform in reverse order: offset first, then rotation. Unrotated with
    // offset (10, 5), the outer position (30, 25) becomes (20, 20). If either axis is not finite,
    // the whole position is returned unchanged.
    const zu::misc::Vector<float> local =
        (zu::misc::Vector<float>(float(position.x), float(position.y)) - m_Offset) *
        zu::misc::MatrixInvert(m_Rotation);
    if (!std::isfinite(local.x) || !std::isfinite(local.y))
        return position;
    return zu::misc::Vector<int>(RoundCoordinate(local.x, position.x), RoundCoordinate(local.y, position.y));
}

zu::misc::Vector<int> CBaseWidget::UnAdaptPos(const zu::misc::Vector<int>& position) const
{
    const zu::misc::Vector<float> outer =
        zu::misc::Vector<float>(float(position.x), float(position.y)) * m_Rotation + m_Offset;
    if (!std::isfinite(outer.x) || !std::isfinite(outer.y))
        return position;
    return zu::misc::Vector<int>(RoundCoordinate(outer.x, position.x), RoundCoordinate(outer.y, position.y));
}

CBaseWidget::Widgets::iterator CBaseWidget::FindChild(const CWidget* child)
{
    // Null is never listed, so searching for it gives end(), which LayChildWidgetInFront relies
    // on.
    return std::find_if(m_Children.begin(), m_Children.end(),
                        [child](const WidgetPtr& listed) { return listed.get() == child; });
}

// Parent links alone do not tell (a widget may be listed by two parents), so
// root's subtree is searched.
bool CBaseWidget::IsWithin(const CBaseWidget& root) const
{
    if (&root == this)
        return true;
    for (ConstWidgetIterator it = root.GetWidgets(); !it.IsEnd(); it.Next())
        if (IsWithin(*it.Get()))
            return true;
    return false;
}

void CBaseWidget::AddWidget(const WidgetPtr& widget)
{
    if (!widget || FindChild(widget.get()) != m_Children.end())
        return;
    // A widget inside its own subtree would make every pass over the tree
    // endless.
    if (IsWithin(*widget)) {
        zu::diag::g_Log::Instance().LogA(kLogChannel, zu::diag::LogError, "Widget \"%s\" cannot be added inside itself",
                                         widget->m_Id.c_str());
        return;
    }
    // LayerTop is replaced by a real layer: that of the frontmost child that is not always on top,
    // or 1 without such a child. With children at LayerAlwaysOnTop, 7 and 3, the widget gets 7.
    if (widget->GetLayer() == CWidget::LayerTop) {
        uint32_t layer = 1;
        for (const WidgetPtr& child : m_Children)
            if (child->GetLayer() != CWidget::LayerAlwaysOnTop) {
                layer = child->GetLayer();
                break;
            }
        widget->SetLayer(layer);
    }
    // The list may be out of order until the next sort; a plain scan finds a
    // place that keeps the widget in front of its equals either way.
    const uint32_t layer = widget->GetLayer();
    // Stops at the first child whose layer is not greater: among layers 9, 5, 5, 2 a new 5 goes
    // directly after the 9.
    const Widgets::iterator place = std::find_if(m_Children.begin(), m_Children.end(),
                                                 [layer](const WidgetPtr& child) { return !(child->GetLayer() > layer); });
    m_Children.insert(place, widget);
    ++m_ChildrenVersion;
    // Called last, so the handler finds the widget already listed.
    widget->OnAdd(this);
}

bool CBaseWidget::RemoveWidget(CWidget* widget)
{
    if (!widget || widget->GetParentWidget() != this)
        return false;
    // Only marks the child; RemoveDeadWidgets takes it out at the next Update. This lets a widget
    // ask for its own removal from inside a handler.
    widget->AddFlags(FlagDead);
    return true;
}

bool CBaseWidget::RemoveWidget(const WidgetPtr& widget)
{
    return RemoveWidget(widget.get());
}

void CBaseWidget::ReleaseFocusWithin(CWidget* child)
{
    if (HasFocusWithin(*child))
        SetChildFocused(nullptr);
}

void CBaseWidget::RemoveAllWidgets()
{
    const ChildPass pass(*this);
    // The handlers run while all children are still listed; erasing waits for the second loop.
    for (const WidgetPtr& child : pass.m_Children) {
        if (!pass.IsListed(child.get()))
            continue;
        ReleaseFocusWithin(child.get());
        child->OnRemove();
    }
    // Widgets that the OnRemove handlers added stay: they were told OnAdd.
    for (const WidgetPtr& child : pass.m_Children) {
        // Looked up afresh, since a handler may already have taken it out.
        const Widgets::iterator listed = FindChild(child.get());
        if (listed != m_Children.end())
            m_Children.erase(listed);
    }
    ++m_ChildrenVersion;
    ReplaceLayoutBox(LayoutBoxPtr());
}

void CBaseWidget::RemoveDeadWidgets()
{
    // Collected first, because the handlers called below may change the child list and would
    // disturb a walk over it. The vector also keeps each child alive past its erasure.
    std::vector<WidgetPtr> dead;
    for (const WidgetPtr& child : m_Children)
        if (child->GetFlags() & FlagDead)
            dead.push_back(child);
    for (const WidgetPtr& child : dead) {
        // An OnRemove handler may already have taken a later one out.
        Widgets::iterator listed = FindChild(child.get());
        if (listed == m_Children.end())
            continue;
        ReleaseFocusWithin(child.get());
        child->OnRemove();
        if (m_LayoutBox && child->GetLayoutBox()) {
            const LayoutBoxPtr box = m_LayoutBox;
            box->RemoveBox(child->GetLayoutBox());
        }
        // OnRemove may have erased the child, which would make the earlier iterator invalid, so it
        // is searched again.
        listed = FindChild(child.get());
        if (listed != m_Children.end()) {
            m_Children.erase(listed);
            ++m_ChildrenVersion;
        }
    }
}

CBaseWidget::WidgetPtr CBaseWidget::GetWidget(const IdString& id, bool recursive)
{
    const ConstWidgetPtr found = static_cast<const CBaseWidget*>(this)->GetWidget(id, recursive);
    return WidgetPtr(const_cast<CWidget*>(found.get()));
}

CBaseWidget::ConstWidgetPtr CBaseWidget::GetWidget(const IdString& id, bool recursive) const
{
    // Direct children are checked before any subtree, so a direct child wins over a deeper widget
    // with the same id. The descent then goes front to back, and the first match ends it.
    const Widgets::const_iterator direct = std::find_if(m_Children.begin(), m_Children.end(), find_by_id_pred(id));
    if (direct != m_Children.end())
        return *direct;
    if (recursive)
        for (const WidgetPtr& child : m_Children) {
            const ConstWidgetPtr found = static_cast<const CBaseWidget&>(*child).GetWidget(id, true);
            if (found)
                return found;
        }
    return ConstWidgetPtr();
}

void CBaseWidget::LayChildWidgetInFront(CWidget* child, CWidget* sibling)
{
    // A widget that is not a child is not taken in: it was never told OnAdd,
    // and it could be an ancestor.
    if (!child || child == sibling || FindChild(child) == m_Children.end())
        return;
    // Keeps the child alive while it is out of the list, whose reference may be the last one.
    const WidgetPtr held(child);
    // Takes the sibling's layer, so that a later sort leaves the child beside it.
    child->SetLayer(sibling ? sibling->GetLayer() : child->GetLayer());
    m_Children.remove(held);
    // Inserting before the sibling puts the child in front of it. Without a listed sibling the
    // place is the end of the list, behind the others.
    const Widgets::iterator place = FindChild(sibling);
    m_Children.insert(place, held);
    ++m_ChildrenVersion;
}

void CBaseWidget::SortChildByLayer(bool force)
{
    if (!force && !m_LayersDirty)
        return;
    // The list's sort is stable, so children of equal layer keep their order, including one set by
    // LayChildWidgetInFront.
    m_Children.sort(strict_greater_order);
    m_LayersDirty = false;
}

bool CBaseWidget::IsListedEffect(const EffectPtr& effect) const
{
    return std::find(m_Effects.begin(), m_Effects.end(), effect) != m_Effects.end();
}

void CBaseWidget::AddEffect(const EffectPtr& effect)
{
    if (!effect)
        return;
    m_Effects.push_back(effect);
    // While UpdateEffects runs, the new effect also joins the running pass and gets its first
    // update in the same frame.
    if (m_EffectPass)
        m_EffectPass->push_back(effect);
    effect->InitWidget(this);
}

void CBaseWidget::RemoveAllEffects()
{
    // A running pass holds its own references; its remaining effects are then skipped as no longer
    // listed.
    m_Effects.clear();
}

void CBaseWidget::UpdateEffects()
{
    if (m_Effects.empty())
        return;
    std::vector<EffectPtr> pass(m_Effects.begin(), m_Effects.end());
    // Remembered so that a nested call can hand the outer pass back; the pointer refers to a local
    // vector and must not outlast this call.
    std::vector<EffectPtr>* const outerPass = m_EffectPass;
    m_EffectPass = &pass;
    // By index: effects added meanwhile are appended to the pass.
    for (size_t i = 0; i < pass.size(); ++i) {
        // A copy, not a reference: AddEffect may grow the vector during the update and move its
        // elements.
        const EffectPtr effect = pass[i];
        if (IsListedEffect(effect))
            effect->UpdateWidget(this);
    }
    m_EffectPass = outerPass;
}

void CBaseWidget::Update()
{
    RemoveDeadWidgets();
    // An effect that dies during this frame's update stays listed until the next one, so it still
    // takes part in the drawing between.
    m_Effects.remove_if([](const EffectPtr& effect) { return effect->IsDead(); });
    UpdateEffects();
    if (!m_Children.empty()) {
        // A child a handler removed on the way is not updated after its removal.
        const ChildPass pass(*this);
        for (const WidgetPtr& child : pass.m_Children)
            if (pass.IsListed(child.get()) && !child->IsRemoved())
                child->Update();
    }
    // A handler below may have ended the node (its memory waits for the
    // pass): it has no frame of its own any more.
    if (!(m_Flags & FlagDisabled) && !HasEnded())
        DoUpdate();
    // Sorted only after all handlers have run, to catch the layer changes they made.
    SortChildByLayer(false);
}

void CBaseWidget::DoUpdate() {}

void CBaseWidget::Draw(zu::graphics::CRenderer* renderer) const
{
    if (!renderer)
        return;
    // Paired with PopState below, which keeps this node's matrix, colour and clip from reaching
    // its siblings.
    renderer->PushState();
    // Cuts the offset to whole pixels, toward zero, unless the flag asks for fractions: 10.7
    // becomes 10 and -10.7 becomes -10.
    const zu::misc::Vector<float> offset =
        (m_Flags & FlagDrawFloatRect) ? m_Offset
                                      : zu::misc::Vector<float>(std::trunc(m_Offset.x), std::trunc(m_Offset.y));
    renderer->ApplyMatrix(m_Rotation * zu::misc::MatrixTranslation(offset.x, offset.y));
    // Multiplied into the current colour, so a parent's tint and alpha carry down to its children.
    renderer->SetColor(renderer->GetColor() * m_Color);
    if (m_Flags & FlagClipDraw)
        renderer->SetClipPoly(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, m_Size.x, m_Size.y)));
    // One copy serves both loops, so each effect that got BeforeDraw also gets AfterDraw, even if
    // the list changes during drawing.
    const std::vector<EffectPtr> effects(m_Effects.begin(), m_Effects.end());
    for (const EffectPtr& effect : effects)
        effect->BeforeDraw(this, renderer);
    DoDraw(renderer);
    for (const EffectPtr& effect : effects)
        effect->AfterDraw(this, renderer);
    renderer->PopState();
}

void CBaseWidget::DoDraw(zu::graphics::CRenderer* renderer) const
{
    // Drawn before the children, which may therefore cover the outline.
    if (IsDebugDrawOn()) {
        const zu::misc::Vector<float> topLeft(0, 0);
        const zu::misc::Vector<float> topRight(m_Size.x, 0);
        const zu::misc::Vector<float> bottomRight(m_Size.x, m_Size.y);
        const zu::misc::Vector<float> bottomLeft(0, m_Size.y);
        renderer->RenderLine(topLeft, bottomLeft, m_Color);
        renderer->RenderLine(topRight, topLeft, m_Color);
        renderer->RenderLine(bottomRight, topRight, m_Color);
        renderer->RenderLine(bottomLeft, bottomRight, m_Color);
    }
    if (m_Children.empty())
        return;
    const ChildPass pass(*this);
    // Walks backwards from lowest to highest layer: a list of 9, 5, 2 is drawn as 2, 5, 9.
    // Skipping a hidden child leaves out its whole subtree.
    for (auto child = pass.m_Children.rbegin(); child != pass.m_Children.rend(); ++child)
        if (!((*child)->GetFlags() & FlagHidden) && pass.IsListed(child->get()))
            (*child)->Draw(renderer);
}

void CBaseWidget::AddToolTip(const std::wstring& text)
{
    // The helper is an ordinary child that covers the node at its present size, so set the size
    // before calling this.
    const boost::intrusive_ptr<CToolTipHelperWidget> helper(new CToolTipHelperWidget());
    helper->SetText(text);
    helper->SetOffset(0, 0);
    helper->SetSize(m_Size.x, m_Size.y);
    AddWidget(helper);
}

void CBaseWidget::UpdateLayout()
{
    if (const LayoutBoxPtr box = m_LayoutBox)
        box->UpdateLayout();
}

void CBaseWidget::UpdateLayoutOffsets()
{
    if (const LayoutBoxPtr box = m_LayoutBox)
        box->UpdateOffset(0, 0, true);
}

void CBaseWidget::ReplaceLayoutBox(const LayoutBoxPtr& box)
{
    // The old box is told to let go of this node before it is dropped; setting the same box again
    // leaves the link intact.
    if (m_LayoutBox && m_LayoutBox != box)
        m_LayoutBox->DetachWidget(this);
    m_LayoutBox = box;
}

} // namespace zu::gui
