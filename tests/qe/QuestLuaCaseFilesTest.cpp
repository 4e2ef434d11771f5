// Runs the case tables of tests/lua/qe/*.lua, each file in a state equipped
// as the game equips its main state for the quest engine: the framework's
// API, then the quest engine's.
#include "qe/LuaBind.h"
#include "support/LuaHarness.h"
#include "zu/lua/LuaBindings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class QuestLuaCaseFile : public ::testing::TestWithParam<std::string>
{
};

TEST_P(QuestLuaCaseFile, EveryCasePasses)
{
    zu::test::ExpectEveryLuaCasePasses(GetParam(), [](zu::test::RecordingLua& lua) {
        zu::lua::BindZU(lua);
        qe::LuaBind(lua);
    });
}

INSTANTIATE_TEST_SUITE_P(QuestScriptApi, QuestLuaCaseFile,
                         ::testing::ValuesIn(zu::test::LuaCaseFiles(ZU_TEST_LUA_DIR "/qe")),
                         zu::test::LuaCaseTestName);

} // namespace
