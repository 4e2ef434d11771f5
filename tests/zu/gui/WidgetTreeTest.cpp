/*
 * Pins down the rules of the widget tree: the order of children, delayed removal and sorting,
 * flags, lookup, anchoring, point mapping and messages to parents. Probes are linked into small
 * trees, the tree is changed, and the recorded calls and child lists are compared. Several
 * changes, such as a new layer or a dead flag, are merely noted when made and carried out by
 * Update, so many tests look at the tree both before and after that call. The lists read from
 * front to back, with higher layers first.
 */
#include "zu/gui/BaseWidget.h"
#include "zu/gui/LayoutBox.h"
#include "zu/gui/ToolTipHelperWidget.h"
#include "zu/gui/Widget.h"

#include "WidgetTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using zu::gui::CBaseWidget;
using zu::gui::CWidget;
using zu::misc::Vector;
using zu::test::MakeProbe;
using zu::test::ProbePtr;
using zu::test::ProbeWidget;

namespace {

// Lists direct children in iteration order, which is front-most first; grandchildren are not
// included.
std::vector<std::string> ChildIds(const CBaseWidget& node)
{
    std::vector<std::string> ids;
    for (CBaseWidget::ConstWidgetIterator it = node.GetWidgets(); !it.IsEnd(); it.Next())
        ids.push_back(it.Get()->GetId().c_str());
    return ids;
}

std::vector<uint32_t> ChildLayers(const CBaseWidget& node)
{
    std::vector<uint32_t> layers;
    for (CBaseWidget::ConstWidgetIterator it = node.GetWidgets(); !it.IsEnd(); it.Next())
        layers.push_back(it.Get()->GetLayer());
    return layers;
}

// The default layer is LayerTop, unlike MakeProbe's 0, so a probe made here goes in front of its
// siblings below the always-on-top ones. It gets no size and no broadcast mask.
ProbePtr Probe(const char* id, uint32_t layer = CWidget::LayerTop)
{
    return ProbePtr(new ProbeWidget(id, layer));
}

TEST(WidgetTreeTest, ChildrenAreInsertedInFrontOfTheirLayer)
{
    const ProbePtr root = Probe("root");
    root->AddWidget(Probe("a"));
    root->AddWidget(Probe("b"));
    root->AddWidget(Probe("c"));
    EXPECT_EQ(ChildIds(*root), (std::vector<std::string>{"c", "b", "a"})) << "the last one added is front-most";
    EXPECT_EQ(ChildLayers(*root), (std::vector<uint32_t>{1, 1, 1}));

    root->AddWidget(Probe("top", CWidget::LayerAlwaysOnTop));
    root->AddWidget(Probe("d"));
    // An explicit layer of 5 raises the front of the ordinary children, so the LayerTop widget
    // added next gets layer 5 and not 1.
    root->AddWidget(Probe("five", 5));
    root->AddWidget(Probe("zero-layer-after-five"));
    EXPECT_EQ(ChildIds(*root),
              (std::vector<std::string>{"top", "zero-layer-after-five", "five", "d", "c", "b", "a"}));
    EXPECT_EQ(ChildLayers(*root), (std::vector<uint32_t>{CWidget::LayerAlwaysOnTop, 5, 5, 1, 1, 1, 1}))
        << "LayerTop takes the layer of the front-most child that is not always on top";
}

TEST(WidgetTreeTest, AddingIgnoresNullDuplicatesAndRefusesCycles)
{
    zu::test::LogCapture log;
    const ProbePtr root = Probe("root");
    const ProbePtr child = Probe("child");
    // A null pointer is skipped without a crash or a list entry, and adding the same child twice
    // leaves it listed once.
    root->AddWidget(CBaseWidget::WidgetPtr());
    root->AddWidget(child);
    root->AddWidget(child);
    EXPECT_EQ(ChildIds(*root), std::vector<std::string>{"child"});
    EXPECT_EQ(child->GetParentWidget(), root.get());

    // Closing the loop root, child, root must be refused, as must a widget added to itself.
    child->AddWidget(root);
    child->AddWidget(child);
    EXPECT_TRUE(ChildIds(*child).empty()) << "a widget inside its own subtree would make every pass endless";
    EXPECT_TRUE(log.Contains("\"root\" cannot be added inside itself"));

    // Listed by two parents, the child's parent link names only the second.
    const ProbePtr second = Probe("second");
    // The first parent still lists the child, so following parent links up from the child leads to
    // 'second' and never to 'root'. The refusal below therefore cannot rest on the parent links
    // alone.
    second->AddWidget(child);
    child->AddWidget(root);
    EXPECT_TRUE(ChildIds(*child).empty());
}

TEST(WidgetTreeTest, ALayerChangeIsSortedAtTheNextUpdateKeepingTheOrderOfEquals)
{
    // Adding a and b on layer 2 and c on layer 1 gives b, a, c. Raising c to 3 should move it to
    // the front and keep b before a.
    const ProbePtr root = Probe("root");
    const ProbePtr a = Probe("a", 2);
    const ProbePtr b = Probe("b", 2);
    const ProbePtr c = Probe("c", 1);
    root->AddWidget(a);
    root->AddWidget(b);
    root->AddWidget(c);
    c->SetLayer(3);
    EXPECT_EQ(ChildIds(*root), (std::vector<std::string>{"b", "a", "c"})) << "unchanged until the next Update";
    root->Update();
    EXPECT_EQ(ChildIds(*root), (std::vector<std::string>{"c", "b", "a"}));

    // Takes effect at once, unlike SetLayer: a moves ahead of c and takes over its layer 3, so
    // that the next sort does not send it back.
    a->LayInFront(c.get());
    EXPECT_EQ(ChildIds(*root), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(a->GetLayer(), 3u);
    root->Update();
    EXPECT_EQ(ChildIds(*root), (std::vector<std::string>{"a", "c", "b"})) << "the stable sort keeps the order made";

    ProbePtr loose = Probe("loose");
    root->LayChildWidgetInFront(loose.get(), a.get());
    EXPECT_EQ(ChildIds(*root), (std::vector<std::string>{"a", "c", "b"})) << "not a child: not taken in";
    loose->SetLayer(7);
    EXPECT_EQ(loose->GetLayer(), 7u) << "without a parent the layer is only stored";
}

TEST(WidgetTreeTest, ADeadChildStaysUntilTheNextUpdateAndIsToldOnRemoveOnce)
{
    const ProbePtr root = Probe("root");
    const ProbePtr other = Probe("other");
    const ProbePtr child = Probe("child");
    root->AddWidget(child);
    // The cast picks the plain-pointer overload; a bare nullptr could also match the one taking a
    // smart pointer.
    EXPECT_FALSE(root->RemoveWidget(static_cast<CWidget*>(nullptr)));
    EXPECT_FALSE(other->RemoveWidget(child)) << "a widget of another parent";

    EXPECT_TRUE(root->RemoveWidget(child));
    // Removing a child that is already dead still succeeds, because it stays listed until Update,
    // and it must not lead to a second OnRemove.
    EXPECT_TRUE(root->RemoveWidget(child.get()));
    EXPECT_TRUE(child->GetFlags() & CBaseWidget::FlagDead);
    EXPECT_EQ(ChildIds(*root), std::vector<std::string>{"child"}) << "still listed, and drawn, this frame";
    EXPECT_EQ(child->removes, 0);

    // Update takes the child off the list, tells it and clears its parent link. The test's own
    // reference keeps the object alive for the checks that follow.
    root->Update();
    EXPECT_TRUE(ChildIds(*root).empty());
    EXPECT_EQ(child->removes, 1);
    EXPECT_EQ(child->GetParentWidget(), nullptr);
    root->Update();
    EXPECT_EQ(child->removes, 1);
}

TEST(WidgetTreeTest, UpdateRunsChildrenAndSkipsOnlyTheDisabledNodesOwnWork)
{
    const ProbePtr root = Probe("root");
    const ProbePtr hidden = Probe("hidden");
    const ProbePtr disabled = Probe("disabled");
    const ProbePtr grandchild = Probe("grandchild");
    root->AddWidget(hidden);
    root->AddWidget(disabled);
    disabled->AddWidget(grandchild);
    hidden->AddFlags(CBaseWidget::FlagHidden);
    disabled->AddFlags(CBaseWidget::FlagDisabled);
    // Hiding has no effect on updating. Disabling skips the node's own DoUpdate, but the pass
    // still goes down to its children.
    root->Update();
    EXPECT_EQ(root->updates, 1);
    EXPECT_EQ(hidden->updates, 1);
    EXPECT_EQ(disabled->updates, 0);
    EXPECT_EQ(grandchild->updates, 1) << "children of a disabled widget still update";
}

TEST(WidgetTreeTest, SetFlagsReportsHidingBeforeDisablingAndOnlyForChangedBits)
{
    const ProbePtr widget = Probe("w");
    widget->SetFlags(CBaseWidget::FlagHidden | CBaseWidget::FlagDisabled);
    // The hidden bit is already set, so adding it again must not report a second time, while the
    // clip bit is new but has no handler to call.
    widget->AddFlags(CBaseWidget::FlagClipDraw | CBaseWidget::FlagHidden);
    widget->RemFlags(CBaseWidget::FlagDisabled);
    EXPECT_EQ(widget->hides, std::vector<bool>{true});
    // One report when the bit was set and one when it was cleared, each with the new state.
    EXPECT_EQ(widget->disables, (std::vector<bool>{true, false}));
    EXPECT_EQ(widget->GetFlags(), CBaseWidget::FlagHidden | CBaseWidget::FlagClipDraw);
}

TEST(WidgetTreeTest, GetWidgetSearchesEveryDirectChildBeforeDescending)
{
    const ProbePtr root = Probe("root");
    const ProbePtr first = Probe("first");
    const ProbePtr nested = Probe("target");
    const ProbePtr deeper = Probe("deep");
    root->AddWidget(first);
    first->AddWidget(nested);
    nested->AddWidget(deeper);
    // The id exists only one level down, so a search limited to direct children finds nothing.
    EXPECT_FALSE(root->GetWidget("target", false));
    EXPECT_EQ(root->GetWidget("target", true), nested);
    EXPECT_EQ(root->GetWidget("deep", true), deeper);
    EXPECT_FALSE(root->GetWidget("absent", true));

    // Gives a direct child the same id as the nested one; from here on the search must return the
    // direct child.
    const ProbePtr direct = Probe("target", 1);
    root->AddWidget(direct);
    EXPECT_EQ(root->GetWidget("target", true), direct);
    const CBaseWidget& constRoot = *root;
    EXPECT_EQ(constRoot.GetWidget("deep", true).get(), deeper.get());
}

// One row describes a single axis and is run for both: the anchors are written with the horizontal
// bits and moved to the vertical ones when needed.
struct AnchorCase
{
    int anchors;
    float x, width;          // the child on the axis
    float oldParent, parent; // the parent's extent before and after
    float newX, newWidth;
};

TEST(WidgetTreeTest, ResizingAParentReanchorsItsChildrenByTheTable)
{
    const int left = CWidget::AnchorLeft;
    const int right = CWidget::AnchorRight;
    // With the parent growing from 100 to 150, the child's right margin is 100 - 10 - 50 = 40.
    // Keeping both margins gives a width of 150 - 10 - 40 = 100; keeping the right one alone gives
    // x = 150 - 40 - 50 = 60. With no anchors both values grow by 1.5, to 15 and 75. A zero extent
    // would mean dividing by zero, so nothing changes.
    const AnchorCase cases[] = {
        {left, 10, 50, 100, 150, 10, 50},          // default: stays
        {left | right, 10, 50, 100, 150, 10, 100}, // both margins kept
        {right, 10, 50, 100, 150, 60, 50},         // moves with the right edge
        {0, 10, 50, 100, 150, 15, 75},             // scales with the parent
        {0, 10, 50, 0, 150, 10, 50},               // no ratio from a zero extent: kept
    };
    for (const AnchorCase& c : cases) {
        for (const bool vertical : {false, true}) {
            const ProbePtr parent = Probe("parent");
            parent->SetSize(vertical ? 40 : c.oldParent, vertical ? c.oldParent : 40);
            const ProbePtr child = Probe("child");
            parent->AddWidget(child);
            // Multiplying by 4 turns the left and right bits into the top and bottom ones. The
            // axis not under test is anchored to its near edge, so its offset must stay at 3.
            child->SetAnchors(vertical ? (c.anchors * 4) | left : c.anchors | CWidget::AnchorTop);
            child->SetOffset(vertical ? 3 : c.x, vertical ? c.x : 3);
            child->SetSize(vertical ? 20 : c.width, vertical ? c.width : 20);
            // The resize is what re-anchors the child, so its anchors, offset and size have to be
            // set before this.
            parent->SetSize(vertical ? 40 : c.parent, vertical ? c.parent : 40);
            const float along = vertical ? child->GetOffset().y : child->GetOffset().x;
            const float extent = vertical ? child->GetSize().y : child->GetSize().x;
            EXPECT_FLOAT_EQ(along, c.newX) << "anchors " << c.anchors << (vertical ? " vertical" : " horizontal");
            EXPECT_FLOAT_EQ(extent, c.newWidth) << "anchors " << c.anchors << (vertical ? " vertical" : " horizontal");
            EXPECT_FLOAT_EQ(vertical ? child->GetOffset().x : child->GetOffset().y, 3) << "the other axis";
        }
    }
}

TEST(WidgetTreeTest, PointsMapThroughTheTransformAndOffset)
{
    const ProbePtr widget = MakeProbe("w", 10, 20, 8, 4);
    // The scale is applied before the offset: the 8 by 4 widget becomes 16 by 12 and spans (10,
    // 20) to (26, 32).
    widget->SetRotation(zu::misc::MatrixScale(2, 3));
    const zu::misc::Poly<4> poly = widget->GetPoly();
    EXPECT_EQ(poly.Points[0], Vector<float>(10, 20));
    EXPECT_EQ(poly.Points[1], Vector<float>(26, 20));
    EXPECT_EQ(poly.Points[2], Vector<float>(26, 32));
    EXPECT_EQ(poly.Points[3], Vector<float>(10, 32));
    // 3 * 2 + 10 = 16 and 1 * 3 + 20 = 23; AdaptPos runs the same steps backwards.
    EXPECT_EQ(widget->UnAdaptPos(Vector<int>(3, 1)), Vector<int>(16, 23));
    EXPECT_EQ(widget->AdaptPos(Vector<int>(16, 23)), Vector<int>(3, 1));
    // (13 - 10) / 2 = 1.5 gives 2, and (24 - 20) / 3 = 1.33 gives 1.
    EXPECT_EQ(widget->AdaptPos(Vector<int>(13, 24)), Vector<int>(2, 1)) << "1.5 rounds away from zero";
    EXPECT_EQ(widget->AdaptPos(Vector<int>(7, 20)), Vector<int>(-2, 0)) << "-1.5 rounds away from zero";

    // A zero scale flattens the x axis, so there is no inverse to map back with; the point comes
    // back as given, without even the offset taken off.
    widget->SetRotation(zu::misc::MatrixScale(0, 1));
    EXPECT_EQ(widget->AdaptPos(Vector<int>(16, 23)), Vector<int>(16, 23))
        << "a transform without inverse leaves the point as it was";
    // A NaN in the matrix would spoil the sum, and turning a NaN into an int is undefined, so the
    // mapped point falls back to the input.
    widget->SetRotation(zu::misc::FloatMatrix(NAN, 0, 0, 0, 1, 0, 0, 0, 1));
    EXPECT_EQ(widget->UnAdaptPos(Vector<int>(3, 1)), Vector<int>(3, 1));
}

TEST(WidgetTreeTest, NotificationsTravelUpWithTheOriginatingWidget)
{
    const ProbePtr window = Probe("window");
    const ProbePtr middle = Probe("middle");
    const ProbePtr button = Probe("button");
    window->AddWidget(middle);
    middle->AddWidget(button);
    button->OnChildAction("pressed", button.get());
    // Starts one level higher but passes the same widget; the window must see 'button' as the
    // source both times, not the node that forwarded the call.
    middle->OnChildAction("pressed", button.get());
    EXPECT_EQ(window->actions, (std::vector<std::string>{"pressed:button", "pressed:button"}));
    button->SetChildFocused(button.get());
    EXPECT_EQ(window->lastFocusRequest, button.get());
}

TEST(WidgetTreeTest, FocusDoesNotOutliveTheWidgetThatHeldIt)
{
    const ProbePtr window = Probe("window");
    const ProbePtr panel = Probe("panel");
    const ProbePtr field = Probe("field");
    const ProbePtr other = Probe("other");
    window->AddWidget(panel);
    window->AddWidget(other);
    panel->AddWidget(field);
    // The request climbs to the window, but the focused flag is set on the field itself, which is
    // why OnFocus is called separately.
    field->SetChildFocused(field.get());
    field->OnFocus(true); // what the window does for the request

    other->AddFlags(CBaseWidget::FlagDead);
    window->Update();
    EXPECT_EQ(window->lastFocusRequest, field.get()) << "focus elsewhere in the tree is left alone";

    // The dying widget is the panel, not the field that has the focus, so the focus must be looked
    // for in the whole subtree being removed.
    panel->AddFlags(CBaseWidget::FlagDead);
    window->Update();
    EXPECT_EQ(window->lastFocusRequest, nullptr) << "the focus link is cleared before the subtree goes";

    const ProbePtr second = Probe("second");
    window->AddWidget(second);
    second->SetChildFocused(second.get());
    second->OnFocus(true);
    // Clears the list without waiting for Update and must drop the focus link in the same way.
    window->RemoveAllWidgets();
    EXPECT_EQ(window->lastFocusRequest, nullptr);
}

TEST(WidgetTreeTest, AChildOutlivingItsParentHasNoParentLeft)
{
    ProbePtr parent = Probe("parent");
    const ProbePtr child = MakeProbe("child", 5, 6, 1, 1);
    parent->AddWidget(child);
    parent->SetOffset(100, 100);
    EXPECT_EQ(child->GetAbsPos(false), Vector<float>(105, 106));
    // Releases the only reference to the parent while the test still holds the child. The child's
    // parent link must be cleared, or the position lookup below would follow a dangling pointer;
    // without a parent, the absolute position is just its own offset.
    parent.reset();
    EXPECT_EQ(child->GetParentWidget(), nullptr);
    EXPECT_EQ(child->GetAbsPos(false), Vector<float>(5, 6));
}

TEST(WidgetTreeTest, RemoveAllWidgetsTellsEachChildAndKeepsWidgetsAddedMeanwhile)
{
    const ProbePtr root = Probe("root");
    const ProbePtr a = Probe("a");
    const ProbePtr b = Probe("b");
    const ProbePtr late = Probe("late");
    root->AddWidget(a);
    root->AddWidget(b);
    // Changes the child list from inside the removal. The newcomer must neither disturb the pass
    // over the old children nor be swept away with them.
    b->onRemove = [&](ProbeWidget&) { root->AddWidget(late); };
    root->RemoveAllWidgets();
    EXPECT_EQ(a->removes, 1);
    EXPECT_EQ(b->removes, 1);
    EXPECT_EQ(ChildIds(*root), std::vector<std::string>{"late"});
    EXPECT_EQ(late->GetParentWidget(), root.get());
}

TEST(WidgetTreeTest, BroadcastMasksGatherOverTheSubtree)
{
    const ProbePtr root = Probe("root");
    // Built directly because the Probe helper takes no broadcast mask.
    const ProbePtr middle(new ProbeWidget("middle", 0, 0));
    const ProbePtr leaf(new ProbeWidget("leaf", 0, CWidget::BroadcastOnMouseMove));
    root->AddWidget(middle);
    middle->AddWidget(leaf);
    EXPECT_EQ(middle->GetBroadcastMask(), 0);
    // The middle node asks for nothing itself, yet reports what its leaf needs; its own mask above
    // stays 0.
    EXPECT_EQ(middle->GetChildrenBroadcastMask(), CWidget::BroadcastOnMouseMove);
}

TEST(WidgetTreeTest, AToolTipHelperCoversTheWidgetAndFollowsItsSize)
{
    const ProbePtr widget = MakeProbe("w", 0, 0, 40, 20);
    widget->AddToolTip(L"Open the door");
    // The tooltip is kept in an ordinary direct child found by a fixed id, so code that lists the
    // children of such a widget will meet it.
    const CBaseWidget::WidgetPtr helper = widget->GetWidget("ToolTipHelperWidget", false);
    ASSERT_TRUE(helper);
    EXPECT_STREQ(static_cast<zu::gui::CToolTipHelperWidget&>(*helper).GetText(), L"Open the door");
    // Hidden, yet with a mask for mouse moves, so the helper can ask for pointer movement without
    // being shown.
    EXPECT_TRUE(helper->GetFlags() & CBaseWidget::FlagHidden);
    EXPECT_EQ(helper->GetBroadcastMask(), CWidget::BroadcastOnMouseMove);
    EXPECT_EQ(helper->GetSize(), Vector<float>(40, 20));
    widget->SetSize(60, 30);
    // Resizing the owner resizes the helper at once, with no Update in between.
    EXPECT_EQ(helper->GetSize(), Vector<float>(60, 30));
}

} // namespace
