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
    // Each pass drops the record and a plain userdata of 1 to 16 bytes as garbage, so successive
    // records are allocated after blocks of differing sizes.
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
    // The first two are full userdata as well, so the type alone must not be enough to pass.
    // newproxy() makes a block of zero bytes, and reading a record from it would run past its end.
    const char* const values[] = {"io.stdout", "newproxy()", "string.rep('x', 32)", "{}", "print", "nil", "5"};
    for (const char* value : values) {
        ASSERT_TRUE(m_Lua.Run(std::string("value = ") + value));
        lua_getglobal(L(), "value");
        EXPECT_EQ(nullptr, ToCustomVariable(L(), -1)) << value;
        lua_pop(L(), 1);
    }
    // lua_touserdata returns a pointer for light userdata too, so a null check on it would not
    // keep the engine's address from being read as a record.
    lua_pushlightuserdata(L(), &m_Engine);
    EXPECT_EQ(nullptr, ToCustomVariable(L(), -1));
    lua_pop(L(), 1);
}

TEST_F(Records, AViewOfAViewSharesTheAnchorOfItsOwner)
{
    ASSERT_TRUE(m_Lua.Run("v = t.Vec(1, 2) a = __cast(v, t.Vec) b = __cast(a, t.Vec)"));
    const auto record = [&](const char* name) {
        lua_getglobal(L(), name);
        const LuaCustomVariable* found = ToCustomVariable(L(), -1);
        // The pointer outlives the pop because the global still refers to the userdata, and Lua
        // 5.1 does not move its blocks.
        lua_pop(L(), 1);
        return found;
    };
    const LuaCustomVariable* owner = record("v");
    const LuaCustomVariable* a = record("a");
    const LuaCustomVariable* b = record("b");
    ASSERT_NE(nullptr, a->anchor);
    EXPECT_EQ(a->anchor, b->anchor);
    EXPECT_EQ(owner->anchor, a->anchor) << "the owner holds its own object's anchor";
    EXPECT_EQ(owner->value, a->anchor->object);
    // v, a and b count once each.
    EXPECT_EQ(3u, a->anchor->holders);
    EXPECT_EQ(nullptr, a->anchor->parent);
}

} // namespace
