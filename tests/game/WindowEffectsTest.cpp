// Windows opening and closing with the show and hide effects: their scale,
// colour and shade over time, drawn into a real GL context, and what the
// closing window leaves behind.
#include "EffectsTestSupport.h"

#include "game/DrawWindowWidget.h"
#include "game/Effects.h"
#include "support/LogCapture.h"
#include "support/RendererTestContext.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Renderer.h"

#include <cmath>

namespace {

using game::CDrawWindowWidget;
using game::CWindowChangeShadowEffect;
using game::CWindowShadowEffect;
using game::test::PaintedWidget;
using zu::graphics::Color;
using zu::gui::CBaseWidget;
using zu::misc::Vector;

// A white shade that is half opaque when fully present; the window starts
// transparent and grows from half its size. Showing waits 200 ms and takes
// 1000, hiding waits 100 and takes 400.
const char* const kEffects =
    "<Effects><gui_effects>"
    "<gui_effect id='show_window_effect' time='1000' shift_time='200' begin_scale='0.5 0.5' end_scale='1 1' "
    "begin_color='#0 255 255 255'/>"
    "<gui_effect id='hide_window_effect' time='400' shift_time='100' begin_scale='1 1' end_scale='0.5 0.5' "
    "end_color='#0 255 255 255'/>"
    "<gui_effect id='shadow_window_effect' shadow_color='#128 255 255 255' no_shadow_color='#0 255 255 255'/>"
    "</gui_effects></Effects>";

// The base fixture supplies the parent, the clock and the settings; this class adds a real
// context, so that the shade can be measured as pixels and not just as effect objects.
class WindowEffectsTest : public game::test::EffectsTest
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test draws into a context
    // that did not come up.
    void SetUp() override { ASSERT_TRUE(m_Context.IsReady()); }

    // The shade's strength: how white a corner outside the window comes out
    // over black.
    int Shade()
    {
        // Clears to opaque black, draws the whole parent and reads the red of pixel (1, 1). The
        // window covers 8 to 24 at most, so only the shade can light that pixel. A white shade of
        // alpha 128 over black reads as 128. The call is a real draw, which the painted widget
        // records too.
        zu::graphics::CRenderer& renderer = m_Context.Renderer();
        renderer.ClearRenderTarget(Color(0, 0, 0, 255));
        m_Parent->Draw(&renderer);
        const std::vector<zu::test::Rgba> frame = m_Context.Frame();
        return m_Context.At(frame, 1, 1).r;
    }

    zu::test::RendererTestContext m_Context{32, 32};
};

// One row of a timeline: the clock time and the state expected once the update at that time has
// run. Rows stand in rising order, because they share one clock and each goes on from the state
// the row before left.
struct Moment
{
    int time;
    float scale;
    // Used for both x and y. The 16 wide window rests at 8 and shrinks about its centre, so scale
    // 0.75 gives 8 + 16 * 0.25 / 2 = 10, and scale 0.5 gives 12.
    float offset;
    // The interpolated alpha is truncated: half-way between 0 and 255 is 127.5, which becomes 127.
    int alpha;
    // Compared with a tolerance of 2 for blending and rounding. Half-way, the shade's own alpha is
    // about 64, and the window's alpha scales it again: 64 * 127 / 255 is about 31.
    int shade;
    bool disabled;
};

TEST_F(WindowEffectsTest, AShownWindowGrowsAndFadesInOverAShadeThatStays)
{
    Settings(kEffects);
    const auto window = MakeWindow("show_window_effect", "hide_window_effect");
    m_Parent->AddChildWindow(window);
    const Moment timeline[] = {
        {0, 1.0f, 8, 0, 0, true},        // waiting: only the colour is set
        {200, 0.5f, 12, 0, 0, true},     // the start: half size about the centre
        {700, 0.75f, 10, 127, 31, true}, // half-way; the shade is also tinted by the window
        {1200, 1.0f, 8, 255, 128, false},
        {1500, 1.0f, 8, 255, 128, false},
    };
    for (const Moment& moment : timeline) {
        SCOPED_TRACE(moment.time);
        At(moment.time);
        EXPECT_FLOAT_EQ(window->GetRotation().m0, moment.scale);
        EXPECT_FLOAT_EQ(window->GetRotation().m4, moment.scale);
        EXPECT_EQ(window->GetOffset(), Vector<float>(moment.offset, moment.offset));
        EXPECT_EQ(window->GetColor().a, moment.alpha);
        EXPECT_EQ((window->GetFlags() & CBaseWidget::FlagDisabled) != 0, moment.disabled);
        EXPECT_NEAR(Shade(), moment.shade, 2);
    }
    // The effect that fades the shade in has handed over to exactly one standing shade, which is
    // what keeps 128 on the screen at 1500.
    EXPECT_EQ(CountEffects<CWindowShadowEffect>(*window), 1u);
}

TEST_F(WindowEffectsTest, AHiddenWindowShrinksAndFadesInItsDrawingWidgetWhichThenGoes)
{
    Settings(kEffects);
    const auto window = MakeWindow("show_window_effect", "hide_window_effect");
    m_Parent->AddChildWindow(window);
    // The show is over at 200 + 1000 = 1200, so the close starts from a full-size, opaque window
    // and the hide's times count from here: it starts at 1300 and ends at 1700.
    At(1200);
    // A bare pointer: the widget stays alive because the test holds the window, even after the
    // parent has let it go.
    const auto* painted = static_cast<const PaintedWidget*>(window->GetWidget("painted", false).get());

    m_Parent->RemoveChildWindow();
    EXPECT_EQ(m_Parent->GetChildWindow(), nullptr);
    const auto drawing = ChildrenOf<CDrawWindowWidget>();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(drawing[0]->GetWindow(), window);
    EXPECT_EQ(drawing[0]->GetOffset(), Vector<float>(8, 8));
    EXPECT_EQ(drawing[0]->GetSize(), Vector<float>(16, 16));
    // The drawing widget has taken over the window's place. Were the window to keep its own 8 as
    // well, it would be drawn at 16.
    EXPECT_EQ(window->GetOffset(), Vector<float>(0, 0)) << "drawn inside the drawing widget";
    EXPECT_EQ(CountEffects<CWindowShadowEffect>(*window), 0u) << "the standing shade ended at once";

    const Moment timeline[] = {
        {1200, 1.0f, 8, 255, 0, true}, // waiting: no shade at all
        {1300, 1.0f, 8, 255, 128, true},
        {1500, 0.75f, 10, 127, 31, true},
        {1700, 0.5f, 12, 0, 0, true}, // the end: removed at the next update
    };
    for (const Moment& moment : timeline) {
        SCOPED_TRACE(moment.time);
        At(moment.time);
        // From the close on, the hide effect works on the drawing widget, not on the window, so
        // scale, offset and colour are read there.
        EXPECT_FLOAT_EQ(drawing[0]->GetRotation().m0, moment.scale);
        EXPECT_EQ(drawing[0]->GetOffset(), Vector<float>(moment.offset, moment.offset));
        EXPECT_EQ(drawing[0]->GetColor().a, moment.alpha);
        // Taken before Shade(), since that call is the draw which must add exactly one record.
        const size_t drawn = painted->colours.size();
        EXPECT_NEAR(Shade(), moment.shade, 2);
        // Fatal on failure, because the next lines read the last record and would otherwise look
        // at an old frame or an empty list.
        ASSERT_EQ(painted->colours.size(), drawn + 1) << "the window is drawn through the drawing widget";
        EXPECT_EQ(painted->colours.back().a, moment.alpha);
        EXPECT_FLOAT_EQ(painted->matrices.back().m0, moment.scale);
    }
    // The end of the effect only marks the widget dead; it is still among the parent's children
    // until the next update, which the step to 1720 brings.
    EXPECT_TRUE(drawing[0]->GetFlags() & CBaseWidget::FlagDead);
    At(1720);
    EXPECT_TRUE(ChildrenOf<CDrawWindowWidget>().empty());
    EXPECT_EQ(window->GetOffset(), Vector<float>(0, 0));
}

// Both shade colours are the same here, so the shade's strength does not depend on time, and its
// absence at time 0 can come only from the scale.
TEST_F(WindowEffectsTest, AWindowThatBeginsAtScaleZeroDrawsNoShadeInThatFrameAndNothingNotANumber)
{
    Settings("<Effects><gui_effect id='show_window_effect' time='100' begin_scale='0 0' end_scale='1 1' "
             "begin_color='-1'/><gui_effect id='shadow_window_effect' shadow_color='#128 255 255 255' "
             "no_shadow_color='#128 255 255 255'/></Effects>");
    const auto window = MakeWindow("show_window_effect", "");
    m_Parent->AddChildWindow(window);
    const auto* painted = static_cast<const PaintedWidget*>(window->GetWidget("painted", false).get());
    At(0);
    EXPECT_EQ(window->GetRotation().m0, 0.0f);
    const zu::graphics::CRenderDevice& device = m_Context.Renderer().GetDevice();
    // Sends out whatever is still batched, so that the difference in vertices counts the next draw
    // alone.
    m_Context.Renderer().Flush();
    const unsigned long before = device.GetStatistics().vertices;
    EXPECT_EQ(Shade(), 0) << "a transform that cannot be undone";
    // Two triangles: the painted widget's own quad, flattened; no shade.
    EXPECT_EQ(device.GetStatistics().vertices - before, 6u);
    // A division by the zero scale would give an infinity or a NaN, and isfinite refuses both.
    for (const float value : {painted->matrices.back().m0, painted->matrices.back().m4, painted->matrices.back().m6})
        EXPECT_TRUE(std::isfinite(value));
    // A fifth of the way the scale is 0.2, which has an inverse again, so the shade comes back at
    // full strength.
    At(20);
    EXPECT_NEAR(Shade(), 128, 2) << "the next frame";
}

TEST_F(WindowEffectsTest, ClosingAWindowWhileItOpensLeavesNoShadeBehind)
{
    Settings(kEffects);
    const auto window = MakeWindow("show_window_effect", "hide_window_effect");
    m_Parent->AddChildWindow(window);
    // Half-way through the opening: the fading shade is running and no standing one exists yet.
    At(700);
    m_Parent->RemoveChildWindow();
    EXPECT_EQ(Shade(), 0) << "the opening shade stops with the close";
    // The hide counts from the close at 700, so it ends at 700 + 100 + 400 = 1200, and the update
    // at 1220 removes the drawing widget.
    At(1200);
    At(1220);
    EXPECT_TRUE(ChildrenOf<CDrawWindowWidget>().empty());
    // Taken in again (its effects run once), the window gets no shade from
    // the opening that was cut short.
    m_Parent->AddChildWindow(window);
    // An opening that ran again from 1220 would last from 1420 to 2420, so at 2000 its fading
    // shade would be caught in the middle. Hence both kinds of shade effect are counted.
    At(2000);
    EXPECT_EQ(CountEffects<CWindowShadowEffect>(*window), 0u);
    EXPECT_EQ(CountEffects<CWindowChangeShadowEffect>(*window), 0u);
    EXPECT_EQ(Shade(), 0);
}

TEST_F(WindowEffectsTest, EveryStandingShadeEndsWhenTheWindowCloses)
{
    Settings(kEffects);
    const auto window = MakeWindow("", "hide_window_effect");
    m_Parent->AddChildWindow(window);
    // Two show effects added by hand each leave a standing shade of their own, so the close has to
    // end every one it finds, not just the first.
    window->AddEffect(new game::CWindowShowEffect());
    window->AddEffect(new game::CWindowShowEffect());
    At(1200);
    EXPECT_EQ(CountEffects<CWindowShadowEffect>(*window), 2u);
    m_Parent->RemoveChildWindow();
    EXPECT_EQ(CountEffects<CWindowShadowEffect>(*window), 0u);
}

TEST_F(WindowEffectsTest, WithoutSettingsAWindowShowsAtOnceAndStaysDrawnWhenHidden)
{
    const auto window = MakeWindow("show_window_effect", "hide_window_effect");
    m_Parent->AddChildWindow(window);
    // The window is disabled as soon as it is added, before any update; the first update ends the
    // show, which has no duration, and enables it.
    EXPECT_TRUE(window->GetFlags() & CBaseWidget::FlagDisabled);
    At(0);
    EXPECT_FALSE(window->GetFlags() & CBaseWidget::FlagDisabled);
    EXPECT_EQ(window->GetOffset(), Vector<float>(8, 8));
    EXPECT_FLOAT_EQ(window->GetRotation().m0, 1.0f);
    EXPECT_EQ(window->GetColor().a, 255);
    EXPECT_EQ(CountEffects<CWindowShadowEffect>(*window), 0u);

    m_Parent->RemoveChildWindow();
    At(5000);
    const auto drawing = ChildrenOf<CDrawWindowWidget>();
    ASSERT_EQ(drawing.size(), 1u) << "nothing removes it";
    EXPECT_EQ(drawing[0]->GetColor().a, 255);
    zu::graphics::CRenderer& renderer = m_Context.Renderer();
    renderer.ClearRenderTarget(Color(0, 0, 0, 255));
    m_Parent->Draw(&renderer);
    const std::vector<zu::test::Rgba> frame = m_Context.Frame();
    // The pixel in the middle of the window is still white: the drawing widget goes on drawing it
    // long after the close.
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 16, 16), zu::test::Rgba{255, 255, 255, 255}));
}

TEST_F(WindowEffectsTest, AShowWithoutTimeEndsAtTheFirstUpdateWithItsStandingShade)
{
    Settings("<Effects><gui_effect id='show_window_effect' time='' shift_time='0' begin_scale='0.5 0.5' "
             "begin_color='-1'/><gui_effect id='shadow_window_effect' shadow_color='#128 255 255 255'/></Effects>");
    const auto window = MakeWindow("show_window_effect", "");
    m_Parent->AddChildWindow(window);
    At(0);
    EXPECT_FALSE(window->GetFlags() & CBaseWidget::FlagDisabled);
    EXPECT_EQ(CountEffects<CWindowShadowEffect>(*window), 1u);
    // The fading shade has started, ended and given way to the standing one within a single
    // update.
    EXPECT_EQ(CountEffects<CWindowChangeShadowEffect>(*window), 0u);
    EXPECT_NEAR(Shade(), 128, 2);
}

TEST(WindowEffectSettingsTest, EntriesAreReadAsTheContentWritesThem)
{
    // A missing scale means 1 1; one that is present but short or unreadable gives zeros, without
    // a log line, and numbers after the second are ignored. A time that is empty is 0 silently,
    // while text that is not wholly a finite number, even with a leading space, is 0 and logged.
    const struct
    {
        const char* attributes;
        Vector<float> begin;
        Vector<float> end;
        float time;
        float shift;
        bool logged;
    } cases[] = {
        {"", {1, 1}, {1, 1}, 0, 0, false},
        {"begin_scale='0.5' end_scale='2 3 4'", {0.5f, 0}, {2, 3}, 0, 0, false},
        {"begin_scale='' end_scale='x 1'", {0, 0}, {0, 0}, 0, 0, false},
        {"time='250.5' shift_time=''", {1, 1}, {1, 1}, 250.5f, 0, false},
        {"time='soon' shift_time='nan'", {1, 1}, {1, 1}, 0, 0, true},
        {"time=' 40'", {1, 1}, {1, 1}, 0, 0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.attributes);
        zu::test::FakeApplication application;
        // The entry sits inside a group, after another one with time 9, so the effect must search
        // by id at any depth; a 9 in the result would mean the wrong entry was read.
        ASSERT_TRUE(application.settings.LoadXmlString(game::test::Document(
            std::string("<Effects><gui_effect id='other' time='9'/><group><gui_effect id='hide_window_effect' ") +
            row.attributes + "/></group></Effects>")));
        // Set up before the effect, because the effect reads its settings, and logs about them, in
        // its constructor.
        zu::test::LogCapture log;
        const game::CWindowHideEffect effect;
        EXPECT_EQ(effect.GetBeginScale(), row.begin);
        EXPECT_EQ(effect.GetEndScale(), row.end);
        EXPECT_EQ(effect.GetDuration(), row.time);
        EXPECT_EQ(effect.GetDelay(), row.shift);
        EXPECT_EQ(log.Contains("is no number"), row.logged) << log.Text();
    }
}

TEST(GameColourEffectTest, ChannelsStayInRangeWhateverTheEnds)
{
    zu::test::FakeApplication application;
    const boost::intrusive_ptr<zu::gui::CWindow> widget(new zu::gui::CWindow());
    // The start lies outside 0 to 255 on purpose. Channels are interpolated from the raw ends and
    // limited afterwards: limiting the ends first would give red 25 instead of 0 after a tenth of
    // the time.
    widget->SetColor(Color(-40, 300, 0, 255));
    widget->AddEffect(new game::CColorChangeEffect(Color(300, -40, 510, 0), 100, 0));
    zu::test::RunFrames(application.clock, 10);
    widget->Update();
    const Color early = widget->GetColor();
    EXPECT_EQ(early.r, 0) << "-40 + 34";
    EXPECT_EQ(early.g, 255) << "300 - 34";
    EXPECT_EQ(early.b, 51);
    EXPECT_EQ(early.a, 229) << "255 - 25.5, truncated";
    // Brings the clock to 100, the full duration, where alpha must be exactly the target's 0.
    zu::test::RunFrames(application.clock, 90);
    widget->Update();
    EXPECT_EQ(widget->GetColor().a, 0);
}

} // namespace
