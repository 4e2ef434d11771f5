// Scripts that run on when the game must end are stopped where they run,
// however they run on (a loop, a catching loop, a coroutine, a nested call
// from the engine), and the state serves as before once they have returned,
// the game's own hook with it; the end watch stops them at a forced end's
// deadline, a second after a termination signal the main loop did not take
// (or after they began), and at once on a further burst of signals, and
// never sooner; the close begins free of every stop and has its whole
// bound; a stop that cannot reach what runs ends in the last resort.
#include "platform/sys/EndWatch.h"
#include "support/LuaHarness.h"
#include "support/ManualClock.h"
#include "zu/lua/mluabind/impl/RunningScripts.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <cstdio>
#include <ostream>
#include <utility>
#include <string>
#include <ctime>
#include <vector>

namespace zu::test {
namespace {

const char* const kStopped = "script stopped: it ran on when the game had to end";

class RunningScriptsTest : public ::testing::Test
{
protected:
    RunningScriptsTest()
    {
        const std::pair<const char*, lua_CFunction> functions[] = {
            {"stop", &Stop},
            {"stop_then_engine", &StopThenEngine},
            {"stop_then_keep", &StopThenKeep},
            {"step", &Step},
            {"signal", &Signal},
            {"close", &Close},
            {"stop_then_close", &StopThenClose},
            {"step_then_close", &StepThenClose},
            {"forced", &Forced},
            {"resorted", &Resorted},
            {"saving", &Saving},
        };
        lua_State* const L = m_Lua.GetLuaState();
        for (const auto& [name, function] : functions) {
            lua_pushlightuserdata(L, this);
            lua_pushcclosure(L, function, 1);
            lua_setglobal(L, name);
        }
        s_LastResorts = 0;
        s_LastWords.clear();
        s_Notices.clear();
        platform::sys::SetLastResort(&LastResort);
        platform::sys::SetEndNotice(&Notice);
    }

    void TearDown() override
    {
        platform::sys::SetLastResort(nullptr);
        platform::sys::SetEndNotice(nullptr);
        platform::sys::EndOver();
        platform::sys::NoteTerminationSignalsTaken();
        EXPECT_FALSE(platform::sys::ScriptsMustStop());
    }

    static RunningScriptsTest& Self(lua_State* L)
    {
        return *static_cast<RunningScriptsTest*>(lua_touserdata(L, lua_upvalueindex(1)));
    }
    // What the end watch does, at once, on this thread.
    static int Stop(lua_State*)
    {
        mluabind::i::StopRunningScripts();
        return 0;
    }
    // A stop, then the engine calls into the state from the bound function.
    static int StopThenEngine(lua_State* L)
    {
        mluabind::i::StopRunningScripts();
        Self(L).m_Lua.Run(luaL_checkstring(L, 1), "nested.lua");
        return 0;
    }
    // A stop, then a coroutine of the function made by the stopped script,
    // kept as the global `kept`.
    static int StopThenKeep(lua_State* L)
    {
        mluabind::i::StopRunningScripts();
        lua_State* const thread = lua_newthread(L);
        lua_pushvalue(L, 1);
        lua_xmove(L, thread, 1);
        lua_setglobal(L, "kept");
        return 0;
    }
    // The watch sees what runs, the clock moves on, and the watch looks at it.
    static int Step(lua_State* L)
    {
        AwaitWatch();
        Self(L).m_Clock.Advance(uint32_t(luaL_checkinteger(L, 1)));
        AwaitWatch();
        return 0;
    }
    // What a termination signal's handler does; the watch notes its time.
    static int Signal(lua_State*)
    {
        platform::sys::NoteTerminationSignal();
        AwaitWatch();
        return 0;
    }
    // The game's close: the engine runs the code given with the close begun
    // (a 3 s bound), from the C function the script called.
    static int Close(lua_State* L)
    {
        RunClose(Self(L), luaL_checkstring(L, 1));
        return 0;
    }
    // A stop, then the close, in the call the stopped script made.
    static int StopThenClose(lua_State* L)
    {
        mluabind::i::StopRunningScripts();
        RunClose(Self(L), luaL_checkstring(L, 1));
        return 0;
    }
    static void RunClose(RunningScriptsTest& self, const char* code)
    {
        mluabind::i::BeginClose(3000);
        self.m_Lua.Run(code, "close.lua");
        mluabind::i::EndClose();
    }
    // The clock steps, then the close, its bound passed and stopped, in the
    // call the script made.
    static int StepThenClose(lua_State* L)
    {
        Step(L);
        RunClose(Self(L), "step(2999) reached = true\nstep(1)\nwhile os.clock() < limit do end");
        return 0;
    }
    static int Forced(lua_State* L)
    {
        lua_pushboolean(L, platform::sys::EndForced());
        return 1;
    }
    // The last resort, which the game's ends the program with.
    static void LastResort(const char* what)
    {
        s_LastWords = what;
        s_LastResorts.fetch_add(1);
    }
    static int Resorted(lua_State* L)
    {
        lua_pushinteger(L, lua_Integer(s_LastResorts.load()));
        return 1;
    }
    // A save of the engine's, during which the clock steps by each of the
    // numbers given; the global `during` holds the last resorts come by its
    // end.
    static int Saving(lua_State* L)
    {
        {
            const platform::sys::CSaveInProgress saving("saves.xml");
            for (int i = 1; i <= lua_gettop(L); ++i) {
                AwaitWatch();
                Self(L).m_Clock.Advance(uint32_t(luaL_checkinteger(L, i)));
                AwaitWatch();
            }
        }
        lua_pushinteger(L, lua_Integer(s_LastResorts.load()));
        lua_setglobal(L, "during");
        return 0;
    }
    static void Notice(const char* what)
    {
        s_Notices.push_back(what);
    }
    static std::atomic<int> s_LastResorts;
    static std::string s_LastWords;
    static std::vector<std::string> s_Notices;

    // Two more looks of the watch: the second began after the clock moved.
    static void AwaitWatch()
    {
        const unsigned start = platform::sys::EndWatchPasses();
        for (int tries = 0; tries < 20000 && platform::sys::EndWatchPasses() < start + 2; ++tries) {
            const timespec wait = {0, 1000000};
            nanosleep(&wait, nullptr);
        }
        ASSERT_GE(platform::sys::EndWatchPasses(), start + 2) << "the watch looks at the clock";
    }

    // Runs the case; its reports. A loop that is not stopped ends after a
    // minute of work, and fails the test.
    std::vector<std::string> Reports(const std::string& code, bool returns = false)
    {
        lua_State* const L = m_Lua.GetLuaState();
        lua_pushnumber(L, double(clock()) / CLOCKS_PER_SEC + 60);
        lua_setglobal(L, "limit");
        EXPECT_EQ(returns, m_Lua.Run(code, "case.lua")) << code;
        return m_Lua.TakeErrors();
    }

    void ExpectStoppedAt(const std::vector<std::string>& reports, const std::string& place)
    {
        ASSERT_FALSE(reports.empty());
        EXPECT_NE(reports.back().find(place + ": " + kStopped), std::string::npos) << reports.back();
    }

    // The state serves as before.
    void ExpectServes()
    {
        EXPECT_TRUE(m_Lua.Run("served = (served or 0) + 1", "after.lua"));
        EXPECT_TRUE(m_Lua.TakeErrors().empty());
        EXPECT_FALSE(mluabind::i::ScriptsRunning());
    }

    // A global of the state, as text.
    std::string Global(const char* name)
    {
        lua_State* const L = m_Lua.GetLuaState();
        lua_getglobal(L, name);
        const char* const text = lua_tostring(L, -1);
        const std::string value = text != nullptr ? text : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : "nil";
        lua_pop(L, 1);
        return value;
    }

    ManualClock m_Clock{100000};
    RecordingLua m_Lua;
};

std::atomic<int> RunningScriptsTest::s_LastResorts{0};
std::string RunningScriptsTest::s_LastWords;
std::vector<std::string> RunningScriptsTest::s_Notices;

struct StopRow
{
    const char* what;
    const char* code;
    // Where the script ran on when it was stopped: the report names it
    // however often the stop is raised again further out.
    const char* place;
    // How many script errors the engine reports: a stopped call into the
    // engine's own reports one of its own.
    size_t reports;
};

void PrintTo(const StopRow& row, std::ostream* out)
{
    *out << row.what;
}

class StopTest : public RunningScriptsTest, public testing::WithParamInterface<StopRow>
{
};

TEST_P(StopTest, AStoppedScriptReturnsHoweverItRunsOnAndTheStateServesAfter)
{
    const StopRow& row = GetParam();
    const std::vector<std::string> reports = Reports(row.code);
    EXPECT_EQ(reports.size(), row.reports);
    ExpectStoppedAt(reports, row.place);
    ExpectServes();
}

INSTANTIATE_TEST_SUITE_P(
    RunningScripts, StopTest,
    testing::Values(StopRow{"a loop", "stop()\nwhile os.clock() < limit do end", "case.lua:2", 1},
                    StopRow{"a loop that catches every error",
                            "stop()\nwhile true do pcall(error, 'caught') end", "case.lua:2", 1},
                    StopRow{"a loop around a caught call that was stopped",
                            "while true do\n  pcall(function() stop() while os.clock() < limit do end end)\nend", "case.lua:2", 1},
                    StopRow{"a caught call that runs on below the loop that catches it",
                            "while true do\n  pcall(function()\n    stop()\n    while os.clock() < limit do end\n  end)\nend",
                            "case.lua:4", 1},
                    StopRow{"a coroutine resumed in a loop",
                            "local co = coroutine.create(function()\n  stop()\n  while os.clock() < limit do end\nend)\n"
                            "while true do coroutine.resume(co) end",
                            "case.lua:3", 1},
                    StopRow{"a wrapped coroutine called in a catching loop",
                            "local f = coroutine.wrap(function() stop() while os.clock() < limit do end end)\n"
                            "while true do pcall(f) end",
                            "case.lua:1", 1},
                    StopRow{"a wrapped coroutine that runs on", "coroutine.wrap(function()\n  stop()\n  while os.clock() < limit do end\nend)()",
                            "case.lua:3", 1},
                    StopRow{"a loop with a message handler",
                            "stop()\nwhile true do xpcall(function() end, function(e) return e end) end", "case.lua:2",
                            1},
                    StopRow{"the engine called from a stopped script",
                            "stop_then_engine('while os.clock() < limit do end')\nwhile os.clock() < limit do end",
                            "case.lua:2", 2}));

// A coroutine made while a stop held has not run: it serves once the stopped
// script has returned.
TEST_F(RunningScriptsTest, ACoroutineMadeWhileAStopHeldServesLater)
{
    ExpectStoppedAt(Reports("stop_then_keep(function() return 'back' end)\nwhile os.clock() < limit do end"), "case.lua:2");
    EXPECT_TRUE(m_Lua.Run("ok, value = coroutine.resume(kept)", "after.lua"));
    EXPECT_TRUE(m_Lua.TakeErrors().empty());
    lua_State* const L = m_Lua.GetLuaState();
    lua_getglobal(L, "value");
    EXPECT_STREQ(lua_tostring(L, -1), "back");
    lua_pop(L, 1);
}

// Lua's own resume and wrap, as scripts know them.
TEST_F(RunningScriptsTest, ResumeAndWrapBehaveAsLuasOwn)
{
    EXPECT_TRUE(m_Lua.Run(
        "local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end)\n"
        "local ok, first = coroutine.resume(co, 1)\n"
        "r1 = tostring(ok) .. ' ' .. first\n"
        "r2 = select(2, coroutine.resume(co, 21))\n"
        "r3 = select(2, coroutine.resume(co))\n"
        "r4 = select(2, pcall(coroutine.resume, 5))\n"
        "local f = coroutine.wrap(function(a) coroutine.yield(a) error('inside') end)\n"
        "r5 = f(7)\n"
        "r6 = select(2, pcall(function() local v = f() return v end))\n"
        "r7 = select(2, pcall(coroutine.wrap, print))\n"
        "local n = 0 for v in coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end) do n = n + v end\n"
        "r8 = n",
        "lib.lua"));
    EXPECT_TRUE(m_Lua.TakeErrors().empty());
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"r1", "true 2"},
        {"r2", "42"},
        {"r3", "cannot resume dead coroutine"},
        {"r4", "bad argument #1 to '?' (coroutine expected)"},
        {"r5", "7"},
        {"r6", "lib.lua:9: lib.lua:7: inside"},
        {"r7", "bad argument #1 to '?' (Lua function expected)"},
        {"r8", "6"}};
    lua_State* const L = m_Lua.GetLuaState();
    for (const auto& [name, value] : expected) {
        lua_getglobal(L, name);
        EXPECT_STREQ(lua_tostring(L, -1), value) << name;
        lua_pop(L, 1);
    }
}

TEST_F(RunningScriptsTest, AForcedEndStopsWhatRunsAtItsDeadlineAndWhatStartsAfterUntilItIsOver)
{
    platform::sys::ForceEnd(3000);
    // Work before the deadline goes on.
    EXPECT_TRUE(Reports("step(2999)\nsum = 0 for i = 1, 100 do sum = sum + i end", true).empty());
    ExpectStoppedAt(Reports("step(1)\nwhile os.clock() < limit do end"), "case.lua:2");
    EXPECT_TRUE(platform::sys::ScriptsMustStop());
    ExpectStoppedAt(Reports("while os.clock() < limit do end"), "case.lua:1");
    // The stops ended their runs: no last resort, however long after.
    AwaitWatch();
    m_Clock.Advance(10000);
    AwaitWatch();
    EXPECT_EQ(s_LastResorts.load(), 0);
    platform::sys::EndOver();
    ExpectServes();
}

TEST_F(RunningScriptsTest, AnUntakenSignalStopsAScriptASecondAfterItOrAfterTheScriptBegan)
{
    platform::sys::StartEndWatch();
    // Work that returns within the second is not touched.
    EXPECT_TRUE(Reports("signal()\nstep(999)\nsum = 0 for i = 1, 100 do sum = sum + i end", true).empty());
    // A script that begins later has a second of its own.
    EXPECT_TRUE(Reports("step(999)\nsum = 1", true).empty());
    ExpectStoppedAt(Reports("step(999)\nstep(1)\nwhile os.clock() < limit do end"), "case.lua:3");
    // The main loop takes the signal: scripts run again.
    platform::sys::NoteTerminationSignalsTaken();
    ExpectServes();
}

struct BurstRow
{
    const char* what;
    // The end is forced before the signals come.
    bool forced;
    // How long after the first signal the second comes.
    uint32_t apart;
    // Whether the second stops what runs at once.
    bool stops;
};

void PrintTo(const BurstRow& row, std::ostream* out)
{
    *out << row.what;
}

class SignalBurstTest : public RunningScriptsTest, public testing::WithParamInterface<BurstRow>
{
};

// The first signal comes before the script begins, so that the second
// second's rule does not stop it: only a further burst stops it at once.
TEST_P(SignalBurstTest, OnlyAFurtherBurstStopsWhatRunsAtOnce)
{
    const BurstRow& row = GetParam();
    platform::sys::StartEndWatch();
    if (row.forced)
        platform::sys::ForceEnd(60000);
    platform::sys::NoteTerminationSignal();
    AwaitWatch();
    m_Clock.Advance(row.apart);
    AwaitWatch();
    if (row.stops) {
        ExpectStoppedAt(Reports("signal()\nstep(0)\nwhile os.clock() < limit do end"), "case.lua:2");
    } else {
        EXPECT_TRUE(Reports("signal()\nstep(0)\nsum = 0 for i = 1, 100 do sum = sum + i end", true).empty());
        EXPECT_EQ(Global("sum"), "5050");
    }
    platform::sys::NoteTerminationSignalsTaken();
    EXPECT_EQ(platform::sys::ScriptsMustStop(), row.forced && row.stops);
    platform::sys::EndOver();
    ExpectServes();
}

INSTANTIATE_TEST_SUITE_P(
    RunningScripts, SignalBurstTest,
    testing::Values(BurstRow{"TERM and HUP at once, as a session ends", false, 0, false},
                    BurstRow{"a second signal 999 ms after the first", false, 999, false},
                    BurstRow{"a second signal a second after the first", false, 1000, true},
                    BurstRow{"during a forced end, a second signal at once", true, 0, false},
                    BurstRow{"during a forced end, a second signal a second after", true, 1000, true}));

// Whatever a stop made before the close was for, the close runs whole, and
// so does the script it runs in, from there on.
TEST_F(RunningScriptsTest, AStopMadeBeforeTheCloseEndsWhereTheCloseBegins)
{
    EXPECT_TRUE(Reports("stop_then_close('for i = 1, 100 do end closed = true')\nafter = true", true).empty());
    EXPECT_EQ(Global("closed"), "true");
    EXPECT_EQ(Global("after"), "true");

    // A stop the watch made at a forced end's deadline, and the close begun
    // later in the stopped call, its bound counted from its start.
    platform::sys::ForceEnd(3000);
    const std::vector<std::string> reports = Reports("step_then_close(3000)\nwhile os.clock() < limit do end");
    EXPECT_EQ(Global("reached"), "true");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find(std::string("close.lua:3: ") + kStopped), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find(std::string("case.lua:2: ") + kStopped), std::string::npos) << reports[1];
    platform::sys::EndOver();
    ExpectServes();
}

// A termination signal during the close forces the end, and never stops
// the close before the forced end's bound, counted from the signal; a
// further burst stops it at once.
TEST_F(RunningScriptsTest, ASignalDuringTheCloseForcesTheEndWithoutStoppingTheCloseBeforeItsBound)
{
    platform::sys::StartEndWatch();
    struct Row
    {
        const char* what;
        const char* close;
        // Where the close was stopped.
        const char* place;
    };
    const Row rows[] = {
        {"one signal: stopped at the bound, counted from the signal",
         "signal() was = forced() step(1000) step(1999) reached = true\nstep(1)\nwhile os.clock() < limit do end",
         "close.lua:3"},
        {"a further burst: stopped at once",
         "signal() step(1000) reached = true signal()\nwhile os.clock() < limit do end", "close.lua:2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        lua_State* const L = m_Lua.GetLuaState();
        lua_pushstring(L, row.close);
        lua_setglobal(L, "code");
        // The stop takes the script the close runs in as well.
        const std::vector<std::string> reports = Reports("reached = false\nclose(code)");
        EXPECT_EQ(Global("reached"), "true");
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_NE(reports[0].find(std::string(row.place) + ": " + kStopped), std::string::npos) << reports[0];
        EXPECT_NE(reports[1].find(std::string("case.lua:2: ") + kStopped), std::string::npos) << reports[1];
        platform::sys::EndOver();
    }
    EXPECT_EQ(Global("was"), "true");
    ExpectServes();
}

// A stop cannot reach a script inside an error's message handler (or a
// finaliser, or a hook), where Lua runs no hooks: the last resort comes
// when its run still goes on a while after the stop, or at once on a
// further burst of signals.
TEST_F(RunningScriptsTest, TheLastResortComesWhenAStopDoesNotEndItsRun)
{
    platform::sys::ForceEnd(3000);
    Reports("xpcall(function() step(3000) while os.clock() < limit do end end,\n"
            "       function(e) step(2999) before = resorted() step(1) after = resorted() return e end)");
    EXPECT_EQ(Global("before"), "0");
    EXPECT_EQ(Global("after"), "1");
    EXPECT_NE(s_LastWords.find("scripts stopped 3000 ms ago still run"), std::string::npos) << s_LastWords;
    platform::sys::EndOver();

    Reports("xpcall(function() signal() step(1000) while os.clock() < limit do end end,\n"
            "       function(e) step(500) same = resorted() signal() further = resorted() return e end)");
    EXPECT_EQ(Global("same"), "1");
    EXPECT_EQ(Global("further"), "2");
    EXPECT_NE(s_LastWords.find("a further termination signal came while scripts stopped 500 ms ago still run"),
              std::string::npos)
        << s_LastWords;
    platform::sys::NoteTerminationSignalsTaken();
    platform::sys::EndOver();
    ExpectServes();
}

// The engine's own save is no script the stop cannot reach: the last
// resort waits for the save being made when its time comes, the stop lands
// as the save returns, and a run that still goes on a second after the save
// meets the last resort then.
TEST_F(RunningScriptsTest, ASaveBeingMadeHoldsTheLastResortAndTheStopLandsAsItReturns)
{
    platform::sys::ForceEnd(3000);
    ExpectStoppedAt(Reports("saving(3000, 3000, 5000)\nreturned = true\nwhile os.clock() < limit do end"),
                    "case.lua:2");
    EXPECT_EQ(Global("during"), "0");
    EXPECT_EQ(Global("returned"), "nil");
    ASSERT_EQ(s_Notices.size(), 1u);
    EXPECT_NE(s_Notices[0].find("scripts stopped 3000 ms ago still run: the game ends once the save being written "
                                "is done: saves.xml"),
              std::string::npos)
        << s_Notices[0];
    AwaitWatch();
    m_Clock.Advance(10000);
    AwaitWatch();
    EXPECT_EQ(s_LastResorts.load(), 0);
    platform::sys::EndOver();

    platform::sys::ForceEnd(3000);
    Reports("xpcall(function() step(3000) while os.clock() < limit do end end,\n"
            "       function(e) saving(3000, 2000) step(999) before = resorted() step(1) after = resorted() return e end)");
    EXPECT_EQ(Global("during"), "0");
    EXPECT_EQ(Global("before"), "0");
    EXPECT_EQ(Global("after"), "1");
    EXPECT_EQ(s_Notices.size(), 2u);
    EXPECT_NE(s_LastWords.find("scripts stopped 6000 ms ago still run"), std::string::npos) << s_LastWords;
    platform::sys::EndOver();
    ExpectServes();
}

// The program's end (after the close, to the process's exit) runs script
// code where no stop reaches, such as a finaliser: its bound ends it through
// the last resort, and so does a termination signal of a burst of its own,
// at once.
TEST_F(RunningScriptsTest, TheProgramsEndHasABoundAndASignalEndsItAtOnce)
{
    const char* const finaliser = "local held = newproxy(true)\n"
                                  "getmetatable(held).__gc = function() %s end\n"
                                  "held = nil collectgarbage()";
    const auto inFinaliser = [finaliser](const char* code) {
        char chunk[512];
        std::snprintf(chunk, sizeof chunk, finaliser, code);
        return std::string(chunk);
    };
    // Clear of the signals of the tests before.
    platform::sys::EndDone();
    platform::sys::EndBegins(3000);
    Reports(inFinaliser("step(2999) before = resorted() step(1) after = resorted()"), true);
    EXPECT_EQ(Global("before"), "0");
    EXPECT_EQ(Global("after"), "1");
    EXPECT_NE(s_LastWords.find("the end ran on past 3000 ms"), std::string::npos) << s_LastWords;
    platform::sys::EndDone();

    platform::sys::EndBegins(3000);
    Reports(inFinaliser("step(100) before = resorted() signal() after = resorted()"), true);
    EXPECT_EQ(Global("before"), "1");
    EXPECT_EQ(Global("after"), "2");
    EXPECT_EQ(s_LastWords, "a termination signal came during the game's end: the game ends at once");
    platform::sys::EndDone();
    platform::sys::NoteTerminationSignalsTaken();
    ExpectServes();
}

// The game's own hook gives way to a stop while it holds, and comes back
// with its mask and count: after a stopped call, and in a coroutine the
// close began in.
TEST_F(RunningScriptsTest, TheGamesOwnHookComesBackAfterAStop)
{
    ExpectStoppedAt(Reports("hits = 0 debug.sethook(function() hits = hits + 1 end, 'l', 7)\n"
                            "stop()\nwhile os.clock() < limit do end"),
                    "case.lua:3");
    EXPECT_TRUE(m_Lua.Run("hits = 0\nlocal _, mask, count = debug.gethook()\nhook = mask .. count\n"
                          "for i = 1, 3 do\nend",
                          "after.lua"));
    EXPECT_EQ(Global("hook"), "l7");
    EXPECT_NE(Global("hits"), "0");
    EXPECT_TRUE(m_Lua.Run("debug.sethook()", "after.lua"));

    EXPECT_TRUE(Reports("coroutine.wrap(function()\n"
                        "  inner = 0 debug.sethook(function() inner = inner + 1 end, '', 1)\n"
                        "  stop_then_close('closed = true')\n"
                        "  inner = 0\n"
                        "  for i = 1, 10 do end\n"
                        "  debug.sethook()\n"
                        "end)()",
                        true)
                    .empty());
    EXPECT_EQ(Global("closed"), "true");
    EXPECT_NE(Global("inner"), "0");
    ExpectServes();
}

// Coroutines nest as deep with the engine's resume and wrap as with Lua's
// own, and they answer alike.
TEST(TrackedCoroutinesTest, NestAsDeepAndAnswerAsLuasOwn)
{
    const char* const code =
        "local out = {}\n"
        "local function add(...) for i = 1, select('#', ...) do out[#out + 1] = tostring((select(i, ...))) end end\n"
        "local function resumed(n)\n"
        "  local ok, depth = coroutine.resume(coroutine.create(function() return resumed(n + 1) end))\n"
        "  if ok then return depth end\n"
        "  why = depth\n"
        "  return n\n"
        "end\n"
        "local function wrapped(n)\n"
        "  local ok, depth = pcall(coroutine.wrap(function() return wrapped(n + 1) end))\n"
        "  if ok then return depth end\n"
        "  return n\n"
        "end\n"
        "add(resumed(0), why, wrapped(0))\n"
        "local co\n"
        "co = coroutine.create(function(...)\n"
        "  add(select('#', ...))\n"
        "  add(coroutine.resume(co))\n"
        "  add(coroutine.resume(coroutine.create(function() return coroutine.resume(co) end)))\n"
        "  add(coroutine.yield(...))\n"
        "  return 'done', nil\n"
        "end)\n"
        "add(coroutine.resume(co, 1, nil, 3))\n"
        "add(coroutine.resume(co, 'back'))\n"
        "add(coroutine.resume(co))\n"
        "add(pcall(coroutine.resume, 5))\n"
        "add(pcall(coroutine.wrap, print))\n"
        "add(type(select(2, pcall(coroutine.wrap(function() error({}) end)))))\n"
        "add(pcall(coroutine.wrap(function() error('plain', 0) end)))\n"
        "add(pcall(function() local f = coroutine.wrap(function() error('placed') end) f() end))\n"
        "answers = table.concat(out, ' | ')\n";
    std::string answers[2];
    for (const bool tracked : {false, true}) {
        lua_State* const L = luaL_newstate();
        luaL_openlibs(L);
        if (tracked)
            mluabind::i::TrackCoroutines(L);
        ASSERT_EQ(luaL_loadstring(L, code), 0);
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        lua_getglobal(L, "answers");
        answers[tracked] = lua_tostring(L, -1);
        lua_close(L);
    }
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_NE(answers[0].find("C stack overflow"), std::string::npos) << answers[0];
    // Deep enough to tell.
    EXPECT_GT(std::stoi(answers[0]), 150) << answers[0];
}

} // namespace
} // namespace zu::test
