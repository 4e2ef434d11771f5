// The window built from a template: its look, tile snapping, dragging kept
// inside the source resolution, open and close sounds, one-shot show and
// hide effects, and the tooltip label.
#include "zu/gui/Window.h"

#include "KindsTestSupport.h"
#include "support/FakeApplication.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/Effect.h"
#include "zu/gui/WidgetFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CBaseWidget;
using zu::gui::CWindow;
using zu::misc::Vector;

namespace {

// The window nodes below pick one of these by id. The dialog leaves its right inset empty and its
// bottom one out, tiled names no sounds or effects, and boxed has negative insets, so its tooltip
// box reaches beyond the label. The expected sizes, colours and flags depend on these attributes.
const char* const kTemplates =
    "<label_template id='plain' font='small'/>"
    "<button_template id='push' image='states' label_template='plain'/>"
    "<window_template id='dialog' background='frame96' open_sound='open' close_sound='close' "
    "show_effect='test_show_effect' hide_effect='test_hide_effect' label_template='plain' "
    "tool_tip_color='#255 255 0 0'>"
    "<named_object name='insets'><insets left='4' top='5' right=''/></named_object></window_template>"
    "<window_template id='tiled' background='frame96' tile_step_x='16' tile_step_y='16'/>"
    "<window_template id='boxed' background='frame' label_template='plain' tool_tip_background='tip' "
    "label_justification='left bottom' multi_string_flag='true' label_width='50' tool_tip_bkcolor='#255 1 2 3'>"
    "<named_object name='tool_tip_background_insets'>"
    "<tool_tip_background_insets left='-3.7' right='-3' top='-2' bottom='-2'/></named_object></window_template>";

// Counts its windows; the show and hide effects of the test templates.
class CountingEffect : public zu::gui::CEffect
{
public:
    // Counts starts, not attached effects, so a test can tell an effect that was started again
    // from one that merely stays in the window's list.
    void InitWidget(CBaseWidget*) override { ++started; }
    static int started;
};
// Shared by the show and the hide effect and by all tests of the process, hence the reset in
// SetUp.
int CountingEffect::started = 0;

// Registered while the program's statics are initialised, before a test loads a window. The names
// must match show_effect and hide_effect of the dialog template.
const zu::gui::EffectRegisterer<CountingEffect> g_ShowEffect(L"test_show_effect");
const zu::gui::EffectRegisterer<CountingEffect> g_HideEffect(L"test_hide_effect");

class TemplateWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        zu::test::GuiResourcesFolder();
        zu::gui::loader::Initialize();
        CountingEffect::started = 0;
    }

    // Loads a node against kTemplates. The layout is local, so its nodes are gone when the window
    // is returned: whatever a test reads later must have been taken over during Load.
    boost::intrusive_ptr<CWindow> Load(const std::string& node)
    {
        const zu::test::Layout layout(kTemplates, node);
        const boost::intrusive_ptr<CWindow> window(new CWindow());
        window->Load(layout.Node(), layout.Templates());
        return window;
    }

    static size_t EffectCount(const CWindow& window)
    {
        size_t count = 0;
        for (CBaseWidget::ConstEffectIterator effect = window.GetEffects(); !effect.IsEnd(); effect.Next())
            ++count;
        return count;
    }

    zu::test::SoundRecorder m_Sounds;
};

TEST_F(TemplateWindowTest, TheTemplateGivesTheLookAndTheNodeTheContent)
{
    const auto window = Load("<window id='main' window_template='dialog' x='10' y='20'>"
                             "<label_widget id='title' label_template='plain' text='Hi'/>"
                             "<button_widget id='ok' button_template='push' text='OK' x='30' y='40'/></window>");
    EXPECT_EQ(std::string(window->GetId().c_str()), "main");
    EXPECT_EQ(window->GetOffset(), Vector<float>(10, 20));
    EXPECT_EQ(window->GetSize(), Vector<float>(96, 96)) << "the background's size";
    EXPECT_EQ(window->GetPreferredSize(), Vector<float>(96, 96));
    // The arguments run left, right, top, bottom: left='4' and top='5' land in the first and third
    // place.
    EXPECT_EQ(window->GetInsets(), zu::gui::FloatInsets(4, 0, 5, 0)) << "empty and missing values keep 0";

    const auto background = window->GetBackground();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->GetParentWidget(), window.get());
    EXPECT_EQ(background->GetSize(), Vector<float>(96, 96));
    EXPECT_EQ(background->GetAnchors(), 15);
    EXPECT_EQ(background->GetImage().GetFlags(),
              unsigned(zu::graphics::CImage::FlagBoxImage | zu::graphics::CImage::FlagIntDest));
    // Disabled children are passed over by the hit test, so a press on the bare background is left
    // to the window, which can start a drag with it.
    EXPECT_TRUE(background->GetFlags() & CBaseWidget::FlagDisabled);

    ASSERT_TRUE(window->GetWidget("title", false));
    const auto button = boost::dynamic_pointer_cast<zu::gui::CButtonWidget>(window->GetWidget("ok", false));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetOffset(), Vector<float>(30, 40));
    EXPECT_EQ(window->GetWidgets().Get(), button) << "children stand in front of the background";

    const auto label = window->GetToolTipLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetParentWidget(), nullptr) << "the tooltip label is not a child";
    EXPECT_EQ(label->GetFlags(), CBaseWidget::FlagHidden);
    EXPECT_EQ(label->GetTextFlags(), 0x40u | 0x100u);
    // '#255 255 0 0' puts red second: read with red first, green would be 255 and not 0.
    EXPECT_EQ(label->GetColor().r, 255);
    EXPECT_EQ(label->GetColor().g, 0);
    EXPECT_FALSE(window->GetToolTipBackground());
}

TEST_F(TemplateWindowTest, AnUnknownTemplateGivesAPlainWindow)
{
    const auto window = Load("<window window_template='none'/>");
    ASSERT_TRUE(window->GetBackground());
    EXPECT_EQ(window->GetBackground()->GetImage().GetTexture(), nullptr);
    EXPECT_EQ(window->GetSize(), Vector<float>(0, 0));
    EXPECT_FALSE(window->GetToolTipLabel());
    // Called directly, without a parent window. With no sound and no effect named, both calls must
    // run through quietly, and the removal still reports true.
    window->OnAddToParentWindow();
    EXPECT_TRUE(window->OnRemoveFromParentWindow());
    EXPECT_TRUE(m_Sounds.played.empty());
    EXPECT_EQ(CountingEffect::started, 0);
}

TEST_F(TemplateWindowTest, SizesSnapToTheTileStepsOfTheBackground)
{
    const auto window = Load("<window window_template='tiled'/>");
    // Edges of 64 × 64; the middles 236 and 136 round up to 240 and 144.
    window->SetSize(300, 200);
    EXPECT_EQ(window->GetSize(), Vector<float>(304, 208));
    EXPECT_EQ(window->GetBackground()->GetSize(), Vector<float>(304, 208)) << "the background follows";
    window->SetSize(96, 96);
    EXPECT_EQ(window->GetSize(), Vector<float>(96, 96)) << "middles of 32 are multiples already";

    // Sizes beyond the int range snap once and stop.
    window->SetSize(3e9f, 1e38f);
    // Only a lower bound is checked: floats near 3e9 lie 256 apart, so a snap to 16 is lost in
    // rounding. An int would have overflowed at about 2.1e9.
    EXPECT_GT(window->GetSize().x, 2e9f);
}

TEST_F(TemplateWindowTest, OpenAndCloseSoundsPlayEachTimeAndEffectsOnlyOnce)
{
    const auto window = Load("<window window_template='dialog'/>");
    const boost::intrusive_ptr<zu::gui::CBaseWindow> parent(new zu::gui::CBaseWindow("parent"));
    parent->AddChildWindow(window);
    EXPECT_EQ(m_Sounds.played, std::vector<std::string>{"open"});
    EXPECT_EQ(EffectCount(*window), 1u);
    parent->RemoveChildWindow();
    EXPECT_FALSE(parent->GetChildWindow());
    // Nothing updates the window in this test, and the show effect is still attached beside the
    // hide effect.
    EXPECT_EQ(EffectCount(*window), 2u) << "the hide effect";
    parent->AddChildWindow(window);
    parent->RemoveChildWindow();
    EXPECT_EQ(m_Sounds.played, (std::vector<std::string>{"open", "close", "open", "close"}));
    // Two rounds give four sounds but only two starts: one show and one hide, both from the first
    // round.
    EXPECT_EQ(CountingEffect::started, 2);
}

TEST_F(TemplateWindowTest, BecomingTheMainWindowPlaysTheOpenSoundAtTheNextUpdate)
{
    zu::test::FakeApplication application;
    const auto first = Load("<window window_template='dialog'/>");
    application.manager.SetMainWindow(first);
    // SetMainWindow alone plays nothing; the change, with its sound and effect, comes with the
    // manager's next update.
    EXPECT_TRUE(m_Sounds.played.empty());
    application.manager.Update();
    EXPECT_EQ(m_Sounds.played, std::vector<std::string>{"open"});
    EXPECT_EQ(EffectCount(*first), 1u);
    // The tiled template names no sounds, so the added 'close' can only come from the window being
    // replaced.
    application.manager.SetMainWindow(Load("<window window_template='tiled'/>"));
    application.manager.Update();
    EXPECT_EQ(m_Sounds.played, (std::vector<std::string>{"open", "close"})) << "the replaced window closes";
}

// Dialogs are dragged: child windows of a main window at the origin, which
// hands each pass the position mapped into the dialog as it is then.
class DragTest : public TemplateWindowTest
{
protected:
    // The main window covers the source resolution from the origin, so screen points and its own
    // coordinates agree. The update at the end lets the manager take it over before a test adds a
    // dialog to it.
    void SetUp() override
    {
        TemplateWindowTest::SetUp();
        m_Renderer.SetSourceResolution(1024, 768);
        m_Application.renderer = &m_Renderer;
        m_Main->SetSize(1024, 768);
        m_Application.manager.SetMainWindow(m_Main);
        m_Application.manager.Update();
    }

    // Mouse events at a point of the screen, through the widget manager's two passes.
    void Press(int x, int y) { m_Application.manager.OnMouseDown(Vector<int>(x, y), CBaseWidget::LeftButton, 0); }
    void Move(int x, int y) { m_Application.manager.OnMouseMove(Vector<int>(x, y), 0); }
    void Release(int x, int y) { m_Application.manager.OnMouseUp(Vector<int>(x, y), CBaseWidget::LeftButton, 0); }

    boost::intrusive_ptr<CWindow> Show(const std::string& node, float x, float y)
    {
        const auto window = Load(node);
        window->SetOffset(x, y);
        m_Main->AddChildWindow(window);
        return window;
    }

    // Declared before the application, which is given a plain pointer to it, so that it is
    // destroyed after the application.
    zu::graphics::CRenderer m_Renderer;
    zu::test::FakeApplication m_Application;
    const boost::intrusive_ptr<zu::gui::CBaseWindow> m_Main{new zu::gui::CBaseWindow("main")};
};

TEST_F(DragTest, ADragStopsAtTheEdgesOfTheSourceResolution)
{
    const auto window = Show("<window window_template='dialog'/>", 900, 10);
    // Grabs the window 10 right of and 10 below its corner. The move to 950 asks for 940, but 1024
    // - 96 = 928 is the last offset that fits.
    Press(910, 20);
    Move(950, 30);
    EXPECT_EQ(window->GetOffset(), Vector<float>(928, 20)) << "the right edge stops at 1024";
    // The grabbed point still counts after the stop at the edge: 100 - 10 = 90, while -50 - 10 =
    // -60 is held at 0.
    Move(100, -50);
    EXPECT_EQ(window->GetOffset(), Vector<float>(90, 0));
    Release(100, -50);
    Move(300, 300);
    EXPECT_EQ(window->GetOffset(), Vector<float>(90, 0)) << "the release ended the drag";
}

TEST_F(DragTest, AWindowWiderThanTheSourceMovesOnlyToShowItsEdges)
{
    // 1100 snaps to 1104: the middle of 1100 - 64 = 1036 rounds up to 65 × 16 = 1040.
    const auto window = Show("<window window_template='tiled' width='1100'/>", 0, 0);
    ASSERT_EQ(window->GetSize().x, 1104.0f);
    Press(500, 50);
    // For a window wider than the source the offsets run from -80 to 0. This move asks for -100
    // and gets -80; the next one asks for 300 and gets 0.
    Move(400, 50);
    EXPECT_EQ(window->GetOffset().x, -80.0f) << "1024 - 1104";
    Move(800, 50);
    EXPECT_EQ(window->GetOffset().x, 0.0f);
}

TEST_F(DragTest, OnlyPressesThatNothingTookStartADrag)
{
    // A missing moveable counts as true, but 'yes' does not. The fourth press lies to the right of
    // the window, which spans 100 to 196, and in the last case the button under the press takes
    // it.
    const struct
    {
        const char* node;
        Vector<int> press;
        bool drags;
    } cases[] = {
        {"<window window_template='dialog'/>", Vector<int>(110, 110), true},
        {"<window window_template='dialog' moveable='true'/>", Vector<int>(110, 110), true},
        {"<window window_template='dialog' moveable='yes'/>", Vector<int>(110, 110), false},
        {"<window window_template='dialog'/>", Vector<int>(300, 110), false},
        {"<window window_template='dialog'><button_widget button_template='push' text='OK' x='0' y='0'/></window>",
         Vector<int>(102, 102), false},
    };
    for (const auto& c : cases) {
        const auto window = Show(c.node, 100, 100);
        Press(c.press.x, c.press.y);
        // A short step, far from the edges: a drag that started must show in the offset, as no
        // limit can swallow it.
        Move(c.press.x + 5, c.press.y + 7);
        EXPECT_EQ(!(window->GetOffset() == Vector<float>(100, 100)), c.drags) << c.node << " " << c.press.x;
        // Ends a drag so that it does not run on into the next case.
        Release(c.press.x + 5, c.press.y + 7);
    }
}

TEST_F(TemplateWindowTest, ATooltipIsCentredBelowThePointAndKeptInside)
{
    const auto window = Load("<window window_template='dialog' width='400' height='300'/>");
    ASSERT_EQ(window->GetSize(), Vector<float>(400, 300));
    const auto label = window->GetToolTipLabel();
    const std::wstring text(20, L'x'); // 120 pixels
    const struct
    {
        // The label is 120 × 8. Centred, its x is the point's less 60, so 200 gives 140; 380 would
        // give 320 and is held at 400 - 120 = 280, and 10 would give -50 and is held at 0. At the
        // bottom, 296 is held at 300 - 8 = 292.
        Vector<int> point;
        Vector<float> placed;
    } cases[] = {
        {Vector<int>(200, 50), Vector<float>(140, 50)},
        {Vector<int>(380, 50), Vector<float>(280, 50)},
        {Vector<int>(10, 50), Vector<float>(0, 50)},
        {Vector<int>(200, 296), Vector<float>(140, 292)},
    };
    for (const auto& c : cases) {
        window->ShowToolTip(c.point, text);
        EXPECT_EQ(label->GetFlags(), 0);
        EXPECT_EQ(label->GetSize(), Vector<float>(120, 8));
        EXPECT_EQ(label->GetOffset(), c.placed) << c.point.x << "," << c.point.y;
    }
    window->HideToolTip();
    EXPECT_EQ(label->GetFlags(), CBaseWidget::FlagHidden);
}

TEST_F(TemplateWindowTest, ATooltipBackgroundFollowsTheLabelOutsideItsInsets)
{
    const auto window = Load("<window window_template='boxed' width='200' height='100'/>");
    const auto label = window->GetToolTipLabel();
    const auto background = window->GetToolTipBackground();
    ASSERT_TRUE(label && background);
    EXPECT_EQ(label->GetTextFlags(), 0x20u | 0x400u);
    EXPECT_TRUE(label->IsWordBreak());
    EXPECT_EQ(label->GetBackColor().b, 3);
    EXPECT_EQ(background->GetImage().GetFlags(), unsigned(zu::graphics::CImage::FlagBoxImage));

    window->ShowToolTip(Vector<int>(10, 20), L"tip");
    // Wrapped, the label keeps its width of 50. The insets -3 (left, cut
    // from -3.7), -3, -2, -2 make the box 56 × 12 at (-18, 18), moved inside
    // to (0, 18); the label lies inside the box by the insets.
    EXPECT_EQ(label->GetSize(), Vector<float>(50, 8));
    // Centred on x 10 the label would start at -15. Moving the box in by 18 carries the label
    // along to 3, and y stays 20.
    EXPECT_EQ(label->GetOffset(), Vector<float>(3, 20));
    window->Update();
    EXPECT_EQ(background->GetOffset(), Vector<float>(0, 18));
    EXPECT_EQ(background->GetSize(), Vector<float>(56, 12));
}

} // namespace
