// Lua operators on bound objects: member operators take the object as their
// left operand, free operators take both operands as parameters.
#include "ClassFixture.h"

#include <gtest/gtest.h>

namespace {

using zu::test::ClassFixture;

class Operators : public ClassFixture
{
};

TEST_F(Operators, EachMetamethodReachesItsOperator)
{
    ExpectValues({
        {"(-t.Vec(1, 2)).y", "-2"},                   // __unm gets the object once
        {"(2 * t.Vec(1, 2)).y", "4"},                 // a free operator with the class on the right
        {"(t.Vec(1, 2) + t.Vec(3, 4)).x", "4"},
        {"t.Vec(1, 2) == t.Vec(1, 2)", "true"},
        {"t.Vec(1, 2) == t.Vec(1, 3)", "false"},
        {"t.Vec(1, 2) < t.Vec(2, 0)", "true"},
        {"tostring(t.Vec(3, 4))", "Vec(3, 4)"},
        {"t.Vec(3, 4) .. '!'", "Vec(3, 4)!"},
        {"t.Vec(3, 4)(2)", "6"},                      // __call: the object, then its parameters
    });
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Operators, AnOperandOnTheWrongSideDoesNotMatch)
{
    EXPECT_EQ("nil", Eval("result = t.Vec(1, 2) * 2"));
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_EQ("Lua Error: Can't match method to call 't.Vec.__mul', candidates are:\n"
              "__mul(double, const t.Vec&) const\n"
              "Parameters are:\n* custom class: t.Vec\n* number\n"
              "Caused by: no one can be used.\n",
              ErrorTexts()[0]);
}

TEST_F(Operators, AMissingOperatorIsAnOrdinaryLuaError)
{
    EXPECT_FALSE(m_Lua.Run("result = t.Vec(1, 2) / 2"));
    EXPECT_FALSE(m_Lua.Run("result = t.Derived() + 1"));
}

} // namespace
