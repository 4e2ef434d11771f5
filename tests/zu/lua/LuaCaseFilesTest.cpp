// Runs the case tables of tests/lua/*.lua, each file in a state equipped
// with the framework's script API.
#include "support/LuaHarness.h"
#include "support/MessageRecorder.h"
#include "zu/lua/LuaBindings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using zu::test::RecordingLua;

class LuaCaseFile : public ::testing::TestWithParam<std::string>
{
};

TEST_P(LuaCaseFile, EveryCasePasses)
{
    zu::test::MessageRecorder boxes;
    RecordingLua lua;
    zu::lua::BindZU(lua);
    for (const std::string& failure : zu::test::RunLuaCaseFile(lua, GetParam()))
        ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(ScriptApi, LuaCaseFile, ::testing::ValuesIn(zu::test::LuaCaseFiles(ZU_TEST_LUA_DIR)),
                         zu::test::LuaCaseTestName);

} // namespace
