// The toolbar: dragged by a press that no child takes, following the
// pointer until the release (also outside it) but never past the edges of
// the source resolution, and left alone when not draggable or when a child
// takes the press.
#include "zu/gui/ToolbarWidget.h"

#include "KindEvents.h"
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/FakeApplication.h"
#include "zu/graphics/Renderer.h"

#include <gtest/gtest.h>

using zu::gui::CToolbarWidget;
using zu::misc::Vector;
using zu::test::MouseDown;
using zu::test::MouseMove;
using zu::test::MouseUp;
using zu::test::SendMouse;

namespace {

class ToolbarWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    // Loads the node twice into the same widget, so every test here runs on a reloaded toolbar;
    // the first one checks that no second background stays behind.
    boost::intrusive_ptr<CToolbarWidget> Load(const char* attributes)
    {
        const zu::test::Layout layout("", std::string("<toolbar_widget back_image='wide' x='100' y='100' ") +
                                              attributes + "/>");
        const boost::intrusive_ptr<CToolbarWidget> bar(new CToolbarWidget());
        bar->Load(layout.Node(), layout.Templates());
        bar->Load(layout.Node(), layout.Templates());
        m_Host->AddWidget(bar);
        return bar;
    }

    // Stands at the origin, so its coordinates are those of the pointer, and is as large as the
    // source resolution of the edge test.
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 1024, 768);
};

TEST_F(ToolbarWidgetTest, ADragKeepsTheGrabbedPointUnderThePointer)
{
    const auto bar = Load("");
    EXPECT_EQ(bar->GetSize(), Vector<float>(100, 50)) << "the background's size";
    // Removed children leave the list at an update; counted earlier, the first load's background
    // could still be in it.
    m_Host->Update();
    int children = 0;
    for (auto it = bar->GetWidgets(); !it.IsEnd(); it.Next())
        ++children;
    EXPECT_EQ(children, 1) << "a second load replaces the background";
    // Grabs the bar at (10, 5) from its corner; each later offset is the pointer less that, such
    // as 130 - 10 = 120.
    SendMouse(*m_Host, MouseDown, Vector<int>(110, 105));
    EXPECT_TRUE(bar->IsDragging());
    SendMouse(*m_Host, MouseMove, Vector<int>(130, 105));
    EXPECT_EQ(bar->GetOffset(), Vector<float>(120, 100));
    // The bar spans x 120 to 220 by now, so the release lies outside it and still has to reach it
    // to end the drag.
    SendMouse(*m_Host, MouseUp, Vector<int>(500, 400));
    EXPECT_EQ(bar->GetOffset(), Vector<float>(490, 395)) << "the release outside moves it once more";
    EXPECT_FALSE(bar->IsDragging());
    SendMouse(*m_Host, MouseMove, Vector<int>(10, 10));
    EXPECT_EQ(bar->GetOffset(), Vector<float>(490, 395));
}

TEST_F(ToolbarWidgetTest, ADragStopsAtTheEdgesOfTheSourceResolution)
{
    zu::graphics::CRenderer renderer;
    renderer.SetSourceResolution(1024, 768);
    zu::test::FakeApplication application;
    application.renderer = &renderer;
    const auto bar = Load("");
    SendMouse(*m_Host, MouseDown, Vector<int>(110, 105));
    SendMouse(*m_Host, MouseMove, Vector<int>(2000, 105));
    // 924 is 1024 less the bar's width of 100.
    EXPECT_EQ(bar->GetOffset(), Vector<float>(924, 100)) << "the right edge stops at 1024";
    SendMouse(*m_Host, MouseMove, Vector<int>(-50, 900));
    // The pointer asks for (-60, 895); x is held at 0 and y at 768 - 50 = 718.
    EXPECT_EQ(bar->GetOffset(), Vector<float>(0, 718)) << "the left and bottom edges";
    SendMouse(*m_Host, MouseUp, Vector<int>(500, -40));
    EXPECT_EQ(bar->GetOffset(), Vector<float>(490, 0)) << "the release moves it once more, inside";
    EXPECT_FALSE(bar->IsDragging());
}

TEST_F(ToolbarWidgetTest, NoDragWhenNotDraggableOrWhenAChildTakesThePress)
{
    const auto fixed = Load("draggable='false'");
    // Called on the bar itself, with a point in its own coordinates; the false result leaves the
    // press to others.
    EXPECT_FALSE(fixed->OnMouseDown(Vector<int>(10, 5), zu::gui::CBaseWidget::LeftButton, 0, false));
    EXPECT_FALSE(fixed->IsDragging());

    const auto bar = Load("");
    // Clear of the fixed bar, which stays at x 100 to 200 in the same host and would otherwise
    // share its place.
    bar->SetOffset(300, 100);
    const zu::test::ProbePtr button = zu::test::MakeProbe("button", 0, 0, 20, 20, 5);
    int presses = 0;
    button->onMouseDown = [&](zu::test::ProbeWidget&) { ++presses; };
    bar->AddWidget(button);
    SendMouse(*m_Host, MouseDown, Vector<int>(305, 105));
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_GT(presses, 0) << "the child took the press";
}

} // namespace
