/*
 * Calls script functions by name from C++ through CallLuaFunction and checks the converted result,
 * the reported errors and the state left behind. The template arguments give the result type and
 * then the argument types; the call itself takes the host, the name, how many arguments to push,
 * and the values. The fixture loads a shared set of script functions before each test and compares
 * the Lua stack height afterwards. Several tests make the same call twice, because a repeated call
 * with numbers only finds its function by a different route and must behave the same.
 */
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include "ScriptFixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace {

using mluabind::CHost;
using mluabind::i::CallLuaFunction;
using zu::test::ScriptFixture;

class CallLua : public ScriptFixture
{
protected:
    void SetUp() override
    {
        // Line positions in this chunk matter: fails() stands on its third line, and the test of
        // raised errors looks for "]:3: boom". Adding a line above it changes that text.
        ASSERT_TRUE(m_Lua.Run("function value(v) return v end\n"
                              "function nothing() end\n"
                              "function fails() error('boom') end\n"
                              "function fails_with_table() error({}) end\n"
                              "function echo(...)\n"
                              "  local texts = {}\n"
                              "  for i = 1, select('#', ...) do texts[i] = tostring((select(i, ...))) end\n"
                              "  echoed = table.concat(texts, ',') .. '|' .. select('#', ...)\n"
                              "end\n"
                              "a = {b = {f = function() return 7 end}}\n"
                              "s = 'text'\n"));
        // Measured after the chunk has run, so TearDown compares only what the test itself did.
        m_Height = lua_gettop(L());
    }
    // A call must leave the stack as it found it, also when the function is missing, raises an
    // error or returns the wrong type.
    void TearDown() override { EXPECT_EQ(m_Height, lua_gettop(L())); }

    int m_Height = 0;
};

TEST_F(CallLua, ResultsConvertToTheRequestedKind)
{
    struct Row
    {
        const char* argument;
        bool asBool;
        int asInt;
    };
    // Numbers lose their fraction towards zero before either conversion: 0.7 and -0.2 become 0 and
    // so false, while -1.5 becomes -1 and so true. Booleans convert to int as 1 and 0.
    const Row rows[] = {
        {"0.7", false, 0}, {"2", true, 2}, {"-1.5", true, -1}, {"true", true, 1}, {"false", false, 0},
        {"0", false, 0},   {"-0.2", false, 0},
    };
    for (const Row& row : rows) {
        m_Lua.Run(std::string("arg = ") + row.argument);
        // The value reaches current() through a global, so the call needs no arguments and only
        // the conversion of the result is tested.
        lua_getglobal(L(), "arg");
        lua_setglobal(L(), "the_value");
        m_Lua.Run("function current() return the_value end");
        EXPECT_EQ(row.asBool, (CallLuaFunction<bool>::Do(&m_Lua, "current", 0))) << row.argument;
        EXPECT_EQ(row.asInt, (CallLuaFunction<int>::Do(&m_Lua, "current", 0))) << row.argument;
    }
    EXPECT_TRUE(ErrorTexts().empty());
}

// The report names the function: a handler that forgets its answer fails on
// every event or frame, and the game maker must find which one. Each row is
// called twice: the second call of a name with numbers only takes the direct
// way, which must report the same.
TEST_F(CallLua, MissingResultOrWrongTypeIsReportedWithTheFunctionsNameAndGivesTheDefault)
{
    ASSERT_TRUE(m_Lua.Run("handlers = {DoUpdate = function(w) end, OnKeyUp = function(w, key) return {} end}"));
    struct Row
    {
        const char* what;
        // Makes the call and returns true when the result was the default of its type: false for
        // bool, 0 for int.
        std::function<bool()> callGivesTheDefault;
        const char* name;
    };
    const Row rows[] = {
        {"nothing for a boolean", [&] { return !CallLuaFunction<bool>::Do(&m_Lua, "nothing", 0); }, "nothing"},
        {"a handler's nothing, every frame",
         [&] { return !CallLuaFunction<bool, int>::Do(&m_Lua, "handlers.DoUpdate", 1, 1); }, "handlers.DoUpdate"},
        {"a table for a boolean",
         [&] { return !CallLuaFunction<bool, int, int>::Do(&m_Lua, "handlers.OnKeyUp", 2, 0, 65); }, "handlers.OnKeyUp"},
        {"text that is no number, through the protected way only",
         [&] { return CallLuaFunction<int, const char*>::Do(&m_Lua, "value", 1, "7x") == 0; }, "value"},
    };
    for (const Row& row : rows) {
        for (int call = 0; call < 2; ++call) {
            // ErrorTexts keeps growing over the whole test, so the reports present before the call
            // are counted here and cut off afterwards. What remains belongs to this call alone.
            const size_t before = ErrorTexts().size();
            EXPECT_TRUE(row.callGivesTheDefault()) << row.what;
            std::vector<std::string> reports = ErrorTexts();
            reports.erase(reports.begin(), reports.begin() + static_cast<std::ptrdiff_t>(before));
            EXPECT_EQ(std::vector<std::string>{std::string("Lua Error: CallLuaFunction: return value can't be "
                                                           "converted to desired type (") +
                                               row.name + ")."},
                      reports)
                << row.what << ", call " << call;
        }
    }
}

TEST_F(CallLua, DottedNamesReachNestedFunctions)
{
    EXPECT_EQ(7, (CallLuaFunction<int>::Do(&m_Lua, "a.b.f", 0)));
    // s is a string, so the path breaks off before f. The report still gives the whole dotted
    // name, as it does when only the last part is missing.
    EXPECT_EQ(0, (CallLuaFunction<int>::Do(&m_Lua, "s.b.f", 0)));
    EXPECT_EQ(0, (CallLuaFunction<int>::Do(&m_Lua, "a.b.missing", 0)));
    EXPECT_EQ((std::vector<std::string>{"Lua Error: CallLuaFunction: error - can't find function s.b.f.",
                                        "Lua Error: CallLuaFunction: error - can't find function a.b.missing."}),
              ErrorTexts());
}

// Calls with numbers by a name called before find the function without the
// protected runner; they must still see what an ordinary look-up sees.
TEST_F(CallLua, RepeatedNumericCallsSeeWhatAnOrdinaryLookUpSees)
{
    struct Row
    {
        const char* setUp; // run before each of the two calls
        const char* name;
        int expected;
        const char* report; // of each call, "" when none
    };
    // The argument is 3 in every row, so the doubling function gives 6, its redefinition 9 and the
    // nested one 4. The order of the rows matters: the second replaces the function of the first,
    // and the last removes the metatable that the row before it put on _G.
    const Row rows[] = {
        {"function twice(n) return 2 * n end", "twice", 6, ""},
        {"function twice(n) return 3 * n end", "twice", 9, "" /* redefined: the new one */},
        {"nested = {inner = {f = function(n) return n + 1 end}}", "nested.inner.f", 4, ""},
        {"gone = nil", "gone", 0, "Lua Error: CallLuaFunction: error - can't find function gone."},
        {"nested = {inner = 'text'}", "nested.inner.f", 0,
         "Lua Error: CallLuaFunction: error - can't find function nested.inner.f."},
        {"setmetatable(_G, {__index = function(t, k) if k == 'lazy' then return function(n) return -n end end end})",
         "lazy", -3, ""},
        {"setmetatable(_G, nil) proxy = setmetatable({}, {__index = {g = function(n) return n * n end}})",
         "proxy.g", 9, ""},
    };
    for (const Row& row : rows) {
        for (int call = 0; call < 2; ++call) {
            // Running the set-up again before the second call also creates new function objects,
            // so a function remembered from the first call would be out of date.
            ASSERT_TRUE(m_Lua.Run(row.setUp)) << row.setUp;
            const size_t before = ErrorTexts().size();
            EXPECT_EQ(row.expected, (CallLuaFunction<int, int>::Do(&m_Lua, row.name, 1, 3))) << row.setUp;
            std::vector<std::string> reports = ErrorTexts();
            reports.erase(reports.begin(), reports.begin() + static_cast<std::ptrdiff_t>(before));
            const std::vector<std::string> expected =
                row.report[0] ? std::vector<std::string>{row.report} : std::vector<std::string>{};
            EXPECT_EQ(expected, reports) << row.setUp << " call " << call;
        }
    }
}

TEST_F(CallLua, ANameIsTakenByItsTextNotByWhereItIsKept)
{
    ASSERT_TRUE(m_Lua.Run("function first(n) return 1 end function second(n) return 2 end"));
    // The same buffer holds both names in turn. If the buffer's address identified the function,
    // the calls after the copy would still reach first and give 1 instead of 2.
    char name[16] = "first";
    EXPECT_EQ(1, (CallLuaFunction<int, int>::Do(&m_Lua, name, 1, 0)));
    EXPECT_EQ(1, (CallLuaFunction<int, int>::Do(&m_Lua, name, 1, 0)));
    std::strcpy(name, "second");
    EXPECT_EQ(2, (CallLuaFunction<int, int>::Do(&m_Lua, name, 1, 0)));
    EXPECT_EQ(2, (CallLuaFunction<int, int>::Do(&m_Lua, name, 1, 0)));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(CallLua, ACallOnAFullStackStillWorks)
{
    ASSERT_TRUE(m_Lua.Run("function twice(n) return 2 * n end"));
    // Makes the name one that was called before, so the call on the full stack below finds its
    // function without the protected runner.
    EXPECT_EQ(4, (CallLuaFunction<int, int>::Do(&m_Lua, "twice", 1, 2)));
    // More values than Lua promises room for: the call must make its own.
    ASSERT_TRUE(lua_checkstack(L(), 40));
    for (int i = 0; i < 30; ++i)
        lua_pushinteger(L(), i);
    EXPECT_EQ(6, (CallLuaFunction<int, int>::Do(&m_Lua, "twice", 1, 3)));
    EXPECT_EQ(m_Height + 30, lua_gettop(L()));
    // Removes the test's own values; otherwise the height check in TearDown would fail.
    lua_pop(L(), 30);
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(CallLua, RaisedErrorsAreReportedWithLuasPosition)
{
    EXPECT_EQ(0, (CallLuaFunction<int>::Do(&m_Lua, "fails", 0)));
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_NE(std::string::npos, ErrorTexts()[0].find("]:3: boom")) << ErrorTexts()[0];
    // The error value is a table and has no text: the count stays at 1, so nothing is added to the
    // reports.
    CallLuaFunction<void>::Do(&m_Lua, "fails_with_table", 0);
    EXPECT_EQ(1u, ErrorTexts().size());
}

TEST_F(CallLua, ArgumentsArePushedByKindAndOnlyTheLeadingOnes)
{
    // The number after the name decides how many values are pushed. With 2, the third value is not
    // passed even as nil: echo counts its arguments with select('#') and sees two.
    CallLuaFunction<void, bool, int, const char*, wchar_t, double>::Do(&m_Lua, "echo", 5, true, 3, "x", L'w', 0.5);
    EXPECT_EQ("true,3,x,w,0.5|5", Global("echoed"));
    CallLuaFunction<void, bool, int, const char*>::Do(&m_Lua, "echo", 2, false, 4, "ignored");
    EXPECT_EQ("false,4|2", Global("echoed"));
}

// Script text is UTF-8; a value that is no character gives the empty string.
TEST_F(CallLua, AWideCharacterReachesTheScriptAsUTF8)
{
    CallLuaFunction<void, int, wchar_t, int>::Do(&m_Lua, "echo", 2, 1, L'\u00e9', 9);
    EXPECT_EQ("1,\xc3\xa9|2", Global("echoed"));
    // 0xD800 is half of a surrogate pair and no character by itself. It becomes an empty string
    // but keeps its place, so echo still counts two arguments.
    CallLuaFunction<void, int, wchar_t, int>::Do(&m_Lua, "echo", 2, 1, wchar_t(0xD800), 9);
    EXPECT_EQ("1,|2", Global("echoed"));
}

TEST_F(CallLua, HostIsCurrentOnlyDuringTheCall)
{
    EXPECT_EQ(nullptr, CHost::GetCurrentHost());
    CallLuaFunction<void>::Do(&m_Lua, "nothing", 0);
    EXPECT_EQ(nullptr, CHost::GetCurrentHost());
    CallLuaFunction<void>::Do(&m_Lua, "fails", 0);
    EXPECT_EQ(nullptr, CHost::GetCurrentHost());
}

int g_Depth = 0;
// Takes its host from GetCurrentHost, so it works only while a script call is running. The depth
// is stored before the next call, so g_Depth ends as the deepest level reached.
int Deeper(int depth)
{
    g_Depth = depth;
    return CallLuaFunction<int, int>::Do(CHost::GetCurrentHost(), "step", 1, depth + 1);
}

TEST_F(CallLua, NestingPastTheCallStackIsRefusedWithAScriptError)
{
    Bind([&] { m_Lua.Insert(*mluabind::Declare("") + mluabind::Function("deeper", &Deeper)); });
    ASSERT_TRUE(m_Lua.Run("function step(depth) return deeper(depth) end"));
    // step and deeper call each other: step(1) leads to Deeper(1), which calls step(2), and so on.
    // With room for 32 levels, Deeper(32) still runs and stores 32, and its call of step(33) is
    // refused. The refusal returns 0 like an ordinary result, so the levels above unwind without
    // further reports.
    CallLuaFunction<int, int>::Do(&m_Lua, "step", 1, 1);
    EXPECT_EQ(CHost::LuaCallStack::kCapacity, g_Depth);
    EXPECT_EQ(std::vector<std::string>{"Lua Error: CallLuaFunction: error - calls into Lua nested deeper than 32 levels."},
              ErrorTexts());
    EXPECT_EQ(nullptr, CHost::GetCurrentHost());
}

} // namespace
