// The bounded undo history: pushing, stepping both ways, the cut of the
// states stepped over and the bound on the count.
#include "zu/misc/ObjectStateHistory.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

using zu::misc::CObjectStateHistory;

namespace {

typedef CObjectStateHistory<std::string> History;

// Turns a list of literals into the container type that GetStates is compared with, oldest state
// first.
std::deque<std::string> States(std::initializer_list<const char*> states)
{
    return std::deque<std::string>(states.begin(), states.end());
}

// Pushes the states in order, which leaves the last one as the current state.
History Pushed(uint32_t maxCount, std::initializer_list<const char*> states)
{
    History history(maxCount);
    for (const char* state : states)
        history.PushObject(state);
    return history;
}

TEST(ObjectStateHistoryTest, StepsBackAndForwardBetweenTheEnds)
{
    History history = Pushed(40, {"A", "B", "C"});
    std::string state;
    EXPECT_FALSE(history.StepForward(state)) << "already at the newest";
    ASSERT_TRUE(history.StepBack(state));
    EXPECT_EQ(state, "B");
    ASSERT_TRUE(history.StepBack(state));
    EXPECT_EQ(state, "A");
    // A refused step must leave its argument alone, and this marker shows whether it did.
    state = "untouched";
    EXPECT_FALSE(history.StepBack(state));
    EXPECT_EQ(state, "untouched");
    // The position counts from 1 at the oldest state, and 0 means the history is empty.
    EXPECT_EQ(history.GetPosition(), 1u);
    ASSERT_TRUE(history.StepForward(state));
    EXPECT_EQ(state, "B");

    History empty(40);
    EXPECT_FALSE(empty.StepBack(state));
    EXPECT_FALSE(empty.StepForward(state));
    EXPECT_EQ(empty.GetPosition(), 0u);
}

TEST(ObjectStateHistoryTest, PushingCutsTheStatesSteppedOverAndSkipsTheCurrentState)
{
    History history = Pushed(40, {"A", "B", "C"});
    std::string state;
    history.StepBack(state);
    // The current state is B after the step back. Pushing it again neither appends nor cuts, so C
    // can still be reached by stepping forward.
    history.PushObject("B");
    EXPECT_EQ(history.GetStates(), States({"A", "B", "C"})) << "the current state again records nothing";
    history.PushObject("D");
    EXPECT_EQ(history.GetStates(), States({"A", "B", "D"}));
    EXPECT_FALSE(history.StepForward(state));
    // Only the current state, D, is compared with the new one. A matches an older state and is
    // recorded again.
    history.PushObject("A");
    EXPECT_EQ(history.GetStates(), States({"A", "B", "D", "A"})) << "an older, not current state is appended";
}

TEST(ObjectStateHistoryTest, KeepsTheMaximumPlusTheCurrentState)
{
    History history = Pushed(3, {"S1", "S2", "S3", "S4", "S5", "S6"});
    // A maximum of 3 keeps four states: the current one and three to step back to. S1 and S2 have
    // been dropped from the old end.
    EXPECT_EQ(history.GetStates(), States({"S3", "S4", "S5", "S6"}));
    EXPECT_EQ(history.GetPosition(), 4u);
}

TEST(ObjectStateHistoryTest, AnEditAfterUndoingToTheOldestStateKeepsIt)
{
    History history = Pushed(3, {"S1", "S2", "S3", "S4"});
    std::string state;
    // The body is empty because the call does the work. The last, refused call leaves the state at
    // S1.
    while (history.StepBack(state)) {
    }
    EXPECT_EQ(state, "S1");
    // The history is full here, yet S1 must survive: cutting S2 to S4 first leaves room, so
    // nothing needs dropping from the old end.
    history.PushObject("T");
    EXPECT_EQ(history.GetStates(), States({"S1", "T"})) << "the undone states go, the current one stays";
    ASSERT_TRUE(history.StepBack(state));
    EXPECT_EQ(state, "S1");
}

} // namespace
