// Registration: what BindZU gives a state, and the conventions every script
// API relies on (dot calls, overload refusal, class tables, script states).
#include "support/LuaHarness.h"
#include "zu/lua/LuaBindings.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>

namespace {

using zu::lua::CLua;
using zu::test::RecordingLua;
using zu::test::ScriptApiTest;

// Checks what registering the API does to a Lua state and how bound calls behave when scripts
// misuse them. The first two tests call BindZU on states they make themselves, since they need
// control over what happens before and after it. The others use a fixture whose state has the API
// already, and create further states from script. Failures are read from the errors a state
// records, and this helper looks for the telling part of a message.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(LuaBindings, NamespacesJoinTablesScriptsMadeBefore)
{
    zu::test::MessageRecorder boxes;
    RecordingLua lua;
    // `before` keeps a second reference to the table, so the comparison after binding shows
    // whether zu is still the same table or a new one with equal contents.
    ASSERT_TRUE(lua.Run("zu = { gui = { mine = 1 } } before = zu"));
    zu::lua::BindZU(lua);
    // Adds the type of each of the seven namespaces and a space to one string, so a missing one
    // would show as "nil" in its place. next returns nil only for an empty table, so zu.sound must
    // exist but hold nothing.
    ASSERT_TRUE(lua.Run("same = before == zu and zu.gui.mine == 1\n"
                        "kinds = ''\n"
                        "for _, n in ipairs { 'core', 'graphics', 'misc', 'lua', 'gui', 'sound', 'diag' } do\n"
                        "  kinds = kinds .. type(zu[n]) .. ' '\n"
                        "end\n"
                        "empty = next(zu.sound) == nil"));
    EXPECT_TRUE(lua.Errors().empty());
    lua_State* L = lua.GetLuaState();
    for (const char* name : {"same", "empty"}) {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_toboolean(L, -1)) << name;
        lua_pop(L, 1);
    }
    lua_getglobal(L, "kinds");
    // The string belongs to Lua and is sure to stay valid only while it is on the stack, so it is
    // compared before the pop.
    EXPECT_STREQ("table table table table table table table ", lua_tostring(L, -1));
    lua_pop(L, 1);
}

TEST(LuaBindings, BindingTwiceIsReportedAndTheStateGoesOn)
{
    zu::test::MessageRecorder boxes;
    RecordingLua lua("api");
    zu::lua::BindZU(lua);
    ASSERT_TRUE(lua.Errors().empty());
    zu::lua::BindZU(lua);
    // Finds this same state by its id and binds it a third time, now from script. BitwiseOr then
    // shows that the API still works after both refusals.
    ASSERT_TRUE(lua.Run("zu.lua.BindZU(zu.lua.CLua.GetLua(std.string('api')))\n"
                        "three = zu.misc.BitwiseOr(1, 2)"));
    const std::vector<std::string> errors = lua.TakeErrors();
    ASSERT_EQ(2u, errors.size());
    EXPECT_TRUE(Contains(errors[0], "BindZU: error - the state \"api\" has the framework's script API already"))
        << errors[0];
    EXPECT_EQ(errors[0], errors[1]);
    lua_getglobal(lua.GetLuaState(), "three");
    EXPECT_EQ(3, lua_tonumber(lua.GetLuaState(), -1));
    lua_pop(lua.GetLuaState(), 1);
}

// Adds nothing to its base; it gives these tests a suite name of their own, which TEST_F takes
// from the fixture class.
class ScriptStates : public ScriptApiTest
{
};

TEST_F(ScriptStates, ScriptsCreateEquipRunAndDropStates)
{
    // The new state has to be given the API before its code can use zu.misc. The x it sets, 4 or 1
    // = 5, is a global of the child and not of the calling script.
    ASSERT_TRUE(Run("child = zu.lua.CLua(std.string('child'), false)\n"
                    "zu.lua.BindZU(child)\n"
                    "ran = child.Run(std.string('x = zu.misc.BitwiseOr(4, 1)'))"));
    EXPECT_EQ("true", Eval("ran"));
    CLua* child = CLua::GetLua("child");
    ASSERT_NE(nullptr, child);
    lua_getglobal(child->GetLuaState(), "x");
    EXPECT_EQ(5, lua_tonumber(child->GetLuaState(), -1));
    lua_pop(child->GetLuaState(), 1);
    EXPECT_EQ("child", Eval("zu.lua.CLua.GetLua(std.string('child')).GetId().c_str()"));
    EXPECT_EQ("true", Eval("zu.lua.CLua.GetLua(std.string('nobody')) == nil"));

    // A reference found by id does not keep the state alive; only the object in `child` does. That
    // is why dropping `child` is enough to end the state while `found` still exists.
    ASSERT_TRUE(Run("found = zu.lua.CLua.GetLua(std.string('child'))"));
    ASSERT_TRUE(Run("child = nil collectgarbage() collectgarbage()"));
    EXPECT_EQ(nullptr, CLua::GetLua("child")) << "the state goes with the object that made it";
    EXPECT_TRUE(m_Lua.Errors().empty());

    // A state found by id and kept past its owner's collection is gone.
    const std::vector<std::string> errors = ErrorsOf("ran = found.Run(std.string('y = 1'))");
    ASSERT_EQ(1u, errors.size());
    EXPECT_TRUE(Contains(errors[0], "zu.lua.CLua is null or was destroyed")) << errors[0];
    // `ran` was true from the first run, so nil shows that the refused call did return and its
    // result was assigned.
    EXPECT_EQ("nil", Eval("ran"));
}

TEST_F(ScriptStates, RunWithAPlainLuaStringIsAmbiguous)
{
    Run("child = zu.lua.CLua(std.string(''), false)");
    // A plain Lua string fits more than one overload of Run, and the call is refused rather than
    // one being picked. Wrapping the text in std.string or std.wstring settles the choice.
    const std::vector<std::string> errors = ErrorsOf("ran = child.Run('x = 1')");
    ASSERT_EQ(1u, errors.size());
    EXPECT_TRUE(Contains(errors[0], "Can't match method to call")) << errors[0];
    EXPECT_TRUE(Contains(errors[0], "Caused by: ambiguity")) << errors[0];
    EXPECT_EQ("nil", Eval("ran"));
    EXPECT_EQ("true", Eval("child.Run(std.wstring('x = 1'))"));
}

TEST_F(ScriptStates, ClassTablesWithoutConstructorsAreNotCallable)
{
    // The class is there as a table but cannot be called, so this error comes from Lua itself and
    // x is never assigned.
    const std::vector<std::string> errors = ErrorsOf("x = zu.misc.CRefCountedObj()");
    ASSERT_EQ(1u, errors.size());
    EXPECT_TRUE(Contains(errors[0], "attempt to call field 'CRefCountedObj' (a table value)")) << errors[0];
    EXPECT_EQ("nil", Eval("x"));
}

TEST_F(ScriptStates, UnknownNamesOnObjectsAreReportedAndReadAsNil)
{
    // The vector has no member of this name. The lookup reports that and yields nil, so a misspelt
    // name shows up in the errors and not just as a missing value.
    const std::vector<std::string> errors = ErrorsOf("x = zu.misc.FloatVector(1, 2).Length");
    ASSERT_EQ(1u, errors.size());
    EXPECT_TRUE(Contains(errors[0], "MetaOperatorIndex: error - unknown symbol Length")) << errors[0];
    EXPECT_EQ("nil", Eval("x"));
}

} // namespace
