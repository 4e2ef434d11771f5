/*
 * Exercises CLua, the wrapper round a Lua state, from loading scripts to collecting garbage and
 * dying in mid-call. A test makes a state, drives it through Run, the script loaders or
 * CallLuaFunction, then reads the outcome back from Lua globals with Global() and from the message
 * boxes caught by a recorder or a sink. The game pack, the registry of states by id, the collector
 * step and the log belong to the whole process, so tests affect one another through them. That is
 * why the loose-folder test skips itself once a pack is mapped, and why ids and settings are
 * released at the end of a test.
 */
#include "zu/lua/Lua.h"

#include "zu/lua/LuaBindings.h"

#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/lua/mluabind/impl/Declarator.h"

#include "support/LogCapture.h"
#include "support/MessageRecorder.h"
#include "zu/diag/Message.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/GamePackBuilder.h"
#include "zu/diag/Log.h"
#include "support/ManualTimeClock.h"
#include "zu/misc/unicode.h"

#include <functional>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>
#include <vector>

namespace {

using zu::lua::CLua;
using zu::test::MessageRecorder;
using zu::test::TempDir;

// Gives a global as text: strings and numbers as Lua writes them, an unset global as "nil", and
// other types by their type name, so `x = true` reads as "boolean". Tests that just ask whether a
// script ran compare with "nil" for that reason.
std::string Global(CLua& lua, const char* name)
{
    lua_State* L = lua.GetLuaState();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    // The text belongs to Lua, so it is copied before the pop, after which the collector may free
    // it. Converting a number changes the stack slot, not the global.
    std::string value = text ? text : (lua_isnil(L, -1) ? "nil" : lua_typename(L, lua_type(L, -1)));
    lua_pop(L, 1);
    return value;
}

// First in the file: the pack is mapped when the game pack is first used, so
// this must run before any other test of the program reaches it.
TEST(LuaPack, ScriptsAreLoadedFromTheGamePack)
{
    TempDir dir;
    dir.Write("content/scripts/a/x.lua", "x = 'from pack'");
    dir.Write("content/scripts/a/b/z.lua", "z = true");
    dir.Write("content/scripts/main.lua", "main = 'from pack'");
    std::string error;
    ASSERT_TRUE(zu::BuildGamePack(dir.File("content"), dir.File("game.pack"), error)) << error;
    // Must come before the first use of g_GamePack on the next line, because game.pack lies in the
    // temporary folder. On disk the scripts are under content/scripts, so the path
    // scripts/main.lua used below leads to nothing but the pack's entry.
    zu::test::WorkingDirectory inside(dir.Path());
    ASSERT_TRUE(zu::g_GamePack::Instance().IsGamePackPresent());

    MessageRecorder boxes;
    CLua lua("", false);
    lua.LoadScript("scripts/main.lua");
    lua.LoadLuaScripts("scripts/a/");
    EXPECT_EQ("from pack", Global(lua, "main"));
    EXPECT_EQ("from pack", Global(lua, "x"));
    // z.lua lies one folder deeper, in scripts/a/b/. Had it run, z would read "boolean".
    EXPECT_EQ("nil", Global(lua, "z"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(Lua, FirstStateOfAnIdIsTheRegisteredOne)
{
    // Made on the heap so that the test picks the order in which the two states die.
    auto* first = new CLua("main", false);
    auto* second = new CLua("main", false);
    EXPECT_EQ(first, CLua::GetLua("main"));
    EXPECT_EQ("main", second->GetId());
    // Deleting a state that shares the id but is not the registered one must leave the first one's
    // entry alone.
    delete second;
    EXPECT_EQ(first, CLua::GetLua("main"));
    delete first;
    EXPECT_EQ(nullptr, CLua::GetLua("main"));
}

TEST(Lua, EmptyIdIsNeverRegistered)
{
    CLua lua("", false);
    EXPECT_EQ(nullptr, CLua::GetLua(""));
    // The registry is static, so this also fails if an earlier test of the process left a
    // registered state alive.
    EXPECT_TRUE(CLua::m_Luas.empty());
}

TEST(Lua, StandardLibrariesAndFileSystemAreOpen)
{
    MessageRecorder boxes;
    CLua lua("", false);
    // The literals join into one chunk. `same` compares what require returns with the global lfs,
    // and `libs` strings four type names together, hence the run of "function" expected below.
    ASSERT_TRUE(lua.Run("same = tostring(require('lfs') == lfs)\n"
                        "dir = type(lfs.currentdir())\n"
                        "libs = type(string.format) .. type(math.floor) .. type(io.open) .. type(os.time)"));
    EXPECT_EQ("true", Global(lua, "same"));
    EXPECT_EQ("string", Global(lua, "dir"));
    EXPECT_EQ("functionfunctionfunctionfunction", Global(lua, "libs"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(Lua, RunReportsCompileAndRuntimeErrors)
{
    MessageRecorder boxes;
    CLua lua("", false);
    // Every Run below, failed or not, must leave the stack at this height; a leftover error value
    // would show in the last check.
    const int height = lua_gettop(lua.GetLuaState());
    EXPECT_FALSE(lua.Run("x = = 1"));
    // Level 0 keeps Lua from putting the position in front, so the box text can be compared whole.
    // The percent signs show that the message is not taken as a format.
    EXPECT_FALSE(lua.Run("error('stop %s %d', 0)"));
    EXPECT_FALSE(lua.Run("error({})")); // not reported
    EXPECT_TRUE(lua.Run(std::wstring(L"w = 'wide'")));
    EXPECT_EQ("wide", Global(lua, "w"));
    EXPECT_TRUE(lua.Run(std::wstring(L"w = '3 left, \u00e8'")));
    EXPECT_EQ("3 left, \xc3\xa8", Global(lua, "w")) << "wide code reaches Lua as UTF-8";
    // A lone surrogate has no UTF-8 form, so the code is refused before Lua runs it and w keeps
    // its former value.
    EXPECT_FALSE(lua.Run(std::wstring(L"w = '") + wchar_t(0xD800) + L"'"));
    EXPECT_EQ("3 left, \xc3\xa8", Global(lua, "w"));
    // Four runs failed but three boxes came: the syntax error, the raised string and the
    // surrogate. The raised table adds none.
    ASSERT_EQ(3u, boxes.Boxes().size());
    EXPECT_NE(std::string::npos, boxes.Texts()[2].find("no character")) << boxes.Texts()[2];
    EXPECT_EQ("Lua Error", boxes.Boxes()[0].caption);
    EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find("unexpected symbol near '='")) << boxes.Boxes()[0].text;
    EXPECT_EQ("Lua Error: stop %s %d", boxes.Texts()[1]);
    EXPECT_EQ(height, lua_gettop(lua.GetLuaState()));
}

TEST(Lua, ErrorTextsAreLoggedUnalteredAndCut)
{
    TempDir dir;
    // The log must point at this file before the first error, and is flushed below before the file
    // is read.
    zu::diag::g_Log::Instance().Init(zu::misc::UTF8ToWString(dir.File("log.zulog")).c_str());
    MessageRecorder boxes;
    CLua lua("", false);
    lua.Run("error('100%s sure', 0)");
    lua.Run("error(string.rep('x', 70000), 0)");
    zu::diag::g_Log::Instance().Flush();
    const std::string log = zu::test::ReadFile(dir.File("log.zulog"));
    EXPECT_NE(std::string::npos, log.find("[lua][3]: 100%s sure\n")) << log;
    ASSERT_EQ(2u, boxes.Boxes().size());
    // The 70,000 characters raised are cut to 65,534 in the box.
    EXPECT_EQ(std::string(65534, 'x'), boxes.Boxes()[1].text);
}

// A script error is in the log file before its box shows (a game killed
// while the box is up keeps the line), and an error that comes again (a
// handler of every frame, of every activation) shows no second box: the
// player closes one and the game goes on, each time logged.
// What Lua's compiler says of `code` under the chunk name `name`.
std::string CompileError(const std::string& code, const std::string& name)
{
    // Compiles in a bare state without running anything; the message is then on top of the stack
    // and is copied before lua_close frees it. The code must fail to compile: otherwise a function
    // is on top and lua_tostring gives null, from which no std::string may be made.
    lua_State* L = luaL_newstate();
    luaL_loadbuffer(L, code.data(), code.size(), name.c_str());
    std::string text = lua_tostring(L, -1);
    lua_close(L);
    return text;
}

TEST(Lua, AScriptErrorIsLoggedBeforeItsBoxAndShownOnce)
{
    struct Row
    {
        const char* what;
        std::function<void(CLua&)> fail;
        std::string text;
        // Boxes over three failures: each text once.
        size_t boxes = 1;
    };
    TempDir dir;
    const std::string broken = dir.Write("broken.lua", "x = = 1");
    const Row rows[] = {
        {"a runtime error", [](CLua& lua) { lua.Run("error('every frame', 0)"); }, "every frame"},
        {"a function the engine calls that is missing",
         [](CLua& lua) { mluabind::i::CallLuaFunction<void, bool>::Do(&lua, "game.OnActivate", 1, true); },
         "CallLuaFunction: error - can't find function game.OnActivate."},
        {"a file that does not compile, with its load-failure box first",
         [&broken](CLua& lua) { lua.LoadScript(broken); }, CompileError("x = = 1", broken), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const zu::test::LogCapture log;
        // Texts already shown are remembered across tests, so they are forgotten here; otherwise a
        // row's first box could be held back.
        zu::diag::message::ForgetShownOnce();
        // What the file holds when the box comes, as a player who kills the game then finds it.
        std::vector<std::string> loggedAtTheBox;
        // The sink reads the log file at the moment a box comes, which proves the order of the
        // two; looking afterwards could not.
        const auto previous = platform::sys::SetMessageBoxSink(
            [&log, &loggedAtTheBox](const std::string&, const std::string&) {
                loggedAtTheBox.push_back(zu::test::ReadFile(log.Path()));
            });
        CLua lua("", false);
        for (int time = 0; time < 3; ++time)
            row.fail(lua);
        // Put back before the checks, since a failed ASSERT leaves the test and the sink refers to
        // locals of this loop.
        platform::sys::SetMessageBoxSink(previous);
        const std::string line = std::string("[lua][3]: ") + row.text;
        // An ASSERT, because the next line reads the first element. For the broken file that first
        // box is the load-failure one, so the error must be logged before even that.
        ASSERT_EQ(loggedAtTheBox.size(), row.boxes) << log.Text();
        EXPECT_NE(loggedAtTheBox[0].find(line + "\n"), std::string::npos) << loggedAtTheBox[0];
        // The comings after the first are counted, and the close writes their count.
        EXPECT_EQ(log.Count(line + "\n"), 1u) << log.Text();
        zu::diag::g_Log::Instance().LogRepeatCounts();
        // Three failures less the one written at once leave 2. The count follows the text on its
        // own line, so the plain line above is still found once.
        EXPECT_EQ(log.Count(line + " (2 times more since its last line)\n"), 1u) << log.Text();
    }
}

TEST(Lua, LoadScriptRunsAFileAndReportsItsErrors)
{
    TempDir dir;
    MessageRecorder boxes;
    CLua lua("", false);
    lua.LoadScript(dir.Write("good.lua", "loaded = 'yes'"));
    EXPECT_EQ("yes", Global(lua, "loaded"));
    // A file that is not there is passed over without a box.
    lua.LoadScript(dir.File("missing.lua"));
    EXPECT_TRUE(boxes.Boxes().empty());

    const std::string bad = dir.Write("bad.lua", "x = = 1");
    lua.LoadScript(bad);
    // A syntax error brings two boxes, the loader's own with the path and the error code, then
    // Lua's message.
    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_EQ("Message: failed to load lua file: " + bad + " (LUA_ERRSYNTAX)", boxes.Texts()[0]);
    EXPECT_EQ("Lua Error", boxes.Boxes()[1].caption);
    EXPECT_NE(std::string::npos, boxes.Boxes()[1].text.find(bad)) << "Lua cites the chunk by its path";

    lua.LoadScript(dir.Write("raises.lua", "\nerror('late')"));
    ASSERT_EQ(3u, boxes.Boxes().size());
    EXPECT_NE(std::string::npos, boxes.Boxes()[2].text.find(":2: late"));
}

TEST(Lua, LoadLuaScriptsTakesOnlyTheFolderItself)
{
    if (zu::g_GamePack::Instance().IsGamePackPresent())
        GTEST_SKIP() << "with a pack mapped (the pack test ran in this process) loose folders are not listed";
    TempDir dir;
    MessageRecorder boxes;
    CLua lua("", false);
    dir.Write("scripts/a/x.lua", "x = true");
    // Taken although it ends in .txt: the name has .lua inside it. notes.txt has not, and would
    // raise a syntax error box if it were run.
    dir.Write("scripts/a/y.lua.txt", "y = true");
    dir.Write("scripts/a/notes.txt", "this is not lua");
    dir.Write("scripts/a/b/z.lua", "z = true");
    lua.LoadLuaScripts(dir.File("scripts/a"));
    EXPECT_EQ("nil", Global(lua, "x")) << "without the trailing slash the names do not qualify";
    lua.LoadLuaScripts(dir.File("scripts/a/"));
    EXPECT_NE("nil", Global(lua, "x"));
    EXPECT_NE("nil", Global(lua, "y"));
    EXPECT_EQ("nil", Global(lua, "z"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(Lua, CollectorStepsRegisteredStatesOnceASecond)
{
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard(clock);
    CLua lua("collected", false);
    CLua unregistered("collected", false); // the id is taken: its collector is left to Lua
    // The step is static and serves every registered state, so the last line of the test sets a
    // small one again.
    CLua::SetGCStep(1 << 20);               // one step finishes a whole cycle
    // With Lua's own collector stopped, the table held just by the weak reference stays until
    // UpdateLuas steps the state, so weak[1] tells whether a step was made.
    const char* setup = "collectgarbage('stop')\n"
                        "weak = setmetatable({}, {__mode = 'v'})\n"
                        "weak[1] = {}";
    ASSERT_TRUE(lua.Run(setup));
    ASSERT_TRUE(unregistered.Run(setup));
    // The assert fails once the table is collected, and Run then returns false. The recorder
    // declared next takes the box that this error brings.
    const auto alive = [](CLua& state) { return state.Run("assert(weak[1])"); };
    MessageRecorder boxes;

    zu::test::RunFrames(clock, 500);
    ASSERT_EQ(500u, zu::core::CTimeManager::m_CurrentTime);
    CLua::UpdateLuas();
    EXPECT_TRUE(alive(lua));
    zu::test::RunFrames(clock, 501);
    CLua::UpdateLuas();
    EXPECT_FALSE(alive(lua)) << "stepped at 1,001 ms";
    EXPECT_TRUE(alive(unregistered));

    ASSERT_TRUE(lua.Run("weak[1] = {}"));
    // 1,001 + 499 = 1,500 ms, which is 499 ms after the last step. The 502 ms that follow make
    // 2,002, a full second past it.
    zu::test::RunFrames(clock, 499);
    CLua::UpdateLuas();
    EXPECT_TRUE(alive(lua)) << "not again at 1,500 ms";
    zu::test::RunFrames(clock, 502);
    CLua::UpdateLuas();
    EXPECT_FALSE(alive(lua)) << "again at 2,002 ms";
    CLua::SetGCStep(5);
}

TEST(Lua, AFinaliserThatRaisesIsAScriptErrorWhereverTheCollectorRuns)
{
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard(clock);
    struct Row
    {
        const char* what;
        std::function<void(CLua&)> run;
    };
    // With the collector restarted, the next allocation runs a whole cycle.
    const auto restart = [](CLua& lua) { lua_gc(lua.GetLuaState(), LUA_GCRESTART, 0); };
    const Row rows[] = {
        {"the collector pass", [&](CLua&) { zu::test::RunFrames(clock, 1001); CLua::UpdateLuas(); }},
        {"a call from the engine",
         [&](CLua& lua) {
             restart(lua);
             mluabind::i::CallLuaFunction<void, const char*>::Do(&lua, "f", 1, "argument");
         }},
        {"a numeric call from the engine by a name called before",
         [&](CLua& lua) {
             // The first call learns the name while the collector is stopped;
             // the second finds the function without allocating, and the
             // function's own allocation runs the finaliser inside the call.
             mluabind::i::CallLuaFunction<void, int>::Do(&lua, "g", 1, 1);
             restart(lua);
             mluabind::i::CallLuaFunction<void, int>::Do(&lua, "g", 1, 2);
         }},
        {"a look-up from the engine",
         [&](CLua& lua) {
             restart(lua);
             // f is a function, not a table, so f.g cannot exist; what matters is that the look-up
             // itself may allocate and so run the finaliser.
             EXPECT_FALSE(lua.IsLuaFunctionExist("f.g"));
         }},
        {"a binding",
         [&](CLua& lua) {
             restart(lua);
             lua.StartBinding();
             lua.Insert(*mluabind::Declare("bound") + mluabind::Constant("c", 1));
             mluabind::CHost::FinishBinding();
         }},
    };
    for (const Row& row : rows) {
        MessageRecorder boxes;
        // Needs an id, since the collector pass steps registered states. The state is made anew
        // for each row, which frees the id again.
        CLua lua("finalised", false);
        // A proxy whose finaliser raises waits for the next cycle; the
        // collector stays stopped until the row runs it.
        ASSERT_TRUE(lua.Run("function f() end\n"
                            "function g(n) kept = {n} end\n"
                            "local p = newproxy(true)\n"
                            "getmetatable(p).__gc = function() error('finaliser failed', 0) end\n"
                            "collectgarbage('collect') collectgarbage('setstepmul', 1000000)\n"
                            "p = nil collectgarbage('stop')"));
        const int height = lua_gettop(lua.GetLuaState());
        row.run(lua);
        // Exactly one box: the finaliser's error is reported as a script error, and once,
        // whichever way the collector was set going.
        EXPECT_EQ(std::vector<std::string>{"Lua Error: finaliser failed"}, boxes.Texts()) << row.what;
        EXPECT_EQ(height, lua_gettop(lua.GetLuaState())) << row.what;
        // The state must still run code after the error; the collector's settings are put back on
        // the way.
        EXPECT_TRUE(lua.Run("collectgarbage('restart') collectgarbage('setstepmul', 200) x = {}")) << row.what;
    }
}

// A level restarting itself: the level's code has its owner drop the level
// and make a new one under the same id, and goes on after that. The owner
// reaches the level through a view, which does not keep it.
TEST(Lua, AStateLetGoWhileItsCodeRunsLivesUntilTheCallsReturn)
{
    struct Row
    {
        const char* what;
        std::function<void(CLua& owner, TempDir& dir)> run;
    };
    const Row rows[] = {
        {"run by its owner's script",
         [](CLua& owner, TempDir&) {
             // The owner runs restart() in the level, which calls back into the owner to drop that
             // same level, so the old state is let go two calls deep.
             EXPECT_TRUE(owner.Run("zu.lua.CLua.GetLua('lifetime_level').Run(std.string('restart()'))"));
         }},
        {"called by the engine",
         [](CLua&, TempDir&) {
             mluabind::i::CallLuaFunction<void>::Do(CLua::GetLua("lifetime_level"), "restart", 0);
         }},
        {"loading a script",
         [](CLua& owner, TempDir& dir) {
             EXPECT_TRUE(owner.Run("zu.lua.CLua.GetLua('lifetime_level').LoadScript('" +
                                   dir.Write("restart.lua", "restart()") + "')"));
         }},
    };
    for (const Row& row : rows) {
        MessageRecorder boxes;
        TempDir dir;
        // Registered under this id because restart() finds its owner by it, and bound before the
        // script below, which uses the zu table.
        CLua owner("lifetime_owner", false);
        zu::lua::BindZU(owner);
        ASSERT_TRUE(owner.Run(R"lua(
level = zu.lua.CLua("lifetime_level", false)
zu.lua.BindZU(level)
level.Run(std.string([==[
function restart()
  local owner = zu.lua.CLua.GetLua("lifetime_owner")
  owner.Run(std.string("level = nil collectgarbage() collectgarbage() level = zu.lua.CLua('lifetime_level', false)"))
  owner.Run(std.string("went_on = '" .. tostring(zu.lua.CLua.GetLua("lifetime_level") ~= nil) .. "'"))
end
]==]))
)lua"));
        row.run(owner, dir);
        // Written by the old level's code after its replacement was made, so "true" shows that the
        // code ran on to its end and that the id led to a state.
        EXPECT_EQ("true", Global(owner, "went_on")) << row.what;
        // Looked up after the run, as a pointer taken before would be to the dropped state.
        CLua* const restarted = CLua::GetLua("lifetime_level");
        ASSERT_NE(nullptr, restarted) << row.what;
        // restart was defined in the first level alone; the old state would give "function" here.
        EXPECT_EQ("nil", Global(*restarted, "restart")) << row.what << ": the new state";
        EXPECT_TRUE(boxes.Boxes().empty()) << row.what;
    }
}

} // namespace
