// What the end watch makes of signals, forced ends and saves, with the times
// given by hand: bursts timed by the signals' arrival however late the watch
// looks, and a save of the engine's that the last resort waits for, that
// save only, unless the user insists.
#include "platform/sys/EndState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::sys {
namespace {

constexpr unsigned kRun = 7;

SaveSeen Saving(unsigned number, const char* name = "saves.xml")
{
    SaveSeen save;
    save.inProgress = true;
    save.number = number;
    save.name = name;
    return save;
}

const SaveSeen kNoSave;

struct BurstRow
{
    const char* what;
    uint32_t apart;
    bool insists;
};

// The end is forced for a minute, so only a further burst stops what runs;
// the watch looks at the second signal 300 ms after it came.
TEST(EndStateTest, ABurstIsTimedFromTheSignalsArrivalNotFromTheWatchsLook)
{
    const BurstRow rows[] = {
        {"950 ms apart: one burst", 950, false},
        {"1050 ms apart: two bursts", 1050, true},
    };
    for (const BurstRow& row : rows) {
        SCOPED_TRACE(row.what);
        CEndState state;
        state.Force(0, 60000);
        const uint32_t first = 100;
        state.Look(first, kRun, &first, 1);
        EXPECT_FALSE(state.ToStop(first).all);
        const uint32_t second = first + row.apart;
        state.Look(second + 300, kRun, &second, 1);
        EXPECT_EQ(state.ToStop(second + 300).all, row.insists);
    }
}

// Two signals one look reads together keep their own times as well.
TEST(EndStateTest, SignalsReadInOneLookKeepTheirTimes)
{
    CEndState state;
    state.Force(0, 60000);
    const uint32_t signals[] = {100, 1150};
    state.Look(1400, kRun, signals, 2);
    EXPECT_TRUE(state.ToStop(1400).all);
}

// The end forced with a 3 s bound at 0: the stop is sent at 3000, and the
// last resort's time comes at 6000.
class ForcedEnd
{
public:
    ForcedEnd()
    {
        m_State.Force(0, 3000);
        m_State.Look(0, kRun);
    }

    CEndState::Pass PassAt(uint32_t now, const SaveSeen& save, unsigned run = kRun)
    {
        m_State.Look(now, run);
        return m_State.Watch(now, true, save);
    }
    CEndState::Pass SignalsAt(uint32_t now, const std::vector<uint32_t>& signals, const SaveSeen& save)
    {
        m_State.Look(now, kRun, signals.data(), signals.size());
        return m_State.Watch(now, true, save);
    }

private:
    CEndState m_State;
};

class EndStateSaveTest : public testing::Test, public ForcedEnd
{
};

TEST_F(EndStateSaveTest, WithNoSaveTheLastResortComesAtItsTime)
{
    EXPECT_TRUE(PassAt(3000, kNoSave).interrupt);
    EXPECT_FALSE(PassAt(5999, kNoSave).lastResort);
    const CEndState::Pass pass = PassAt(6000, kNoSave);
    EXPECT_TRUE(pass.lastResort);
    EXPECT_NE(std::string(pass.why).find("scripts stopped 3000 ms ago still run, out of the stop's reach"),
              std::string::npos)
        << pass.why;
}

// Begun before the stop or after it, the save being made when the time
// comes holds the last resort until it returns, and says so once; the run
// then has a second more.
TEST_F(EndStateSaveTest, ASaveInProgressHoldsTheLastResortUntilASecondAfterItReturns)
{
    for (const uint32_t begun : {1000u, 4000u}) {
        SCOPED_TRACE(begun);
        ForcedEnd end;
        CEndState::Pass pass = end.PassAt(3000, begun < 3000 ? Saving(1) : kNoSave);
        EXPECT_TRUE(pass.interrupt);
        pass = end.PassAt(6000, Saving(1));
        EXPECT_FALSE(pass.lastResort);
        EXPECT_TRUE(pass.notice);
        EXPECT_NE(std::string(pass.why).find("the game ends once the save being written is done: saves.xml"),
                  std::string::npos)
            << pass.why;
        EXPECT_TRUE(pass.watching);
        for (const uint32_t now : {6500u, 12000u, 60000u}) {
            pass = end.PassAt(now, Saving(1));
            EXPECT_FALSE(pass.lastResort || pass.notice) << now;
        }
        // The save returns at 60000; the stop lands there, or the run goes on.
        EXPECT_FALSE(end.PassAt(60010, kNoSave).lastResort);
        EXPECT_FALSE(end.PassAt(61009, kNoSave).lastResort);
        pass = end.PassAt(61010, kNoSave);
        EXPECT_TRUE(pass.lastResort);
        EXPECT_NE(std::string(pass.why).find("scripts stopped 58010 ms ago still run, out of the stop's reach"),
                  std::string::npos)
            << pass.why;
    }
}

TEST_F(EndStateSaveTest, AStopThatLandsAsTheSaveReturnsEndsNothing)
{
    PassAt(3000, Saving(1));
    PassAt(6000, Saving(1));
    PassAt(9000, kNoSave);
    // The stopped run has returned.
    for (const uint32_t now : {9100u, 10000u, 20000u})
        EXPECT_FALSE(PassAt(now, kNoSave, 0).lastResort) << now;
}

// Only the save being made when the time came holds the end: a stuck script
// that saves again and again does not keep the game up.
TEST_F(EndStateSaveTest, ASaveBegunAfterTheTimeCameHoldsNothing)
{
    PassAt(3000, kNoSave);
    EXPECT_TRUE(PassAt(6000, Saving(2)).notice);
    EXPECT_FALSE(PassAt(7000, Saving(3)).lastResort);
    EXPECT_FALSE(PassAt(7999, Saving(4)).lastResort);
    EXPECT_TRUE(PassAt(8000, Saving(5)).lastResort);
}

// A further burst while the stopped run goes on ends the game at once, a
// save being made or not: the user insists.
TEST_F(EndStateSaveTest, AFurtherBurstWhileTheStoppedRunGoesOnEndsTheGameDuringASave)
{
    CEndState state;
    const uint32_t first = 0;
    state.Look(0, kRun, &first, 1);
    // A second after the signal the main loop has not taken, the run stops.
    state.Look(1000, kRun);
    EXPECT_TRUE(state.Watch(1000, true, Saving(1)).interrupt);
    state.Look(2500, kRun);
    EXPECT_FALSE(state.Watch(2500, true, Saving(1)).lastResort);
    const uint32_t further = 2600;
    state.Look(2600, kRun, &further, 1);
    const CEndState::Pass pass = state.Watch(2600, true, Saving(1));
    EXPECT_TRUE(pass.lastResort);
    // It names the save it cuts, not a script out of the stop's reach.
    EXPECT_EQ(std::string(pass.why), "a further termination signal came while saves.xml was being written, scripts "
                                     "stopped 1600 ms ago still running: the game ends at once; the file stays as "
                                     "it was");

    // Also while the last resort waits for the save.
    PassAt(3000, Saving(1));
    EXPECT_TRUE(PassAt(6000, Saving(1)).notice);
    EXPECT_FALSE(SignalsAt(6100, {6100}, Saving(1)).lastResort);
    EXPECT_TRUE(SignalsAt(7200, {7200}, Saving(1)).lastResort);
}

// The program's end, begun at 10000 with a 3 s bound after a close that a
// signal at 9500 began: the main loop's end forgets the signals, and the
// end still tells that burst from a new one.
class ProgramEnd
{
public:
    ProgramEnd()
    {
        const uint32_t signal = 9500;
        m_State.Look(9500, 0, &signal, 1);
        m_State.SignalsTaken();
        m_State.Over();
        m_State.Look(10000, 0);
        m_State.EndBegins(10000, 3000);
    }

    CEndState::Pass PassAt(uint32_t now, const std::vector<uint32_t>& signals = {}, const SaveSeen& save = kNoSave)
    {
        m_State.Look(now, 0, signals.data(), signals.size());
        return m_State.Watch(now, true, save);
    }

    CEndState m_State;
};

class ProgramEndTest : public testing::Test, public ProgramEnd
{
};

TEST_F(ProgramEndTest, WhatRunsPastTheBoundEndsTheProgramOnce)
{
    const CEndState::Pass before = PassAt(12999);
    EXPECT_FALSE(before.lastResort);
    EXPECT_TRUE(before.watching);
    // The shutdown's own end of the loop changes nothing.
    m_State.Over();
    const CEndState::Pass at = PassAt(13000);
    EXPECT_TRUE(at.lastResort);
    EXPECT_EQ(std::string(at.why), "the end ran on past 3000 ms (what it runs: a script state's close, finalisers "
                                   "of what the scripts left, handlers of what goes): the game ends at once");
    // A last resort that returns is not called again.
    EXPECT_FALSE(PassAt(20000).lastResort);
    EXPECT_FALSE(PassAt(20000, {20000}).lastResort);
}

TEST_F(ProgramEndTest, ASignalOfABurstOfItsOwnEndsTheProgramAtOnce)
{
    // Less than a second after the signal the close came with: the same burst.
    EXPECT_FALSE(PassAt(10300, {10300}).lastResort);
    EXPECT_FALSE(PassAt(10499, {10499}).lastResort);
    const CEndState::Pass pass = PassAt(10700, {10500});
    EXPECT_TRUE(pass.lastResort);
    EXPECT_EQ(std::string(pass.why), "a termination signal came during the game's end: the game ends at once");
}

TEST_F(ProgramEndTest, ASaveTheEndMakesIsCutAndNamed)
{
    CEndState::Pass pass = PassAt(13000, {}, Saving(4, "options.xml"));
    EXPECT_EQ(std::string(pass.why), "the end ran on past 3000 ms while options.xml was being written: the game "
                                     "ends at once; the file stays as it was");
    ProgramEnd signalled;
    pass = signalled.PassAt(11000, {11000}, Saving(4, "saves.xml"));
    EXPECT_EQ(std::string(pass.why), "a termination signal came during the game's end while saves.xml was being "
                                     "written: the game ends at once; the file stays as it was");
}

// Without a signal before, the first one ends the program; once the end is
// done (the exit's last handlers) nothing is bounded any more, and an end
// begun stands against a second beginning.
TEST(EndStateTest, TheProgramsEndStandsUntilItIsDone)
{
    CEndState state;
    state.EndBegins(0, 3000);
    state.EndBegins(2000, 3000);
    state.Look(2999, 0);
    EXPECT_FALSE(state.Watch(2999, true, kNoSave).lastResort);
    const uint32_t signal = 2999;
    state.Look(2999, 0, &signal, 1);
    EXPECT_TRUE(state.Watch(2999, true, kNoSave).lastResort);

    CEndState done;
    done.EndBegins(0, 3000);
    done.EndDone();
    done.Look(60000, 0);
    const CEndState::Pass pass = done.Watch(60000, true, kNoSave);
    EXPECT_FALSE(pass.lastResort);
    EXPECT_FALSE(pass.watching);
}

} // namespace
} // namespace platform::sys
