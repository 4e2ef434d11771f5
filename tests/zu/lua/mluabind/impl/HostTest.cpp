/*
 * Runs scripts against a CHost to check binding into dotted tables, the choice among overloads and
 * its reports, the stack of current hosts, the release of temporaries and the allocator. Most
 * tests bind functions inside a Bind lambda, run Lua through Eval and compare result texts and
 * reports. Tests on the script fixture read errors from ErrorTexts, while those on PlainHost meet
 * them as Lua errors and put a LuaCallScope around the Lua code. The bound functions record their
 * calls in globals, so a test zeroes g_Released before it counts.
 */
#include "zu/lua/mluabind/impl/Host.h"

#include "ScriptFixture.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/GenericClass.h"

#include <gtest/gtest.h>

namespace {

using mluabind::CHost;
using zu::test::ScriptFixture;

// Names the overload that ran last, so a test can tell the choice apart from the returned number.
std::string g_Called;

int PickInt(int) { g_Called = "int"; return 1; }
int PickBool(bool) { g_Called = "bool"; return 2; }
// TakeFloat and TakeInt return different numbers, so a wrongly chosen overload would show in the
// result.
int TakeFloat(float) { return 1; }
int TakeInt(int) { return 2; }
int Three(int a, int b, int c) { return a + b + c; }
int Sum(int a, int b) { return a + b; }

class Host : public ScriptFixture
{
};

struct Probe
{
    int Method() const { return 1; }
    int field = 2;
};

TEST_F(Host, DottedPathCreatesMissingTablesAndReusesThem)
{
    Bind([&] { m_Lua.Insert(*mluabind::Declare("a.b") + mluabind::Constant("c", 1)); });
    ASSERT_EQ("table", Eval("result = type(a.b)"));
    // Keeps the table itself, so the comparison below fails if the second phase replaces a.b
    // instead of adding d to it.
    m_Lua.Run("kept = a.b");
    Bind([&] { m_Lua.Insert(*mluabind::Declare("a.b") + mluabind::Constant("d", 2)); });
    EXPECT_EQ("true", Eval("result = a.b == kept and a.b.c == 1 and a.b.d == 2"));
}

TEST_F(Host, IsLuaFunctionExistFollowsTheDottedPathAndKeepsTheStack)
{
    struct Row
    {
        const char* setup;
        const char* path;
        bool exists;
    };
    // Each setup overwrites the global a left by the row before. In the row with the strict
    // metatable the __index handler raises an error, which has to end as a plain false without a
    // report.
    const Row rows[] = {
        {"a = {b = 5}", "a.b", true},          // any non-nil value counts
        {"a = 'text'", "a.b", false},          // a string is not a container
        {"a = {b = {c = print}}", "a.b.c", true},
        {"a = {}", "a.b", false},
        {"a = {}", "a", true},
        {"a = nil", "a", false},
        {"a = {b = false}", "a.b", true},
        {"a = setmetatable({}, {__index = function() error('strict') end})", "a.b", false},
        // Engine objects answer through their classes, also to engine code
        // outside any script call.
        {"a = Probe()", "a.Method", true},
        {"a = Probe()", "a.field", true},
        {"a = {b = Probe()}", "a.b.Method", true},
    };
    Bind([&] {
        m_Lua.Insert(*mluabind::Declare("") + mluabind::Class<Probe>("Probe")
                                                  .Constructor<>()
                                                  .Method("Method", &Probe::Method)
                                                  .Member("field", &Probe::field));
    });
    for (const Row& row : rows) {
        ASSERT_TRUE(m_Lua.Run(row.setup));
        // The lookup pushes values while it walks the path; the height must be the same
        // afterwards, whether the name was found or not.
        const int height = lua_gettop(L());
        EXPECT_EQ(row.exists, m_Lua.IsLuaFunctionExist(row.path)) << row.setup << " / " << row.path;
        EXPECT_EQ(row.exists, m_Lua.IsLuaFunctionExist(std::string(row.path)));
        EXPECT_EQ(height, lua_gettop(L()));
    }
    // A very long name that no global has is simply not found.
    EXPECT_FALSE(m_Lua.IsLuaFunctionExist(std::string(300, 'x').c_str()));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Host, BindingPhaseMakesTheHostCurrentUntilItEnds)
{
    zu::lua::CLua other("", false);
    // Gives the binding phase a different current host to replace, so that restoring it can be
    // observed.
    CHost::LuaCallScope outer(&other);
    ASSERT_EQ(&other, CHost::GetCurrentHost());
    m_Lua.StartBinding();
    EXPECT_EQ(&m_Lua, CHost::GetCurrentHost());
    EXPECT_EQ(&m_Lua, CHost::m_CurrentBindingHost);
    EXPECT_NE(nullptr, CHost::AllocateHostMemory(64));
    CHost::FinishBinding();
    EXPECT_EQ(&other, CHost::GetCurrentHost());
    EXPECT_EQ(nullptr, CHost::m_CurrentBindingHost);

    // Nested phases: each end brings back what its start found, so a host
    // deleted after its phase is never reached again.
    auto* inner = new zu::lua::CLua("", false);
    m_Lua.StartBinding();
    // FinishBinding takes no host and ends the innermost phase, so inner's phase has to end before
    // that of m_Lua.
    inner->StartBinding();
    EXPECT_EQ(inner, CHost::GetCurrentHost());
    CHost::FinishBinding();
    EXPECT_EQ(&m_Lua, CHost::GetCurrentHost());
    EXPECT_EQ(&m_Lua, CHost::m_CurrentBindingHost);
    CHost::FinishBinding();
    // Deleted only after both phases have ended; the checks that follow show that neither static
    // still leads to it.
    delete inner;
    EXPECT_EQ(&other, CHost::GetCurrentHost());
    EXPECT_EQ(nullptr, CHost::m_CurrentBindingHost);
}

TEST_F(Host, CallStackRefusesPushesPastItsDepth)
{
    CHost::LuaCallStack stack;
    for (int i = 0; i < CHost::LuaCallStack::kCapacity; ++i)
        ASSERT_TRUE(stack.Push(&m_Lua));
    // The refused push must leave the depth at kCapacity, so that a single Pop makes room for
    // exactly one more.
    EXPECT_FALSE(stack.Push(&m_Lua));
    EXPECT_EQ(CHost::LuaCallStack::kCapacity, stack.Depth());
    stack.Pop();
    EXPECT_TRUE(stack.Push(&m_Lua));
}

TEST_F(Host, OverloadWithTheLowestCostIsCalled)
{
    Bind([&] {
        m_Lua.Insert(*mluabind::Declare("") + mluabind::Function("f", &PickInt) + mluabind::Function("f", &PickBool));
    });
    // Both calls pass one argument, so its Lua type alone decides: a number costs less as int, a
    // boolean less as bool.
    EXPECT_EQ("1", Eval("result = f(1)"));
    EXPECT_EQ("int", g_Called);
    EXPECT_EQ("2", Eval("result = f(true)"));
    EXPECT_EQ("bool", g_Called);
    EXPECT_TRUE(ErrorTexts().empty());
}

// A name with one overload has a dispatcher of its own; a script may keep
// that function while more overloads are bound under the name.
TEST_F(Host, AFunctionKeptBeforeMoreOverloadsCameChoosesAmongAll)
{
    Bind([&] { m_Lua.Insert(*mluabind::Declare("") + mluabind::Function("f", &PickInt)); });
    ASSERT_TRUE(m_Lua.Run("kept = f"));
    // Only f(int) is bound at this point, so the first of the expected reports lists a single
    // candidate.
    EXPECT_EQ("nil", Eval("result = kept('x')"));
    Bind([&] { m_Lua.Insert(*mluabind::Declare("") + mluabind::Function("f", &PickBool)); });
    // The kept function and the current global must choose alike, although kept was taken when
    // there was one overload.
    for (const char* call : {"kept", "f"}) {
        EXPECT_EQ("2", Eval(std::string("result = ") + call + "(true)")) << call;
        EXPECT_EQ("bool", g_Called);
        EXPECT_EQ("1", Eval(std::string("result = ") + call + "(1)")) << call;
        EXPECT_EQ("int", g_Called);
        EXPECT_EQ("nil", Eval(std::string("result = ") + call + "('x')")) << call;
    }
    // One report comes from the call before the second binding and one from each name after it.
    // Candidates appear in the order they were bound.
    const std::vector<std::string> expected = {
        "Lua Error: Can't match function to call f, candidates are:\nf(int)\n"
        "Parameters are:\n* string\nCaused by: no one can be used.\n",
        "Lua Error: Can't match function to call f, candidates are:\nf(int)\nf(bool)\n"
        "Parameters are:\n* string\nCaused by: no one can be used.\n",
        "Lua Error: Can't match function to call f, candidates are:\nf(int)\nf(bool)\n"
        "Parameters are:\n* string\nCaused by: no one can be used.\n"};
    EXPECT_EQ(expected, ErrorTexts());
}

TEST_F(Host, EqualCostsAreReportedAsAmbiguity)
{
    Bind([&] {
        m_Lua.Insert(*mluabind::Declare("") + mluabind::Function("f", &TakeFloat) + mluabind::Function("f", &TakeInt));
    });
    // A Lua number costs the same as float and as int, even with a fraction, so neither function
    // is called and the result is nil.
    EXPECT_EQ("nil", Eval("result = f(1.5)"));
    EXPECT_EQ(std::vector<std::string>{"Lua Error: Can't match function to call f, candidates are:\n"
                                       "f(float)\nf(int)\n"
                                       "Parameters are:\n* number\n"
                                       "Caused by: ambiguity.\n"},
              ErrorTexts());
}

TEST_F(Host, ArgumentCountsMustMatchExactly)
{
    Bind([&] { m_Lua.Insert(*mluabind::Declare("m") + mluabind::Function("three", &Three)); });
    EXPECT_EQ("6", Eval("result = m.three(1, 2, 3)"));
    EXPECT_EQ("nil", Eval("result = m.three(1, 2)"));
    // Surplus arguments are refused, unlike in a function written in Lua, which drops them
    // silently.
    EXPECT_EQ("nil", Eval("result = m.three(1, 2, 3, 4)"));
    const std::string expected = "Lua Error: Can't match function to call m.three, candidates are:\n"
                                 "m.three(int, int, int)\n"
                                 "Parameters are:\n* number\n* number\n"
                                 "Caused by: no one can be used.\n";
    ASSERT_EQ(2u, ErrorTexts().size());
    EXPECT_EQ(expected, ErrorTexts()[0]);
}

TEST_F(Host, NoMatchListsAtMostNineteenOverloads)
{
    Bind([&] {
        mluabind::i::DeclaratorClass& declarator = *mluabind::Declare("");
        // The same function is bound 25 times under one name, which gives more overloads than a
        // report lists.
        for (int i = 0; i < 25; ++i)
            declarator + mluabind::Function("g", &TakeInt);
        m_Lua.Insert(declarator);
    });
    Eval("g('text')");
    ASSERT_EQ(1u, ErrorTexts().size());
    const std::string text = ErrorTexts()[0];
    size_t listed = 0;
    // Restarting one character past each hit counts every candidate line once.
    for (size_t at = text.find("g(int)\n"); at != std::string::npos; at = text.find("g(int)\n", at + 1))
        ++listed;
    EXPECT_EQ(19u, listed);
    // Cutting the list short must not cut off the parameters and the cause that follow it.
    EXPECT_NE(std::string::npos, text.find("* string\nCaused by: no one can be used.\n"));
}

// A host that raises its errors, with the standard libraries and sum(int, int).
class PlainHost : public ::testing::Test
{
protected:
    PlainHost()
    {
        // pcall and coroutine, which the scripts below use, come from these libraries.
        luaL_openlibs(L);
        host.StartBinding();
        host.Insert(*mluabind::Declare("") + mluabind::Function("sum", &Sum));
        CHost::FinishBinding();
    }
    ~PlainHost() override { lua_close(L); } // the owner closes the state, before the host goes

    CHost host;
    // Initialised from host, so it must stay declared after it.
    lua_State* L = host.GetLuaState();
};

TEST_F(PlainHost, ErrorsAreRaisedAsLuaErrors)
{
    {
        CHost::LuaCallScope scope(&host);
        // pcall catches the failed call, so the chunk goes on and sum(2, 3) still sets result to
        // 5.
        ASSERT_EQ(0, luaL_dostring(L, "ok, message = pcall(sum, 1)\nresult = sum(2, 3)"));
    }
    lua_getglobal(L, "message");
    EXPECT_EQ(std::string("Can't match function to call sum, candidates are:\nsum(int, int)\n"
                          "Parameters are:\n* number\nCaused by: no one can be used.\n"),
              lua_tostring(L, -1));
    lua_getglobal(L, "result");
    EXPECT_EQ(5, lua_tointeger(L, -1));
}

TEST_F(PlainHost, ErrorsInsideACoroutineAreRaisedInTheCoroutine)
{
    {
        CHost::LuaCallScope scope(&host);
        // The error has to be raised on the coroutine's own state. Then resume returns false with
        // the message and the outer chunk succeeds, which is why luaL_dostring must return 0 here.
        ASSERT_EQ(0, luaL_dostring(L, "co = coroutine.create(function() sum('x') end)\n"
                                      "ok, message = coroutine.resume(co)"));
    }
    lua_getglobal(L, "ok");
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_getglobal(L, "message");
    EXPECT_NE(std::string::npos, std::string(lua_tostring(L, -1)).find("Can't match function to call sum"));
}

// A bound call that leaves temporaries behind, as argument extraction does.
int g_Released = 0;
// Registers count null temporaries whose release function only adds to g_Released. The returned
// number is what the host holds while the call is still running.
int MakeTemporaries(int count)
{
    for (int i = 0; i < count; ++i)
        CHost::GetCurrentHost()->PushImplicitCreated(nullptr, [](void*) { ++g_Released; });
    return static_cast<int>(CHost::GetCurrentHost()->GetImplicitCreatedCount());
}

TEST_F(Host, TemporariesOfACallAreReleasedWhenItReturns)
{
    Bind([&] { m_Lua.Insert(*mluabind::Declare("") + mluabind::Function("make", &MakeTemporaries)); });
    g_Released = 0;
    // All three are held during the call, and the checks below find them released and the host's
    // list empty afterwards.
    EXPECT_EQ("3", Eval("result = make(3)"));
    EXPECT_EQ(3, g_Released);
    EXPECT_EQ(0u, m_Lua.GetImplicitCreatedCount());
}

int MakeThenFail(int count)
{
    MakeTemporaries(count);
    // On a host that raises its errors this leaves the function at once, with the temporaries
    // still registered.
    CHost::GetCurrentHost()->Error("failed after making %d", count);
    return 0;
}

TEST_F(PlainHost, TemporariesAreReleasedWhenAnErrorUnwindsTheCall)
{
    // The constructor has already finished one binding phase; a further one adds fail beside sum.
    host.StartBinding();
    host.Insert(*mluabind::Declare("") + mluabind::Function("fail", &MakeThenFail));
    CHost::FinishBinding();
    g_Released = 0;
    {
        CHost::LuaCallScope scope(&host);
        ASSERT_NE(0, luaL_dostring(L, "fail(2)"));
        EXPECT_STREQ("failed after making 2", lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    // Checked after the scope has closed: both temporaries were released exactly once, although
    // the call never returned normally.
    EXPECT_EQ(2, g_Released);
    EXPECT_EQ(0u, host.GetImplicitCreatedCount());
    }

TEST_F(Host, StatesAllocateFromThePoolAligned)
{
    EXPECT_GT(CHost::GetLuaMemoryConsumpion(), 0u);
    // Follows Lua's allocator contract: a null block with a new size allocates, and a new size of
    // 0 frees the block and returns null, as the last check expects.
    void* block = mluabind::l_alloc(nullptr, nullptr, 0, 24);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t));
    EXPECT_EQ(nullptr, mluabind::l_alloc(nullptr, block, 24, 0));
}

struct Widget
{
};
// The test creates no Widget, so there is nothing to collect.
int CollectNothing(lua_State*) { return 0; }

TEST_F(Host, ClassTableWithoutConstructorsHasAMetatableButNoCall)
{
    Bind([&] {
        // Built directly as a GenericClass, without a constructor. It is allocated in host memory,
        // so this has to happen within a binding phase.
        auto& klass = mluabind::i::NewInHostMemory<mluabind::i::GenericClass>("Widget", &CollectNothing,
                                                                               Loki::TypeInfo(typeid(Widget)));
        // The namespace shares its name with the class, so Count lands in the class's own table,
        // beside the entry that holds its full name.
        m_Lua.Insert(*mluabind::Declare("zu") + klass +
                     (*mluabind::Declare("Widget") + mluabind::Function("Count", &TakeInt)));
    });
    EXPECT_EQ("zu.Widget", Eval("result = zu.Widget.__MLUABIND_LUANAMESPACEDESCRIPTIONTAG"));
    EXPECT_EQ("2", Eval("result = zu.Widget.Count(0)"));
    EXPECT_EQ("true", Eval("result = getmetatable(zu.Widget) ~= nil and getmetatable(zu.Widget).__call == nil"));
    // The metatable has no __call, so calling the table is a script error.
    EXPECT_FALSE(m_Lua.Run("zu.Widget()"));
    EXPECT_NE(nullptr, m_Lua.FindCPPGenericClass(typeid(Widget)));
    EXPECT_NE(nullptr, m_Lua.FindLuaGenericClass("zu.Widget"));
    // Lookup by Lua name needs the full dotted name; the short one finds nothing.
    EXPECT_EQ(nullptr, m_Lua.FindLuaGenericClass("Widget"));
}

} // namespace
