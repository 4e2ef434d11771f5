#pragma once
// A script state whose error reports are recorded instead of shown, with
// helpers to bind declarations and read results back from Lua.
#include "support/MessageRecorder.h"
#include "zu/lua/Lua.h"
#include "zu/lua/mluabind/impl/Declarator.h"

#include <functional>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>
#include <utility>
#include <vector>

namespace zu::test {

class ScriptFixture : public ::testing::Test
{
protected:
    // Brackets the declarations made by `declare` with a binding phase.
    template <class Declare>
    void Bind(Declare declare)
    {
        m_Lua.StartBinding();
        declare();
        mluabind::CHost::FinishBinding();
    }

    lua_State* L() const { return m_Lua.GetLuaState(); }

    // Runs code and returns the global `result` as a string ("nil" when unset).
    std::string Eval(const std::string& code)
    {
        EXPECT_TRUE(m_Lua.Run("result = nil\n" + code)) << code;
        return Global("result");
    }

    // Each expression (the right side of `result = `) evaluates to its value, as Global spells it.
    void ExpectValues(const std::vector<std::pair<const char*, const char*>>& rows)
    {
        for (const auto& [expression, value] : rows)
            EXPECT_EQ(value, Eval(std::string("result = ") + expression)) << expression;
    }

    // A global as text: "nil", "true", "false", a number or string, or the type name.
    std::string Global(const char* name)
    {
        lua_getglobal(L(), name);
        std::string text;
        switch (lua_type(L(), -1)) {
        case LUA_TNIL: text = "nil"; break;
        case LUA_TBOOLEAN: text = lua_toboolean(L(), -1) ? "true" : "false"; break;
        case LUA_TNUMBER:
        case LUA_TSTRING: text = lua_tostring(L(), -1); break;
        default: text = lua_typename(L(), lua_type(L(), -1)); break;
        }
        lua_pop(L(), 1);
        return text;
    }

    std::vector<std::string> ErrorTexts() const { return m_Boxes.Texts(); }

    // Runs code and returns the reports it caused ("Lua Error: " and the text each).
    std::vector<std::string> ReportsOf(const std::string& code)
    {
        const size_t before = m_Boxes.Boxes().size();
        m_Lua.Run(code);
        std::vector<std::string> texts = ErrorTexts();
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(before));
        return texts;
    }
    // The first report code causes, "" when none (a report gives the script
    // nil, on which it may fail again).
    std::string FirstReportOf(const std::string& code)
    {
        const std::vector<std::string> reports = ReportsOf(code);
        return reports.empty() ? std::string() : reports.front();
    }

    // What a run with the collector at every step met (see RunEndingAtStep).
    struct StepRun
    {
        int points = 0;     // the points where Lua may collect that the run passed
        bool ended = false; // the finaliser ran `end`
        std::vector<std::string> reports;
    };

    // Runs the chunk `use` with Lua's collector finishing a whole cycle at
    // every point where it may collect (each allocation the interpreter and
    // the bindings make, as close as Lua 5.1 comes to it: pause 0, no step
    // limit), and a script finaliser that runs the chunk `end` in the cycle of
    // the step-th point: the engine objects `end` ends go in the middle of
    // whatever the use was doing there. A use that passes fewer points runs
    // no `end`. Both chunks are compiled first, with the collector as usual.
    StepRun RunEndingAtStep(const std::string& use, const std::string& end, int step)
    {
        return RunEndingAtStep(end, step, "__use = function() " + use + "\nend", "__use");
    }
    // The same for engine code that calls into the state.
    StepRun RunEndingAtStep(const std::function<void()>& body, const std::string& end, int step)
    {
        t_StepBody = &body;
        StepRun run = RunEndingAtStep(end, step, "", "__step.cpp");
        t_StepBody = nullptr;
        return run;
    }

    MessageRecorder m_Boxes;
    zu::lua::CLua m_Lua{"", false};

private:
    StepRun RunEndingAtStep(const std::string& end, int step, const std::string& define, const char* body)
    {
        InstallStepHarness();
        EXPECT_TRUE(m_Lua.Run(define + "\n__end = function() " + end + "\nend"));
        const size_t before = m_Boxes.Boxes().size();
        EXPECT_TRUE(m_Lua.Run("__step.run(" + std::to_string(step) + ", __end, " + body + ")"));
        StepRun run;
        run.reports = ErrorTexts();
        run.reports.erase(run.reports.begin(), run.reports.begin() + static_cast<std::ptrdiff_t>(before));
        lua_getglobal(L(), "__step");
        lua_getfield(L(), -1, "points");
        run.points = static_cast<int>(lua_tonumber(L(), -1));
        lua_getfield(L(), -2, "ended");
        run.ended = lua_toboolean(L(), -1) != 0;
        lua_getfield(L(), -3, "err");
        EXPECT_TRUE(lua_isnil(L(), -1)) << "the finaliser's `end` failed: " << end << ": " << lua_tostring(L(), -1);
        lua_pop(L(), 4);
        return run;
    }

    void InstallStepHarness()
    {
        lua_getglobal(L(), "__step");
        const bool installed = !lua_isnil(L(), -1);
        lua_pop(L(), 1);
        if (installed)
            return;
        // A finaliser that counts the cycles, runs `end` in the one asked for,
        // and puts another of itself in the next cycle.
        EXPECT_TRUE(m_Lua.Run(R"(
            local e = {count = 0, at = 0, armed = false}
            __step = e
            local function arm()
                local p = newproxy(true)
                getmetatable(p).__gc = function()
                    if not e.armed then return end
                    e.count = e.count + 1
                    if e.count == e.at then
                        e.ended = true
                        local ok, err = pcall(e.action)
                        if not ok then e.err = tostring(err) end
                    end
                    arm()
                end
            end
            function e.run(at, action, body)
                e.at, e.action, e.ended, e.err = at, action, false, nil
                local pause = collectgarbage('setpause', 0)
                local stepmul = collectgarbage('setstepmul', 0)
                collectgarbage('collect')
                e.armed = true
                arm()
                e.count = 0
                pcall(body)
                local points = e.count
                e.armed = false
                collectgarbage('setpause', pause)
                collectgarbage('setstepmul', stepmul)
                collectgarbage('collect')
                e.points = points
            end
        )"));
        lua_getglobal(L(), "__step");
        lua_pushcfunction(L(), [](lua_State*) -> int {
            if (t_StepBody)
                (*t_StepBody)();
            return 0;
        });
        lua_setfield(L(), -2, "cpp");
        lua_pop(L(), 1);
    }

    static inline thread_local const std::function<void()>* t_StepBody = nullptr;
};

} // namespace zu::test
