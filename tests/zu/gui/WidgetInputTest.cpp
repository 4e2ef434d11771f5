/*
 * Sends mouse, key and update calls to a root widget and checks which children they reach. Probes
 * write the events they get into a shared journal, with /b marking a broadcast, so one comparison
 * covers both the receivers and their order. A click runs two passes: the hit test offers it from
 * front to back until a child takes it, then the broadcast reaches subscribers wherever they lie.
 * The last tests change the child list from inside handlers, while a pass over it is running.
 */
#include "zu/gui/BaseWidget.h"
#include "zu/gui/Widget.h"

#include "WidgetTestSupport.h"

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

const CBaseWidget::MouseButtons kLeft = CBaseWidget::LeftButton;

// A root with three overlapping children, front to back: front, middle, back.
class WidgetInputTest : public testing::Test
{
protected:
    WidgetInputTest()
    {
        // A plain widget: its handlers answer what its children answer.
        m_Root.reset(new CWidget("root", 0, 0));
        m_Root->SetSize(100, 100);
        // Added from back to front, as a later child stands before an earlier one.
        m_Back = Add("back", 0, 0, 50, 50);
        m_Middle = Add("middle", 10, 10, 50, 50);
        m_Front = Add("front", 20, 20, 50, 50);
    }

    ProbePtr Add(const char* id, float x, float y, float width, float height, int mask = 0,
                 CBaseWidget* parent = nullptr)
    {
        const ProbePtr probe = MakeProbe(id, x, y, width, height, 0, mask);
        probe->journal = &m_Journal;
        (parent ? parent : m_Root.get())->AddWidget(probe);
        return probe;
    }

    // A click as the widget manager delivers it: a hit-test pass, then a broadcast pass.
    bool Click(int x, int y)
    {
        // Kept in two variables: calling both inside one || would skip the broadcast pass after a
        // hit.
        const bool hit = m_Root->OnMouseDown(Vector<int>(x, y), kLeft, 0, false);
        const bool broadcast = m_Root->OnMouseDown(Vector<int>(x, y), kLeft, 0, true);
        return hit || broadcast;
    }

    // Declared before the widgets, whose probes hold a pointer to it, so that the fixture destroys
    // it after letting go of them.
    std::vector<std::string> m_Journal;
    CBaseWidget::WidgetPtr m_Root;
    ProbePtr m_Back;
    ProbePtr m_Middle;
    ProbePtr m_Front;
};

TEST_F(WidgetInputTest, TheFrontMostHitChildTakesTheClick)
{
    EXPECT_TRUE(Click(30, 30));
    EXPECT_EQ(m_Journal, std::vector<std::string>{"front:down"});
    EXPECT_EQ(m_Front->positions.back(), Vector<int>(10, 10)) << "in the child's own coordinates";
}

TEST_F(WidgetInputTest, AChildThatDeclinesLetsTheNextOneBelowTry)
{
    m_Front->takesMouse = false;
    m_Middle->takesMouse = false;
    EXPECT_TRUE(Click(30, 30));
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"front:down", "middle:down", "back:down"}));
    m_Journal.clear();
    m_Back->takesMouse = false;
    EXPECT_FALSE(Click(30, 30));
}

TEST_F(WidgetInputTest, HiddenChildrenAreHitDisabledAndDeadOnesAreNot)
{
    m_Front->AddFlags(CBaseWidget::FlagHidden);
    Click(30, 30);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"front:down"});

    m_Journal.clear();
    m_Front->AddFlags(CBaseWidget::FlagDisabled);
    m_Middle->AddFlags(CBaseWidget::FlagDead);
    Click(30, 30);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"back:down"});
}

TEST_F(WidgetInputTest, APointOnAnEdgeMisses)
{
    // The back child spans 0..50; the front one starts at 20.
    Click(20, 35);
    // Only points strictly inside hit. The middle child spans 10 to 60 and takes this one.
    EXPECT_EQ(m_Journal, std::vector<std::string>{"middle:down"}) << "x 20 is on the front child's left edge";
    m_Journal.clear();
    Click(50, 5);
    EXPECT_TRUE(m_Journal.empty()) << "x 50 is on the back child's right edge";
}

TEST_F(WidgetInputTest, HitsFollowTheChildsTransform)
{
    const ProbePtr turned = Add("turned", 80, 80, 10, 4);
    turned->SetLayer(9);
    m_Root->Update();
    // A quarter turn: the child covers x 76..80, y 80..90.
    turned->SetRotation(zu::misc::MatrixRotation(float(M_PI / 2)));
    Click(78, 85);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"turned:down"});
    // From the child's origin the click is at (-2, 5). The turn maps local (x, y) to (-y, x), so
    // undoing it gives (5, 2).
    EXPECT_EQ(turned->positions.back(), Vector<int>(5, 2));
    m_Journal.clear();
    Click(85, 82);
    EXPECT_TRUE(m_Journal.empty()) << "where the child would be without its turn";
}

TEST_F(WidgetInputTest, BroadcastsReachTheSubtreesThatAskedOnly)
{
    const int down = CWidget::BroadcastOnMouseDown;
    const ProbePtr listener = Add("listener", 90, 90, 5, 5, down);
    const ProbePtr group = Add("group", 0, 80, 10, 10);
    const ProbePtr inner = Add("inner", 0, 0, 2, 2, down, group.get());
    m_Front->takesMouse = false;

    Click(30, 30);
    // The group was added after the listener and so stands in front of it, which puts inner first
    // among the broadcasts.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"front:down", "middle:down", "inner:down/b", "listener:down/b"}))
        << "the group passes the broadcast to its child without seeing it";
    // The group lies at (0, 80) and inner at the group's origin, so the click at y 30 arrives as
    // 30 - 80 = -50.
    EXPECT_EQ(inner->positions.back(), Vector<int>(30, -50)) << "broadcasts carry child-local positions too";

    m_Journal.clear();
    Click(92, 92);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"listener:down", "inner:down/b", "listener:down/b"}))
        << "a hit listener receives the click in both passes";

    m_Journal.clear();
    listener->AddFlags(CBaseWidget::FlagDisabled);
    EXPECT_FALSE(m_Root->OnMouseMove(Vector<int>(1, 1), 0, true)) << "nobody asked for moves";
    // The disabled listener is left out; the true result comes from inner alone.
    EXPECT_TRUE(m_Root->OnMouseDown(Vector<int>(1, 1), kLeft, 0, true));
    EXPECT_EQ(m_Journal, std::vector<std::string>{"inner:down/b"});
}

TEST_F(WidgetInputTest, KeysAreBroadcastToSubscribersAndTheResultIsFalse)
{
    const ProbePtr field = Add("field", 0, 0, 1, 1, CWidget::BroadcastOnKeyDown);
    const ProbePtr group = Add("group", 0, 0, 1, 1);
    const ProbePtr inner = Add("inner", 0, 0, 1, 1, CWidget::BroadcastOnKeyDown, group.get());
    Add("chars-only", 0, 0, 1, 1, CWidget::BroadcastOnChar);
    EXPECT_FALSE(m_Root->OnKeyDown('A', 0, 0, false));
    // Unlike a mouse broadcast, the key is seen by the group, which has not subscribed itself. The
    // chars-only probe gets nothing, as its mask names another event.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"group:key/b", "inner:key/b", "field:key/b"}))
        << "a subscriber's subtree gets the key through its parent's own handler";
}

TEST_F(WidgetInputTest, HandlersMayRemoveAndAddWidgetsDuringThePass)
{
    m_Front->takesMouse = false;
    m_Middle->takesMouse = false;
    m_Front->onMouseDown = [this](ProbeWidget& self) { m_Root->RemoveWidget(&self); };
    m_Middle->onMouseDown = [this](ProbeWidget&) {
        // Each of these covers the whole root in front of the older children and would take the
        // click, had it joined this pass.
        for (int i = 0; i < 20; ++i)
            Add("added", 0, 0, 100, 100);
    };
    EXPECT_TRUE(Click(30, 30));
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"front:down", "middle:down", "back:down"}))
        << "widgets added during the pass join from the next one";

    // After the update the removed child is out of the list and has counted its removal once.
    m_Root->Update();
    EXPECT_EQ(m_Front->removes, 1);
    EXPECT_EQ(m_Root->GetWidget("front", false), nullptr);
    m_Journal.clear();
    Click(30, 30);
    EXPECT_EQ(m_Journal.front(), "added:down");
}

TEST_F(WidgetInputTest, AHandlerThatEmptiesTheTreeOrRunsANestedUpdateLeavesThePassValid)
{
    m_Front->takesMouse = false;
    m_Middle->takesMouse = false;
    m_Front->onMouseDown = [this](ProbeWidget& self) {
        // What a modal loop inside the handler does: frames that drop the dead.
        m_Root->RemoveWidget(&self);
        m_Root->RemoveWidget(m_Back);
        m_Root->Update();
    };
    m_Middle->onMouseDown = [this](ProbeWidget&) { m_Root->RemoveAllWidgets(); };
    // The back child lies under the point and would take the click, so the false result shows that
    // it was not offered one.
    EXPECT_FALSE(Click(30, 30));
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"front:down", "middle:down"}))
        << "children that left during the pass are not offered the event";
    // Front and back had already left when RemoveAllWidgets ran, and their removal is not counted
    // a second time.
    EXPECT_EQ(m_Front->removes, 1);
    EXPECT_EQ(m_Back->removes, 1);
    EXPECT_EQ(m_Middle->removes, 1);
    EXPECT_TRUE(m_Root->GetWidgets().IsEnd());
}

TEST_F(WidgetInputTest, UpdateHandlersMayChangeTheListTheyAreUpdatedFrom)
{
    m_Front->onUpdate = [this](ProbeWidget&) {
        m_Root->RemoveAllWidgets();
        Add("fresh", 0, 0, 1, 1);
    };
    m_Root->Update();
    EXPECT_EQ(m_Front->updates, 1);
    EXPECT_EQ(m_Middle->updates, 0) << "left the tree before its turn";
    // The front child is gone, so its handler does not run again and the fresh one stays.
    m_Root->Update();
    EXPECT_EQ(m_Root->GetWidget("fresh", false)->GetParentWidget(), m_Root.get());
}

} // namespace
