/*
 * Checks the tree of timers and groups below a time manager: a step starts at the root, is
 * multiplied by the factor of each group on its way down and is added to the time of what it
 * reaches, while a pause turns it into zero from that point on. Factors, steps, pause counts and
 * times are held at their limits instead of wrapping. The first fixture gives each test its own
 * manager; the second works on the global one and checks on teardown that the counts are back
 * where they started. Ownership, names, reparenting and copying are tested through those counts
 * and through which timers still move.
 */
#include "zu/core/Timer.h"
#include "zu/core/TimeManager.h"
#include "zu/core/TimerGroup.h"

#include "StandaloneTimeManager.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using zu::core::CGroupTimer;
using zu::core::CTimeManager;
using zu::core::CTimer;

// The clock starts past the manager's starting offset, so every Update
// steps by what the clock moved.
class TimerTreeTest : public zu::test::StandaloneTimeManagerTest
{
protected:
    // This frame uses up exactly the starting offset and gives a root step of 0, so timers
    // attached later start from a clean count.
    TimerTreeTest() { Frame(CTimeManager::kStartOffset); }
};

// Factors for a chain of group, subgroup and timer, with the root step fed to it. The step must
// not exceed 100, or the manager's clamp would change it before any factor applies.
struct FactorRow
{
    const char* name;
    float groupK;
    float subgroupK;
    float timerK;
    int step;
    int expectedDelta;
};

TEST_F(TimerTreeTest, StepIsTheRootStepTimesEveryFactorOnThePath)
{
    // Each level saturates to the 16-bit range before handing its step on. With 127, 127, 1 and a
    // step of 100 the group gives 12700, the subgroup 1612900, which is held at 32767, and the
    // timer passes that on. With -128, 127, 127 the group gives -12800, the subgroup is held at
    // -32768 and the timer stays there.
    const std::vector<FactorRow> rows = {
        {"all ones", 1, 1, 1, 40, 40},
        {"factors multiply", 2, 3, 4, 10, 240},
        {"negative factor runs backwards", 1, 1, -1, 30, -30},
        {"two negatives run forwards", -2, -1, 1, 30, 60},
        {"zero factor stops", 1, 0, 5, 30, 0},
        {"group step saturates first", 127, 127, 1, 100, 32767},
        {"product beyond 16 bits saturates", 100, 100, 100, 100, 32767},
        {"negative product saturates", -128, 127, 127, 100, -32768},
        {"just inside 16 bits", 127, 2, 1, 100, 25400},
    };
    for (const FactorRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh chain for each row starts at time 0, so after a single frame the time equals the
        // step.
        CGroupTimer* group = m_Manager.AttachGroupTimer("", nullptr);
        CGroupTimer* subgroup = m_Manager.AttachGroupTimer("", group);
        CTimer* timer = m_Manager.AttachTimer(subgroup);
        group->SetK(row.groupK);
        subgroup->SetK(row.subgroupK);
        timer->SetK(row.timerK);
        Frame(row.step);
        EXPECT_EQ(timer->GetFrameDelta(), row.expectedDelta);
        EXPECT_EQ(timer->GetTime(), row.expectedDelta);
        // The sign of the factors survives the 16-bit step.
        const double product = static_cast<double>(row.step) * std::trunc(row.groupK) *
                               std::trunc(row.subgroupK) * std::trunc(row.timerK);
        EXPECT_EQ(timer->GetFrameDelta() > 0, product > 0);
        // Removing the top group takes the subgroup and the timer with it, so rows do not pile up
        // in the tree.
        m_Manager.RemoveGroupTimer(group);
    }
}

// Factors are cut toward zero and held within -128 to 127, so 0.5 becomes 0 and stops the timer.
// Huge and infinite values must be limited before they become integers, since converting an
// out-of-range float is undefined in C++; NaN, which no comparison limits, is expected as 0.
TEST(TimerSpeedFactor, IsTruncatedAndHeldInRange)
{
    struct Row
    {
        float set;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Row> rows = {
        {1.0f, 1.0f},    {0.5f, 0.0f},       {-1.0f, -1.0f},   {1.9f, 1.0f},     {-1.9f, -1.0f},
        {127.0f, 127.0f}, {200.0f, 127.0f},  {-128.0f, -128.0f}, {-200.0f, -128.0f}, {1e20f, 127.0f},
        {inf, 127.0f},   {-inf, -128.0f},    {std::nanf(""), 0.0f},
    };
    zu::test::ManualTimeClock clock;
    CTimeManager manager(&clock);
    CTimer* timer = manager.AttachTimer(nullptr);
    CGroupTimer* group = manager.AttachGroupTimer("", nullptr);
    for (const Row& row : rows) {
        timer->SetK(row.set);
        group->SetK(row.set);
        // Exact comparison is fine here, because small whole numbers have an exact float form.
        EXPECT_EQ(timer->GetK(), row.expected) << "SetK(" << row.set << ")";
        EXPECT_EQ(group->GetK(), row.expected) << "SetK(" << row.set << ")";
    }
}

TEST(TimerPauseCount, NeitherWrapsNorGoesBelowZero)
{
    struct Row
    {
        int pauses;
        int resumes;
        bool paused;
    };
    // The count stays within 0 to 255. After 300 pauses it stands at 255, so 254 resumes leave one
    // pause and 255 leave none; with 3 pauses and 10 resumes it stops at 0 instead of reaching -7.
    const std::vector<Row> rows = {
        {0, 1, false},   {1, 0, true},     {1, 1, false},   {2, 1, true},
        {255, 0, true},  {256, 0, true},   {300, 254, true}, {300, 255, false},
        {3, 10, false},
    };
    zu::test::ManualTimeClock clock;
    CTimeManager manager(&clock);
    for (const Row& row : rows) {
        CTimer* timer = manager.AttachTimer(nullptr);
        CGroupTimer* group = manager.AttachGroupTimer("", nullptr);
        for (int i = 0; i < row.pauses; ++i) {
            timer->Pause(true);
            group->Pause(true);
        }
        for (int i = 0; i < row.resumes; ++i) {
            timer->Pause(false);
            group->Pause(false);
        }
        EXPECT_EQ(timer->IsPaused(), row.paused) << row.pauses << " pauses, " << row.resumes << " resumes";
        EXPECT_EQ(group->IsPaused(), row.paused) << row.pauses << " pauses, " << row.resumes << " resumes";
        // A resume after the count reached 0 must not leave it paused.
        timer->Pause(true);
        timer->Pause(false);
        EXPECT_EQ(timer->IsPaused(), row.paused);
        manager.RemoveTimer(timer);
        manager.RemoveGroupTimer(group);
    }
}

TEST_F(TimerTreeTest, PausedGroupHoldsItsChildrenAndResumesFromThere)
{
    CGroupTimer* group = m_Manager.AttachGroupTimer("scene", nullptr);
    CGroupTimer* subgroup = m_Manager.AttachGroupTimer("", group);
    CTimer* timer = m_Manager.AttachTimer(group);
    CTimer* deep = m_Manager.AttachTimer(subgroup);
    CTimer* outside = m_Manager.AttachTimer(nullptr);
    Frame(30);

    // Only the group is paused. Its children receive steps of 0 through it, two levels down as
    // well, while the timer under the root goes on to 30 + 40 + 50 = 120.
    group->Pause(true);
    Frame(40);
    Frame(50);
    for (const CTimer* held : {timer, deep}) {
        EXPECT_EQ(held->GetTime(), 30);
        EXPECT_EQ(held->GetFrameDelta(), 0);
    }
    EXPECT_EQ(group->GetFrameDelta(), 0);
    EXPECT_EQ(group->GetTime(), 30);
    EXPECT_EQ(subgroup->GetTime(), 30);
    EXPECT_EQ(outside->GetTime(), 120);

    group->Pause(false);
    Frame(10);
    // The 90 ms that passed during the pause are not made up: 30 + 10 = 40.
    EXPECT_EQ(timer->GetTime(), 40);
    EXPECT_EQ(deep->GetTime(), 40);
}

TEST_F(TimerTreeTest, PausedTimerStepsZeroWhileItsGroupRuns)
{
    CGroupTimer* group = m_Manager.AttachGroupTimer("", nullptr);
    CTimer* timer = m_Manager.AttachTimer(group);
    Frame(10);
    // A pause works downward only, so the timer stays at 10 while its group goes on to 20.
    timer->Pause(true);
    Frame(10);
    EXPECT_EQ(timer->GetFrameDelta(), 0);
    EXPECT_EQ(timer->GetTime(), 10);
    EXPECT_EQ(group->GetTime(), 20);
}

TEST_F(TimerTreeTest, TimesAreHeldAtTheIntRange)
{
    struct Row
    {
        int start;
        float k;
        int expected;
    };
    // Additions that would leave the int range stop at its end, as signed overflow is undefined in
    // C++. INT_MAX - 10 plus 100 gives INT_MAX. The last row shows that a time at the limit is not
    // stuck there: with factor -1 it goes back by 100.
    const std::vector<Row> rows = {
        {INT_MAX - 10, 1, INT_MAX},
        {INT_MAX, 127, INT_MAX},
        {INT_MIN + 10, -1, INT_MIN},
        {INT_MIN, -128, INT_MIN},
        {INT_MAX, -1, INT_MAX - 100},
    };
    for (const Row& row : rows) {
        CTimer* timer = m_Manager.AttachTimer(nullptr);
        timer->SetTime(row.start);
        timer->SetK(row.k);
        Frame(100);
        EXPECT_EQ(timer->GetTime(), row.expected) << row.start << " with factor " << row.k;
        m_Manager.RemoveTimer(timer);
    }
}

TEST_F(TimerTreeTest, SetTimeAndAddFrameTimeWorkOnTheirOwn)
{
    CGroupTimer* group = m_Manager.AttachGroupTimer("", nullptr);
    group->SetParent(nullptr);  // detached: only direct steps move it
    CTimer* timer = m_Manager.AttachTimer(group);
    group->SetK(2);
    group->SetTime(1000);
    // A direct step goes through the group's own factor like one from a parent: 7 * 2 = 14, which
    // gives 1000 + 14 = 1014. The child receives the 14 but not the 1000, because SetTime moves
    // the group alone.
    group->AddFrameTime(7);
    // The detached group gets nothing from this frame, not even a zero step, so its frame delta is
    // still 14 below.
    Frame(50);
    EXPECT_EQ(group->GetTime(), 1014);
    EXPECT_EQ(group->GetFrameDelta(), 14);
    EXPECT_EQ(timer->GetTime(), 14);
    // A direct step far beyond 16 bits saturates too.
    group->AddFrameTime(INT_MAX);
    EXPECT_EQ(group->GetFrameDelta(), 32767);
    EXPECT_EQ(timer->GetFrameDelta(), 32767);
    m_Manager.RemoveGroupTimer(group);
}

TEST_F(TimerTreeTest, SetParentMovesTheChildBetweenGroups)
{
    CGroupTimer* paused = m_Manager.AttachGroupTimer("", nullptr);
    CGroupTimer* fast = m_Manager.AttachGroupTimer("", nullptr);
    paused->Pause(true);
    fast->SetK(3);
    CTimer* timer = m_Manager.AttachTimer(paused);
    CGroupTimer* group = m_Manager.AttachGroupTimer("", paused);
    CTimer* inGroup = m_Manager.AttachTimer(group);

    // Both children leave the paused group before the first frame, so they take the step of the
    // fast one: 10 * 3 = 30. The timer inside the moved group gets the same through its unchanged
    // parent.
    timer->SetParent(fast);
    group->SetParent(fast);
    Frame(10);
    EXPECT_EQ(timer->GetTime(), 30);
    EXPECT_EQ(inGroup->GetTime(), 30);

    // Detached, they no longer move.
    timer->SetParent(nullptr);
    group->SetParent(nullptr);
    Frame(10);
    EXPECT_EQ(timer->GetTime(), 30);
    EXPECT_EQ(inGroup->GetTime(), 30);

    // Removing the old parent leaves the moved children alone.
    m_Manager.RemoveGroupTimer(paused);
    // Detached timers still belong to the manager and are counted, although no step reaches them.
    EXPECT_EQ(m_Manager.GetTimersCount(), 2u);
    timer->SetParent(fast);
    Frame(10);
    EXPECT_EQ(timer->GetTime(), 60);
    // The group was never attached again, yet the manager still holds it and removes it together
    // with its inner timer.
    m_Manager.RemoveGroupTimer(group);
}

TEST_F(TimerTreeTest, ChildSetOperationsLeaveTheParentPointer)
{
    CGroupTimer* owner = m_Manager.AttachGroupTimer("", nullptr);
    CGroupTimer* other = m_Manager.AttachGroupTimer("", nullptr);
    CTimer* timer = m_Manager.AttachTimer(owner);
    // This takes the timer out of the set the owner steps through, but the timer still names the
    // owner as its parent. The test uses that mismatch on purpose.
    owner->RemoveChildTimer(timer);
    Frame(10);
    EXPECT_EQ(timer->GetTime(), 0) << "out of the set, no steps";

    other->AddChildTimer(timer);
    Frame(10);
    EXPECT_EQ(timer->GetTime(), 10);

    // Removing a group whose sets hold a child with another parent ends,
    // and removes that child once.
    m_Manager.RemoveGroupTimer(other);
    EXPECT_EQ(m_Manager.GetTimersCount(), 0u);
    // The owner is still in the tree here, so this frame would reach the removed timer if it were
    // still in the owner's set.
    Frame(10);
    m_Manager.RemoveGroupTimer(owner);
}

// The search covers direct children only, so the grandchild is found from the child's side and not
// from the parent's. An empty name matches nothing, even with an unnamed child present.
TEST_F(TimerTreeTest, ChildGroupsAreFoundByNameOneLevelDown)
{
    CGroupTimer* parent = m_Manager.AttachGroupTimer("parent", nullptr);
    CGroupTimer* child = m_Manager.AttachGroupTimer("child", parent);
    m_Manager.AttachGroupTimer("grandchild", child);
    m_Manager.AttachGroupTimer("", parent);

    EXPECT_EQ(parent->GetChildGroupTimer("child"), child);
    EXPECT_EQ(child->GetId(), CGroupTimer::Name("child"));
    EXPECT_EQ(parent->GetChildGroupTimer("grandchild"), nullptr);
    EXPECT_EQ(parent->GetChildGroupTimer(""), nullptr);
    EXPECT_EQ(parent->GetChildGroupTimer("nobody"), nullptr);
}

TEST_F(TimerTreeTest, TimersBelongToTheManagerThatMadeThem)
{
    CTimeManager& global = zu::core::g_TimeManager::Instance();
    // Other tests may have used the global manager before, so its counts are compared with a
    // baseline and not with fixed numbers.
    const size_t globalTimers = global.GetTimersCount();
    const size_t globalGroups = global.GetGroupTimersCount();
    const size_t timers = m_Manager.GetTimersCount();
    const size_t groups = m_Manager.GetGroupTimersCount();

    CGroupTimer* scene = m_Manager.AttachGroupTimer("own scene", nullptr);
    CTimer* timer = scene->AttachTimer();
    CGroupTimer* effects = scene->AttachGroupTimer("own effects");
    effects->AttachTimer();
    Frame(10);
    CTimer* copy = timer->Copy(nullptr);
    CGroupTimer* sceneCopy = scene->Copy(nullptr);
    for (const zu::core::CTimerBase* made : std::vector<const zu::core::CTimerBase*>{scene, timer, effects, copy, sceneCopy})
        EXPECT_EQ(made->GetManager(), &m_Manager);
    EXPECT_EQ(m_Manager.GetTimer("own effects"), effects);
    EXPECT_EQ(global.GetTimer("own effects"), nullptr);
    // The scene copy holds copies of timer, copy and the effects with its timer.
    EXPECT_EQ(m_Manager.GetTimersCount(), timers + 6);
    EXPECT_EQ(m_Manager.GetGroupTimersCount(), groups + 4);
    EXPECT_EQ(global.GetTimersCount(), globalTimers);
    EXPECT_EQ(global.GetGroupTimersCount(), globalGroups);

    // The copy runs in this manager's tree, and goes when destroyed.
    Frame(10);
    // The copy was taken when the timer stood at 10, and one more frame of 10 brings it to 20.
    EXPECT_EQ(copy->GetTime(), 20);
    copy->Destroy();
    sceneCopy->Destroy();
    // Destroying the two copies takes away 1 + 3 timers and 2 groups, which leaves the original
    // two of each.
    EXPECT_EQ(m_Manager.GetTimersCount(), timers + 2);
    EXPECT_EQ(m_Manager.GetGroupTimersCount(), groups + 2);

    // A group of another manager takes no child of this one: attaching under
    // it is that manager's doing, and moving a timer under it is refused.
    CGroupTimer* foreign = global.AttachGroupTimer("", nullptr);
    CTimer* theirs = m_Manager.AttachTimer(foreign);
    EXPECT_EQ(theirs->GetManager(), &global);
    EXPECT_EQ(m_Manager.GetTimersCount(), timers + 2);
    // SetParent must leave the old link intact when it refuses. Had the move gone through,
    // destroying the foreign group below would have taken the timer and the effects group with it.
    timer->SetParent(foreign);
    effects->SetParent(foreign);
    EXPECT_EQ(scene->GetChildGroupTimer("own effects"), effects);
    foreign->Destroy();
    Frame(10);
    // Three frames of 10 have reached the timer, including the one after the refused move.
    EXPECT_EQ(timer->GetTime(), 30) << "still under its own scene";
    EXPECT_EQ(global.GetTimersCount(), globalTimers);
    EXPECT_EQ(global.GetGroupTimersCount(), globalGroups);
    scene->Destroy();
    EXPECT_EQ(m_Manager.GetTimersCount(), timers);
    EXPECT_EQ(m_Manager.GetGroupTimersCount(), groups);
}

// Copies go through the global manager, as scripts' copies do.
class GlobalTimerTreeTest : public testing::Test
{
protected:
    // The scene is attached in the constructor body, after the members are initialised, so the
    // baseline counts below do not include it.
    GlobalTimerTreeTest() { m_Scene = Manager().AttachGroupTimer("test scene", nullptr); }
    // Destroying the scene takes down whatever a test left under it, so the count checks catch
    // timers that ended up elsewhere in the global manager. The body runs before the members are
    // destroyed, so the guard is still in place here.
    ~GlobalTimerTreeTest() override
    {
        m_Scene->Destroy();
        EXPECT_EQ(Manager().GetTimersCount(), m_Timers);
        EXPECT_EQ(Manager().GetGroupTimersCount(), m_Groups);
    }

    static CTimeManager& Manager() { return zu::core::g_TimeManager::Instance(); }

    zu::test::ManualTimeClock m_Clock;
    // Declared after the clock so that it is destroyed first; the global manager must be off this
    // clock before the clock goes away.
    zu::test::TimeClockGuard m_Guard{m_Clock};
    const size_t m_Timers = Manager().GetTimersCount();
    const size_t m_Groups = Manager().GetGroupTimersCount();
    CGroupTimer* m_Scene;
};

TEST_F(GlobalTimerTreeTest, GroupMethodsAttachUnderTheGroup)
{
    CTimer* timer = m_Scene->AttachTimer();
    CGroupTimer* group = m_Scene->AttachGroupTimer("effects");
    EXPECT_EQ(m_Scene->GetChildGroupTimer("effects"), group);
    EXPECT_EQ(Manager().GetTimer("effects"), group);
    m_Scene->SetK(2);
    zu::test::RunFrames(m_Clock, 50, 25);
    // The scene's factor doubles two frames of 25 ms, and the new timer and group each receive
    // 100.
    EXPECT_EQ(timer->GetTime(), 100);
    EXPECT_EQ(group->GetTime(), 100);

    timer->Destroy();
    EXPECT_EQ(Manager().GetTimersCount(), m_Timers);
    group->Destroy();
    // Destroying a group also frees its name in the manager, so a later lookup does not return a
    // dead pointer.
    EXPECT_EQ(Manager().GetTimer("effects"), nullptr);
}

TEST_F(GlobalTimerTreeTest, TimerCopyTakesTheStateBesideTheOriginal)
{
    CTimer* timer = m_Scene->AttachTimer();
    zu::test::RunFrames(m_Clock, 60);
    timer->SetK(-2);
    timer->Pause(true);
    timer->Pause(true);

    // Without a parent given, the copy joins the original's own group. It takes over the time, the
    // last step, the factor and the full pause count, not merely the fact of being paused.
    CTimer* copy = timer->Copy(nullptr);
    EXPECT_EQ(copy->GetTime(), 60);
    EXPECT_EQ(copy->GetFrameDelta(), timer->GetFrameDelta());
    EXPECT_EQ(copy->GetK(), -2.0f);
    copy->Pause(false);
    EXPECT_TRUE(copy->IsPaused()) << "both pauses are copied";
    copy->Pause(false);

    // Under the same group: pausing that group holds the copy.
    m_Scene->Pause(true);
    zu::test::RunFrames(m_Clock, 20);
    EXPECT_EQ(copy->GetTime(), 60);
    m_Scene->Pause(false);
    zu::test::RunFrames(m_Clock, 20);
    // With both of its pauses lifted the copy runs on its own factor: 60 + 20 * -2 = 20.
    EXPECT_EQ(copy->GetTime(), 20);

    // With a parent given, under that one.
    CGroupTimer* other = m_Scene->AttachGroupTimer("");
    other->SetK(3);
    CTimer* moved = copy->Copy(other);
    zu::test::RunFrames(m_Clock, 10);
    // The factor -2 comes along and the new parent adds 3, so 10 ms become 10 * 3 * -2 = -60 on
    // top of the copied 20.
    EXPECT_EQ(moved->GetTime(), 20 - 60);
}

TEST_F(GlobalTimerTreeTest, GroupCopyIsUnnamedAndHoldsCopiesOfTheSubtree)
{
    CGroupTimer* level = m_Scene->AttachGroupTimer("copied level");
    CGroupTimer* inner = level->AttachGroupTimer("inner");
    CTimer* top = level->AttachTimer();
    inner->AttachTimer();
    zu::test::RunFrames(m_Clock, 40);
    // Moves this timer away from its group's time of 40, since a timer keeps its own time and does
    // not derive it from the group.
    top->SetTime(500);
    level->SetK(2);
    inner->Pause(true);

    const size_t timers = Manager().GetTimersCount();
    const size_t groups = Manager().GetGroupTimersCount();
    CGroupTimer* copy = level->Copy(nullptr);
    // The subtree holds two timers and two groups, counting the copied group itself, and the copy
    // adds the same number again.
    EXPECT_EQ(Manager().GetTimersCount(), timers + 2);
    EXPECT_EQ(Manager().GetGroupTimersCount(), groups + 2);
    EXPECT_TRUE(copy->GetId().empty());
    // The copy has no name, so it cannot take over the lookup from the original as a later group
    // of the same name would.
    EXPECT_EQ(Manager().GetTimer("copied level"), level);
    EXPECT_EQ(copy->GetTime(), 40);
    EXPECT_EQ(copy->GetK(), 2.0f);
    EXPECT_EQ(m_Scene->GetChildGroupTimer("copied level"), level);

    // Copies of subgroups are unnamed too, and none enters the name map.
    EXPECT_EQ(copy->GetChildGroupTimer("inner"), nullptr);
    EXPECT_EQ(Manager().GetTimer("inner"), inner);

    // The copied timers run with the copy's factor from their copied times.
    zu::test::RunFrames(m_Clock, 10);
    // The step is 10 * 2 = 20 for both: the original timer goes from 500 to 520 and the copied
    // group from 40 to 60.
    EXPECT_EQ(top->GetTime(), 520);
    EXPECT_EQ(copy->GetTime(), 60);

    copy->Destroy();
    EXPECT_EQ(Manager().GetTimersCount(), timers);
    EXPECT_EQ(Manager().GetGroupTimersCount(), groups);
}

// The copy becomes a child of the group being copied. A walk over the live sets could meet the new
// copy and copy it again without end, so just the children present at the start may count: two
// timers, and two groups including the copy itself.
TEST_F(GlobalTimerTreeTest, GroupCopiedIntoItselfCopiesOnlyWhatWasThere)
{
    CGroupTimer* group = m_Scene->AttachGroupTimer("");
    group->AttachGroupTimer("")->AttachTimer();
    group->AttachTimer();
    const size_t timers = Manager().GetTimersCount();
    const size_t groups = Manager().GetGroupTimersCount();
    group->Copy(group);
    EXPECT_EQ(Manager().GetTimersCount(), timers + 2);
    EXPECT_EQ(Manager().GetGroupTimersCount(), groups + 2);
}

} // namespace
