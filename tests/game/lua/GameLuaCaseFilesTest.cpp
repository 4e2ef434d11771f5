// Runs the case tables of tests/lua/game/*.lua, each file in a state
// equipped as the game equips its main state: the framework's API, then the
// game's.
#include "game/lua/GameLuaBind.h"
#include "support/LuaHarness.h"
#include "zu/lua/LuaBindings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class GameLuaCaseFile : public ::testing::TestWithParam<std::string>
{
};

TEST_P(GameLuaCaseFile, EveryCasePasses)
{
    zu::test::ExpectEveryLuaCasePasses(GetParam(), [](zu::test::RecordingLua& lua) {
        zu::lua::BindZU(lua);
        game::LuaBind(lua);
    });
}

INSTANTIATE_TEST_SUITE_P(GameScriptApi, GameLuaCaseFile,
                         ::testing::ValuesIn(zu::test::LuaCaseFiles(ZU_TEST_LUA_DIR "/game")),
                         zu::test::LuaCaseTestName);

} // namespace
