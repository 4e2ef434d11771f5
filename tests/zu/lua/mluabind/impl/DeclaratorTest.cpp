/*
 * Checks how declarators joined with + build dotted full names, keep their items in order and
 * become Lua tables on Insert. SetUp opens the binding phase and TearDown ends it, so a test
 * creates its declarators in between. Script code run by Eval sees only what the test has passed
 * to m_Lua.Insert.
 */
#include "zu/lua/mluabind/impl/Declarator.h"

#include "ScriptFixture.h"

#include <gtest/gtest.h>

namespace {

using zu::test::ScriptFixture;

int One() { return 1; }

class Declarator : public ScriptFixture
{
protected:
    void SetUp() override { m_Lua.StartBinding(); }
    void TearDown() override { mluabind::CHost::FinishBinding(); }
};

TEST_F(Declarator, NamespacesPrefixFullNamesFromTheInsideOut)
{
    auto& f = mluabind::Function("f", &One);
    mluabind::i::DeclaratorClass& a = *mluabind::Declare("a") + f;
    EXPECT_STREQ("a.f", f.GetFullName().c_str());
    // The prefix also reaches items already inside a, so f goes from a.f to b.a.f while its short
    // name stays f.
    mluabind::i::DeclaratorClass& b = *mluabind::Declare("b") + a;
    EXPECT_STREQ("b.a.f", f.GetFullName().c_str());
    EXPECT_STREQ("f", f.GetName().c_str());

    auto& g = mluabind::Function("g", &One);
    // An empty name adds neither a prefix nor a dot, so g becomes a plain global.
    mluabind::i::DeclaratorClass& unnamed = *mluabind::Declare("") + g;
    EXPECT_STREQ("g", g.GetFullName().c_str());
    auto& h = mluabind::Function("h", &One);
    mluabind::i::DeclaratorClass& dotted = *mluabind::Declare("x.y") + h;
    EXPECT_STREQ("x.y.h", h.GetFullName().c_str());
    m_Lua.Insert(b);
    m_Lua.Insert(unnamed);
    m_Lua.Insert(dotted);
    EXPECT_EQ("3", Eval("result = b.a.f() + g() + x.y.h()"));
}

TEST_F(Declarator, MergingKeepsTheOrderOfKindsAndItems)
{
    auto& f1 = mluabind::Function("f1", &One);
    auto& c1 = mluabind::Constant("c1", 1);
    auto& f2 = mluabind::Function("f2", &One);
    auto& c2 = mluabind::Constant("c2", 2.5);
    mluabind::i::DeclaratorClass& outer = *mluabind::Declare("outer");
    // Constants and functions alternate here, but each kind has a list of its own that keeps the
    // order of adding.
    outer + (*mluabind::Declare("inner") + c1 + f1 + c2 + f2);
    ASSERT_EQ(2u, outer.GetFunctions().size());
    EXPECT_EQ(&f1, outer.GetFunctions()[0]);
    EXPECT_EQ(&f2, outer.GetFunctions()[1]);
    ASSERT_EQ(2u, outer.GetConstants().size());
    EXPECT_STREQ("outer.inner.c1", outer.GetConstants()[0]->GetFullName().c_str());
    EXPECT_STREQ("outer.inner.c2", outer.GetConstants()[1]->GetFullName().c_str());
    m_Lua.Insert(outer);
    EXPECT_EQ("1 2.5 1", Eval("result = outer.inner.c1 .. ' ' .. outer.inner.c2 .. ' ' .. outer.inner.f2()"));
}

TEST_F(Declarator, AnEmptyNamespaceLeavesNoTrace)
{
    // y holds no items, so not even the table x is created.
    m_Lua.Insert(*mluabind::Declare("x") + *mluabind::Declare("y"));
    EXPECT_EQ("nil", Eval("result = x"));
}

} // namespace
