// The pool under a real interpreter: Lua 5.1 states created on it allocate,
// shrink and free as scripts run, and run out of memory as a script error.
#include "PoolTestSupport.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

using mluabind::i::CMemoryPool;
using mluabind::i::PoolAlignment;
using mluabind::i::PoolHeaderSize;
using zu::test::CheckPool;
using zu::test::Layout;
using zu::test::TestPool;

// A pool with the live blocks a Lua state holds in it.
struct LuaPool
{
    explicit LuaPool(std::size_t bytes) : pool(bytes) {}
    TestPool pool;
    std::set<void*> live;
    std::size_t misaligned = 0;

    // Sum over the state's blocks of what each costs the pool.
    std::size_t Cost() const
    {
        std::size_t bytes = 0;
        for (void* block : live) {
            bytes += CMemoryPool::GetChunk(block)->Size + PoolHeaderSize;
        }
        return bytes;
    }
};

void* AllocateForLua(void* user, void* block, std::size_t, std::size_t bytes)
{
    LuaPool& lua = *static_cast<LuaPool*>(user);
    lua.live.erase(block);
    if (bytes == 0) {
        lua.pool->Free(block);
        return nullptr;
    }
    void* const result = lua.pool->Reallocate(block, bytes);
    if (result == nullptr) {
        lua.live.insert(block);  // a failed reallocation leaves the old block
        return nullptr;
    }
    if (reinterpret_cast<std::uintptr_t>(result) % PoolAlignment != 0) {
        ++lua.misaligned;
    }
    lua.live.insert(result);
    return result;
}

// Runs a chunk; the error text, or "" when it ran.
std::string RunScript(lua_State* L, const char* script)
{
    int status = luaL_loadstring(L, script);
    if (status == 0) {
        status = lua_pcall(L, 0, 0, 0);
    }
    if (status == 0) {
        return "";
    }
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return message;
}

void CollectFully(lua_State* L)
{
    // Each full cycle halves the string table and buffers by one step at most.
    for (int i = 0; i < 12; ++i) {
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
}

const char* const Churn = R"lua(
    local kept = {}
    for round = 1, 40 do
        local items = {}
        for i = 1, 200 do
            items[i] = { name = "item" .. i .. "_" .. round, value = i * round, list = { i, i + 1, i + 2 } }
        end
        local names = {}
        for i = 1, #items do names[#names + 1] = items[i].name end
        kept[round % 4] = table.concat(names, ",")
        local text = string.rep("ab", 100 * round)
        kept[text:sub(1, 3)] = text:upper()
    end
)lua";

TEST(MemoryPoolLua, ScriptsGiveBackWhatTheyDrop)
{
    LuaPool lua(4 * 1024 * 1024);
    lua_State* const L = lua_newstate(AllocateForLua, &lua);
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);

    ASSERT_EQ(RunScript(L, Churn), "");
    CollectFully(L);
    const std::size_t settled = lua.pool->GetAllocatedBytes();
    EXPECT_EQ(settled, lua.Cost());
    EXPECT_EQ(CheckPool(*lua.pool), "");

    // The same work again leaves the same state behind, to the byte.
    ASSERT_EQ(RunScript(L, Churn), "");
    EXPECT_GT(lua.pool->GetAllocatedBytes(), settled);
    CollectFully(L);
    EXPECT_EQ(lua.pool->GetAllocatedBytes(), settled);
    EXPECT_EQ(CheckPool(*lua.pool), "");

    lua_close(L);
    EXPECT_EQ(lua.misaligned, 0u);
    EXPECT_TRUE(lua.live.empty());
    EXPECT_EQ(lua.pool->GetAllocatedBytes(), 0u);
    EXPECT_EQ(Layout(*lua.pool).size(), 1u);
}

TEST(MemoryPoolLua, RunningOutOfMemoryIsAScriptError)
{
    LuaPool lua(512 * 1024);
    lua_State* const L = lua_newstate(AllocateForLua, &lua);
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);

    // Caught inside the script...
    EXPECT_EQ(RunScript(L, R"lua(
        local ok, message = pcall(function() local t = {} for i = 1, 1e7 do t[i] = {} end end)
        assert(not ok and message == "not enough memory")
    )lua"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);

    // ... or reported to the host, with the state still usable once the
    // script's hoard is dropped (a full pool cannot even compile a chunk).
    EXPECT_EQ(RunScript(L, "hoard = {} for i = 1, 1e7 do hoard[i] = string.rep('x', 64) .. i end"),
              "not enough memory");
    EXPECT_EQ(CheckPool(*lua.pool), "");
    lua_pushnil(L);
    lua_setglobal(L, "hoard");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(RunScript(L, "local t = {} for i = 1, 100 do t[i] = tostring(i) end"), "");

    EXPECT_EQ(lua.pool->GetAllocatedBytes(), lua.Cost());
    EXPECT_EQ(CheckPool(*lua.pool), "");

    lua_close(L);
    EXPECT_EQ(lua.pool->GetAllocatedBytes(), 0u);
    EXPECT_EQ(Layout(*lua.pool).size(), 1u);
}

TEST(MemoryPoolLua, APoolTooSmallForAStateRefusesIt)
{
    LuaPool lua(1024);
    EXPECT_EQ(lua_newstate(AllocateForLua, &lua), nullptr);
    EXPECT_EQ(lua.pool->GetAllocatedBytes(), 0u);
    EXPECT_EQ(CheckPool(*lua.pool), "");
}

} // namespace
