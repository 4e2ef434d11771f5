/*
 * Computes sizes and positions for a tree of boxes in two passes. FitSize climbs from the leaves
 * and gives containers the size their content needs; UpdateOffset then walks down and places the
 * children, which works only once sizes are final. Setting a size travels downwards too: a box
 * passes it to its widget or shares it among its children. Widgets may run scripts that alter the
 * tree during these walks, so loops that call into them run over copied lists of shared pointers.
 */
#include "zu/gui/LayoutBox.h"

#include "zu/diag/Log.h"
#include "zu/gui/Widget.h"
#include "zu/gui/WidgetFactory.h"
#include "zu/gui/WidgetSettings.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace zu::gui {

namespace {

typedef CBaseWidget::CLayoutBox CLayoutBox;
typedef zu::misc::Vector<float> Size;

// Works on each axis separately: (10, 50) and (30, 20) give (30, 50), which may equal neither
// argument.
Size Max(const Size& a, const Size& b)
{
    return Size(std::max(a.x, b.x), std::max(a.y, b.y));
}

// Element names are compared exactly, case included.
bool IsLayoutTag(const char* tag)
{
    return std::strcmp(tag, "hbox") == 0 || std::strcmp(tag, "vbox") == 0 || std::strcmp(tag, "spacer") == 0;
}

// The position of the attribute's text among the choices; any other text,
// or none, leaves value as it was.
void ReadChoice(const zu::core::CSettingsGroup& node, const char* key, std::initializer_list<const char*> choices,
                int& value)
{
    // The index found is stored as the value, so the callers' lists must keep the order of the
    // enums they fill.
    const std::string& text = node.GetValue(key);
    int index = 0;
    for (const char* choice : choices) {
        if (text == choice) {
            value = index;
            return;
        }
        ++index;
    }
}

} // namespace

CLayoutBox::CLayoutBox(CBaseWidget* widget) : m_Widget(widget) {}

void CLayoutBox::DetachWidget(const CBaseWidget* widget)
{
    // A call for some other widget changes nothing; the box is cut loose only from the one it is
    // linked to.
    if (m_Widget == widget)
        m_Widget = nullptr;
}

void CLayoutBox::RefreshFromWidget()
{
    if (m_Widget) {
        m_Size = m_Widget->GetSize();
        m_Insets = m_Widget->GetInsets();
    }
}

// The reference is to m_Size itself and changes with the next resize, so callers that go on to
// resize the box take a copy. Insets are not refreshed here.
const Size& CLayoutBox::CurrentSize()
{
    if (m_Widget)
        m_Size = m_Widget->GetSize();
    return m_Size;
}

// The inverse of Main and Cross: main 100 and cross 20 give (100, 20) in a horizontal box and (20,
// 100) in a vertical one.
Size CLayoutBox::FromAxes(float main, float cross) const
{
    return m_Horizontal ? Size(main, cross) : Size(cross, main);
}

bool CLayoutBox::IsOfRemovedWidget() const
{
    // A pure box has no widget that could be removed, so the answer for it is false.
    return m_Widget && m_Widget->IsRemoved();
}

std::vector<CBaseWidget::LayoutBoxPtr> CLayoutBox::EligibleChildren() const
{
    std::vector<LayoutBoxPtr> eligible;
    eligible.reserve(m_Children.size());
    for (const LayoutBoxPtr& child : m_Children)
        if (!child->m_AbsPos)
            eligible.push_back(child);
    return eligible;
}

void CLayoutBox::Load(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates,
                      CBaseWidget* owner)
{
    // Minimum sizes, which size the widget at once.
    Size minimum(0, 0);
    // A missing key leaves 0, which raises nothing in SetMinSize.
    ReadNumber(node, "width", minimum.x);
    ReadNumber(node, "height", minimum.y);
    SetMinSize(minimum.x, minimum.y);
    if (node.IsValue("abs_pos"))
        m_AbsPos = node.GetValue("abs_pos") == "true";
    // Starts from the present orientation, so without the attribute an hbox or vbox keeps the one
    // its tag gave it. The choices stand in the order of false and true.
    int horizontal = m_Horizontal ? 1 : 0;
    ReadChoice(node, "orient", {"vertical", "horizontal"}, horizontal);
    m_Horizontal = horizontal != 0;
    ReadNumber(node, "flex", m_Flex);
    // The words are listed in the order of the Align enum, and those of the next line in the order
    // of Pack.
    ReadChoice(node, "align", {"stretch", "start", "center", "end"}, m_Align);
    ReadChoice(node, "pack", {"start", "center", "end"}, m_Pack);
    // The insets are replaced as a whole: a side without a key falls back to the FloatInsets
    // default, not to its earlier value. They must go to the widget as well, since
    // RefreshFromWidget would otherwise overwrite them with the widget's old ones.
    if (const zu::core::CSettingsGroup* insetsNode = node.GetNamedChildRef("insets", false)) {
        FloatInsets insets;
        ReadNumber(*insetsNode, "left", insets.Left);
        ReadNumber(*insetsNode, "top", insets.Top);
        ReadNumber(*insetsNode, "right", insets.Right);
        ReadNumber(*insetsNode, "bottom", insets.Bottom);
        m_Insets = insets;
        if (m_Widget)
            m_Widget->SetInsets(insets);
    }
    LoadChildren(node, templates, owner);
}

void CLayoutBox::LoadChildren(const zu::core::CSettingsGroup& node, const zu::core::CSettingsGroup& templates,
                              CBaseWidget* owner)
{
    // A script widget's Load runs inside this walk and may change the tree.
    node.ForEachChild([&](const zu::core::CSettingsGroup& element) {
        const CBaseWidget::IdString tag = element.GetId();
        if (IsLayoutTag(tag.c_str())) {
            const LayoutBoxPtr box(new CLayoutBox(nullptr));
            // A vbox and a spacer both start vertical; "orient" can still turn the box when it
            // loads.
            box->m_Horizontal = std::strcmp(tag.c_str(), "hbox") == 0;
            // The owner is handed on unchanged, so widgets nested in pure boxes become children of
            // the enclosing widget, while their boxes hang in the pure box.
            box->Load(element, templates, owner);
            m_Children.push_back(box);
            return;
        }
        if (!WidgetFactory::Instance().IsRegistered(tag)) {
            // Kinds read elements of their own (items, strings, insets), so
            // this is no error; the line helps find a misspelt widget tag.
            zu::diag::g_Log::Instance().LogA("gui", zu::diag::LogTrace,
                                             "Element <%s> is neither a layout box nor a widget kind: skipped",
                                             tag.c_str());
            return;
        }
        const CBaseWidget::WidgetPtr widget(WidgetFactory::Instance().CreateObject(tag));
        if (!widget || !owner)
            return;
        // The widget reads its own subtree first, then its box joins the layout and the owner
        // takes it in. A widget without a box is still added to the owner but is not laid out
        // here.
        widget->Load(element, templates);
        if (widget->GetLayoutBox())
            m_Children.push_back(widget->GetLayoutBox());
        owner->AddWidget(widget);
    });
}

void CLayoutBox::SetMinSize(float width, float height)
{
    // The minimum only rises: (100, 20) followed by a call with (50, 40) gives (100, 40). The box
    // then grows where it is smaller, and a box that is already large enough is spared a new
    // layout.
    m_MinSize = Max(m_MinSize, Size(width, height));
    const Size current = CurrentSize();
    const Size target = Max(m_MinSize, current);
    if (!(target == current))
        SetSize(target.x, target.y);
}

void CLayoutBox::SetSize(float width, float height)
{
    m_Size = Max(m_MinSize, Size(width, height));
    if (CBaseWidget* const widget = m_Widget) {
        // The widget re-lays out its own box; a kind may adjust the size it takes.
        widget->SetSize(m_Size.x, m_Size.y);
        // Reads the size back, so that m_Size holds what the widget really took and not what was
        // asked for.
        CurrentSize();
    } else {
        // A pure box has no widget to start the sharing, so it does so itself.
        UpdateSize();
    }
}

// Fixed children are summed first, then the rest is divided. In a horizontal box 200 wide with
// side insets of 10, 180 is available; a fixed child of 60 leaves 120, which flex values 1 and 2
// split into 40 and 80.
void CLayoutBox::UpdateSize()
{
    RefreshFromWidget();
    const std::vector<LayoutBoxPtr> eligible = EligibleChildren();
    float flexSum = 0;
    float fixedMain = 0;
    for (const LayoutBoxPtr& child : eligible) {
        flexSum += float(child->m_Flex);
        if (child->m_Flex == 0)
            fixedMain += Main(child->CurrentSize());
    }
    const Size available(m_Size.x - m_Insets.Left - m_Insets.Right, m_Size.y - m_Insets.Top - m_Insets.Bottom);
    const float remaining = Main(available) - fixedMain;
    for (const LayoutBoxPtr& child : eligible) {
        // A copy, because SetSize below changes the size the reference would point to.
        const Size current = child->CurrentSize();
        // The flex test also guards the division, as one positive flex makes flexSum positive. If
        // the fixed children overfill the box the share is negative, and the child's minimum size
        // bounds it in SetSize.
        if (child->m_Flex > 0) {
            const float cross = m_Align == AlignStretch ? Cross(available) : Cross(current);
            const Size size = FromAxes(remaining * float(child->m_Flex) / flexSum, cross);
            // Goes down recursively, since the child shares its new size among its own children.
            child->SetSize(size.x, size.y);
        } else if (m_Align == AlignStretch) {
            const Size size = FromAxes(Main(current), Cross(available));
            child->SetSize(size.x, size.y);
        }
    }
}

void CLayoutBox::UpdateOffset(float x, float y, bool root)
{
    Size start(x, y);
    // A widget's children are placed in its own coordinates, so they start at (0, 0) once the
    // widget itself is moved. A pure box keeps (x, y) as the start, as its children use the
    // coordinates of the widget around it.
    if (m_Widget && !root) {
        m_Widget->SetOffset(x, y);
        start = Size(0, 0);
    }
    const std::vector<LayoutBoxPtr> eligible = EligibleChildren();
    Size sum(0, 0);
    for (const LayoutBoxPtr& child : eligible) {
        const Size& size = child->CurrentSize();
        sum = Size(sum.x + size.x, sum.y + size.y);
    }
    RefreshFromWidget();
    Size point(start.x + m_Insets.Left, start.y + m_Insets.Top);
    const Size available(m_Size.x - m_Insets.Left - m_Insets.Right, m_Size.y - m_Insets.Top - m_Insets.Bottom);
    const float packShare = m_Pack == PackCenter ? 0.5f : (m_Pack == PackEnd ? 1.0f : 0.0f);
    // With 180 available and children of 120 in all, centre shifts the row by 30 and end by 60.
    // Children longer than the space make the shift negative, so the row then begins before the
    // inset.
    const float packShift = (Main(available) - Main(sum)) * packShare;
    point = Size(point.x + (m_Horizontal ? packShift : 0), point.y + (m_Horizontal ? 0 : packShift));
    // Stretch shares the zero with start, so a stretched child held larger by its minimum size
    // still begins at the inset.
    const float alignShare = m_Align == AlignCenter ? 0.5f : (m_Align == AlignEnd ? 1.0f : 0.0f);
    for (const LayoutBoxPtr& child : eligible) {
        const float crossShift = (Cross(available) - Cross(child->CurrentSize())) * alignShare;
        const Size position = FromAxes(Main(point), Cross(point) + crossShift);
        child->UpdateOffset(position.x, position.y, false);
        const float advance = Main(child->CurrentSize());
        point = Size(point.x + (m_Horizontal ? advance : 0), point.y + (m_Horizontal ? 0 : advance));
    }
}

Size CLayoutBox::ContentSize(const std::vector<Size>& sizes, const std::vector<uint32_t>& flexes) const
{
    float flexSum = 0;
    float fixedMain = 0;
    float maxCross = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        flexSum += float(flexes[i]);
        if (flexes[i] == 0)
            fixedMain += Main(sizes[i]);
        maxCross = std::max(maxCross, Cross(sizes[i]));
    }
    // The flexible children keep at least their current extent when the
    // space is shared out again.
    float flexNeed = 0;
    // Children of 50 with flex 1 and 60 with flex 2 need 50 * 3 / 1 = 150 and 60 * 3 / 2 = 90. The
    // larger, 150, is taken and is later shared out as 50 and 100, so neither falls below its
    // extent.
    for (size_t i = 0; i < sizes.size(); ++i)
        if (flexes[i] > 0)
            flexNeed = std::max(flexNeed, Main(sizes[i]) * flexSum / float(flexes[i]));
    const float mainTotal = fixedMain + flexNeed;
    // Read straight from the widget, because this const method cannot refresh m_Insets first.
    const FloatInsets& insets = m_Widget ? m_Widget->GetInsets() : m_Insets;
    Size content = FromAxes(mainTotal, maxCross);
    content = Size(insets.Left + insets.Right + content.x, insets.Top + insets.Bottom + content.y);
    // The widget's own wish is a lower bound, so a container with little content still has room
    // for what it shows itself.
    if (m_Widget)
        content = Max(content, m_Widget->GetPreferredSize());
    return content;
}

void CLayoutBox::FitSize()
{
    // A widget's preferred size may run a script that changes the tree.
    const std::vector<LayoutBoxPtr> children = m_Children;
    // Children come first, as the sizes collected below must already be fitted. Boxes with abs_pos
    // are fitted here too, though they do not count towards this box.
    for (const LayoutBoxPtr& child : children)
        if (!child->IsOfRemovedWidget())
            child->FitSize();
    const std::vector<LayoutBoxPtr> eligible = EligibleChildren();
    // Also true for a widget whose children are all abs_pos. An empty pure box, such as a spacer,
    // keeps its size.
    if (eligible.empty()) {
        // A leaf widget grows to its preferred size and never shrinks here.
        if (m_Widget) {
            const Size current = CurrentSize();
            const Size target = Max(m_Widget->GetPreferredSize(), current);
            if (!(target == current))
                SetSize(target.x, target.y);
        }
        return;
    }
    std::vector<Size> sizes;
    std::vector<uint32_t> flexes;
    for (const LayoutBoxPtr& child : eligible) {
        sizes.push_back(child->CurrentSize());
        flexes.push_back(child->m_Flex);
    }
    RefreshFromWidget();
    const Size content = ContentSize(sizes, flexes);
    // Unlike a leaf, a box with content may shrink here, down to the content or its minimum size.
    // The call also shares the final space among the children, which stretches those that need it.
    SetSize(content.x, content.y);
}

void CLayoutBox::UpdateLayout()
{
    FitSize();
    UpdateOffset(0, 0, true);
}

Size CLayoutBox::GetPreferredSize() const
{
    std::vector<Size> sizes;
    std::vector<uint32_t> flexes;
    // A widget's answer may run a script (a mini-game's) that changes the
    // tree: the children are held apart from the list.
    const std::vector<LayoutBoxPtr> children = m_Children;
    for (const LayoutBoxPtr& child : children) {
        if (child->IsOfRemovedWidget())
            continue;
        const Size preferred = child->GetPreferredSize();
        // A child with abs_pos is asked but its answer is dropped, just as FitSize leaves it out
        // of the sum.
        if (!child->m_AbsPos) {
            sizes.push_back(preferred);
            flexes.push_back(child->m_Flex);
        }
    }
    if (sizes.empty()) {
        if (!m_Widget)
            return Size(0, 0);
        // Asked before the current size is read, since the call may alter the widget or clear
        // m_Widget, which is why the pointer is tested again below.
        const Size preferred = m_Widget->GetPreferredSize();
        // The script may have let the widget go, which cleared the link.
        const Size current = m_Widget ? m_Widget->GetSize() : Size(0, 0);
        return Max(Max(current, preferred), m_MinSize);
    }
    return Max(ContentSize(sizes, flexes), m_MinSize);
}

void CLayoutBox::RemoveBox(const LayoutBoxPtr& box)
{
    // Takes out all entries equal to this pointer, then repeats the search in the children. The
    // copied list keeps the remaining children alive during the recursion.
    m_Children.erase(std::remove(m_Children.begin(), m_Children.end(), box), m_Children.end());
    const std::vector<LayoutBoxPtr> children = m_Children;
    for (const LayoutBoxPtr& child : children)
        child->RemoveBox(box);
}

} // namespace zu::gui
