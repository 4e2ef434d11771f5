// Runs the case tables of tests/lua/*.lua, each file in a state equipped
// with the framework's script API.
#include "support/LuaHarness.h"
#include "support/MessageRecorder.h"
#include "zu/lua/LuaBindings.h"

#include <cctype>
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

// The file's name without folder and ending, as a test name.
std::string CaseFileName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(info.param.rfind('/') + 1);
    name.resize(name.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(ScriptApi, LuaCaseFile, ::testing::ValuesIn(zu::test::LuaCaseFiles(ZU_TEST_LUA_DIR)),
                         CaseFileName);

} // namespace
