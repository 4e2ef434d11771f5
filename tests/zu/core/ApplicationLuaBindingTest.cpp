// The application's own script API: BindZU hands every state it equips to
// the application last, so the application's classes find the framework's.
// (Here rather than beside the other BindZU tests: building an application
// maps the game pack of its resources folder for the rest of the program.)
#include "support/ApplicationFixture.h"
#include "support/LuaHarness.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/Class.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace zu::test {
namespace {

struct Gadget
{
    int size = 3;
};

class BindingApplication : public TestApplication
{
public:
    void DoCustomZULuaBinding(zu::lua::CLua& lua) override
    {
        lua.Run("framework_was_there = type(zu.diag.LogA) == 'function' and type(zu.misc.FloatVector) == 'table'");
        lua.StartBinding();
        lua.Insert(*mluabind::Declare("game") +
                   mluabind::Class<Gadget>("CGadget").Constructor<>().Member("size", &Gadget::size));
        mluabind::CHost::FinishBinding();
    }
};

TEST_F(ApplicationFixture, TheApplicationBindsLastIntoEveryStateBindZUEquips)
{
    WriteSettings("");
    BindingApplication application;
    for (int i = 0; i < 2; ++i) {
        RecordingLua lua;
        zu::lua::BindZU(lua);
        ASSERT_TRUE(lua.Run("ok = framework_was_there and game.CGadget().size == 3"));
        lua_getglobal(lua.GetLuaState(), "ok");
        EXPECT_TRUE(lua_toboolean(lua.GetLuaState(), -1)) << "state " << i;
        lua_pop(lua.GetLuaState(), 1);
        EXPECT_TRUE(lua.Errors().empty());
    }
}

} // namespace
} // namespace zu::test
