// zu.core where the application's own life shows: a script's Shutdown waits
// for the end of the frame, and g_Application is the object of binding time.
// (Here with the application's tests: building an application maps the game
// pack of its resources folder for the rest of the program.)
#include "support/ApplicationFixture.h"
#include "support/LuaHarness.h"
#include "support/MessageRecorder.h"
#include "zu/lua/LuaBindings.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

using zu::test::RecordingLua;

class CoreScriptApi : public zu::test::ApplicationFixture
{
protected:
    bool Global(RecordingLua& lua, const char* code)
    {
        lua.Run(std::string("__answer = ") + code);
        lua_getglobal(lua.GetLuaState(), "__answer");
        const bool answer = lua_toboolean(lua.GetLuaState(), -1) != 0;
        lua_pop(lua.GetLuaState(), 1);
        return answer;
    }

    zu::test::MessageRecorder m_Boxes;
};

TEST_F(CoreScriptApi, AScriptsShutdownTakesEffectAtTheEndOfTheFrame)
{
    WriteSettings("");
    zu::test::TestApplication& application = Make();
    RecordingLua lua;
    zu::lua::BindZU(lua);
    bool shutDownDuringTheFrame = true;
    application.onUpdate = [&] {
        lua.Run("zu.core.g_Application.Shutdown()");
        shutDownDuringTheFrame = application.IsShutdown();
    };
    application.Update();
    EXPECT_FALSE(shutDownDuringTheFrame);
    EXPECT_TRUE(application.IsShutdown());
    EXPECT_TRUE(lua.Errors().empty());
}

TEST_F(CoreScriptApi, GApplicationIsTheObjectOfBindingTime)
{
    RecordingLua before;
    zu::lua::BindZU(before);
    WriteSettings("");
    zu::test::TestApplication& application = Make();
    RecordingLua after;
    zu::lua::BindZU(after);
    EXPECT_TRUE(Global(before, "zu.core.g_Application == nil"));
    application.SetDebugLevel(3);
    EXPECT_TRUE(Global(after, "zu.core.g_Application.GetDebugLevel() == 3"));
    EXPECT_TRUE(before.Errors().empty());
    EXPECT_TRUE(after.Errors().empty());
}

} // namespace
