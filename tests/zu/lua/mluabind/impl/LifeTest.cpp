// Engine objects that a script holds without owning them, and that the engine
// ends while the script still holds them: every later use through the
// script's value is a script error, never a read of freed memory, whatever
// the value is (the object's own view, a kept method value, a view into the
// object, an iterator over its list).
#include "ScriptFixture.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/misc/GenericIterator.h"
#include "zu/misc/LifeToken.h"
#include "zu/misc/RefCountedObj.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>
#include <list>
#include <map>

namespace {

using zu::test::ScriptFixture;

struct Part
{
    int Get() const { return value; }
    int value = 4;
};

// An engine node: the engine's list holds it, scripts find it by id.
struct Node : zu::misc::CRefCountedObj
{
    explicit Node(int id_ = 0) : id(id_) {}
    int Id() const { return id; }
    Part* GetPart() { return &part; }
    zu::misc::CGenericIterator<std::list<Part>> GetParts()
    {
        return zu::misc::CGenericIterator<std::list<Part>>(parts);
    }
    int id;
    Part part;
    std::list<Part> parts{Part(), Part()};
};
bool operator==(const Node& a, const Node& b)
{
    return a.id == b.id;
}
using NodePtr = boost::intrusive_ptr<Node>;

// Something the engine takes out of service while its memory stays (a timer
// a script removed while its owner still holds it).
struct Service : zu::misc::CLifeTracked
{
    int Get() const { return 3; }
    using CLifeTracked::EndLife;
};

std::map<int, NodePtr> g_Nodes;
Service g_Service;

Node* Find(int id)
{
    auto found = g_Nodes.find(id);
    return found == g_Nodes.end() ? nullptr : found->second.get();
}
void Drop(int id)
{
    g_Nodes.erase(id);
}
int IdOf(const Node& node)
{
    return node.id;
}
Service* GetService()
{
    return &g_Service;
}

class Life : public ScriptFixture
{
protected:
    Life()
    {
        g_Nodes.clear();
        g_Nodes[1] = new Node(1);
        Bind([&] {
            m_Lua.Insert(*mluabind::Declare("t") +
                         mluabind::Class<Part>("Part").Method("Get", &Part::Get).Member("value", &Part::value) +
                         mluabind::Class<Node>("Node")
                             .Constructor<int>()
                             .Method("Id", &Node::Id)
                             .Method("GetPart", &Node::GetPart)
                             .Method("GetParts", &Node::GetParts)
                             .Member("id", &Node::id)
                             .Member("part", &Node::part)
                             .Operator(mluabind::self == mluabind::self) +
                         zu::lua::BindGenericIterator(zu::misc::CGenericIterator<std::list<Part>>(), "PartsT") +
                         zu::lua::BindBoostIntrusivePtr<Node>("NodePtrT") +
                         mluabind::Class<Service>("Service").Method("Get", &Service::Get) +
                         mluabind::Function("Find", &Find) + mluabind::Function("Drop", &Drop) +
                         mluabind::Function("IdOf", &IdOf) + mluabind::Function("GetService", &GetService));
        });
    }
    ~Life() override
    {
        lua_gc(L(), LUA_GCCOLLECT, 0);
        g_Nodes.clear();
    }
};

// Each row keeps a value of node 1 (`keep`), the engine drops the node, and a
// later call uses the value: a script error naming the object gone.
TEST_F(Life, AValueOfANodeTheEngineDroppedRefusesEveryUse)
{
    struct Row
    {
        const char* value;
        const char* keep;
        const char* use;
        const char* report;
        const char* result = "nil"; // what the use gives
    };
    const Row rows[] = {
        {"the node", "kept = t.Find(1)", "result = kept.Id()", "was destroyed"},
        {"a method value taken before", "kept = t.Find(1).Id", "result = kept()", "was destroyed"},
        {"a member", "kept = t.Find(1)", "result = kept.id", "was destroyed"},
        {"a member assigned", "kept = t.Find(1)", "kept.id = 2", "was destroyed"},
        {"an operator", "kept = t.Find(1)", "result = kept == t.Node(1)", "was destroyed", "false"},
        {"an argument", "kept = t.Find(1)", "result = t.IdOf(kept)", "Can't match"},
        {"a cast", "kept = t.Find(1)", "result = t.IdOf(__cast(kept, t.Node))", "Can't match"},
        {"a view into it", "kept = t.Find(1).GetPart()", "result = kept.Get()", "was destroyed"},
        {"a member view into it", "kept = t.Find(1).part", "result = kept.value", "was destroyed"},
        {"an iterator over its list", "kept = t.Find(1).GetParts()", "result = kept.Get()", "was destroyed"},
        {"an iterator's element", "kept = t.Find(1).GetParts().Get()", "result = kept.Get()", "was destroyed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        g_Nodes[1] = new Node(1);
        ASSERT_TRUE(m_Lua.Run(row.keep));
        Drop(1);
        const std::vector<std::string> reports = ReportsOf(row.use);
        ASSERT_FALSE(reports.empty()) << "the use is a script error";
        EXPECT_NE(reports.front().find(row.report), std::string::npos) << reports.front();
        EXPECT_EQ(row.result, Global("result"));
        m_Lua.Run("kept = nil result = nil");
        lua_gc(L(), LUA_GCCOLLECT, 0);
    }
}

// The value of a node the engine still holds works as before, also across a
// collection of other values.
TEST_F(Life, AValueOfANodeTheEngineKeepsWorks)
{
    EXPECT_EQ("1", Eval("kept = t.Find(1) collectgarbage() result = kept.Id()"));
    EXPECT_EQ("4", Eval("result = kept.GetParts().Get().Get()"));
    EXPECT_EQ("1", Eval("result = t.IdOf(kept)"));
    EXPECT_TRUE(ErrorTexts().empty());
}

// What the engine has taken out of service reaches a script as nil, and a
// value taken before refuses its use, while the object's memory is still there.
TEST_F(Life, AnObjectTakenOutOfServiceIsNilToScripts)
{
    EXPECT_EQ("3", Eval("kept = t.GetService() result = kept.Get()"));
    g_Service.EndLife();
    EXPECT_EQ("nil", Eval("result = t.GetService()"));
    EXPECT_NE(FirstReportOf("result = kept.Get()").find("was destroyed"), std::string::npos);
}

// A method of the pointee found through a holder goes to the object the
// holder holds at the time of the call, not to the one it held when the
// method was first looked up (a swap may have let that one die).
TEST_F(Life, AHoldersMethodReachesItsPointeeAfterASwap)
{
    EXPECT_EQ("5", Eval("holder = t.NodePtrT(t.Node(5)) id = holder.Id result = id()"));
    EXPECT_EQ("6", Eval("holder.swap(t.NodePtrT(t.Node(6))) collectgarbage() collectgarbage() result = id()"));
    EXPECT_EQ("6", Eval("result = holder.Id()"));
    EXPECT_TRUE(ErrorTexts().empty());
}

} // namespace
