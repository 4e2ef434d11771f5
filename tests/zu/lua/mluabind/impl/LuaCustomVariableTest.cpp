// Records of engine objects inside userdata: where they sit and how they are
// told from everything else a script can hold.
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"

#include "ClassFixture.h"

#include <cstddef>
#include <gtest/gtest.h>

namespace {

using namespace mluabind::i;
using zu::test::ClassFixture;

class Records : public ClassFixture
{
};

TEST_F(Records, SitAtTheAlignmentOfAnyObject)
{
    for (int i = 0; i < 16; ++i) {
        LuaCustomVariable* record = NewCustomVariable(L(), nullptr, nullptr, false, false);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(record) % alignof(std::max_align_t));
        EXPECT_EQ(record, ToCustomVariable(L(), -1));
        lua_newuserdata(L(), 1 + i); // shift the next block
        lua_pop(L(), 2);
    }
}

TEST_F(Records, OtherValuesAreNotRecords)
{
    const char* const values[] = {"io.stdout", "newproxy()", "string.rep('x', 32)", "{}", "print", "nil", "5"};
    for (const char* value : values) {
        ASSERT_TRUE(m_Lua.Run(std::string("value = ") + value));
        lua_getglobal(L(), "value");
        EXPECT_EQ(nullptr, ToCustomVariable(L(), -1)) << value;
        lua_pop(L(), 1);
    }
    lua_pushlightuserdata(L(), &m_Engine);
    EXPECT_EQ(nullptr, ToCustomVariable(L(), -1));
    lua_pop(L(), 1);
}

TEST_F(Records, AViewOfAViewSharesTheAnchorOfItsOwner)
{
    EXPECT_EQ("true", Eval("local v = t.Vec(1, 2) local a = __cast(v, t.Vec) local b = __cast(a, t.Vec) "
                           "result = debug.getfenv(a) == debug.getfenv(b) and debug.getfenv(a)[1] == v"));
}

} // namespace
