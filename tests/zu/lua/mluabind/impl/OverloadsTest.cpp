// Choosing among the overloads of a method or constructor by cost, and the
// temporaries that implicit constructions leave for the length of a call.
#include "ScriptFixture.h"
#include "zu/lua/mluabind/impl/Class.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using zu::test::ScriptFixture;

// Built implicitly from a text; counts the instances alive.
struct Text
{
    // A null text becomes an empty string. Both constructors count up because the destructor
    // counts down for every instance; assignment creates nothing and leaves the count alone.
    Text(const char* t) : text(t ? t : "") { ++s_Alive; }
    Text(const Text& other) : text(other.text) { ++s_Alive; }
    Text& operator=(const Text&) = default;
    ~Text() { --s_Alive; }
    std::string text;
    static int s_Alive;
};
int Text::s_Alive = 0;

// Built implicitly from a Text only: never from a text through a Text.
struct Wrapper
{
    Wrapper(const Text& t) : text(t.text) {}
    std::string text;
};

struct Exact
{
    explicit Exact(int v) : value(v) {}
    int value;
};

struct Shape
{
    virtual ~Shape() = default;
};
struct Circle : Shape
{
};

// Each overload returns a word naming itself, so a script's result shows which one was chosen.
struct Picker
{
    const char* F(int) { return "int"; }
    const char* F(bool) { return "bool"; }
    const char* G(float) { return "float"; }
    const char* G(int) { return "int"; }
    const char* H() { return "mutable"; }
    const char* H() const { return "const"; }
    const char* Take(const Shape&) const { return "shape"; }
    const char* Take(const Circle&) const { return "circle"; }
    // Packs two facts into one number: the text's length in the tens and the Text instances alive
    // during the call in the units. It reads clearly while fewer than ten are alive.
    int Length(const Text& t) const { return static_cast<int>(t.text.size()) * 10 + Text::s_Alive; }
    int Wrap(const Wrapper& w) const { return static_cast<int>(w.text.size()); }
    int Value(const Exact& e) const { return e.value; }
    // Empty on purpose: the effect under test comes from the policy bound with the method, not
    // from its body.
    void GiveAway() {}
    // Every picker holds one Text, so each living picker adds one to Text::s_Alive.
    Text text{"inside"};
};

class Overloads : public ScriptFixture
{
protected:
    Overloads()
    {
        using mluabind::Class;
        Bind([&] {
            m_Lua.Insert(
                *mluabind::Declare("") + Class<Text>("Text").Constructor<const char*>().Member("text_length", &Text::text) +
                Class<Wrapper>("Wrapper").Constructor<const Text&>() + Class<Exact>("Exact").Constructor<int>(mluabind::i::NoPolicy(), true) +
                Class<Shape>("Shape").Constructor<>() + Class<Circle>("Circle").Constructor<>().Base<Shape>() +
                Class<Picker>("Picker")
                    .Constructor<>()
                    .Method("F", static_cast<const char* (Picker::*)(int)>(&Picker::F))
                    .Method("F", static_cast<const char* (Picker::*)(bool)>(&Picker::F))
                    .Method("G", static_cast<const char* (Picker::*)(float)>(&Picker::G))
                    .Method("G", static_cast<const char* (Picker::*)(int)>(&Picker::G))
                    .Method("H", static_cast<const char* (Picker::*)()>(&Picker::H))
                    .Method("H", static_cast<const char* (Picker::*)() const>(&Picker::H))
                    .Method("Take", static_cast<const char* (Picker::*)(const Shape&) const>(&Picker::Take))
                    .Method("Take", static_cast<const char* (Picker::*)(const Circle&) const>(&Picker::Take))
                    .Method("Length", &Picker::Length)
                    .Method("Wrap", &Picker::Wrap)
                    .Method("Value", &Picker::Value)
                    .Method("GiveAway", &Picker::GiveAway, mluabind::i::NewInHostMemory<mluabind::i::AdoptPolicy>(0))
                    .Member("text", &Picker::text));
        });
    }
};

TEST_F(Overloads, TheCheapestOverloadIsCalled)
{
    m_Lua.Run("p = Picker()");
    ExpectValues({
        {"p.F(1)", "int"},                 // 1 against 2
        {"p.F(true)", "bool"},
        {"p.H()", "mutable"},              // the const overload costs twice as much
        {"__const(Picker()).H()", "const"},
        {"p.Take(Circle())", "circle"},    // its own class: 1; a class that reaches it: 2
        {"p.Take(Shape())", "shape"},
    });
    EXPECT_TRUE(ErrorTexts().empty());
}

// A Lua number fits float and int equally well, so neither overload wins. The call is refused
// rather than settled by declaration order: the result stays nil and one error lists both
// candidates.
TEST_F(Overloads, EqualCostsAreAmbiguous)
{
    EXPECT_EQ("nil", Eval("result = Picker().G(1)"));
    ASSERT_EQ(1u, ErrorTexts().size());
    EXPECT_EQ("Lua Error: Can't match method to call 'Picker.G', candidates are:\n"
              "G(float)\nG(int)\n"
              "Parameters are:\n* number\n"
              "Caused by: ambiguity.\n",
              ErrorTexts()[0]);
}

TEST_F(Overloads, ImplicitConstructionBuildsATemporaryForTheCall)
{
    // The counter is static and outlives a single test, so it is reset before the picker is made.
    Text::s_Alive = 0;
    // Three characters give 30, and the picker's member plus the temporary built from 'abc' give
    // 2, hence 32.
    EXPECT_EQ("32", Eval("p = Picker() result = p.Length('abc')")) << "the picker's Text and the temporary";
    EXPECT_EQ(1, Text::s_Alive) << "only the picker's own Text is left";
    // One construction, Text to Wrapper, is allowed here. The temporary Wrapper holds a plain
    // string and so adds nothing to the Text count.
    EXPECT_EQ("3", Eval("result = p.Wrap(Text('abc'))"));
    // The script's Text is garbage by now but still counted, since its userdata has not been
    // collected: 1 for the picker and 1 for it.
    EXPECT_EQ(2, Text::s_Alive) << "the Text object the script made";
    // This would take two steps, text to Text and Text to Wrapper, and only one implicit
    // construction is made per argument.
    EXPECT_EQ("nil", Eval("result = p.Wrap('abc')")) << "no temporary from a temporary";
    EXPECT_EQ("nil", Eval("result = p.Value(5)")) << "an explicit constructor builds no temporary";
    EXPECT_EQ("7", Eval("result = p.Value(Exact(7))"));
    // One error each from Wrap('abc') and Value(5); the calls that matched add none.
    EXPECT_EQ(2u, ErrorTexts().size());
}

TEST_F(Overloads, ClassMembersAreViewsConstWithTheirObject)
{
    // The type text lacks "own": the script gets a view into the picker, not a Text of its own.
    // Reading through a const picker makes the view const too.
    EXPECT_EQ("Text", Eval("p = Picker() result = __get_typeex(p.text)"));
    EXPECT_EQ("Text const", Eval("result = __get_typeex(__const(Picker()).text)"));
    // The string becomes a temporary Text that is assigned to the member. Wrap then sees length 2
    // instead of the 6 of the initial "inside", so the write reached the picker itself.
    EXPECT_EQ("2", Eval("p.text = 'xy' result = p.Wrap(p.text)")) << "a member is assigned from a temporary";
}

TEST_F(Overloads, APolicyCanHandTheObjectItselfToTheEngine)
{
    EXPECT_EQ("Picker own", Eval("p = Picker() result = __get_typeex(p)"));
    // The policy was bound with index 0, which here stands for the object the method is called on.
    // After the call the userdata still refers to the picker but no longer owns it.
    EXPECT_EQ("Picker", Eval("p.GiveAway() result = __get_typeex(p)"));
    lua_getglobal(L(), "p");
    // Since the script gave up ownership, collecting p will not delete the picker, and the test
    // must do so exactly once. The global p still points at it, so no script may use p afterwards.
    delete static_cast<Picker*>(mluabind::i::ToCustomVariable(L(), -1)->value); // the engine's part
    lua_pop(L(), 1);
}

} // namespace
