// The process-wide pool behind its C interface. The pool is created once per
// process, so these tests measure from whatever it holds when they start.
#include "zu/lua/mluabind/impl/MyAlloc.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

namespace {

// Five mebibytes, enough for two whole Lua states at once and the 50000-character string made in
// one of them.
constexpr std::size_t SharedPoolBytes = 5 * 1024 * 1024;

// Creates the pool only when none exists yet, so tests work in any order or alone. The function
// returns void because ASSERT macros need that.
void EnsurePool()
{
    if (!MyAllocIsReady()) {
        ASSERT_EQ(InitMyAlloc(SharedPoolBytes), 0);
    }
    ASSERT_EQ(MyAllocIsReady(), 1);
}

// Follows Lua's allocator contract: a size of zero means free and return null, and a null block
// with a size means a fresh allocation. The user data and old size are unnamed because the pool
// needs neither.
void* AllocateForLua(void*, void* block, std::size_t, std::size_t bytes)
{
    if (bytes == 0) {
        MyFree(block);
        return nullptr;
    }
    return MyRealloc(block, bytes);
}

TEST(MyAlloc, WithoutAPoolNothingIsHandedOut)
{
    // Once any other test has created the pool, its absence can no longer be observed, so the test
    // steps aside.
    if (MyAllocIsReady()) {
        GTEST_SKIP() << "the shared pool already exists in this process";
    }
    EXPECT_EQ(InitMyAlloc(16), -1);  // too small to hold a pool
    EXPECT_EQ(MyAllocIsReady(), 0);
    EXPECT_EQ(MyAlloc(16), nullptr);
    EXPECT_EQ(MyRealloc(nullptr, 16), nullptr);
    MyFree(nullptr);
    EXPECT_EQ(MyAllocAllocatedBytesAmount(), 0u);
}

TEST(MyAlloc, BlocksAreCountedWithTheirHeaders)
{
    EnsurePool();
    const std::size_t before = MyAllocAllocatedBytesAmount();
    void* const block = MyAlloc(100);
    ASSERT_NE(block, nullptr);
    const std::size_t cost = MyAllocAllocatedBytesAmount() - before;
    EXPECT_GT(cost, 100u);
    void* const grown = MyRealloc(block, 400);
    ASSERT_NE(grown, nullptr);
    EXPECT_GT(MyAllocAllocatedBytesAmount() - before, 400u);
    // Resizing to zero frees the block, which is why the count must be back at its start with no
    // call to MyFree.
    EXPECT_EQ(MyRealloc(grown, 0), nullptr);
    EXPECT_EQ(MyAllocAllocatedBytesAmount(), before);
}

TEST(MyAlloc, LuaStatesShareThePool)
{
    EnsurePool();
    const std::size_t before = MyAllocAllocatedBytesAmount();
    lua_State* const first = lua_newstate(AllocateForLua, nullptr);
    lua_State* const second = lua_newstate(AllocateForLua, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    luaL_openlibs(first);
    luaL_openlibs(second);
    ASSERT_EQ(luaL_dostring(first, "local t = {} for i = 1, 1000 do t[i] = ('v' .. i):rep(3) end"), 0);
    ASSERT_EQ(luaL_dostring(second, "s = string.rep('z', 50000)"), 0);
    // The string kept in the second state's global s alone accounts for 50000 bytes, whatever the
    // first state has already collected.
    EXPECT_GT(MyAllocAllocatedBytesAmount(), before + 50000);
    lua_close(first);
    lua_close(second);
    EXPECT_EQ(MyAllocAllocatedBytesAmount(), before);
}

} // namespace
