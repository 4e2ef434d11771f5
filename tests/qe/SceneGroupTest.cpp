// Scene groups: switching states at once and by cross-fades under the
// hand-stepped clock, the queries, insertion, the mean position, drawing
// and updating order, the "group" element in both modes, cloning, and the
// parent links of states that outlive their group.
#include "QuestTestSupport.h"
#include "qe/ImageObject.h"
#include "qe/ObjectEffects.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using qe::test::OrderProbe;
using qe::test::ParsedXml;
using qe::test::ProbeObject;
using qe::test::SavedText;
using zu::misc::Vector;
using Ids = std::vector<std::string>;

// Holds a group whose states are probes that all write into one list, so a test can read both the
// flags and the order of calls.
class SceneGroupTest : public testing::Test
{
protected:
    // States with these ids, front first, the last one visible.
    void Fill(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids) {
            boost::intrusive_ptr<CBaseSceneObject> state(new OrderProbe(id, &m_Order));
            state->RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
            // Each state goes in after the current last one, which keeps the order of the ids. An
            // empty list has no last element, so the first state is inserted with null, which
            // means the front.
            m_Group->InsertChild(state, m_Group->EnumChilds() ? m_Group->GetChildList().back().get() : nullptr);
            // InsertChild sets no parent link, so it is set by hand.
            state->SetParentGroup(m_Group.get());
        }
        // Needs at least one id, since an empty list has no last element. Fill({"a", "b", "c"})
        // leaves only c visible.
        m_Group->GetChildList().back()->ClearObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    }
    // The id must exist: GetStateById gives null for an unknown one, and that is dereferenced
    // here.
    CBaseSceneObject& State(const char* id) { return *m_Group->GetStateById(id); }
    // The ids of the visible states, front first.
    Ids Visible() const
    {
        Ids ids;
        for (const auto& state : m_Group->GetChildList())
            if (!state->ReadObjectFlag(CBaseSceneObject::ObjectFlagHidden))
                ids.push_back(state->GetId().c_str());
        return ids;
    }

    // Declared before the group so that it is destroyed after it: the probes keep a pointer to
    // this list.
    Ids m_Order;
    boost::intrusive_ptr<CSceneGroup> m_Group{new CSceneGroup()};
};

TEST_F(SceneGroupTest, SwitchingAtOnce)
{
    Fill({"a", "b", "c"});
    m_Group->SetCurrent("a", false, 0, nullptr);
    EXPECT_EQ(Visible(), Ids{"a"});
    EXPECT_TRUE(g_EffectsList::Instance().GetEffects().empty()) << "no fade without a duration";
    m_Group->SetCurrent("a", false, 0.01f, nullptr);
    EXPECT_TRUE(g_EffectsList::Instance().GetEffects().empty()) << "0.01 ms is no fade";
    // An id that no state has hides them all.
    m_Group->SetCurrent("nothing", false, 0, nullptr);
    EXPECT_EQ(Visible(), Ids{});

    // Numbers count from 1: with three states, 2 shows b and 1 shows a. Both 0 and 4 lie outside 1
    // to 3 and hide everything.
    m_Group->SetCurrentByNumber(2);
    EXPECT_EQ(Visible(), Ids{"b"});
    m_Group->SetCurrentByNumber(1);
    EXPECT_EQ(Visible(), Ids{"a"});
    m_Group->SetCurrentByNumber(0);
    EXPECT_EQ(Visible(), Ids{});
    m_Group->SetCurrentByNumber(4);
    EXPECT_EQ(Visible(), Ids{});

    // Two states now share an id, the first and the third. Switching compares ids over the whole
    // list and does not stop at the first match.
    State("c").SetId("a");
    m_Group->SetCurrent("a", false, 0, nullptr);
    // The outer parentheses keep the macro from splitting its arguments at the comma in the list.
    EXPECT_EQ(Visible(), (Ids{"a", "a"})) << "every state with the id shows";
}

TEST_F(SceneGroupTest, Queries)
{
    Fill({"a", "b", "c"});
    EXPECT_EQ(m_Group->EnumChilds(), 3u);
    EXPECT_TRUE(m_Group->IsCurrent("c"));
    EXPECT_FALSE(m_Group->IsCurrent("a"));
    EXPECT_FALSE(m_Group->IsCurrent("x"));
    EXPECT_TRUE(m_Group->FindState("a"));
    EXPECT_FALSE(m_Group->FindState("x"));
    EXPECT_EQ(m_Group->GetStateById("x"), nullptr);
    EXPECT_STREQ(m_Group->GetFirstVisibleState().c_str(), "c");
    // With no state visible, the query gives an empty id.
    m_Group->SetCurrentByNumber(0);
    EXPECT_TRUE(m_Group->GetFirstVisibleState().empty());
    EXPECT_EQ(m_Group->GetType(), CBaseSceneObject::GroupType);
    EXPECT_FALSE(m_Group->IsContains(Vector<float>(0, 0)));

    // The iterator must pass the IsEnd check before Get is used. It walks front first, the same
    // order as GetChildList.
    Ids walked;
    for (auto it = m_Group->GetChilds(); !it.IsEnd(); it.Next())
        walked.push_back(it.Get()->GetId().c_str());
    EXPECT_EQ(walked, (Ids{"a", "b", "c"}));
}

TEST_F(SceneGroupTest, InsertionAndRemoval)
{
    Fill({"a", "b"});
    auto insert = [&](const char* id, const CBaseSceneObject* after) {
        m_Group->InsertChild(new OrderProbe(id, &m_Order), after);
    };
    // From a, b the list becomes front, a, b; then last goes behind b, and "after a" between a and
    // b.
    insert("front", nullptr);
    insert("last", &State("b"));
    insert("after a", &State("a"));
    const boost::intrusive_ptr<ProbeObject> stranger(new ProbeObject());
    // The object to insert behind is not in the group, so the new state goes to the front, just as
    // with null.
    insert("not a state", stranger.get());
    Ids ids;
    for (const auto& state : m_Group->GetChildList())
        ids.push_back(state->GetId().c_str());
    EXPECT_EQ(ids, (Ids{"not a state", "front", "a", "after a", "b", "last"}));
    EXPECT_EQ(State("front").GetParentGroup(), nullptr) << "insertion sets no parent link";

    // This reference keeps the state alive once the group has dropped its own, so that its links
    // can still be read.
    const boost::intrusive_ptr<CBaseSceneObject> a(&State("a"));
    m_Group->RemoveChild(*a);
    // Removing an object that is not a state changes nothing: six states less a leaves five.
    m_Group->RemoveChild(*stranger);
    EXPECT_FALSE(m_Group->FindState("a"));
    EXPECT_EQ(m_Group->EnumChilds(), 5u);
    EXPECT_EQ(a->GetParentGroup(), m_Group.get()) << "a removed state keeps its links";
}

// Every pass over the states of a group that held itself would go round
// for ever, so a state that is the group or holds it is refused, whoever
// inserts it.
TEST_F(SceneGroupTest, AStateThatHoldsTheGroupIsRefused)
{
    zu::test::LogCapture log;
    const boost::intrusive_ptr<CSceneGroup> middle(new CSceneGroup());
    const boost::intrusive_ptr<CSceneGroup> bottom(new CSceneGroup());
    // The chain is m_Group, middle, bottom. No parent link is set along it, so the refusal cannot
    // depend on those links.
    m_Group->InsertChild(middle, nullptr);
    middle->InsertChild(bottom, nullptr);
    // The three cases are the group itself, its direct holder and a holder two levels up. Each is
    // refused and logged once.
    for (const boost::intrusive_ptr<CSceneGroup>& offered : {bottom, middle, m_Group})
        bottom->InsertChild(offered, nullptr);
    EXPECT_EQ(bottom->EnumChilds(), 0u);
    EXPECT_EQ(log.Count("cannot be a state inside itself"), 3u);
    // The position is worked out through the nested groups, so this call would not return if one
    // of them had closed a circle.
    EXPECT_EQ(m_Group->GetPos(), Vector<float>(0, 0));
}

TEST_F(SceneGroupTest, ThePositionIsTheMeanOfTheVisibleStates)
{
    EXPECT_EQ(m_Group->GetPos(), Vector<float>(0, 0)) << "no states";
    Fill({"a", "b", "c"});
    State("a").SetPos(Vector<float>(10, 0));
    State("b").SetPos(Vector<float>(20, 30));
    State("c").SetPos(Vector<float>(60, 90));
    // Only c is visible after Fill, so the mean is its own position.
    EXPECT_EQ(m_Group->GetPos(), Vector<float>(60, 90));
    State("a").ClearObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    // Now a and c count: (10 + 60) / 2 = 35 and (0 + 90) / 2 = 45.
    EXPECT_EQ(m_Group->GetPos(), Vector<float>(35, 45));
    m_Group->SetCurrentByNumber(0);
    // (10 + 20 + 60) / 3 = 30 and (0 + 30 + 90) / 3 = 40.
    EXPECT_EQ(m_Group->GetPos(), Vector<float>(30, 40)) << "all hidden: the mean of all";
}

// Adds a clock that moves only when a test steps it, and a timer for the fades to run on.
class SceneGroupFades : public SceneGroupTest
{
protected:
    void TearDown() override
    {
        // The effects list and the time manager are global, so anything left in them would reach
        // the next test. The effects go first because they may still run on the timer.
        g_EffectsList::Instance().Clear();
        m_Time.RemoveGroupTimer(m_Timer);
    }
    void Frame(int milliseconds)
    {
        // Time moves first and the effects update once afterwards, so a transparency read after
        // Frame reflects the whole step.
        zu::test::RunFrames(m_Clock, milliseconds, 100, m_Time);
        g_EffectsList::Instance().Update();
    }

    // The order of these members matters: the guard needs the clock, and the timer is attached
    // through m_Time while the guard is already in place.
    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_Guard{m_Clock};
    zu::core::CTimeManager& m_Time = zu::core::g_TimeManager::Instance();
    zu::core::CGroupTimer* m_Timer = m_Time.AttachGroupTimer("", nullptr);
};

TEST_F(SceneGroupFades, CrossFadesAtChosenTimes)
{
    struct Case
    {
        // Passed to SetCurrent as its second argument: true leaves the outgoing state opaque while
        // the new one fades in over it.
        bool keep;
        float b250; // the rear state's transparency a quarter through
    };
    // After 250 of 1000 ms, a stands at 0.25 in both rows. The outgoing b is at 1 when kept,
    // otherwise at 1 - 0.25 = 0.75.
    for (const Case row : {Case{true, 1.0f}, Case{false, 0.75f}}) {
        SCOPED_TRACE(row.keep ? "the rear state kept opaque" : "both fade");
        // Each row starts from a new group, because the previous one already shows a and would not
        // fade again.
        m_Group = new CSceneGroup();
        Fill({"a", "b"});
        m_Group->SetCurrent("a", row.keep, 1000, m_Timer);
        EXPECT_EQ(Visible(), Ids{"a"}) << "the flags change at once";
        // One effect for each state that changes: a coming in and b going out.
        EXPECT_EQ(g_EffectsList::Instance().GetEffects().size(), 2u);
        Frame(250);
        EXPECT_FLOAT_EQ(State("a").GetTransparency(), 0.25f);
        EXPECT_FLOAT_EQ(State("b").GetTransparency(), row.b250);
        Frame(750);
        EXPECT_FLOAT_EQ(State("a").GetTransparency(), 1.0f);
        EXPECT_FLOAT_EQ(State("b").GetTransparency(), row.keep ? 1.0f : 0.0f);
        // At 1000 ms the fades stand at their end values. The next frame, past the duration,
        // removes them and resets both states, so b does not keep its 0.
        Frame(20);
        EXPECT_EQ(State("a").GetTransparency(), CBaseSceneObject::kNoTransparency);
        EXPECT_EQ(State("b").GetTransparency(), CBaseSceneObject::kNoTransparency);
        EXPECT_TRUE(g_EffectsList::Instance().GetEffects().empty());
    }
}

TEST_F(SceneGroupFades, AStateAlreadyShownOrHiddenGetsNoFade)
{
    Fill({"a", "b", "c"});
    // c is already shown and a and b are already hidden, so no state changes and no effect is
    // made.
    m_Group->SetCurrent("c", true, 500, m_Timer);
    EXPECT_TRUE(g_EffectsList::Instance().GetEffects().empty());
    // Only c changes here, hence a single effect.
    m_Group->SetCurrent("x", false, 500, m_Timer);
    EXPECT_EQ(g_EffectsList::Instance().GetEffects().size(), 1u) << "an unknown id fades the visible state out";
    EXPECT_EQ(Visible(), Ids{});
}

// Adds a renderer for the tests that draw, so the plain fade tests need none.
class SceneGroupDraw : public SceneGroupFades
{
protected:
    zu::test::RendererTestContext m_Context{8, 8};
};

TEST_F(SceneGroupDraw, StatesDrawFromTheLastToTheFirstAndWhileFadingOut)
{
    ASSERT_TRUE(m_Context.IsReady());
    Fill({"a", "b", "c"});
    // c is visible from Fill; showing a and b as well makes all three draw. The first state is
    // drawn last and so ends up on top.
    State("a").ClearObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    State("b").RaiseObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
    State("b").ClearObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    m_Group->DrawGame(&m_Context.Renderer());
    m_Group->Update();
    EXPECT_EQ(m_Order, (Ids{"draw c", "draw b", "draw a", "update c", "update b", "update a"}))
        << "the removed flag is not asked here";

    m_Order.clear();
    // a is already visible, so only b and c fade. At 50 of 100 ms they are flagged hidden but
    // still drawn.
    m_Group->SetCurrent("a", false, 100, m_Timer);
    Frame(50);
    m_Group->DrawGame(&m_Context.Renderer());
    EXPECT_EQ(m_Order, (Ids{"draw c", "draw b", "draw a"})) << "hidden but fading";
    m_Order.clear();
    // 50 + 60 = 110 ms is past the duration, so the fades are over and only a is drawn.
    Frame(60);
    m_Group->DrawGame(&m_Context.Renderer());
    EXPECT_EQ(m_Order, Ids{"draw a"});
}

TEST(SceneGroupFile, TheGroupElementHoldsItsStates)
{
    const std::string text = "<group object_flags='0' id='door' hint='Door' ud='' editor_flags='4' s1='open()' "
                             "s2='' s3='' s4=''>"
                             "<object object_flags='2' id='open' type='image' image_id='' offset='1 2' angle='0' "
                             "size='3 4'/>"
                             "<object id='shut' type='image' offset='5 6'/>"
                             "</group>";
    const ParsedXml xml(text);
    CSceneGroup group;
    ASSERT_TRUE(group.Load(xml.Element(), false));
    ASSERT_EQ(group.EnumChilds(), 2u);
    // Loading sets the parent link itself, unlike InsertChild.
    EXPECT_EQ(group.GetStateById("open")->GetParentGroup(), &group);
    // The object flags of 2 hide "open", so "shut", which has none, is the first visible state.
    EXPECT_STREQ(group.GetFirstVisibleState().c_str(), "shut");
    EXPECT_EQ(group.GetLuaScript(CBaseSceneObject::ScriptMouseClick), "open()");
    EXPECT_TRUE(group.ReadFlag(CBaseSceneObject::FlagInvisible));

    // State mode keeps the ids, the hint, the types and object flags that are not zero. Positions,
    // scripts and editor flags are left out.
    EXPECT_EQ(SavedText(group, true), "<root >\n"
                                      "<group id=\"door\" hint=\"Door\" >\n"
                                      "<object object_flags=\"2\" id=\"open\" type=\"image\" />\n"
                                      "<object id=\"shut\" type=\"image\" />\n"
                                      "</group>\n"
                                      "</root>\n");
    std::string full;
    // The two saves are compared with each other and not with the input, which omits attributes of
    // "shut" that a full save may write.
    EXPECT_TRUE(qe::test::LoadSaveIsFixedPoint([] { return new CSceneGroup(); }, text, &full));
    EXPECT_NE(full.find("<group object_flags=\"0\" id=\"door\" hint=\"Door\" ud=\"\" editor_flags=\"4\" "
                        "s1=\"open()\""),
              std::string::npos)
        << full;
}

TEST(SceneGroupFile, StatesAreTheFirstObjectBelowAndItsFollowingSiblings)
{
    // The search goes down through wrap to a and then along the siblings of a: the note and the
    // sound give no state, b does. "outside" is a sibling of wrap, not of a, and is not reached.
    const ParsedXml xml("<group id='g'><wrap><object type='image' id='a'/><note/>"
                        "<object type='sound' id='s'/><object type='image' id='b'/></wrap>"
                        "<object type='image' id='outside'/></group>");
    CSceneGroup group;
    ASSERT_TRUE(group.Load(xml.Element(), false));
    Ids ids;
    for (const auto& state : group.GetChildList())
        ids.push_back(state->GetId().c_str());
    EXPECT_EQ(ids, (Ids{"a", "b"}));
    // A second load does not clear the list: a and b are added again, which makes four.
    ASSERT_TRUE(group.Load(xml.Element(), true));
    EXPECT_EQ(group.EnumChilds(), 4u) << "loading appends";
    EXPECT_FALSE(group.Load(nullptr, false));
}

TEST_F(SceneGroupTest, ACloneCopiesTheStatesAndACopySharesThem)
{
    Fill({"a", "b"});
    CScene scene;
    m_Group->SetId("g");
    // The group passes the scene on to the states it already holds.
    m_Group->SetParentScene(&scene);
    EXPECT_EQ(State("a").GetParentScene(), &scene);

    // Clone returns a new object as a base pointer, and the smart pointer takes it over. The
    // states are cloned too, and their parent links lead to the new group.
    const boost::intrusive_ptr<CSceneGroup> clone(static_cast<CSceneGroup*>(m_Group->Clone()));
    ASSERT_EQ(clone->EnumChilds(), 2u);
    EXPECT_STREQ(clone->GetId().c_str(), "g");
    EXPECT_NE(clone->GetStateById("a"), &State("a"));
    EXPECT_EQ(clone->GetStateById("a")->GetParentGroup(), clone.get());
    EXPECT_EQ(clone->GetFirstVisibleState(), m_Group->GetFirstVisibleState());

    // The copy constructor copies only the pointers, so a change to a state made through either
    // group shows in both.
    const CSceneGroup copy(*m_Group);
    EXPECT_EQ(copy.GetStateById("a"), &State("a"));
}

TEST_F(SceneGroupTest, AStateThatOutlivesItsGroupNoLongerNamesIt)
{
    Fill({"a"});
    // This second reference keeps the state alive when the group releases its own.
    const boost::intrusive_ptr<CBaseSceneObject> kept(&State("a"));
    // With the group flagged invisible, the state can report a visible parent at the end only
    // because the link is gone.
    m_Group->RaiseFlag(CBaseSceneObject::FlagInvisible);
    m_Group.reset();
    EXPECT_EQ(kept->GetParentGroup(), nullptr);
    EXPECT_TRUE(kept->IsParentGroupVisible());
}

} // namespace
} // namespace qe
