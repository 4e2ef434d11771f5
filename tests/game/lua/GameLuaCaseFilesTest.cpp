// Runs the case tables of tests/lua/game/*.lua, each file in a state
// equipped as the game equips its main state: the framework's API, then the
// game's.
#include "game/lua/GameLuaBind.h"
#include "support/LuaHarness.h"
#include "support/MessageRecorder.h"
#include "zu/lua/LuaBindings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using zu::test::RecordingLua;

class GameLuaCaseFile : public ::testing::TestWithParam<std::string>
{
};

TEST_P(GameLuaCaseFile, EveryCasePasses)
{
    zu::test::MessageRecorder boxes;
    RecordingLua lua;
    zu::lua::BindZU(lua);
    game::LuaBind(lua);
    for (const std::string& failure : zu::test::RunLuaCaseFile(lua, GetParam()))
        ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(GameScriptApi, GameLuaCaseFile,
                         ::testing::ValuesIn(zu::test::LuaCaseFiles(ZU_TEST_LUA_DIR "/game")), zu::test::LuaCaseTestName);

} // namespace
