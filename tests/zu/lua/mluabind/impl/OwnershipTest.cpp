// Who deletes an object: the script (owned userdata), the engine, or the
// reference count; and how policies and smart pointers move it between them.
#include "ClassFixture.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include <gtest/gtest.h>

namespace {

using zu::test::ClassFixture;
using zu::test::Counted;

class Ownership : public ClassFixture
{
};

// A plain object made by the engine and handed to the script, which owns it.
struct Made
{
    Made() { ++s_Alive; }
    Made(const Made& other) : value(other.value) { ++s_Alive; }
    ~Made() { --s_Alive; }
    int value = 1;
    static int s_Alive;
};
int Made::s_Alive = 0;
Made* g_LastMade = nullptr;

Made* MakeMade()
{
    g_LastMade = new Made();
    return g_LastMade;
}

TEST_F(Ownership, AnOwnedObjectIsDeletedOnceWhenCollected)
{
    m_Lua.Run("c = t.Counted(5)");
    Collect();
    EXPECT_EQ(0, Counted::s_Deleted);
    m_Lua.Run("c = nil");
    Collect();
    Collect();
    EXPECT_EQ(1, Counted::s_Deleted);
}

TEST_F(Ownership, ANonOwnedObjectIsNeverDeleted)
{
    EXPECT_EQ("t.Counted", Eval("result = __get_typeex(t.Borrow())"));
    EXPECT_EQ("99", Eval("local b = t.Borrow() result = b.Get() b = nil"));
    Collect();
    EXPECT_EQ(0, Counted::s_Deleted);
}

TEST_F(Ownership, AdoptingAResultMakesItOwned)
{
    EXPECT_EQ("t.Counted own", Eval("made = t.Make(3) result = __get_typeex(made)"));
    EXPECT_EQ("t.Counted", Eval("leaked = t.MakeUnowned(4) result = __get_typeex(leaked)"));
    Eval("made = nil");
    Collect();
    EXPECT_EQ(1, Counted::s_Deleted);
    lua_getglobal(L(), "leaked");
    std::unique_ptr<Counted> unowned(static_cast<Counted*>(mluabind::i::ToCustomVariable(L(), -1)->value));
    lua_pop(L(), 1);
}

// An object the call gives to the script lies in no storage of the call's
// source: the script is given that very object, not a copy of it.
TEST_F(Ownership, AnAdoptedResultOfAPlainClassIsTheObjectMade)
{
    Bind([&] {
        m_Lua.Insert(*mluabind::Declare("made") + mluabind::Class<Made>("Made").Member("value", &Made::value) +
                     mluabind::Function("Make", &MakeMade,
                                        mluabind::i::NewInHostMemory<mluabind::i::AdoptPolicy>(-1)));
    });
    EXPECT_EQ("made.Made own", Eval("m = made.Make() m.value = 5 result = __get_typeex(m)"));
    EXPECT_EQ(1, Made::s_Alive);
    EXPECT_EQ(5, g_LastMade->value);
    Eval("m = nil");
    Collect();
    EXPECT_EQ(0, Made::s_Alive);
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Ownership, APointerBuiltFromAScriptObjectTakesItOver)
{
    EXPECT_EQ("t.Counted", Eval("c = t.Counted(7) p = t.CountedPtrT(c) result = __get_typeex(c)"));
    EXPECT_EQ("t.CountedPtrT own", Eval("result = __get_typeex(p)"));
    EXPECT_EQ("7", Eval("result = p.get().Get()"));
    EXPECT_EQ("7", Eval("result = p.Get()")) << "the pointee's methods are reached through the pointer";
    EXPECT_EQ("7", Eval("result = t.ValueThroughPointer(p)")) << "a pointer stands for its pointee";

    // Either holder keeps the object: the pointer across a collection of the
    // object's own userdata, and the object's userdata across the pointer's.
    Eval("c = nil");
    Collect();
    EXPECT_EQ(0, Counted::s_Deleted);
    EXPECT_EQ("7", Eval("result = p.get().Get()"));
    Eval("c = p.get() p = nil");
    Collect();
    EXPECT_EQ(0, Counted::s_Deleted);
    EXPECT_EQ("7", Eval("result = c.Get()"));
    Eval("c = nil");
    Collect();
    Collect();
    EXPECT_EQ(1, Counted::s_Deleted);
}

TEST_F(Ownership, IntrusivePointersKeepObjectsAliveAcrossACollection)
{
    Eval("t.Keep(t.CountedPtrT(t.Counted(8)))");
    Collect();
    Collect();
    EXPECT_EQ(0, Counted::s_Deleted);
    ASSERT_EQ(1u, m_Engine.kept.size());
    EXPECT_EQ(8, m_Engine.kept[0]->value);
    m_Engine.kept.clear();
    EXPECT_EQ(1, Counted::s_Deleted);
}

TEST_F(Ownership, AnImplicitConversionToAPointerAdoptsTheConvertedArgument)
{
    EXPECT_EQ("1", Eval("a = t.Counted(1) b = t.Counted(2) result = t.KeepSecond(a, b)"));
    EXPECT_EQ("t.Counted own", Eval("result = __get_typeex(a)"));
    EXPECT_EQ("t.Counted", Eval("result = __get_typeex(b)"));
    Eval("a = nil b = nil");
    Collect();
    Collect();
    EXPECT_EQ(1, Counted::s_Deleted) << "a went with its userdata; b lives on in the engine";
    ASSERT_EQ(1u, m_Engine.kept.size());
    EXPECT_EQ(2, m_Engine.kept[0]->value);
    EXPECT_TRUE(ErrorTexts().empty());
}

// A holder of a derived class handed where a holder of its base is taken:
// the engine's new holder shares the object with it, and the script's
// holder stays the script's, letting its count go with its userdata.
struct SubCounted : Counted
{
    explicit SubCounted(int v) : Counted(v) {}
};

TEST_F(Ownership, AHolderHandedWhereAHolderOfItsBaseIsTakenStaysTheScripts)
{
    Bind([&] {
        m_Lua.Insert(*mluabind::Declare("sub") +
                     mluabind::Class<SubCounted>("SubCounted").Base<Counted>().Constructor<int>() +
                     zu::lua::BindBoostIntrusivePtr<SubCounted>("SubCountedPtrT"));
    });
    EXPECT_EQ("sub.SubCountedPtrT own", Eval("p = sub.SubCountedPtrT(sub.SubCounted(6)) t.Keep(p) "
                                             "result = __get_typeex(p)"));
    Eval("p = nil");
    Collect();
    Collect();
    ASSERT_EQ(1u, m_Engine.kept.size());
    EXPECT_EQ(6, m_Engine.kept[0]->value);
    EXPECT_EQ(0, Counted::s_Deleted);
    m_Engine.kept.clear();
    EXPECT_EQ(1, Counted::s_Deleted) << "the script's holder let its count go";
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Ownership, AScriptObjectTheEngineHoldsSurvivesItsUserdata)
{
    // No adopting policy: the engine keeps a counted pointer all the same.
    EXPECT_EQ("t.Counted own", Eval("c = t.Counted(4) t.KeepRaw(c) result = __get_typeex(c)"));
    Eval("c = nil");
    Collect();
    Collect();
    EXPECT_EQ(0, Counted::s_Deleted);
    ASSERT_EQ(1u, m_Engine.kept.size());
    EXPECT_EQ(4, m_Engine.kept[0]->value);
    m_Engine.kept.clear();
    EXPECT_EQ(1, Counted::s_Deleted);
}

TEST_F(Ownership, AViewKeepsTheScriptObjectItWasTakenFrom)
{
    EXPECT_EQ("9", Eval("local p = t.CountedPtrT(t.Counted(9)) view = p.get() p = nil"
                        " collectgarbage() collectgarbage() result = view.Get()"));
    EXPECT_EQ(0, Counted::s_Deleted);
    Eval("view = nil");
    Collect();
    Collect();
    EXPECT_EQ(1, Counted::s_Deleted);
}

// An engine object handed over as a counted view outlives the engine's own
// holders until the script drops it; one nobody counts stays its owner's.
TEST_F(Ownership, ACountedViewHoldsTheEngineObjectWhileTheScriptKeepsIt)
{
    using View = mluabind::i::CountedView<Counted>;
    Eval("function Hold(object) held = object end");
    zu::test::CountedPtr engineHeld(new Counted(6));
    mluabind::i::CallLuaFunction<void, View>::Do(&m_Lua, "Hold", 1, View{engineHeld.get()});
    EXPECT_EQ("t.Counted", Eval("result = __get_typeex(held)")) << "the script sees the plain class";
    engineHeld.reset();
    Collect();
    EXPECT_EQ(0, Counted::s_Deleted);
    EXPECT_EQ("6", Eval("result = held.Get()"));
    Eval("held = nil");
    Collect();
    Collect();
    EXPECT_EQ(1, Counted::s_Deleted);

    mluabind::i::CallLuaFunction<void, View>::Do(&m_Lua, "Hold", 1, View{&m_Engine.borrowed});
    EXPECT_EQ("99", Eval("result = held.Get() held = nil"));
    Collect();
    Collect();
    EXPECT_EQ(1, Counted::s_Deleted) << "an object nobody counted is not deleted by its view";
    EXPECT_FALSE(m_Engine.borrowed.IsCounted());

    mluabind::i::CallLuaFunction<void, View>::Do(&m_Lua, "Hold", 1, View{nullptr});
    EXPECT_EQ("true", Eval("result = tostring(held == nil)"));
}

} // namespace
