// Scripts that run on when the game must end are stopped where they run,
// however they run on (a loop, a catching loop, a coroutine, a nested call
// from the engine), and the state serves as before once they have returned;
// the end watch stops them at a forced end's deadline, a second after a
// termination signal the main loop did not take (or after they began), and
// at once on a further signal, and never sooner.
#include "platform/sys/EndWatch.h"
#include "support/LuaHarness.h"
#include "support/ManualClock.h"
#include "zu/lua/mluabind/impl/RunningScripts.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <ostream>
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
        lua_State* const L = m_Lua.GetLuaState();
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &Stop, 1);
        lua_setglobal(L, "stop");
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &StopThenEngine, 1);
        lua_setglobal(L, "stop_then_engine");
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &StopThenKeep, 1);
        lua_setglobal(L, "stop_then_keep");
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &Step, 1);
        lua_setglobal(L, "step");
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &Signal, 1);
        lua_setglobal(L, "signal");
    }

    void TearDown() override
    {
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

    ManualClock m_Clock{100000};
    RecordingLua m_Lua;
};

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
    platform::sys::ForceEndBy(m_Clock.Now() + 3000);
    // Work before the deadline goes on.
    EXPECT_TRUE(Reports("step(2999)\nsum = 0 for i = 1, 100 do sum = sum + i end", true).empty());
    ExpectStoppedAt(Reports("step(1)\nwhile os.clock() < limit do end"), "case.lua:2");
    EXPECT_TRUE(platform::sys::ScriptsMustStop());
    ExpectStoppedAt(Reports("while os.clock() < limit do end"), "case.lua:1");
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

struct FurtherSignalRow
{
    const char* what;
    bool forced;
    // Whether the stop outlasts the main loop's taking the signals.
    bool lasts;
};

void PrintTo(const FurtherSignalRow& row, std::ostream* out)
{
    *out << row.what;
}

class FurtherSignalTest : public RunningScriptsTest, public testing::WithParamInterface<FurtherSignalRow>
{
};

TEST_P(FurtherSignalTest, StopsWhatRunsAtOnce)
{
    const FurtherSignalRow& row = GetParam();
    platform::sys::StartEndWatch();
    if (row.forced)
        platform::sys::ForceEndBy(m_Clock.Now() + 60000);
    ExpectStoppedAt(Reports(std::string(row.forced ? "" : "signal()\n") + "signal()\nstep(0)\nwhile os.clock() < limit do end"),
                    row.forced ? "case.lua:2" : "case.lua:3");
    platform::sys::NoteTerminationSignalsTaken();
    EXPECT_EQ(platform::sys::ScriptsMustStop(), row.lasts);
    platform::sys::EndOver();
    ExpectServes();
}

INSTANTIATE_TEST_SUITE_P(RunningScripts, FurtherSignalTest,
                         testing::Values(FurtherSignalRow{"a second signal the loop has not taken", false, false},
                                         FurtherSignalRow{"a signal during a forced end", true, true}));

} // namespace
} // namespace zu::test
