// The script-side utility functions and the ownership policy, on records of
// engine objects.
#include "zu/lua/mluabind/impl/GlobalFunctions.h"

#include "ScriptFixture.h"
#include "zu/lua/mluabind/impl/ErrorTexts.h"
#include "zu/lua/mluabind/impl/GenericClass.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"
#include "zu/lua/mluabind/impl/Policy.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace mluabind::i;
using zu::test::ScriptFixture;

struct Gadget
{
};
// Gadgets live in the fixture and not on the heap, so collecting a record must not delete one,
// even a record marked as owned.
int NoCollect(lua_State*) { return 0; }

class GlobalFunctions : public ScriptFixture
{
protected:
    // Gives the class the full name zu.toys.Gadget, which the type texts and argument lines below
    // expect.
    GlobalFunctions() { m_Class.PrefixFullName("zu.toys"); }

    // Pushes a record of the class and stores it in the global `name`.
    LuaCustomVariable* NewObject(const char* name, bool owned, bool isConst)
    {
        // PushObject leaves the value on the stack and lua_setglobal pops it. The global keeps the
        // value reachable, so the returned record can be used as long as the test leaves that
        // global in place.
        LuaCustomVariable* record = m_Class.PushObject(L(), &m_Gadget, owned, isConst);
        lua_setglobal(L(), name);
        return record;
    }

    Gadget m_Gadget;
    GenericClass m_Class{"Gadget", &NoCollect, Loki::TypeInfo(typeid(Gadget))};
};

TEST_F(GlobalFunctions, TypeTextsLookAtTheLastArgument)
{
    NewObject("plain", false, false);
    NewObject("owned_const", true, true);
    struct Row
    {
        const char* call;
        std::string text;
    };
    // With 5 and 'x' the answer is string, the type of the last argument, and with no argument it
    // is nil. The typeex form appends const and own according to the record's flags.
    const Row rows[] = {
        {"__get_type()", "nil"},
        {"__get_type(5, 'x')", "string"},
        {"__get_type(nil)", "nil"},
        {"__get_type({})", "table"},
        {"__get_type(print)", "function"},
        {"__get_type(coroutine.create(function() end))", "thread"},
        {"__get_type(plain)", "zu.toys.Gadget"},
        {"__get_typeex(plain)", "zu.toys.Gadget"},
        {"__get_typeex(owned_const)", "zu.toys.Gadget const own"},
        {"__get_typeex(true)", "boolean"},
        {"__get_rtti_type(plain)", typeid(Gadget).name()},
        {"__get_rtti_type(1)", "number"},
        {"__get_type(io.stdout)", "userdata"}, // another library's userdata is not a record
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text, Eval(std::string("result = ") + row.call)) << row.call;
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(GlobalFunctions, ConstSetsAndClearsTheFlag)
{
    LuaCustomVariable* record = NewObject("object", false, false);
    // With one argument the flag is set, and the same object comes back, so the call can stand
    // inside an expression.
    EXPECT_EQ("true", Eval("result = __const(object) == object"));
    EXPECT_EQ(1, record->isConst);
    Eval("__const(object, false)");
    EXPECT_EQ(0, record->isConst);
    // The second argument counts by Lua truth, so the number 1 sets the flag just as true would.
    Eval("__const(object, 1)");
    EXPECT_EQ(1, record->isConst);
    // Values that are not engine objects pass through unchanged.
    EXPECT_EQ("5", Eval("result = __const(5)"));
    EXPECT_EQ("nil", Eval("result = __const()"));
    EXPECT_EQ("true", Eval("result = __const(io.stdout) == io.stdout"));
}

TEST_F(GlobalFunctions, ArgumentLinesNameTheObjectsClass)
{
    NewObject("object", false, true);
    lua_getglobal(L(), "object");
    EXPECT_STREQ("* custom class: const zu.toys.Gadget", GetParameterInfo(L(), -1).c_str());
    lua_pop(L(), 1);
}

TEST_F(GlobalFunctions, AdoptPolicyMovesOwnership)
{
    LuaCustomVariable* argument = NewObject("argument", true, false);
    LuaCustomVariable* self = NewObject("self", true, false);
    // Clearing the stack puts the number at index 1 and the object at index 2, the positions the
    // policies below count by.
    lua_settop(L(), 0);
    lua_pushnumber(L(), 1);
    lua_getglobal(L(), "argument");

    // Adopting argument 2 clears its owned flag from 1 to 0, so the script side no longer owns the
    // object.
    AdoptPolicy second(2);
    GenericMethodPolicy::RunBefore(&second, &m_Lua, L(), nullptr, false);
    EXPECT_EQ(0, argument->owned);
    AdoptPolicy third(3); // no third argument: nothing happens
    GenericMethodPolicy::RunBefore(&third, &m_Lua, L(), nullptr, false);

    // Index 0 means the object the method is called on, which arrives as the record self and not
    // through the stack.
    AdoptPolicy object(0);
    GenericMethodPolicy::RunBefore(&object, &m_Lua, L(), self, false);
    EXPECT_EQ(0, self->owned);

    // Index -1 means the result, taken from the stack top. The argument is still there with owned
    // at 0, so the policy sets it back to 1 and returns the result count of 1 that it was given.
    AdoptPolicy result(-1);
    EXPECT_EQ(1, GenericMethodPolicy::RunAfter(&result, &m_Lua, L(), nullptr, false, 1));
    EXPECT_EQ(1, argument->owned) << "the returned object on the stack top passes to the script";

    lua_getglobal(L(), "io");
    lua_getfield(L(), -1, "stdout");
    EXPECT_EQ(1, GenericMethodPolicy::RunAfter(&result, &m_Lua, L(), nullptr, false, 1)); // not a record: untouched
    lua_settop(L(), 0);
}

TEST(Policy, NoPolicyIsStoredAsNull)
{
    const GenericMethodPolicy none{GenericMethodPolicy::NoPolicyTag()};
    EXPECT_EQ(nullptr, GenericMethodPolicy::Stored(none));
    AdoptPolicy adopt(1);
    EXPECT_EQ(&adopt, GenericMethodPolicy::Stored(adopt));
    // Without a policy the result count, 7 here, comes straight back, and neither the null host
    // nor the null state is used.
    EXPECT_EQ(7, GenericMethodPolicy::RunAfter(nullptr, nullptr, nullptr, nullptr, false, 7));
}

} // namespace
