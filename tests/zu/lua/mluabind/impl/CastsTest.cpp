// Casts between bound classes follow the class graph: up along the shortest
// path of converters, down tested at each step, across through the bases.
#include "ClassFixture.h"

#include <gtest/gtest.h>

namespace {

using zu::test::ClassFixture;

// Every test starts with a global d whose two GrandBase parts hold different numbers, so reading
// grandValue or calling WhoAmI tells which part a cast reached.
class Casts : public ClassFixture
{
protected:
    Casts()
    {
        // Derived has two GrandBase parts: 11 through BaseA and Middle, 22 through BaseB.
        m_Lua.Run("d = t.Derived() __cast(d, t.BaseA).grandValue = 11 __cast(d, t.BaseB).grandValue = 22");
    }
};

TEST_F(Casts, UpCastsTakeTheShortestPath)
{
    EXPECT_EQ("22", Eval("result = t.GrandValueOf(d)")) << "two steps through BaseB beat three through BaseA";
    EXPECT_EQ("22", Eval("result = __cast(d, t.GrandBase).WhoAmI()"));
    // The target may be given as the class table or as its full name in a string.
    EXPECT_EQ("22", Eval("result = __cast(d, 't.GrandBase').grandValue"));
    // Name lookup searches the bases in converter order instead.
    EXPECT_EQ("11", Eval("result = d.WhoAmI()"));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Casts, DownCastsAreTestedAndCrossCastsGoThroughTheBases)
{
    // A cast to a class the object does not have gives nil and no report, as for a plain GrandBase
    // cast to Derived. Going from the BaseA part to BaseB works only because the object is a whole
    // Derived. Constness survives the cast.
    ExpectValues({
        {"__cast(__cast(d, t.GrandBase), t.Derived).Hidden()", "2"},
        {"__cast(__cast(d, t.BaseB), t.Derived) ~= nil", "true"},
        {"__cast(t.GrandBase(), t.Derived)", "nil"},
        {"__cast(t.BaseB(), t.BaseA)", "nil"},
        {"__cast(__cast(d, t.BaseA), t.BaseB).shared()", "8"},
        {"__cast(t.Vec(), t.Derived)", "nil"},
        {"__get_typeex(__cast(__const(t.Derived()), t.BaseA))", "t.BaseA const"},
        {"__get_typeex(__cast(d, t.GrandBase))", "t.GrandBase"},
    });
    EXPECT_EQ("7", Eval("__cast(__cast(d, t.GrandBase), t.Derived).Add(7) result = d.total"))
        << "a cast view is the same object";
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Casts, CastErrorsHaveTheirTexts)
{
    struct Row
    {
        const char* code;
        const char* text;
    };
    const Row rows[] = {
        {"__cast(d)", "LuaCast: missings parameters"},
        {"__cast(5, t.BaseA)", "LuaCast: missings parameters"},
        {"__cast(d, {})", "LuaCast: can't retreive target type name"},
        {"__cast(d, 't.Nothing')", "LuaCast: can't target generic class for t.Nothing"},
        {"__cast_unsafe(d)", "LuaCastUnsafe: missings parameters"},
        {"__cast_unsafe(d, true)", "LuaCastUnsafe: can't retreive target type name"},
    };
    for (const Row& row : rows) {
        // Exactly one report is expected for each bad call, and the assignment still takes place
        // with nil as its value.
        EXPECT_EQ(std::vector<std::string>{std::string("Lua Error: ") + row.text},
                  ReportsOf("result = " + std::string(row.code)))
            << row.code;
        EXPECT_EQ("nil", Global("result")) << row.code;
    }
}

TEST_F(Casts, UnsafeCastsKeepThePointerAsItIs)
{
    // An unknown class name gives nil silently here, whereas __cast reports it.
    EXPECT_EQ("nil", Eval("result = __cast_unsafe(d, 't.Nothing')"));
    EXPECT_EQ("t.Derived const", Eval("result = __get_typeex(__cast_unsafe(__const(t.Derived()), t.Derived))"));
    // Source and target are the same class, so the unadjusted pointer is right and Add reaches d
    // itself.
    EXPECT_EQ("4", Eval("__cast_unsafe(d, t.Derived).Add(4) result = d.total"));
    EXPECT_TRUE(ErrorTexts().empty());
}

} // namespace
