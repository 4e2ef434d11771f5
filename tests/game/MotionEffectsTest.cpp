// Widgets and windows moved by the motion effects: the drop with its bounce,
// the flight up and out, the scale about a pivot; and the window effects
// found by their names.
#include "EffectsTestSupport.h"

#include "game/DrawWindowWidget.h"
#include "game/Effects.h"
#include "support/LogCapture.h"
#include "zu/gui/WidgetFactory.h"

#include <typeinfo>

namespace {

using game::CDrawWindowWidget;
using game::CDropEffect;
using game::CGoUpEffect;
using zu::gui::CBaseWidget;
using zu::misc::Vector;

// Each test puts its settings in place, adds an effect, moves time on with At() and reads back the
// widget's offset, scale and flags. The timings live in static members of the effect classes, so
// they outlast a single test.
class MotionEffectsTest : public game::test::EffectsTest
{
protected:
    // A negative time stands for a value not yet read from the settings: -900 for the drop, -1 for
    // the flight. Without this reset, a time read by one test would still hold in the next, and
    // that test's own settings would go unread.
    void SetUp() override
    {
        // Class-wide values, read by the first effect that finds them unread.
        CDropEffect::m_DropTime = -900;
        CDropEffect::m_SinTime = 2070;
        CDropEffect::m_SinHeight = 18;
        CDropEffect::m_SinKoef = 5;
        CGoUpEffect::m_UpTime = -1;
    }

    // A 100 × 50 widget at (10, 200) in the parent window.
    boost::intrusive_ptr<game::test::PaintedWidget> Panel()
    {
        const boost::intrusive_ptr<game::test::PaintedWidget> panel(new game::test::PaintedWidget());
        panel->SetOffset(10, 200);
        panel->SetSize(100, 50);
        m_Parent->AddWidget(panel);
        return panel;
    }

    // Input is blocked through this flag while a widget moves, so the tests use it to see when a
    // motion hands control back.
    static bool IsDisabled(const CBaseWidget& widget) { return widget.GetFlags() & CBaseWidget::FlagDisabled; }
};

// The fall is linear with the bounce added on top. It covers 500 units, from -300 to 200, in 900
// ms: at 450 ms the fall alone gives -50, and at 880 ms about 188.9, to which the bounce adds some
// 16.
TEST_F(MotionEffectsTest, ADroppedWidgetFallsBouncesAndSettlesAtAZeroCrossing)
{
    Settings("<Constants><up_down_effects drop_time='900' sin_time='2070' sin_height='18' sin_koef='5'/></Constants>");
    const auto panel = Panel();
    panel->AddEffect(new CDropEffect());
    const struct
    {
        int time;
        float y;
        bool disabled;
    } timeline[] = {
        {0, -300.0f, true},       // its bottom edge 250 above the parent
        {450, -50.012f, true},    // half the fall, the bounce at its zero
        {880, 204.894f, true},
        {900, 204.012f, false},   // the fall is over: input again
        {1500, 201.584f, false},
        {2080, 198.494f, false},   // past its time, waiting for the bounce to cross zero
        {2440, 199.871f, false},
    };
    for (const auto& moment : timeline) {
        SCOPED_TRACE(moment.time);
        At(moment.time);
        EXPECT_FLOAT_EQ(panel->GetOffset().x, 10);
        EXPECT_NEAR(panel->GetOffset().y, moment.y, 0.02);
        EXPECT_EQ(IsDisabled(*panel), moment.disabled);
        EXPECT_EQ(CountEffects<CDropEffect>(*panel), 1u);
    }
    // Between 2440 and 2460 the bounce changes sign. Only then does the effect end, with the
    // widget put exactly on its target; ending at 2070 ms would have made it jump by about 1.5
    // units.
    At(2460);
    EXPECT_EQ(panel->GetOffset(), Vector<float>(10, 200));
    EXPECT_EQ(CountEffects<CDropEffect>(*panel), 0u);
}

TEST_F(MotionEffectsTest, ADropWithoutFallTimeStaysInPlaceAndOneWithoutConstantsFallsIn900Milliseconds)
{
    // With no fall time the widget is neither moved nor disabled, but the effect still lives until
    // the bounce time of 2070 ms has passed: it is there at 1000 and gone at 2080.
    Settings("<Constants><up_down_effects drop_time='0'/></Constants>");
    const auto still = Panel();
    still->AddEffect(new CDropEffect());
    At(1000);
    EXPECT_EQ(still->GetOffset(), Vector<float>(10, 200));
    EXPECT_FALSE(IsDisabled(*still));
    EXPECT_EQ(CountEffects<CDropEffect>(*still), 1u);
    At(2080);
    EXPECT_EQ(CountEffects<CDropEffect>(*still), 0u);

    // The first effect has read a drop time of 0 into the class, so the value is marked unread
    // again before the constants are taken away.
    CDropEffect::m_DropTime = -900;
    zu::core::CSettingsGroup* constants = m_App.settings.GetChildRef("Constants");
    constants->RemoveChild(*constants->GetChildRef("up_down_effects"));
    const auto falling = Panel();
    falling->AddEffect(new CDropEffect());
    EXPECT_EQ(CDropEffect::m_DropTime, -900) << "still unread, asked again next time";
    // The second effect was added at 2080, and its time counts from there. The offset equals that
    // of the first test at 450 ms, which shows that the fallback fall lasts 900 ms.
    At(2080 + 450);
    EXPECT_NEAR(falling->GetOffset().y, -50.012f, 0.02);
    At(2080 + 900);
    EXPECT_FALSE(IsDisabled(*falling));
}

TEST_F(MotionEffectsTest, AClosingWindowFliesUpInItsDrawingWidgetAndGoes)
{
    Settings("<Constants><up_down_effects go_up_time='500'/></Constants>");
    Settings("<Effects><gui_effect id='shadow_window_effect' shadow_color='-1'/></Effects>");
    const auto window = MakeWindow("", "go_up_window_effect");
    m_Parent->AddChildWindow(window);
    window->AddEffect(new game::CWindowShadowEffect());
    // Removing the window starts its closing effect: a drawing widget takes its place among the
    // parent's children, and the shadow is dropped so that it doesn't fly along.
    m_Parent->RemoveChildWindow();
    EXPECT_EQ(CountEffects<game::CWindowShadowEffect>(*window), 0u);
    const auto drawing = ChildrenOf<CDrawWindowWidget>();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_TRUE(IsDisabled(*drawing[0]));
    // The flight is linear from 8 to -266, so half way it is at (8 - 266) / 2 = -129, within the
    // tolerance.
    const struct
    {
        int time;
        float y;
    } timeline[] = {{0, 8}, {250, -128.994f}, {500, -266}};
    for (const auto& moment : timeline) {
        SCOPED_TRACE(moment.time);
        At(moment.time);
        EXPECT_FLOAT_EQ(drawing[0]->GetOffset().x, 8);
        EXPECT_NEAR(drawing[0]->GetOffset().y, moment.y, 0.02);
    }
    EXPECT_TRUE(drawing[0]->GetFlags() & CBaseWidget::FlagDead) << "removed when it arrives";
    // On arrival the widget is merely marked dead; it has left the parent's children by the next
    // step of time.
    At(520);
    EXPECT_TRUE(ChildrenOf<CDrawWindowWidget>().empty());
    EXPECT_EQ(drawing[0]->GetWindow(), nullptr) << "the window is let go with it";
}

TEST_F(MotionEffectsTest, WithoutFlightTimeAClosingWindowGoesAtOnce)
{
    const auto window = MakeWindow("", "go_up_window_effect");
    m_Parent->AddChildWindow(window);
    m_Parent->RemoveChildWindow();
    ASSERT_EQ(ChildrenOf<CDrawWindowWidget>().size(), 1u);
    // No settings were given, so the time remains unread, and the closing effect ends without a
    // flight.
    EXPECT_EQ(CGoUpEffect::m_UpTime, -1);
    At(0);
    At(20);
    EXPECT_TRUE(ChildrenOf<CDrawWindowWidget>().empty());
}

TEST_F(MotionEffectsTest, ASceneEffectScalesAboutItsPivotAndEndsAboutTheCentre)
{
    const auto panel = Panel();
    panel->SetOffset(100, 100);
    panel->SetSize(40, 20);
    // Both coordinates below -500: the pivot is the point (40, 20) of the parent.
    panel->AddEffect(new game::CSimpleSceneEffect(1000, Vector<float>(-1000, -1000), Vector<float>(0.5f, 0.5f),
                                                  Vector<float>(1, 1)));
    // Offset = pivot + (end - pivot) * scale. At scale 0.5 that is 40 + 60 * 0.5 = 70 and 20 + 80
    // * 0.5 = 60. The time -1 means before any step: the effect must place the widget as soon as
    // it is added.
    const struct
    {
        int time;
        Vector<float> offset;
        float scale;
    } timeline[] = {{-1, {70, 60}, 0.5f}, {500, {85, 80}, 0.75f}, {1000, {100, 100}, 1}};
    for (const auto& moment : timeline) {
        SCOPED_TRACE(moment.time);
        if (moment.time >= 0)
            At(moment.time);
        EXPECT_EQ(panel->GetOffset(), moment.offset);
        EXPECT_FLOAT_EQ(panel->GetRotation().m0, moment.scale);
        EXPECT_EQ(IsDisabled(*panel), moment.time < 1000);
    }

    // The end sits about the centre, wherever the pivot was.
    panel->AddEffect(new game::CSimpleSceneEffect(0, Vector<float>(3, 7), Vector<float>(4, 4), Vector<float>(2, 2)));
    // The centre of the 40 × 20 panel at (100, 100) is (120, 110). Doubled, the panel reaches 40
    // and 20 from there, which puts its corner at (80, 90).
    EXPECT_EQ(panel->GetOffset(), Vector<float>(80, 90));
}

TEST(EffectRegistrationTest, TheFourWindowEffectsAreCreatedByName)
{
    // Named here so that the program keeps the registrations.
    (void)&game::g_WindowShowEffectRegister;
    const struct
    {
        const wchar_t* name;
        // A type_info can't be copied, so the table holds references to the objects that typeid
        // yields.
        const std::type_info& type;
    } kinds[] = {
        {L"show_window_effect", typeid(game::CWindowShowEffect)},
        {L"hide_window_effect", typeid(game::CWindowHideEffect)},
        {L"drop_window_effect", typeid(game::CDropEffect)},
        {L"go_up_window_effect", typeid(game::CGoUpEffect)},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type.name());
        ASSERT_TRUE(zu::gui::EffectFactory::Instance().IsRegistered(kind.name));
        const boost::intrusive_ptr<zu::gui::CEffect> effect(zu::gui::EffectFactory::Instance().CreateObject(kind.name));
        ASSERT_NE(effect, nullptr);
        // typeid on the dereferenced pointer gives the dynamic type, so a name registered for the
        // wrong class fails here.
        EXPECT_EQ(typeid(*effect), kind.type);
    }
}

} // namespace
