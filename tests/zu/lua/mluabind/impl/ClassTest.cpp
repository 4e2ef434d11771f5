// Classes seen from scripts: constructors, methods through the class graph,
// members, properties, constants and their error reports.
#include "ClassFixture.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include <gtest/gtest.h>

namespace {

using zu::test::ClassFixture;

class Classes : public ClassFixture
{
};

TEST_F(Classes, MethodsAreFoundInTheClassAndThroughItsBases)
{
    ExpectValues({
        {"t.Derived().Hidden()", "2"},    // the derived method hides BaseA's
        {"t.BaseA().Hidden()", "1"},
        {"t.Derived().Speak()", "A"},     // through BaseA
        {"t.Derived().MiddleOnly()", "5"}, // through BaseA and Middle
        {"t.Derived().shared()", "8"},    // a method of BaseB hides Middle's member of that name
        {"t.Middle().shared", "7"},
        {"t.Derived().Describe()", "grand"}, // found through BaseA first; called virtually
        {"t.BaseB().Describe()", "b"},
        {"t.Derived().a", "10"},
        {"t.Derived().grandValue", "1"},
    });
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Classes, MethodsAreCalledWithADotAndTheColonFormFailsToMatch)
{
    // Add returns the running total, so the second call gives 2 + 3 = 5.
    EXPECT_EQ("5", Eval("d = t.Derived() d.Add(2) result = d.Add(3)"));
    // The colon passes d as an additional first argument. Add(int) then receives an object and a
    // number and does not match, which is why the report lists two parameters.
    EXPECT_EQ("nil", Eval("result = d:Add(1)"));
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_EQ("Lua Error: Can't match method to call 't.Derived.Add', candidates are:\n"
              "Add(int)\n"
              "Parameters are:\n* custom class: t.Derived\n* number\n"
              "Caused by: no one can be used.\n",
              ErrorTexts()[0]);
    // The refused call did not run Add, so the total is unchanged.
    EXPECT_EQ("5", Eval("result = d.total"));
}

TEST_F(Classes, AMethodValueKeepsItsObject)
{
    // The object is a temporary that only the method value refers to. It must survive both
    // collections and keep its total, so that 3 and then 4 add up to 7.
    EXPECT_EQ("7", Eval("local add = t.Derived().Add collectgarbage() collectgarbage() add(3) result = add(4)"));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Classes, MethodValuesStayWithTheirOwnObject)
{
    // Both objects have the same class and both method values exist at once, so one value shared
    // between them would add 1 and 2 to the same total.
    EXPECT_EQ("1 2", Eval("local a, b = t.Derived(), t.Derived() local fa = a.Add local fb = b.Add fa(1) fb(2) "
                          "result = a.total .. ' ' .. b.total"));
    // Each new object starts at zero, so every Add(i) returns i and the sum is 1000 * 1001 / 2 =
    // 500500. A method value left over from an earlier object would return a growing total
    // instead.
    EXPECT_EQ("500500", Eval("local sum = 0 for i = 1, 1000 do local d = t.Derived() sum = sum + d.Add(i) end "
                             "result = sum"));
    // The local c is out of reach once the chunk has ended, so after the collections exactly one
    // deletion must be counted.
    Eval("local c = t.Counted(1) c.Get() c.Get()");
    lua_gc(L(), LUA_GCCOLLECT, 0);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(1, zu::test::Counted::s_Deleted) << "a method value taken once does not keep its object";
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Classes, TheEngineCallsMethodsOfGlobalObjectsByName)
{
    m_Lua.Run("engine_object = t.Derived()");
    // The last part of the name is a bound method of an object, not a Lua function. Both calls
    // reach the same global object, so the total goes from 5 to 8.
    EXPECT_EQ(5, (mluabind::i::CallLuaFunction<int, int>::Do(&m_Lua, "engine_object.Add", 1, 5)));
    EXPECT_EQ(8, (mluabind::i::CallLuaFunction<int, int>::Do(&m_Lua, "engine_object.Add", 1, 3)));
    zu::test::Vec passed(2, 3);
    const zu::test::Vec* constPassed = &passed;
    m_Lua.Run("function Touch(v) v.x = 10 return v.y end");
    // The script returns y, which is 3, and sets x on the C++ object itself and not on a copy.
    EXPECT_EQ(3, (mluabind::i::CallLuaFunction<int, const zu::test::Vec*>::Do(&m_Lua, "Touch", 1, constPassed)));
    EXPECT_EQ(10, passed.x) << "objects are passed as mutable views";
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Classes, MembersReadAndAssign)
{
    EXPECT_EQ("42", Eval("v = t.Vec(1, 2) v.x = 42 result = v.x"));
    // A boolean is accepted for a number member: true is stored as 1.
    EXPECT_EQ("true", Eval("v.y = true result = v.y == 1"));
    EXPECT_EQ("25", Eval("v = t.Vec(3, 4) result = v.length2"));
    // The setter puts 3 in x and 0 in y, so the expression gives 3 * 3 + 0 = 9.
    EXPECT_EQ("9", Eval("v.length2 = 3 result = v.x * v.x + v.y"));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Classes, MemberAndPropertyErrorsHaveTheirTexts)
{
    struct Row
    {
        const char* code;
        const char* text;
    };
    // The reports differ by cause: a value of the wrong type, a const member, a property without a
    // setter, a const object, an unknown name, and an index that is no string. The trailing line
    // breaks belong to the texts.
    const Row rows[] = {
        {"v = t.Vec() v.x = 'text'", "MemberClass::PerformNewIndexOperator: can't convert a variable to assign.\n"},
        {"b = t.BaseA() b.fixed = 4", "MemberClass::PerformNewIndexOperator: can't assign to a const variable.\n"},
        {"v = t.Vec() v.readonly = 4", "FreePropertyClass::PerformNewIndexOperator: can't assign - no setter available.\n"},
        {"v = t.Vec() v.length2 = 'x'",
         "FreePropertyClass::PerformNewIndexOperator: can't convert params to call setter.\nParameters are:\n* string\n"},
        {"v = __const(t.Vec()) v.x = 1",
         "MetaOperatorNewIndex: can't assign a value to a member 'x' of a const object.\n"},
        {"v = t.Vec() v.nothing = 1", "MetaOperatorNewIndex: error - unknown symbol nothing.\n"},
        {"v = t.Vec() result = v.nothing", "MetaOperatorIndex: error - unknown symbol nothing.\n"},
        {"v = t.Vec() result = v[1]", "MetaOperatorIndex: panic - currently supports only string indexes.\n"},
        {"v = t.Vec() v[1] = 2", "MetaOperatorNewIndex: panic - currently supports only string indexes.\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::vector<std::string>{std::string("Lua Error: ") + row.text}, ReportsOf(row.code)) << row.code;
    EXPECT_EQ("0", Eval("v = t.Vec() v.x = 'text' result = v.x")) << "a failed assignment leaves the member";
    EXPECT_EQ("3", Eval("v = __const(t.BaseA()) result = v.fixed")) << "reading a const object works";
}

TEST_F(Classes, ClassTablesCarryTheirConstantsAndTheirBases)
{
    // Middle declares Level as 1 and its base GrandBase as 0; the class table shows the base's 0.
    EXPECT_EQ("0", Eval("result = t.Middle.Level")) << "a base's constant overwrites the own one";
    // BaseA gets Grand from GrandBase through Middle, two steps up.
    EXPECT_EQ("100", Eval("result = t.BaseA.Grand"));
    EXPECT_EQ("100", Eval("result = t.Derived().Grand")) << "objects read constants too";
    EXPECT_EQ("nil", Eval("result = t.CountedPtrT.Kind")) << "not the constants of a pointer's pointee";
    EXPECT_EQ("3", Eval("result = t.CountedPtrT(t.Counted()).Kind")) << "but a pointer object reads them";
}

TEST_F(Classes, ConstructorsMatchTheirArguments)
{
    // One number fits neither the empty constructor nor the one with two numbers. Nothing is
    // created and the report lists both candidates.
    EXPECT_EQ("nil", Eval("result = t.Vec(1)"));
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_EQ("Lua Error: Can't match constructor to create t.Vec, candidates are:\n"
              "Vec()\nVec(double, double)\n"
              "Parameters are:\n* number\n"
              "Caused by: no one can be used.",
              ErrorTexts()[0]);
    EXPECT_EQ("t.Vec own", Eval("result = __get_typeex(t.Vec(1, 2))"));
}

TEST_F(Classes, ConstObjectsReachOnlyConstMethods)
{
    // Add changes the total and is not const, so it does not match on a const object, and the
    // report marks the method with "const". Hidden is const and still works on the same d.
    EXPECT_EQ("nil", Eval("d = __const(t.Derived()) result = d.Add(1)"));
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_NE(std::string::npos, ErrorTexts()[0].find("'t.Derived.Add const'"));
    EXPECT_EQ("2", Eval("result = d.Hidden()"));
}

} // namespace
