/*
 * Steps widget effects by hand and checks the offset, colour, flags and effect list they leave on
 * a probe widget. A test attaches effects with AddEffect, then moves the clock and updates the
 * widget; the effects write to the widget only in that update, so a time change alone shows
 * nothing. Further tests end a group timer under running effects, change the effect list from
 * inside an effect's own update, and create effects through the factory by their registered name.
 */
#include "zu/gui/Effect.h"
#include "zu/gui/TimedEffects.h"
#include "zu/gui/WidgetFactory.h"

#include "WidgetTestSupport.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using zu::graphics::Color;
using zu::gui::CBaseWidget;
using zu::gui::CEffect;
using zu::misc::Vector;
using zu::test::ProbePtr;
using zu::test::ProbeWidget;

namespace {

std::vector<int> Channels(const Color& colour)
{
    return {colour.r, colour.g, colour.b, colour.a};
}

// Walks the whole list, so an effect that has reached its end but is still attached counts too.
size_t EffectCount(const CBaseWidget& widget)
{
    size_t count = 0;
    for (CBaseWidget::ConstEffectIterator it = widget.GetEffects(); !it.IsEnd(); it.Next())
        ++count;
    return count;
}

// Effects run on timers of the global time manager, stepped by hand.
class EffectsTest : public testing::Test
{
protected:
    EffectsTest() : m_Guard(m_Clock), m_Widget(new ProbeWidget("w")) {}

    // Moves the clock on to `milliseconds` after the test began, then updates the widget.
    void UpdateAt(int milliseconds)
    {
        // The argument is an absolute time but RunFrames takes a step, so UpdateAt(500) followed
        // by UpdateAt(1000) runs 500 ms each time. Times within a test must therefore not go
        // backwards.
        zu::test::RunFrames(m_Clock, milliseconds - m_Now);
        m_Now = milliseconds;
        m_Widget->Update();
    }

    // The order of these members matters: the guard is built from the clock, so the clock comes
    // first. Destruction runs backwards, so the widget pointer is released before the guard and
    // the clock go.
    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_Guard;
    int m_Now = 0;
    ProbePtr m_Widget;
};

TEST_F(EffectsTest, APositionEffectWaitsMovesAndEnds)
{
    // A duration of 1000 after a delay of 500 puts the movement between 500 and 1500: at 1000 half
    // of it is done, and 1600 lies past the end. The null argument means that no group timer is
    // used.
    m_Widget->AddEffect(new zu::gui::CPositionChangeEffect(Vector<float>(100, 50), 1000, 500, nullptr));
    UpdateAt(500);
    EXPECT_EQ(m_Widget->GetOffset(), Vector<float>(0, 0)) << "start";
    UpdateAt(1000);
    EXPECT_EQ(m_Widget->GetOffset(), Vector<float>(50, 25)) << "middle";
    UpdateAt(1600);
    EXPECT_EQ(m_Widget->GetOffset(), Vector<float>(100, 50)) << "end";
    EXPECT_EQ(EffectCount(*m_Widget), 1u) << "kept through the frame that finished it";
    UpdateAt(1620);
    EXPECT_EQ(EffectCount(*m_Widget), 0u) << "dropped at the next update";
}

TEST_F(EffectsTest, AColourEffectTruncatesEachChannel)
{
    // The expected values start from opaque white. Alpha falls to 0 along with the other channels,
    // and half way 127.5 becomes 127, not 128.
    m_Widget->AddEffect(new zu::gui::CColorChangeEffect(Color(0, 0, 0, 0), 1000, 0, nullptr));
    UpdateAt(500);
    EXPECT_EQ(Channels(m_Widget->GetColor()), (std::vector<int>{127, 127, 127, 127})) << "255 - 127.5";
    UpdateAt(1000);
    EXPECT_EQ(Channels(m_Widget->GetColor()), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(EffectsTest, AZeroDurationJumpsAtTheFirstUpdateAfterTheDelay)
{
    // With no duration there is no value in between: at 80 the delay of 100 still holds the widget
    // at its start, and at 100 it stands on the target.
    m_Widget->AddEffect(new zu::gui::CPositionChangeEffect(Vector<float>(7, 8), 0, 100, nullptr));
    UpdateAt(80);
    EXPECT_EQ(m_Widget->GetOffset(), Vector<float>(0, 0));
    UpdateAt(100);
    EXPECT_EQ(m_Widget->GetOffset(), Vector<float>(7, 8));
}

TEST_F(EffectsTest, AFlagsEffectFiresThroughSetFlags)
{
    // The probe's `hides` gets an entry per change of the hidden flag, so comparing the whole
    // vector checks both the order and that no effect fired twice.
    m_Widget->AddEffect(new zu::gui::CFlagsChangeEffect(CBaseWidget::FlagHidden, true, 300, nullptr));
    UpdateAt(200);
    EXPECT_TRUE(m_Widget->hides.empty());
    UpdateAt(300);
    EXPECT_EQ(m_Widget->hides, std::vector<bool>{true});
    // Attached at 300 with no delay, so the next update, at 320, is enough to fire it.
    m_Widget->AddEffect(new zu::gui::CFlagsChangeEffect(CBaseWidget::FlagHidden, false, 0, nullptr));
    UpdateAt(320);
    EXPECT_EQ(m_Widget->hides, (std::vector<bool>{true, false}));
}

TEST_F(EffectsTest, APausedGroupFreezesTheEffect)
{
    zu::core::CGroupTimer* group = zu::core::g_TimeManager::Instance().AttachGroupTimer("", nullptr);
    m_Widget->AddEffect(new zu::gui::CPositionChangeEffect(Vector<float>(100, 0), 1000, 0, group));
    UpdateAt(200);
    // The pause comes with 200 of the 1000 ms done, which is offset 20. The 500 ms up to 700 do
    // not count for the effect; after the pause ends, another 100 ms bring it to 30 at 800.
    group->Pause(true);
    UpdateAt(700);
    EXPECT_FLOAT_EQ(m_Widget->GetOffset().x, 20);
    group->Pause(false);
    UpdateAt(800);
    EXPECT_FLOAT_EQ(m_Widget->GetOffset().x, 30);
    m_Widget->RemoveAllEffects();
    UpdateAt(900);
    EXPECT_FLOAT_EQ(m_Widget->GetOffset().x, 30) << "removed effects leave the widget where it was";
    // By now the widget has let go of the effect that used this group. Ending a group under a
    // running effect is the subject of the next test.
    zu::core::g_TimeManager::Instance().RemoveGroupTimer(group);
}

// A script hands a group timer to an effect and then ends the group (the time
// manager's RemoveGroupTimer, or the group's own Destroy): the effect's clock
// went with it, so the run ends at its target at the next update, and the
// effect is freed cleanly later.
TEST_F(EffectsTest, AnEffectWhoseGroupAScriptEndsFinishesItsRun)
{
    const struct
    {
        const char* removal;
        // A plain function pointer is enough here because the lambdas in the rows capture nothing.
        void (*end)(zu::core::CGroupTimer* group);
    } rows[] = {
        {"RemoveGroupTimer",
         [](zu::core::CGroupTimer* group) { zu::core::g_TimeManager::Instance().RemoveGroupTimer(group); }},
        {"Destroy", [](zu::core::CGroupTimer* group) { group->Destroy(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.removal);
        // The rows share one widget and one clock. The offset goes back to 0 here and the colour
        // to white at the end of the loop, and the times are counted on from m_Now.
        m_Widget->SetOffset(0, 0);
        zu::core::CGroupTimer* group = zu::core::g_TimeManager::Instance().AttachGroupTimer("", nullptr);
        m_Widget->AddEffect(new zu::gui::CPositionChangeEffect(Vector<float>(100, 0), 1000, 0, group));
        m_Widget->AddEffect(new zu::gui::CColorChangeEffect(Color(0, 0, 0, 0), 1000, 0, group));
        UpdateAt(m_Now + 200);
        EXPECT_FLOAT_EQ(m_Widget->GetOffset().x, 20);
        row.end(group);
        // Had the group gone on running, these 20 ms would only have moved the offset from 20 to
        // 22, so an offset of 100 can only come from the run being ended early.
        UpdateAt(m_Now + 20);
        EXPECT_EQ(m_Widget->GetOffset(), Vector<float>(100, 0)) << "the run ended at its target";
        EXPECT_EQ(Channels(m_Widget->GetColor()), (std::vector<int>{0, 0, 0, 0}));
        UpdateAt(m_Now + 20);
        EXPECT_EQ(EffectCount(*m_Widget), 0u) << "and the effects were dropped, freeing their clocks";
        m_Widget->SetColor(Color(255, 255, 255, 255));
    }
}

// Runs a step inside each of its updates.
class ScriptedEffect : public CEffect
{
public:
    // An empty step, as made from nullptr, is allowed: UpdateWidget then only counts the call.
    explicit ScriptedEffect(std::function<void(CBaseWidget&)> step) : m_Step(std::move(step)) {}
    void UpdateWidget(CBaseWidget* widget) override
    {
        ++updates;
        if (m_Step)
            m_Step(*widget);
    }
    int updates = 0;

private:
    std::function<void(CBaseWidget&)> m_Step;
};

TEST_F(EffectsTest, EffectsAddedDuringThePassRunInItAndAClearedListStopsIt)
{
    // These pointers keep the three effects alive after the widget's list drops them, so their
    // counters can still be read at the end. They also keep `first` alive while its own step
    // clears the list that holds it.
    const boost::intrusive_ptr<ScriptedEffect> late(new ScriptedEffect(nullptr));
    const boost::intrusive_ptr<ScriptedEffect> behind(new ScriptedEffect(nullptr));
    const boost::intrusive_ptr<ScriptedEffect> first(new ScriptedEffect([&](CBaseWidget& widget) {
        widget.RemoveAllEffects();
        widget.AddEffect(late);
    }));
    // The order of adding decides the outcome: `first` must run before `behind` to remove it in
    // time. The step also removes `first` itself, so `late` is the one effect left in the list.
    m_Widget->AddEffect(first);
    m_Widget->AddEffect(behind);
    m_Widget->Update();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(behind->updates, 0) << "removed before its turn";
    EXPECT_EQ(late->updates, 1) << "added during the pass, updated in it";
    EXPECT_EQ(EffectCount(*m_Widget), 1u);
}

// Two empty types that differ only in identity, so that a dynamic_cast can tell which of the two
// registrations the factory used.
class NamedEffect : public CEffect
{
};

class OtherEffect : public CEffect
{
};

TEST(EffectFactoryTest, EffectsAreCreatedByNameAndTheFirstRegistrationWins)
{
    zu::gui::EffectRegisterer<NamedEffect> registration(L"test_named_effect");
    // Registering a taken name a second time changes nothing: the object created below is still a
    // NamedEffect.
    zu::gui::EffectRegisterer<OtherEffect> again(L"test_named_effect");
    auto& factory = zu::gui::EffectFactory::Instance();
    ASSERT_TRUE(factory.IsRegistered(L"test_named_effect"));
    const boost::intrusive_ptr<CEffect> effect(factory.CreateObject(L"test_named_effect"));
    EXPECT_NE(dynamic_cast<NamedEffect*>(effect.get()), nullptr);

    zu::test::LogCapture log;
    EXPECT_FALSE(factory.IsRegistered(L"no_such_effect"));
    EXPECT_EQ(factory.CreateObject(L"no_such_effect"), nullptr);
    EXPECT_TRUE(log.Contains("No effect is registered as \"no_such_effect\""));
}

} // namespace
