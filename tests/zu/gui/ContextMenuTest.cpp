// The context menu: a stack of equally wide buttons from one template,
// placed at the cursor and flipped inside the drawing area, an item chosen
// once, and closing by a left press outside it.
#include "zu/gui/ContextMenu.h"

#include "KindEvents.h"
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "support/FakeApplication.h"
#include "support/RendererTestContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CContextMenu;
using zu::gui::CWidget;
using zu::misc::Vector;

namespace {

// Make builds a menu of numbered items in a host as large as the drawing area, and the host
// records the actions the menu passes up. Tests either call OnChildAction as a button would or
// send mouse presses through the host.
class ContextMenuTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    // The item count must not exceed 4, the length of m_Data, because each item carries the
    // address of its own element.
    boost::intrusive_ptr<CContextMenu> Make(int items)
    {
        const boost::intrusive_ptr<CContextMenu> menu(new CContextMenu("item", m_Layout.Templates(), "menu", 3));
        std::vector<CContextMenu::MenuItem> list;
        for (int i = 0; i < items; ++i)
            list.emplace_back(L"Item" + std::to_wstring(i), &m_Data[i]);
        menu->SetMenuItems(list);
        m_Host->AddWidget(menu);
        m_Host->actions.clear();
        return menu;
    }

    int m_Data[4] = {};
    // Make uses only the templates, so the widget node is an empty placeholder.
    const zu::test::Layout m_Layout{"<button_template id='item' image='states' tile_step_x='8'/>", "<none/>"};
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 1024, 768);
};

TEST_F(ContextMenuTest, ButtonsStackAtTheMenusWidth)
{
    const auto menu = Make(3);
    const auto& buttons = menu->GetButtons();
    ASSERT_EQ(buttons.size(), 3u);
    // The height is read from a button, so the expectations below hold for any size the template's
    // picture gives.
    const float height = buttons[0]->GetSize().y;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->GetOffset(), Vector<float>(0, height * float(i)));
        EXPECT_EQ(buttons[i]->GetSize().x, menu->GetSize().x);
    }
    EXPECT_EQ(menu->GetPreferredSize().y, 3 * height);
    // The height asked for, 1, is raised to that of the three buttons.
    menu->SetSize(1, 1);
    EXPECT_EQ(menu->GetSize().y, 3 * height) << "never smaller than the buttons";
    menu->SetMenuItems({});
    EXPECT_EQ(menu->GetPreferredSize(), Vector<float>(0, 0));
    EXPECT_EQ(menu->GetSelectedItem(), nullptr);
}

TEST_F(ContextMenuTest, AnItemIsChosenOnceAndTheMenuCloses)
{
    const auto menu = Make(3);
    menu->OnChildAction("overed", menu->GetButtons()[1].get());
    EXPECT_TRUE(m_Host->actions.empty()) << "other actions stop at the menu";
    menu->OnChildAction("pressed", menu->GetButtons()[1].get());
    // The selected item is dereferenced next, so a null must end the test here.
    ASSERT_NE(menu->GetSelectedItem(), nullptr);
    EXPECT_EQ(menu->GetSelectedItem()->second, &m_Data[1]);
    EXPECT_EQ(m_Host->actions, (std::vector<std::string>{"menu_item_selected:menu"}));
    // The test's own pointer keeps the menu alive, so its flags can still be read after it has
    // closed.
    EXPECT_TRUE(menu->GetFlags() & CWidget::FlagDead);
}

TEST_F(ContextMenuTest, ALeftPressOutsideClosesIt)
{
    const auto menu = Make(2);
    menu->SetOffset(100, 100);
    const int width = int(menu->GetSize().x);
    zu::test::SendMouse(*m_Host, zu::test::MouseDown, Vector<int>(105, 102));
    EXPECT_FALSE(menu->GetFlags() & CWidget::FlagDead);
    m_Host->ChildsMouseDown(Vector<int>(300, 300), CWidget::RightButton, 0, true);
    EXPECT_FALSE(menu->GetFlags() & CWidget::FlagDead) << "a right press outside leaves it open";
    // The menu starts at x 100, so its last column is 100 + width - 1 and this press is the first
    // one past it.
    zu::test::SendMouse(*m_Host, zu::test::MouseDown, Vector<int>(100 + width, 102));
    EXPECT_TRUE(menu->GetFlags() & CWidget::FlagDead) << "x = width is outside";
}

TEST_F(ContextMenuTest, TheMenuOpensInsideTheDrawingArea)
{
    zu::test::RendererTestContext context(1024, 768);
    ASSERT_TRUE(context.IsReady());
    zu::test::FakeApplication application;
    // The context is declared before the application and so outlives it, which keeps this pointer
    // valid to the end.
    application.renderer = &context.Renderer();
    const auto menu = Make(2);
    menu->SetSize(200, 1);
    const float height = menu->GetSize().y;
    // 900 + 200 would reach 1100, past the 1024 of the area, so the menu flips to the left of the
    // cursor: 900 - 200 = 700.
    menu->SetOffsetByCursorPos(Vector<int>(900, 100));
    EXPECT_EQ(menu->GetOffset(), Vector<float>(700, 100));
    // 824 + 200 is exactly 1024 and still fits, so x stays. Below y 760 only 8 pixels remain, so
    // the menu flips above the cursor.
    menu->SetOffsetByCursorPos(Vector<int>(824, 760));
    EXPECT_EQ(menu->GetOffset(), Vector<float>(824, 760 - height));
}

} // namespace
