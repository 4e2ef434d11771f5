#pragma once
// A script state whose error reports are recorded instead of shown, with
// helpers to bind declarations and read results back from Lua.
#include "support/CollectorSteps.h"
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

    using StepRun = zu::test::StepRun;

    // The chunk `use` with the collector at every step (support/CollectorSteps.h):
    // the engine objects `end` ends go in the middle of whatever the use was
    // doing at the step-th point where Lua may collect.
    StepRun RunEndingAtStep(const std::string& use, const std::string& end, int step)
    {
        return zu::test::CollectorSteps(m_Lua, m_Boxes).InScript(use, end, step);
    }
    // The same for engine code that calls into the state.
    StepRun RunEndingAtStep(const std::function<void()>& body, const std::string& end, int step)
    {
        return zu::test::CollectorSteps(m_Lua, m_Boxes).InCall(body, end, step);
    }

    MessageRecorder m_Boxes;
    zu::lua::CLua m_Lua{"", false};
};

} // namespace zu::test
