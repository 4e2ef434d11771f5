// Misuse a script can commit through a binding ends in a script error, never
// in a crash or a touch of freed memory.
#include "ClassFixture.h"
#include "zu/lua/mluabind/impl/StdString.h"

#include <gtest/gtest.h>
#include <list>

namespace {

using zu::test::ClassFixture;
using zu::test::Counted;

class Faults : public ClassFixture
{
protected:
    // Runs code whose first report should contain `text`.
    void ExpectReport(const std::string& code, const std::string& text)
    {
        const std::string report = FirstReportOf(code);
        // An empty report fails here too, since find then returns npos for a non-empty text.
        EXPECT_NE(std::string::npos, report.find(text)) << code << "\n" << report;
        EXPECT_FALSE(report.empty()) << code;
    }
};

TEST_F(Faults, ADestroyedObjectIsReportedWherePeopleReachIt)
{
    // Calling __gc by hand deletes the Counted while c and the method value get still refer to it,
    // which is the state the later uses start from.
    m_Lua.Run("c = t.Counted(3) get = c.Get getmetatable(c).__gc(c)");
    EXPECT_EQ(1, Counted::s_Deleted);
    const char* const uses[] = {"get()", "c.Get()", "result = c.value", "c.value = 1"};
    for (const char* use : uses)
        ExpectReport(use, "the object of class t.Counted is null or was destroyed");
    // As an argument a destroyed object fits no parameter, so the report is a failed match and not
    // the message about a destroyed object.
    ExpectReport("t.ValueByReference(c)", "Can't match function to call t.ValueByReference");
    ExpectReport("t.ValueThroughPointer(c)", "Can't match function to call t.ValueThroughPointer");
    // Both references must go, because the method value in get also keeps the object's record
    // reachable.
    Eval("c = nil get = nil");
    Collect();
    Collect();
    EXPECT_EQ(1, Counted::s_Deleted) << "collecting a destroyed object deletes nothing more";
}

// An object that holds another by value.
struct Box
{
    // The rows below read these numbers: v.x gives 3, v.y gives 4, and Dot with (1, 0) gives 3*1 +
    // 4*0 = 3.
    zu::test::Vec corner{3, 4};
    zu::test::Vec& Corner() { return corner; }
};
using VecList = std::list<zu::test::Vec>;

TEST_F(Faults, AViewOutlivesWhatAScriptDoesToItsOwner)
{
    Bind([&] {
        mluabind::BindStdLibrary(&m_Lua);
        m_Lua.Insert(*mluabind::Declare("t") +
                     mluabind::Class<Box>("Box").Constructor<>().Member("corner", &Box::corner).Method(
                         "Corner", &Box::Corner) +
                     mluabind::BindList<VecList>("VecList"));
    });
    // Each row makes an owner o and something v that points into it.
    struct Row
    {
        const char* what;
        const char* setup;
        const char* use;
        const char* value;
        int deleted; // Counted objects deleted once everything is dropped
    };
    // The iterator rows step through 'abc': one inc() from begin() gives b, and begin() + 2 gives
    // c. Only the pointer row creates a Counted, so it alone expects a deletion.
    const Row rows[] = {
        {"a returned reference", "o = t.Box() v = o.Corner()", "v.x", "3", 0},
        {"a member", "o = t.Box() v = o.corner", "v.y", "4", 0},
        {"a method value of a member", "o = t.Box() v = o.corner.Dot", "v(t.Vec(1, 0))", "3", 0},
        {"a cast view", "o = t.Derived() v = __cast(o, t.BaseA)", "v.a", "10", 0},
        {"a pointer's pointee", "o = t.CountedPtrT(t.Counted(9)) v = o.get()", "v.Get()", "9", 1},
        {"a string iterator", "o = std.string('abc') v = o.begin() v.inc()", "v.value", "b", 0},
        {"an iterator moved by an operator", "o = std.string('abc') v = o.begin() + 2", "v.value", "c", 0},
        {"a list iterator", "o = t.VecList(1, t.Vec(7, 8)) v = o.begin()", "v.value.x", "7", 0},
        {"an element through a collected iterator", "o = t.VecList(1, t.Vec(7, 8)) v = o.begin().value", "v.y",
         "8", 0},
    };
    // What a script can do to the owner and to what it can reach of the
    // view (the debug library does not reach the upvalues of C functions).
    const char* const attacks[] = {
        "getmetatable(o).__gc(o)",
        "debug.getfenv(v)[1] = nil debug.setfenv(v, {})",
        "getmetatable(o).__gc(o) debug.setfenv(v, {})",
    };
    // Nine rows times three snippets make 27 runs. Each starts from a fresh owner and a zeroed
    // counter, since s_Deleted is static and would otherwise carry over.
    for (const Row& row : rows) {
        for (const char* attack : attacks) {
            Counted::s_Deleted = 0;
            ASSERT_TRUE(m_Lua.Run(row.setup)) << row.what;
            m_Lua.Run(attack);
            // Two full cycles are needed because Lua 5.1 runs a userdata's finaliser in one cycle
            // and frees its memory in a later one; what a finaliser lets go may also wait for the
            // next cycle.
            Eval("o = nil collectgarbage() collectgarbage()");
            // The script no longer names the owner, so the view itself has to keep alive what it
            // reads.
            EXPECT_EQ(row.value, Eval(std::string("result = ") + row.use)) << row.what << " / " << attack;
            Eval("v = nil collectgarbage() collectgarbage()");
            // For the pointer row this demands exactly one deletion: a __gc called by hand
            // followed by a collection must neither delete twice nor leave the object behind.
            EXPECT_EQ(row.deleted, Counted::s_Deleted) << row.what << " / " << attack;
        }
    }
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(Faults, TheProtectedRunnerIgnoresCallsFromScripts)
{
    // The engine keeps the function that enters protected mode in the
    // registry, where a script can find it and call it with anything.
    EXPECT_EQ("ok", Eval("local values = {t.Counted(1), newproxy(), io.stdout, 5} "
                         "for _, f in pairs(debug.getregistry()) do "
                         "  if type(f) == 'function' then for _, v in ipairs(values) do pcall(f, v) end end "
                         "end result = 'ok'"));
}

TEST_F(Faults, AnEmptySmartPointerLeadsToNoObject)
{
    EXPECT_EQ("nil", Eval("p = t.CountedPtrT(nil) result = p.get()"));
    EXPECT_EQ("-1", Eval("result = t.ValueThroughPointer(p)")) << "a pointer parameter gets null";
    // A method call through the empty pointer names the missing pointee's class t.Counted, while a
    // reference parameter, which cannot be null, names the pointer's class t.CountedPtrT.
    ExpectReport("p.Get()", "the object of class t.Counted is null or was destroyed");
    ExpectReport("t.ValueByReference(p)", "the object of class t.CountedPtrT is null or was destroyed");
}

TEST_F(Faults, MetamethodsCalledByHandCheckTheirValues)
{
    // A script can take the metatable from any object and call its handlers with values they were
    // not meant for.
    m_Lua.Run("v = t.Vec(1, 2) mt = getmetatable(v)");
    ExpectReport("mt.__index(5, 'x')", "MetaOperatorIndex: panic - the value is not an engine object.");
    ExpectReport("mt.__newindex(io.stdout, 'x', 1)", "MetaOperatorNewIndex: panic - the value is not an engine object.");
    ExpectReport("mt.__unm(5, 5)", "can't find a variable to call operator handler for '__unm'");
    // v is a Vec handed to the __gc of Counted, a foreign class; reading v.x as 1 afterwards shows
    // that it was not destroyed.
    EXPECT_EQ("1", Eval("mt.__gc(io.stdout) mt.__gc(5) getmetatable(t.Counted()).__gc(v) result = v.x"))
        << "a class's __gc leaves other values alone";
}

TEST_F(Faults, WrongSelfIsANoMatch)
{
    // A method value already carries its object, so the colon passes d once more as an extra
    // argument and no overload fits.
    ExpectReport("d = t.Derived() d:Add(1)", "Can't match method to call 't.Derived.Add'");
    ExpectReport("v = t.Vec(1, 2) f = v.Dot f(5)", "Can't match method to call 't.Vec.Dot'");
    ExpectReport("t.Vec(1, 2).Dot(t.Derived())", "Can't match method to call 't.Vec.Dot'");
}

// The plain host raises its reports as Lua errors a script can catch.
class PlainHostFaults : public ::testing::Test
{
protected:
    PlainHostFaults()
    {
        luaL_openlibs(L);
        host.StartBinding();
        host.Insert(*mluabind::Declare("") + mluabind::Class<zu::test::Vec>("Vec").Constructor<double, double>().Member(
                                                 "x", &zu::test::Vec::x));
        mluabind::CHost::FinishBinding();
    }
    // The destructor body runs before the members are destroyed, so the state closes while host
    // still exists.
    ~PlainHostFaults() override { lua_close(L); }

    std::string Run(const char* code)
    {
        // Makes host the current host for as long as the chunk runs.
        mluabind::CHost::LuaCallScope scope(&host);
        if (luaL_dostring(L, code) == 0)
            return "ok";
        // The text is copied before the pop, after which Lua may collect the string. lua_tostring
        // gives null for an error value that is neither string nor number, so scripts run here
        // must raise one of those.
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return message;
    }

    // host must stay declared before L, whose initialiser calls it.
    mluabind::CHost host;
    lua_State* L = host.GetLuaState();
};

TEST_F(PlainHostFaults, ReportsAreCatchableErrors)
{
    EXPECT_EQ("ok", Run("v = Vec(1, 2) ok, message = pcall(function() return v.nothing end) assert(not ok)"));
    // message is a global left by the previous chunk. Level 0 keeps Lua from adding a position, so
    // the report comes back unchanged.
    EXPECT_EQ("MetaOperatorIndex: error - unknown symbol nothing.\n", Run("error(message, 0)"));
    EXPECT_EQ("MetaOperatorNewIndex: error - unknown symbol y.\n", Run("v.y = 1"));
    // The refused write to y left the object and the state usable.
    EXPECT_EQ("ok", Run("assert(v.x == 1)"));
}

} // namespace
