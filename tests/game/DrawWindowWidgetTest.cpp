// The stand-in that keeps a closing window on screen, moved where a script
// may move any widget: inside the very window it draws.
#include "EffectsTestSupport.h"

#include "game/DrawWindowWidget.h"
#include "support/RendererTestContext.h"

namespace {

using game::CDrawWindowWidget;
using game::test::PaintedWidget;

class DrawWindowWidgetTest : public game::test::EffectsTest
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Context.IsReady()); }

    zu::test::RendererTestContext m_Context{32, 32};
};

// The window draws itself, and the stand-in inside it draws the window once
// more, which does not go round again.
TEST_F(DrawWindowWidgetTest, AStandInMovedIntoTheWindowItDrawsDrawsItOnce)
{
    const auto window = MakeWindow("", "");
    m_Parent->AddChildWindow(window);
    const boost::intrusive_ptr<CDrawWindowWidget> standIn(new CDrawWindowWidget(window));
    ASSERT_EQ(1u, ChildrenOf<CDrawWindowWidget>().size()) << "the stand-in joins the window's parent";
    m_Parent->RemoveWidget(standIn);
    window->AddWidget(standIn);

    window->Draw(&m_Context.Renderer());
    const auto* painted = static_cast<const PaintedWidget*>(window->GetWidget("painted", false).get());
    ASSERT_NE(nullptr, painted);
    EXPECT_EQ(2u, painted->colours.size());

    // Let go of each other, as the parent's drop of a stand-in does.
    window->RemoveWidget(standIn);
    At(100);
}

} // namespace
