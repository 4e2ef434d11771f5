/*
 * Runs script or engine code while a Lua finaliser, re-armed in each collection cycle, counts the
 * cycles and runs a chunk in the chosen one. The Lua side lives in the global table __step, which
 * Install creates and Collect reads the outcome from. C++ bodies reach the script through t_Body,
 * set just around the call. Each run goes through start, the body and finish, and finish puts the
 * collector's earlier settings back.
 */
#include "support/CollectorSteps.h"

#include "zu/lua/Lua.h"
#include "zu/misc/ReleaseGate.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace zu::test {

namespace {

// The engine code a run calls from its script, while it runs.
thread_local const std::function<void()>* t_Body = nullptr;

// A finaliser that puts another of itself in the next cycle, and, once the
// use has begun (`counting`, set without allocating), counts the cycles and
// runs `end` in the one asked for. start/finish bracket a use.
const char* const kHarness = R"(
local e = {count = 0, at = 0, armed = false, counting = false}
__step = e
local function arm()
    local p = newproxy(true)
    getmetatable(p).__gc = function()
        if not e.armed then return end
        if e.counting then
            e.count = e.count + 1
            if e.count == e.at then
                e.ended = true
                local ok, err = pcall(e.action)
                if not ok then e.err = tostring(err) end
            end
        end
        arm()
    end
end
function e.start(at, action)
    e.at, e.action, e.ended, e.err = at, action, false, nil
    e.pause = collectgarbage('setpause', 0)
    e.stepmul = collectgarbage('setstepmul', 0)
    collectgarbage('collect')
    e.count = 0
    e.armed = true
    arm()
end
function e.finish()
    e.counting = false
    local points = e.count
    e.armed = false
    collectgarbage('setpause', e.pause)
    collectgarbage('setstepmul', e.stepmul)
    collectgarbage('collect')
    e.points = points
end
function e.run(at, action, body)
    e.start(at, action)
    e.counting = true
    pcall(body)
    e.finish()
end
)";

} // namespace

// Does its work once per Lua state: a __step that is already there is kept. The Lua stack is left
// as it was found.
void CollectorSteps::Install()
{
    lua_State* L = m_Lua.GetLuaState();
    lua_getglobal(L, "__step");
    const bool installed = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (installed)
        return;
    EXPECT_TRUE(m_Lua.Run(kHarness));
    lua_getglobal(L, "__step");
    // A Lua C function is a plain function pointer and so this lambda can't capture; the body
    // comes through t_Body instead.
    lua_pushcfunction(L, [](lua_State*) -> int {
        if (t_Body)
            (*t_Body)();
        return 0;
    });
    lua_setfield(L, -2, "cpp");
    lua_pop(L, 1);
}

// Drops the reports made before the use: with boxesBefore 2 and five texts, the last three stay.
// The table sinks one place with each field pushed, hence -1, -2 and -3, and the final pop takes
// the table and the three fields together.
StepRun CollectorSteps::Collect(size_t boxesBefore)
{
    StepRun run;
    run.reports = m_Boxes.Texts();
    run.reports.erase(run.reports.begin(), run.reports.begin() + static_cast<std::ptrdiff_t>(boxesBefore));
    lua_State* L = m_Lua.GetLuaState();
    lua_getglobal(L, "__step");
    lua_getfield(L, -1, "points");
    run.points = static_cast<int>(lua_tonumber(L, -1));
    lua_getfield(L, -2, "ended");
    run.ended = lua_toboolean(L, -1) != 0;
    lua_getfield(L, -3, "err");
    EXPECT_TRUE(lua_isnil(L, -1)) << "the finaliser's `end` failed: " << lua_tostring(L, -1);
    lua_pop(L, 4);
    return run;
}

// If the run counts five cycles, step 3 gives points 5 and ended true, while step 6 gives points 5
// and ended false.
StepRun CollectorSteps::InScript(const std::string& use, const std::string& end, int step)
{
    Install();
    // The newline before each closing end keeps a line comment at the tail of a chunk from
    // swallowing it.
    EXPECT_TRUE(m_Lua.Run("__use = function() " + use + "\nend\n__end = function() " + end + "\nend"));
    const size_t before = m_Boxes.Boxes().size();
    EXPECT_TRUE(m_Lua.Run("__step.run(" + std::to_string(step) + ", __end, __use)"));
    return Collect(before);
}

StepRun CollectorSteps::InCall(const std::function<void()>& body, const std::string& end, int step)
{
    Install();
    EXPECT_TRUE(m_Lua.Run("__end = function() " + end + "\nend"));
    const size_t before = m_Boxes.Boxes().size();
    // Only a pointer is kept, so it is cleared again as soon as the script call that uses it is
    // over.
    t_Body = &body;
    EXPECT_TRUE(m_Lua.Run("__step.run(" + std::to_string(step) + ", __end, __step.cpp)"));
    t_Body = nullptr;
    return Collect(before);
}

void CollectorSteps::Call(const std::function<void()>& body)
{
    Install();
    t_Body = &body;
    EXPECT_TRUE(m_Lua.Run("__step.cpp()"));
    t_Body = nullptr;
}

StepRun CollectorSteps::FromEngine(const std::function<void()>& body, const std::string& end, int step)
{
    Install();
    EXPECT_TRUE(m_Lua.Run("__end = function() " + end + "\nend"));
    const size_t before = m_Boxes.Boxes().size();
    // Start and finish are two separate script calls, so that the body between them runs with no
    // script call of this class around it.
    EXPECT_TRUE(m_Lua.Run("__step.start(" + std::to_string(step) + ", __end)"));
    // Counting starts with the body: a field that is there already is set
    // without allocating.
    lua_State* L = m_Lua.GetLuaState();
    lua_getglobal(L, "__step");
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "counting");
    lua_pop(L, 1);
    body();
    EXPECT_TRUE(m_Lua.Run("__step.finish()"));
    return Collect(before);
}

void ExpectEndedObjectsFreed(const MessageRecorder& boxes, size_t before)
{
    EXPECT_TRUE(zu::misc::CReleaseGate::IsIdle()) << "what ended is freed once the engine is done";
    const std::vector<std::string> texts = boxes.Texts();
    // Reports older than the given count are skipped; any later one without the expected words
    // fails and prints its text.
    for (size_t at = before; at < texts.size(); ++at)
        EXPECT_NE(texts[at].find("was destroyed"), std::string::npos) << texts[at];
}

} // namespace zu::test
