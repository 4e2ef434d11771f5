/*
 * Checks how Lua values are matched to C++ parameter types, converted to them, and pushed back as
 * results. Matching gives a cost, where lower is a better fit, or a marker that the value cannot
 * be converted; a signature multiplies the costs of its parameters. Extraction is tested apart
 * from matching and reads the value straight from the stack. The tests share a fixture that puts
 * one evaluated expression at index 1, and enumerations declared before any test runs decide which
 * numbers count as their values.
 */
#include "zu/lua/mluabind/impl/Parameters.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <limits>
#include <string>

namespace {

using namespace mluabind::i;
constexpr int kCant = ParameterMatcherBase::CantBeConverted;

// Each test gets a fresh state, closed with the fixture. No standard libraries are opened, so
// expressions are built from literals and operators, and a global name evaluates to nil.
class Parameters : public ::testing::Test
{
protected:
    ~Parameters() override { lua_close(L); }

    // Evaluates a Lua expression and leaves its value as argument 1.
    void Argument(const char* expression)
    {
        // Clearing the stack first makes the new value land at index 1, where the tests read it.
        lua_settop(L, 0);
        ASSERT_EQ(0, luaL_dostring(L, (std::string("return ") + expression).c_str()));
    }

    lua_State* L = luaL_newstate();
};

// A scoped enumeration has int as its fixed underlying type, so every int is a valid value. That
// is why 3 matches in the cost table although no enumerator has it and none is declared.
enum class Colour
{
    Red = 1,
    Blue = 2
};

// Without a fixed underlying type: a value outside 1..2 is not one the type holds.
enum Shade
{
    Light = 1,
    Dark = 2
};

// Bit flags, unfixed: a value outside 0..7 is not one the type holds.
enum Style
{
    Bold = 1,
    Italic = 2,
    Underlined = 4
};

// The values scripts may pass, as the bindings' constants declare them.
const bool kEnumerationsDeclared = [] {
    // Runs while the namespace-scope constant is initialized, before the tests start. Without
    // these declarations even 2 would fail to match Shade, as the row for an undeclared
    // enumeration shows.
    for (const Shade shade : {Light, Dark})
        DeclareEnumerator(typeid(Shade), shade);
    for (const Style style : {Bold, Italic, Underlined})
        DeclareEnumerator(typeid(Style), style);
    // Lets combinations match as well as single enumerators: 7 is 1, 2 and 4 together and 0 is no
    // flag at all, while 8 uses a bit outside the declared ones. Shade has no such call, so its 3
    // and 0 are refused.
    DeclareBitFlags(typeid(Style));
    return true;
}();

// An exact kind of value costs 1, and a workable but looser one, such as a number for bool or any
// wide string, costs 2. Text is never turned into a number or a bool, nor a number into text. For
// wchar_t the bytes must be UTF-8 for exactly one character: 195 168 is one, whereas a lone 232 is
// an incomplete sequence.
TEST_F(Parameters, CostOfOneValuePerParameterType)
{
    using Matcher = int (*)(lua_State*, int, bool);
    // Holding Match as a plain function pointer lets one loop run many different template
    // instantiations; the type text serves only the failure message.
    struct Row
    {
        const char* expression;
        const char* type;
        Matcher match;
        int cost;
    };
    const Row rows[] = {
        {"true", "bool", &Param<bool>::Match, 1},
        {"1", "bool", &Param<bool>::Match, 2},
        {"'1'", "bool", &Param<bool>::Match, kCant},
        {"1", "int", &Param<int>::Match, 1},
        {"true", "int", &Param<int>::Match, 2},
        {"'1'", "int", &Param<int>::Match, kCant},
        {"1.5", "const double&", &Param<const double&>::Match, 1},
        {"2", "enum", &Param<Colour>::Match, 1},
        {"3", "enum with a fixed type", &Param<Colour>::Match, 1},
        {"2", "enum", &Param<Shade>::Match, 1},
        {"true", "enum", &Param<Shade>::Match, 2},
        {"3", "enum", &Param<Shade>::Match, kCant},
        {"0", "enum", &Param<Shade>::Match, kCant},
        {"-1", "enum", &Param<Shade>::Match, kCant},
        {"1e300", "enum", &Param<Shade>::Match, kCant},
        {"0/0", "enum", &Param<Shade>::Match, kCant},
        {"7", "bit flags", &Param<Style>::Match, 1},
        {"0", "bit flags", &Param<Style>::Match, 1},
        {"8", "bit flags", &Param<Style>::Match, kCant},
        {"-1", "bit flags", &Param<Style>::Match, kCant},
        {"2", "an enumeration nobody declared", &Param<std::float_round_style>::Match, kCant},
        {"'a'", "char", &Param<char>::Match, 1},
        {"'ab'", "char", &Param<char>::Match, kCant},
        {"''", "wchar_t", &Param<wchar_t>::Match, kCant},
        {"'w'", "wchar_t", &Param<wchar_t>::Match, 1},
        {"'\\195\\168'", "wchar_t", &Param<wchar_t>::Match, 1},
        {"'ab'", "wchar_t", &Param<wchar_t>::Match, kCant},
        {"'\\232'", "wchar_t", &Param<wchar_t>::Match, kCant},
        {"'text'", "const char*", &Param<const char*>::Match, 1},
        {"nil", "const char*", &Param<const char*>::Match, 1},
        {"5", "const char*", &Param<const char*>::Match, kCant},
        {"'text'", "const wchar_t*", &Param<const wchar_t*>::Match, 2},
        {"nil", "const wchar_t*", &Param<const wchar_t*>::Match, 2},
        {"{}", "const wchar_t*", &Param<const wchar_t*>::Match, kCant},
        {"print", "float", &Param<float>::Match, kCant},
    };
    for (const Row& row : rows) {
        Argument(row.expression);
        EXPECT_EQ(row.cost, row.match(L, 1, true)) << row.expression << " as " << row.type;
    }
}

TEST_F(Parameters, SignatureCostIsTheProductAndNeedsTheExactCount)
{
    lua_settop(L, 0);
    lua_pushboolean(L, 1);
    lua_pushnumber(L, 1);
    lua_pushstring(L, "x");
    // The stack holds true, 1 and "x". Each fits at cost 2, a bool as int, a number as bool and a
    // string as wide text, so the product is 8. The extra parentheses keep the template's commas
    // from splitting the macro's arguments.
    EXPECT_EQ(8, (MPM<int, bool, const wchar_t*>::MatchParams(L, 1, 0, true)));
    // Three values against two parameters, then against four: surplus and missing arguments are
    // both refused.
    EXPECT_EQ(kCant, (MPM<int, bool>::MatchParams(L, 1, 0, true)));
    EXPECT_EQ(kCant, (MPM<int, bool, const char*, int>::MatchParams(L, 1, 0, true)));
    // Matching starts at the second value, so the number as bool costs 2 and the string as const
    // char* costs 1.
    EXPECT_EQ(2, (MPM<bool, const char*>::MatchParams(L, 2, 0, true)));
    EXPECT_EQ(kCant, (MPM<>::MatchParams(L, 1, 0, true)));
    // Index 4 is just past the top of the stack, so no arguments remain. An empty list then
    // matches with 1, the product of no factors, while from index 1 it is refused.
    EXPECT_EQ(1, (MPM<>::MatchParams(L, 4, 0, true)));
    // A window of one value: only the first argument is looked at.
    EXPECT_EQ(2, (MPM<int>::MatchParams(L, 1, 1, false)));
    EXPECT_EQ(kCant, (MPM<int, int>::MatchParams(L, 1, 1, false)));
}

TEST_F(Parameters, ArgumentsAreExtractedByType)
{
    // A fraction below one reads as false, unlike the C++ conversion of 0.5 to bool, which gives
    // true.
    Argument("0.5");
    EXPECT_FALSE(Param<bool>::Extract(nullptr, L, 1));
    Argument("2");
    EXPECT_TRUE(Param<bool>::Extract(nullptr, L, 1));
    // The fraction is dropped toward zero, so the result is -1 and not -2.
    Argument("-1.5");
    EXPECT_EQ(-1, Param<int>::Extract(nullptr, L, 1));
    // Above the largest 32-bit signed value, 2147483647, so a detour through a signed int would
    // lose it.
    Argument("3000000000");
    EXPECT_EQ(3000000000u, Param<unsigned int>::Extract(nullptr, L, 1));
    Argument("1e300");
    Param<int>::Extract(nullptr, L, 1); // out of range: any value, never undefined behaviour
    Argument("0/0");
    // Not-a-number has no integer value, and a plain cast of it would be undefined in C++; zero is
    // the defined answer.
    EXPECT_EQ(0, Param<long>::Extract(nullptr, L, 1));
    Argument("true");
    EXPECT_EQ(1, Param<int>::Extract(nullptr, L, 1));
    EXPECT_EQ(1.0, Param<const double&>::Extract(nullptr, L, 1));
    Argument("2");
    EXPECT_EQ(Colour::Blue, Param<Colour>::Extract(nullptr, L, 1));
    Argument("'a'");
    EXPECT_EQ('a', Param<char>::Extract(nullptr, L, 1));
    EXPECT_EQ(L'a', Param<wchar_t>::Extract(nullptr, L, 1));
    Argument("'\\195\\168'");
    EXPECT_EQ(L'\u00e8', Param<wchar_t>::Extract(nullptr, L, 1));
    // Nil stands for a null pointer in both narrow and wide text, in line with its being accepted
    // when matching.
    Argument("nil");
    EXPECT_EQ(nullptr, Param<const char*>::Extract(nullptr, L, 1));
    EXPECT_EQ(nullptr, Param<const wchar_t*>::Extract(nullptr, L, 1));
    Argument("'wide'");
    EXPECT_STREQ("wide", Param<const char*>::Extract(nullptr, L, 1));
    EXPECT_EQ(0, std::wcscmp(L"wide", Param<const wchar_t*>::Extract(nullptr, L, 1)));
    Argument("'3 left, \\195\\168'");
    EXPECT_EQ(0, std::wcscmp(L"3 left, \u00e8", Param<const wchar_t*>::Extract(nullptr, L, 1)));
}

TEST_F(Parameters, ParameterListsAreSpelledAsDeclarations)
{
    EXPECT_STREQ("bool, char, wchar_t, int, unsigned int, unsigned long, float, double, const char*, const wchar_t*",
                 (ParametersVerboseInfo<bool, char, wchar_t, int, unsigned int, unsigned long, float, double,
                                        const char*, const wchar_t*>(nullptr)
                      .c_str()));
    EXPECT_STREQ("", ParametersVerboseInfo<>(nullptr).c_str());
    // Const and references are dropped from the spelling of plain values.
    EXPECT_STREQ("int, double", (ParametersVerboseInfo<const int&, const double>(nullptr).c_str()));
}

// Each call pushes one value and reports that count, and nothing is popped between calls, so the
// n-th call's value is found at index n.
TEST_F(Parameters, ResultsArePushedByKind)
{
    lua_settop(L, 0);
    EXPECT_EQ(1, CreateCustomLuaVariable(nullptr, L, true));
    EXPECT_EQ(1, CreateCustomLuaVariable(nullptr, L, 2.5f));
    EXPECT_EQ(1, CreateCustomLuaVariable(nullptr, L, 'c'));
    // A null text becomes nil, not an empty string, so scripts can tell the two apart.
    EXPECT_EQ(1, CreateCustomLuaVariable(nullptr, L, static_cast<const char*>(nullptr)));
    EXPECT_EQ(1, CreateCustomLuaVariable(nullptr, L, static_cast<const wchar_t*>(L"w\u00e9")));
    // An enumerator reaches the script as its number, here 1.
    EXPECT_EQ(1, CreateCustomLuaVariable(nullptr, L, Colour::Red));
    EXPECT_EQ(1, CreateCustomLuaVariable(nullptr, L, L'\u00e8'));
    ASSERT_EQ(7, lua_gettop(L));
    EXPECT_TRUE(lua_toboolean(L, 1));
    EXPECT_EQ(2.5, lua_tonumber(L, 2));
    EXPECT_STREQ("c", lua_tostring(L, 3));
    EXPECT_TRUE(lua_isnil(L, 4));
    EXPECT_STREQ("w\xc3\xa9", lua_tostring(L, 5)) << "wide text goes to scripts as UTF-8";
    EXPECT_EQ(1.0, lua_tonumber(L, 6));
    EXPECT_STREQ("\xc3\xa8", lua_tostring(L, 7));
}

} // namespace
