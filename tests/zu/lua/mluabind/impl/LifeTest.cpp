// Engine objects that a script holds without owning them, and that the engine
// ends while the script still holds them: every later use through the
// script's value is a script error, never a read of freed memory, whatever
// the value is (the object's own view, a kept method value, a view into the
// object, an iterator over its list), and whoever owns the storage the value
// reads (the object, a pool, a list, a clip, another object the value names).
// What lies in storage of none of these reaches the script as its own copy.
#include "ScriptFixture.h"
#include "qe/LuaBind.h"
#include "support/ClipFolder.h"
#include "support/GeneratedVideo.h"
#include "support/RecyclingAllocator.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TimeManager.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/graphics/RenderTypes.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/STLContainers.h"
#include "zu/misc/GenericIterator.h"
#include "zu/misc/LifeToken.h"
#include "zu/misc/RefCountedObj.h"

#include <boost/intrusive_ptr.hpp>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using zu::test::ScriptFixture;

// A node's part, and an element of its list: elements the engine can let go
// tell their values when they have.
struct Part : zu::misc::CLifeTracked
{
    int Get() const { return value; }
    int value = 4;
};

// A plain value, which says nothing of its life.
struct Label
{
    int number = 0;
};

// A plain object that cannot be copied.
struct Ledger
{
    Ledger() = default;
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;
    int entries = 2;
};

// Lists that put each new element where the last one they let go was.
template <class T>
using Recycled = std::list<T, zu::test::RecyclingAllocator<T>>;
using Parts = Recycled<Part>;
using Modes = Recycled<zu::graphics::Resolution>;
using ModeLists = std::list<Modes>;

struct Node;
using NodePtr = boost::intrusive_ptr<Node>;
using Children = Recycled<NodePtr>;
using Row = std::vector<NodePtr>;

// An engine node: the engine's list holds it, scripts find it by id. It has
// lists of its own that scripts walk and the engine changes.
struct Node : zu::misc::CRefCountedObj
{
    explicit Node(int id_ = 0) : id(id_) {}
    int Id() const { return id; }
    Part* GetPart() { return &part; }
    zu::misc::CGenericIterator<Parts> GetParts() { return zu::misc::CGenericIterator<Parts>(parts); }
    zu::misc::CGenericIterator<Children> GetChildren() { return zu::misc::CGenericIterator<Children>(children); }
    zu::misc::CGenericIterator<Row> GetRow() { return zu::misc::CGenericIterator<Row>(row); }
    void DropFirstPart() { parts.pop_front(); }
    void AddPart(int value)
    {
        parts.emplace_back();
        parts.back().value = value;
    }
    // Kept in the node.
    Label& GetTag() { return tag; }
    // Kept elsewhere, and replaced while the node lives on.
    const Label& GetLabel() const { return *label; }
    void Relabel() { label = std::make_shared<Label>(Label{label->number + 1}); }
    Ledger& GetLedger() { return *ledger; }
    void DropFirstChild() { children.pop_front(); }
    void AddChild(int childId) { children.push_back(new Node(childId)); }
    void DropFirstOfRow() { row.erase(row.begin()); }
    int id;
    Part part;
    Parts parts{Part(), Part()};
    Children children;
    Row row;
    Label tag{7};
    std::shared_ptr<Label> label = std::make_shared<Label>(Label{1});
    std::shared_ptr<Ledger> ledger = std::make_shared<Ledger>();
    // What the engine names a node's script by, and hands it.
    std::string handler = "take";
    std::string text = "a text long enough to lie outside the string itself";
};
bool operator==(const Node& a, const Node& b)
{
    return a.id == b.id;
}

// Node 1 as the engine makes it: two parts, the children 10 and 11, the row 20, 21, 22.
NodePtr NewNode()
{
    NodePtr node = new Node(1);
    node->children = {new Node(10), new Node(11)};
    node->row = {new Node(20), new Node(21), new Node(22)};
    return node;
}

// Something the engine takes out of service while its memory stays (a timer
// a script removed while its owner still holds it).
struct Service : zu::misc::CLifeTracked
{
    int Get() const { return 3; }
    using CLifeTracked::EndLife;
};

std::map<int, NodePtr> g_Nodes;
Service g_Service;
zu::core::CTimeManager* g_Timers = nullptr;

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
const Label& LabelOf(const Node& node)
{
    return node.GetLabel();
}
zu::core::CTimeManager& Timers()
{
    return *g_Timers;
}

// "candle" holds the object "flame"; "other" holds nothing of that name;
// "nest" nests "candle" as the object "inner".
const char* const kClips = "<Clip id=\"candle\" w=\"8\" h=\"8\"><image id=\"flame\" vis=\"true\"/></Clip>"
                           "<Clip id=\"other\" w=\"8\" h=\"8\"><image id=\"smoke\" vis=\"true\"/></Clip>"
                           "<Clip id=\"nest\" w=\"8\" h=\"8\">"
                           "<clip id=\"inner\" clip_id=\"candle\" vis=\"true\"/></Clip>";

// Videos of two picture sizes in the clips' folder, where the fixture works.
bool WriteVideos()
{
    zu::test::video::Spec spec;
    spec.frames = 2;
    spec.pixel = zu::test::video::FlatFrames({16, 235});
    zu::test::ClipFolder().Write("video/level1_end.ogv", zu::test::video::MakeVideo(spec));
    spec.width = 48;
    zu::test::ClipFolder().Write("video/wide.ogv", zu::test::video::MakeVideo(spec));
    return true;
}

class Life : public ScriptFixture
{
protected:
    Life()
    {
        static const bool declared = zu::test::DeclareClips(kClips);
        EXPECT_TRUE(declared);
        static const bool written = WriteVideos();
        EXPECT_TRUE(written);
        zu::lua::BindZU(m_Lua);
        qe::LuaBind(m_Lua);
        g_Timers = &m_Timers;
        g_Nodes.clear();
        g_Nodes[1] = NewNode();
        Bind([&] {
            m_Lua.Insert(*mluabind::Declare("t") +
                         mluabind::Class<Part>("Part").Method("Get", &Part::Get).Member("value", &Part::value) +
                         mluabind::Class<Node>("Node")
                             .Constructor<int>()
                             .Method("Id", &Node::Id)
                             .Method("GetPart", &Node::GetPart)
                             .Method("GetParts", &Node::GetParts)
                             .Method("GetTag", &Node::GetTag)
                             .Method("GetLabel", &Node::GetLabel)
                             .Method("Relabel", &Node::Relabel)
                             .Method("GetLedger", &Node::GetLedger)
                             .Property("label", &LabelOf)
                             .Method("GetChildren", &Node::GetChildren)
                             .Method("GetRow", &Node::GetRow)
                             .Method("DropFirstPart", &Node::DropFirstPart)
                             .Method("AddPart", &Node::AddPart)
                             .Method("DropFirstChild", &Node::DropFirstChild)
                             .Method("AddChild", &Node::AddChild)
                             .Method("DropFirstOfRow", &Node::DropFirstOfRow)
                             .Member("id", &Node::id)
                             .Member("part", &Node::part)
                             .Member("tag", &Node::tag)
                             .Operator(mluabind::self == mluabind::self) +
                         mluabind::Class<Label>("Label").Member("number", &Label::number) +
                         mluabind::Class<Ledger>("Ledger").Member("entries", &Ledger::entries) +
                         zu::lua::BindGenericIterator(zu::misc::CGenericIterator<Parts>(), "PartsT") +
                         zu::lua::BindGenericIterator(zu::misc::CGenericIterator<Children>(), "ChildrenT") +
                         zu::lua::BindGenericIterator(zu::misc::CGenericIterator<Row>(), "RowT") +
                         mluabind::BindList<Modes>("ModesT") + mluabind::BindList<ModeLists>("ModeListsT") +
                         zu::lua::BindBoostIntrusivePtr<Node>("NodePtrT") +
                         mluabind::Class<Service>("Service").Method("Get", &Service::Get) +
                         mluabind::Function("Find", &Find) + mluabind::Function("Drop", &Drop) +
                         mluabind::Function("IdOf", &IdOf) + mluabind::Function("GetService", &GetService) +
                         mluabind::Function("LabelOf", &LabelOf) +
                         mluabind::Function("Timers", mluabind::LivesForTheRun<&Timers>));
        });
    }
    ~Life() override
    {
        ForgetRowValues();
        g_Nodes.clear();
    }

    // Lets go of what a row's scripts kept (timer owners among them, which
    // must go before the time manager).
    void ForgetRowValues()
    {
        m_Lua.Run("kept, result, g, candle, l, area, holder, v, inner, s, owner, attach, ptr = nil");
        lua_gc(L(), LUA_GCCOLLECT, 0);
        lua_gc(L(), LUA_GCCOLLECT, 0);
    }

    zu::test::WorkingDirectory m_Here{zu::test::ClipFolder().Path()};
    zu::core::CTimeManager m_Timers;
};

// A value a script keeps (`keep`), what ends what the value reads (`end`:
// by default the engine drops node 1), and a later use of the value: a
// script error naming the object gone (`report`), or, for a value that owns
// a share of what it reads, names it through a link or is the script's own
// copy, what the use gives (`result`).
struct LifeRow
{
    const char* value;
    const char* keep;
    const char* use;
    const char* report; // null: the use is no script error
    const char* result = "nil"; // what the use gives
    const char* end = "t.Drop(1)";
};

const char* const kVideoImage = "v = zu.graphics.COpaqueVideo() v.LoadFromFile('video/level1_end.ogv') "
                                "holder = qe.CImageObject() holder.SetTexture(v.GetTexture()) "
                                "kept = holder.GetSourceId()";

const LifeRow kLifeRows[] = {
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
        // Parts of an object reached through a holder, which let it go.
        {"a part of a holder's object", "holder = t.NodePtrT(t.Node(5)) kept = holder.GetTag()",
         "result = kept.number", "was destroyed", "nil",
         "holder.swap(t.NodePtrT(t.Node(6))) collectgarbage() collectgarbage()"},
        {"a member of a holder's object", "holder = t.NodePtrT(t.Node(5)) kept = holder.tag", "result = kept.number",
         "was destroyed", "nil", "holder.swap(t.NodePtrT(t.Node(6))) collectgarbage() collectgarbage()"},
        // What an object answers from storage it frees while it lives on:
        // the script's own copy.
        {"a method's result kept elsewhere", "kept = t.Find(1).GetLabel()", "result = kept.number", nullptr, "1",
         "t.Find(1).Relabel()"},
        {"a property's result kept elsewhere", "kept = t.Find(1).label", "result = kept.number", nullptr, "1",
         "t.Find(1).Relabel()"},
        {"a function's result kept elsewhere", "kept = t.LabelOf(t.Find(1))", "result = kept.number", nullptr, "1",
         "t.Find(1).Relabel()"},
        {"a result kept elsewhere that cannot be copied", "", "result = t.Find(1).GetLedger()",
         "t.Node.GetLedger: can't give the result", "nil", ""},
        // Views into storage the source replaces while it lives.
        {"a settings value's text", "g = zu.core.CSettingsGroup('g') g.AddValue('k', string.rep('x', 5000)) "
                                    "kept = g.GetValue('k')",
         "result = kept.c_str()", "was destroyed", "nil", "zu.core.CSettingsGroup('e').CopyTo(g)"},
        {"a clip's object found by id", "candle = qe.CClipObject() candle.SetClipId('candle') "
                                        "kept = candle.GetClip().FindObject('flame')",
         "result = kept.IsVisible()", "was destroyed", "nil", "candle.SetClipId('other')"},
        {"a list's front", "l = zu.graphics.CRenderer.ResolutionsT(2) kept = l.front()", "result = kept.Width",
         "was destroyed", "nil", "l.clear()"},
        {"a list's back", "l = zu.graphics.CRenderer.ResolutionsT(2) kept = l.back()", "result = kept.Width",
         "was destroyed", "nil", "l.clear()"},
        {"a list iterator's value", "l = zu.graphics.CRenderer.ResolutionsT(2) kept = l.begin().value",
         "result = kept.Width", "was destroyed", "nil", "l.clear()"},
        {"a list's element after the list was swapped away",
         "l = zu.graphics.CRenderer.ResolutionsT(2) kept = l.front()", "result = kept.Width", "was destroyed", "nil",
         "zu.graphics.CRenderer.ResolutionsT(1).swap(l) collectgarbage() collectgarbage()"},
        // Iterators kept over the going of their element, where a new
        // element has come to the same address since.
        {"a list iterator over the erase of its element, an element inserted since",
         "l = t.ModesT(3) l.front().Width = 999 kept = l.begin() kept.inc()", "result = kept.value.Width",
         "not at a position of its container", "nil", "l.erase(kept) l.insert(l._end(), 1, l.front())"},
        {"a list iterator over the erase of its element, an element pushed since",
         "l = t.ModesT(3) l.front().Width = 999 kept = l.begin() kept.inc()", "result = kept.value.Width",
         "not at a position of its container", "nil", "l.erase(kept) l.push_back(l.front())"},
        {"a list iterator over the remove of its element, the list resized since",
         "l = t.ModesT(3) l.front().Width = 999 kept = l.begin() kept.inc()", "result = kept.value.Width",
         "not at a position of its container", "nil", "l.remove(l.back()) l.resize(3)"},
        {"a list iterator over the assignment of its list through another iterator's value",
         "l = t.ModeListsT(1) l.front().resize(3) inner = l.front() kept = inner.begin() kept.inc()",
         "result = kept.value.Width", "not at a position of its container", "nil",
         "l.begin().value = t.ModesT(1) inner.resize(3)"},
        {"a list's element after its list was assigned over through an iterator's value",
         "l = t.ModeListsT(1) l.front().resize(3) kept = l.front().back()", "result = kept.Width", "was destroyed",
         "nil", "l.begin().value = t.ModesT(1)"},
        {"an iterator over a list held in a list that let it go", "l = t.ModeListsT(1) l.front().resize(2) "
                                                                  "kept = l.front().begin()",
         "result = kept.value.Width", "was destroyed", "nil", "l.clear() l.resize(1) l.front().resize(2)"},
        {"a string iterator over the erase of its character, the string grown since",
         "s = std.string('abcdef') kept = s.begin() + 5", "result = kept.value", "not at a position of its container",
         "nil", "s.erase(2, 4) s.append('wxyz')"},
        {"an engine iterator over the erase of its tracked element, one added since", "kept = t.Find(1).GetParts()",
         "result = kept.Get().value", "not at a position of its container", "nil",
         "t.Find(1).DropFirstPart() t.Find(1).AddPart(7)"},
        {"an engine iterator over the erase of its counted element, one added since",
         "kept = t.Find(1).GetChildren()", "result = kept.Get().Id()", "not at a position of its container", "nil",
         "t.Find(1).DropFirstChild() t.Find(1).AddChild(7)"},
        {"an engine iterator over a vector whose element before it was erased", "kept = t.Find(1).GetRow() kept.Next()",
         "result = kept.Get().Id()", "not at a position of its container", "nil", "t.Find(1).DropFirstOfRow()"},
        {"a nested clip found by id", "holder = zu.misc.anim.CClip() holder.Load('nest', true) "
                                      "kept = qe.misc.FindChildClipById(holder, 'inner')",
         "result = kept.GetAngle()", "was destroyed", "nil", "holder.Load('other', true)"},
        // The id of the texture an image shows, which lives in the
        // texture's descriptor: a video frees it when it lets its picture
        // go, is collected, or loads a picture of another size.
        {"the id of a video's texture an image shows", kVideoImage, "result = kept.c_str()", nullptr, "",
         "v.Release()"},
        {"the id of a collected video's texture an image shows", kVideoImage, "result = kept.c_str()", nullptr, "",
         "v = nil collectgarbage() collectgarbage()"},
        {"the id of a video's texture an image shows, after another size", kVideoImage, "result = kept.c_str()",
         nullptr, "", "v.LoadFromFile('video/wide.ogv')"},
        // Ids of other objects: the script's own copies.
        {"the id of a widget's scene", "holder = qe.CSceneWidget() local scene = qe.CScene() scene.SetId('room') "
                                       "holder.SetScene(scene) kept = holder.GetSceneId()",
         "result = kept.c_str()", nullptr, "room", "holder.SetScene(nil) collectgarbage() collectgarbage()"},
        {"the id of a group's first visible state",
         "holder = qe.CSceneGroup() local state = qe.CImageObject() state.SetId('open') "
         "holder.InsertChild(qe.CBaseSceneObjectPtrT(state), nil) collectgarbage() "
         "kept = holder.GetFirstVisibleState()",
         "result = kept.c_str()", nullptr, "open", "holder.RemoveChild(holder.GetStateById('open')) collectgarbage()"},
        // Textures named by objects that do not own them.
        {"an image's texture", "kept = zu.graphics.CImage(zu.graphics.CTexture())", "result = kept.GetTextureSize().X",
         nullptr, "0", "collectgarbage() collectgarbage()"},
        {"a scene image's texture", "kept = qe.CImageObject() kept.SetTexture(zu.graphics.CTexture())",
         "result = kept.GetTotalTime()", nullptr, "0", "collectgarbage() collectgarbage()"},
        // An answer kept in one place that every image shares.
        {"an image's source rectangle", "holder = zu.graphics.CImage(zu.graphics.CTexture()) "
                                        "holder.SetSourceRect(zu.misc.IntRect(1, 2, 3, 4)) "
                                        "kept = holder.GetSourceRect()",
         "result = kept.X", nullptr, "1", "zu.graphics.CImage(zu.graphics.CTexture()).GetSourceRect()"},
        // A global function's result.
        {"a clip's object a global function found", "local clip = zu.misc.anim.CClip() clip.Load('candle', true) "
                                                    "kept = qe.Clip_GetObjectById(clip, 'flame')",
         "result = kept.IsVisible()", nullptr, "true", "collectgarbage() collectgarbage()"},
        // A raw pointer inside a value the script holds.
        {"a pair's point",
         "area = qe.CArea() area.InsertPoint(qe.CAreaPointPtrT(qe.CAreaPoint(zu.misc.FloatVector(0, 0))), nil) "
         "kept = area.GetNearestPoint(zu.misc.FloatVector(1, 1)) collectgarbage()",
         "result = kept.second", nullptr, "nil", "area.RemovePoint(kept.second)"},
        // A back pointer to an object the script let go.
        {"a child's parent", "local parent = zu.core.CSettingsGroup('p') kept = zu.core.CSettingsGroup('c') "
                             "holder = zu.core.SettingsGroupPtrT(kept) parent.AddChild(holder, '')",
         "result = kept.GetNextSiblingRef()", nullptr, "nil", "collectgarbage() collectgarbage()"},
    // Values pushed again and again while what they come from goes: an
    // owner collected, a counted pointer dropped, a list cleared.
    {"a timer attached to a group whose owner the script let go",
     "g = t.Timers().AttachGroupTimer('t7group', nil) owner = zu.core.CGroupTimerWrapper(g) attach = g.AttachTimer",
     "for i = 1, 3 do result = attach() end", "was destroyed", "nil", "owner = nil collectgarbage() collectgarbage()"},
    {"a settings group's child, the group's counted pointer dropped",
     "g = zu.core.CSettingsGroup('p') ptr = zu.core.SettingsGroupPtrT(g) "
     "g.AddChild(zu.core.SettingsGroupPtrT(zu.core.CSettingsGroup('c')), '')",
     "for i = 1, 3 do result = g.GetFirstChildRef() end", "was destroyed", "nil",
     "ptr = nil collectgarbage() collectgarbage()"},
    {"a list's element, the list cleared", "l = zu.graphics.CRenderer.ResolutionsT(2)",
     "for i = 1, 3 do result = l.front() end", "the container is empty", "nil", "l.clear()"},
};

// Each row keeps a value, ends what the value reads, and then uses it. A
// row that refuses the value itself reports on its use.
TEST_F(Life, AValueWhoseStorageEndedRefusesEveryUse)
{
    for (const LifeRow& row : kLifeRows) {
        SCOPED_TRACE(row.value);
        g_Nodes[1] = NewNode();
        ASSERT_TRUE(m_Lua.Run(row.keep));
        ASSERT_TRUE(m_Lua.Run(row.end));
        const std::vector<std::string> reports = ReportsOf(row.use);
        if (row.report) {
            EXPECT_FALSE(reports.empty()) << "the use is a script error";
            if (!reports.empty())
                EXPECT_NE(reports.front().find(row.report), std::string::npos) << reports.front();
        } else {
            EXPECT_TRUE(reports.empty()) << reports.front();
        }
        EXPECT_EQ(row.result, Global("result"));
        ForgetRowValues();
    }
}

// "owner = nil collectgarbage()": in a finaliser, the next cycle collects
// what the end lets go.
std::string WithoutCollections(std::string chunk)
{
    for (size_t at; (at = chunk.find("collectgarbage()")) != std::string::npos;)
        chunk.erase(at, std::strlen("collectgarbage()"));
    return chunk;
}

// Every row again, with what the value reads ended by a finaliser in the
// middle of the use, at each point where Lua may collect in turn (an owner
// collected, a script's own finaliser calling the engine): the use gives
// what it gives with the object there, or what it gives with the object
// gone and a script error, never a read of what has gone.
TEST_F(Life, AValueWhoseStorageEndsDuringItsUseIsRefusedAtEveryStep)
{
    for (const LifeRow& row : kLifeRows) {
        SCOPED_TRACE(row.value);
        g_Nodes[1] = NewNode();
        ASSERT_TRUE(m_Lua.Run(row.keep));
        m_Lua.Run(row.use);
        const std::string alive = Global("result");
        ForgetRowValues();
        const std::string end = WithoutCollections(row.end);
        for (int step = 1;; ++step) {
            SCOPED_TRACE("ended at step " + std::to_string(step));
            ASSERT_LT(step, 500) << "the use never ends";
            g_Nodes[1] = NewNode();
            ASSERT_TRUE(m_Lua.Run(row.keep));
            const StepRun run = RunEndingAtStep(row.use, end, step);
            const std::string result = Global("result");
            ForgetRowValues();
            if (!run.ended)
                break;
            if (result != alive) {
                EXPECT_EQ(row.result, result);
                EXPECT_FALSE(run.reports.empty()) << "a value refused is a script error";
            }
        }
    }
}

// What the engine hands a script it calls is held from the start of the
// call: an object that a finaliser ends while the call finds the function or
// pushes another argument reaches the script as nil, reported, and the
// function's name and the texts are what the engine gave, though they lay
// in the object that went.
TEST_F(Life, WhatTheEngineHandsAScriptIsHeldUntilItIsPushed)
{
    ASSERT_TRUE(m_Lua.Run("function take(a, b, text) "
                          "result = tostring(a and a.Id()) .. ',' .. tostring(b and b.Id()) .. ',' .. text end"));
    const std::string whole = "1,2," + Node().text;
    const std::string withoutSecond = "1,nil," + Node().text;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("ended at step " + std::to_string(step));
        ASSERT_LT(step, 500) << "the call never ends";
        g_Nodes[1] = NewNode();
        g_Nodes[2] = new Node(2);
        const std::function<void()> call = [this] {
            Node* const second = Find(2);
            mluabind::i::CallLuaFunction<void, Node*, Node*, const char*>::Do(
                &m_Lua, second->handler.c_str(), 3, Find(1), second, second->text.c_str());
        };
        const StepRun run = RunEndingAtStep(call, "t.Drop(2)", step);
        const std::string result = Global("result");
        m_Lua.Run("result = nil");
        g_Nodes.erase(2);
        if (!run.ended) {
            EXPECT_EQ(whole, result);
            break;
        }
        if (result != whole) {
            EXPECT_EQ(withoutSecond, result);
            ASSERT_FALSE(run.reports.empty()) << "an argument refused is a script error";
            EXPECT_NE(run.reports.front().find("was destroyed"), std::string::npos) << run.reports.front();
        }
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
