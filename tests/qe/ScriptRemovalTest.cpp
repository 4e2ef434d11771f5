// Scripts that take their own node out of the quest model: an object
// script that removes its object (started by a click and resumed as a
// thread, also on a later frame after it yielded), a scene script that removes its scene, a level script that
// removes its level, an inventory-click script that takes its item out of
// the box. Each goes on using the node after the removal and ends
// cleanly; the node dies once the script has returned. A widget a script
// owns takes a click and is collected once.
#include "QuestTestSupport.h"
#include "ScriptTestSupport.h"
#include "qe/Level.h"
#include "qe/LuaBind.h"
#include "qe/LuaThreadManager.h"
#include "qe/ObjectsBox.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/SceneWidget.h"
#include "qe/ScriptFunctions.h"
#include "support/CollectorSteps.h"
#include "support/MessageRecorder.h"
#include "zu/lua/LuaBindings.h"
#include "zu/lua/mluabind/impl/CallLuaFunction.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using qe::test::ProbeObject;
using qe::test::RecordingState;
using Strings = std::vector<std::string>;

// Object scripts run as threads: CreateScript keeps a coroutine for the
// object and ManageThreads resumes every kept one once, keeping those that
// yielded for the next frame.
const char* const kThreadSide = R"(
threads = {}
function CreateScript(name, object) threads[#threads + 1] = coroutine.create(function() _G[name](object) end) end
function ManageThreads()
  local running = threads
  threads = {}
  for _, thread in ipairs(running) do
    local ok, message = coroutine.resume(thread)
    if not ok then record('thread error', message) end
    if coroutine.status(thread) ~= 'dead' then threads[#threads + 1] = thread end
  end
end
function IsClikThread() return false end
function pre_click_event() end
function post_click_event() end
function wrone_item_click() end
quest = {}
function quest.SetScriptObject(object) end
function quest.SetModifyFlag(flag) end
function quest.GetModifyFlag() return true end
function quest.SetClickPos(pos) end
function quest.right_click(pos) record('right_click') end
function wrong_click(pos) end
function clear_cursor() end
cursor_lua_widget = { AllowChangeCursor = function() end }
)";

class ScriptRemovesItsNode : public ::testing::Test
{
protected:
    ScriptRemovesItsNode()
    {
        zu::lua::BindZU(m_State.Lua());
        LuaBind(m_State.Lua());
        m_State.Run(kThreadSide);
        g_LuaThreadManager::Instance().SetLua(m_State.Lua());
    }
    ~ScriptRemovesItsNode() override { g_LuaThreadManager::Instance().Clear(); }

    // An object "key" in a scene "room"; the scene holds the only reference.
    ProbeObject* AddKey(const std::string& clickScript)
    {
        const boost::intrusive_ptr<ProbeObject> key(new ProbeObject());
        key->SetId("key");
        key->SetLuaScript(clickScript, CBaseSceneObject::ScriptMouseClick);
        key->SetParentScene(m_Scene.get());
        m_Scene->InsertObject(key, nullptr);
        m_Scene->UpdateTotalChildList();
        return key.get();
    }

    // Lets go of the test's reference, so that the node's list holds the
    // only one, runs the node's script, and expects the node dead after it.
    template <class Node>
    void RunAsOnlyListHolds(boost::intrusive_ptr<Node>& node, void (Node::*run)())
    {
        Node* const raw = node.get();
        const int number = TreeNodeToInt(raw);
        node.reset();
        (raw->*run)();
        EXPECT_EQ(IntToIntTreeNode(number), nullptr) << "the node died after its script";
    }

    void ExpectCleanRun(const Strings& calls)
    {
        EXPECT_EQ(m_State.TakeCalls(), calls);
        m_State.ExpectNoReports();
    }

    RecordingState m_State{"qe_level", false};
    boost::intrusive_ptr<CScene> m_Scene{new CScene()};
};

TEST_F(ScriptRemovesItsNode, ObjectScriptRemovesItsObject)
{
    const char* const script = "local scene = self.GetParentScene()\n"
                               "scene.RemoveObject(self)\n"
                               "scene.UpdateTotalChildList()\n"
                               "record('removed', self, scene.EnumObjects())";
    ProbeObject* const key = AddKey(script);
    const boost::intrusive_ptr<CSceneWidget> widget(new CSceneWidget());
    widget->SetScene(m_Scene.get());

    // Started by a click; its first step runs at the next resume.
    widget->RunMouseCickScript(key, zu::misc::Vector<float>(0, 0));
    g_LuaThreadManager::Instance().ResumeLuaThreads();
    ExpectCleanRun({"right_click", "removed key 0"});

    // Started and run inside the click.
    m_State.Run("function CreateScript(name, object) _G[name](object) end");
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, AddKey(script), true, false);
    ExpectCleanRun({"removed key 0"});
    EXPECT_EQ(m_Scene->EnumObjects(), 0u);
}

// The thread's node dies with whatever the script removed (the object
// itself, its group, its scene, its level) unless the thread keeps it: the
// script yields after the removal and uses its object on the next frame.
TEST_F(ScriptRemovesItsNode, ThreadUsesItsObjectOnALaterFrameAfterRemovingIt)
{
    struct Case
    {
        const char* removes;
        bool inGroup;
        const char* removal;
        const char* fullIdAfter; // the thread's object once its scene may be gone
    };
    const Case cases[] = {
        {"its object", false, "local scene = self.GetParentScene()\n"
                              "scene.RemoveObject(self)\n"
                              "scene.UpdateTotalChildList()",
         "room/key"},
        {"its group", true, "local scene = self.GetParentScene()\n"
                            "scene.RemoveObject(self)\n"
                            "scene.UpdateTotalChildList()",
         "room/door"},
        {"its scene", false, "local scene = self.GetParentScene()\n"
                             "scene.GetParentLevel().RemoveScene(scene)",
         "key"},
        {"its level", false, "the_quest.RemoveLevel(self.GetParentScene().GetParentLevel())", "key"},
    };
    m_State.Run("function Remember(q) the_quest = q end");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.removes);
        const boost::intrusive_ptr<CQuest> quest(new CQuest());
        mluabind::i::CallLuaFunction<void, CQuest*>::Do(&m_State.Lua(), "Remember", 1, quest.get());
        boost::intrusive_ptr<CLevel> level(new CLevel());
        quest->InsertLevel(level, nullptr);
        m_Scene = new CScene();
        m_Scene->SetId("room");
        m_Scene->SetParentLevel(level.get());
        level->InsertScene(m_Scene, nullptr);

        const std::string script = std::string(test.removal) +
                                   "\nrecord('removed', self)\n"
                                   "coroutine.yield()\n"
                                   "record('resumed', self, self.GetFullId().c_str())";
        const char* const selfId = test.inGroup ? "door" : "key";
        ProbeObject* key = nullptr;
        if (test.inGroup) {
            // The group holds its state and stands in the scene for it.
            const boost::intrusive_ptr<CSceneGroup> group(new CSceneGroup());
            group->SetId("door");
            group->SetLuaScript(script, CBaseSceneObject::ScriptMouseClick);
            const boost::intrusive_ptr<ProbeObject> state(new ProbeObject());
            state->SetId("key");
            state->SetParentGroup(group.get());
            group->InsertChild(state, nullptr);
            group->SetParentScene(m_Scene.get());
            m_Scene->InsertObject(group, nullptr);
            m_Scene->UpdateTotalChildList();
            key = state.get();
        } else {
            key = AddKey(script);
        }
        CTreeNode* const self = test.inGroup ? static_cast<CTreeNode*>(key->GetParentGroup()) : key;
        const int number = TreeNodeToInt(self);
        level.reset();
        m_Scene.reset();

        const boost::intrusive_ptr<CSceneWidget> widget(new CSceneWidget());
        widget->RunMouseCickScript(key, zu::misc::Vector<float>(0, 0));
        g_LuaThreadManager::Instance().ResumeLuaThreads();
        ExpectCleanRun({"right_click", std::string("removed ") + selfId});

        g_LuaThreadManager::Instance().ResumeLuaThreads();
        ExpectCleanRun({std::string("resumed ") + selfId + " " + test.fullIdAfter});
        EXPECT_EQ(quest->EnumLevels(), test.removes == std::string("its level") ? 0u : 1u);

        // Once the thread has ended, nothing keeps the node.
        m_State.Run("collectgarbage() collectgarbage()");
        EXPECT_EQ(IntToIntTreeNode(number), nullptr) << "the node died after its thread";
    }
}

// A click's script started and run as a thread, while a finaliser takes
// away, at each point in turn where Lua may collect, the object, its scene,
// its level, or the scene widget's scene: the click goes on, and what was
// taken away goes once the click is done.
TEST_F(ScriptRemovesItsNode, WhatAFinaliserTakesAwayAtAnyStepOfAClickGoesOnceTheClickIsDone)
{
    const char* const takings[] = {
        "the_scene.RemoveObject(the_key) the_scene.UpdateTotalChildList()",
        "the_level.RemoveScene(the_scene)",
        "the_quest.RemoveLevel(the_level)",
        "the_widget.SetScene(nil)",
    };
    m_State.Run("function Remember(q, l, s, k, w) the_quest, the_level, the_scene, the_key, the_widget = q, l, s, k, w "
                "end");
    for (const char* taking : takings)
        for (int step = 1;; ++step) {
            SCOPED_TRACE(std::string(taking) + " at step " + std::to_string(step));
            ASSERT_LT(step, 5000) << "the click never ends";
            const boost::intrusive_ptr<CQuest> quest(new CQuest());
            const boost::intrusive_ptr<CSceneWidget> widget(new CSceneWidget());
            ProbeObject* key = nullptr;
            {
                const boost::intrusive_ptr<CLevel> level(new CLevel());
                quest->InsertLevel(level, nullptr);
                m_Scene = new CScene();
                m_Scene->SetId("room");
                m_Scene->SetParentLevel(level.get());
                level->InsertScene(m_Scene, nullptr);
                key = AddKey("record('clicked', self, self.GetParentScene())");
                widget->SetScene(m_Scene.get());
                mluabind::i::CallLuaFunction<void, CQuest*, CLevel*, CScene*, CBaseSceneObject*, CSceneWidget*>::Do(
                    &m_State.Lua(), "Remember", 5, quest.get(), level.get(), m_Scene.get(), key, widget.get());
                m_Scene.reset();
            }
            const size_t before = m_State.Boxes().Boxes().size();
            const zu::test::StepRun run = zu::test::CollectorSteps(m_State.Lua(), m_State.Boxes())
                                              .FromEngine(
                                                  [&] {
                                                      widget->RunMouseCickScript(key, zu::misc::Vector<float>(0, 0));
                                                      g_LuaThreadManager::Instance().ResumeLuaThreads();
                                                  },
                                                  taking, step);
            const Strings calls = m_State.TakeCalls();
            EXPECT_FALSE(calls.empty());
            zu::test::ExpectEndedObjectsFreed(m_State.Boxes(), before);
            m_State.Run("the_quest, the_level, the_scene, the_key, the_widget = nil threads = {} collectgarbage()");
            if (!run.ended)
                break;
        }
}

TEST_F(ScriptRemovesItsNode, InventoryClickScriptTakesItsItemOutOfTheBox)
{
    const boost::intrusive_ptr<CObjectsBox> box(new CObjectsBox());
    boost::intrusive_ptr<CBaseSceneObject> item(new ProbeObject());
    item->SetId("coin");
    item->SetLuaScript("the_box.RemoveObject(self.GetFullId().c_str())\n"
                       "record('removed', self, the_box.EnumObjects())",
                       CBaseSceneObject::ScriptInventoryClick);
    box->InsertObject(item, nullptr);
    m_State.Run("function Remember(box) the_box = box end");
    mluabind::i::CallLuaFunction<void, CObjectsBox*>::Do(&m_State.Lua(), "Remember", 1, box.get());
    m_State.Run("function CreateScript(name, object) _G[name](object) end");
    CBaseSceneObject* const raw = item.get();
    item.reset();
    const boost::intrusive_ptr<CSceneWidget> widget(new CSceneWidget());
    widget->RunIventoryClickScript(raw);
    ExpectCleanRun({"removed coin 0"});
}

TEST_F(ScriptRemovesItsNode, SceneScriptRemovesItsScene)
{
    const boost::intrusive_ptr<CLevel> level(new CLevel());
    m_Scene->SetId("room");
    m_Scene->SetScript("local level = _current_scene.GetParentLevel()\n"
                       "level.RemoveScene(_current_scene)\n"
                       "record('removed', _current_scene, level.EnumScenes())");
    m_Scene->SetParentLevel(level.get());
    level->InsertScene(m_Scene, nullptr);
    RunAsOnlyListHolds(m_Scene, &CScene::RunSceneScript);
    ExpectCleanRun({"removed room 0"});
}

TEST_F(ScriptRemovesItsNode, LevelScriptRemovesItsLevel)
{
    const boost::intrusive_ptr<CQuest> quest(new CQuest());
    boost::intrusive_ptr<CLevel> level(new CLevel());
    level->SetId("first");
    quest->InsertLevel(level, nullptr);
    m_State.Run("function Remember(q, l) the_quest = q the_level = l end");
    mluabind::i::CallLuaFunction<void, CQuest*, CLevel*>::Do(&m_State.Lua(), "Remember", 2, quest.get(),
                                                             level.get());
    level->SetLuaScript("the_quest.RemoveLevel(the_level)\n"
                        "record('removed', the_level, the_quest.EnumLevels())",
                        CLevel::ScriptLevel);
    RunAsOnlyListHolds(level, &CLevel::RunLevelScript);
    ExpectCleanRun({"removed first 0"});
}

// A script that runs for no node (a widget's update running code in the
// level's state, any call into a state) takes a node out of the model and
// keeps it in a global. In that call the node still serves the script (a
// scene node lives to the end of the call; an inventory item, which the box
// itself holds, refuses its use at once); from the next call on the value
// refuses every use with a script error.
TEST_F(ScriptRemovesItsNode, ANodeAnyScriptRemovesServesItsCallAndIsGoneAfterIt)
{
    struct Row
    {
        const char* value;
        const char* removal;  // keeps the value in `kept`
        const char* sameCall; // uses it in the same call
        const char* recorded; // what that use records; null: it is a script error
        const char* laterCall; // uses it in a later call: a script error
    };
    const Row rows[] = {
        {"an object", "kept = the_scene.FindObjectById('key', true, true) the_scene.RemoveObject(kept) "
                      "the_scene.UpdateTotalChildList()",
         "record('used', kept)", "used key", "kept.GetId()"},
        {"a scene", "kept = the_level.GetSceneById('room') the_level.RemoveScene(kept)", "record('used', kept)",
         "used room", "kept.GetId()"},
        {"a level", "kept = the_level the_quest.RemoveLevel(kept)", "record('used', kept)", "used first",
         "kept.GetSceneById('room')"},
        {"an iterator over a removed scene's objects",
         "local scene = the_level.GetSceneById('room') kept = scene.GetObjects() the_level.RemoveScene(scene)",
         "record('used', kept.Get())", "used key", "kept.Get()"},
        {"an inventory item", "kept = the_box.GetObject(0) the_box.RemoveObject('coin')", "record('used', kept.Item)",
         nullptr, "local item = kept.Item"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const boost::intrusive_ptr<CQuest> quest(new CQuest());
        const boost::intrusive_ptr<CObjectsBox> box(new CObjectsBox());
        {
            const boost::intrusive_ptr<CLevel> level(new CLevel());
            level->SetId("first");
            quest->InsertLevel(level, nullptr);
            m_Scene = new CScene();
            m_Scene->SetId("room");
            m_Scene->SetParentLevel(level.get());
            level->InsertScene(m_Scene, nullptr);
            AddKey("");
            const boost::intrusive_ptr<CBaseSceneObject> coin(new ProbeObject());
            coin->SetId("coin");
            box->InsertObject(coin, nullptr);
            m_State.Run("function Remember(q, l, s, b) the_quest, the_level, the_scene, the_box = q, l, s, b end");
            mluabind::i::CallLuaFunction<void, CQuest*, CLevel*, CScene*, CObjectsBox*>::Do(
                &m_State.Lua(), "Remember", 4, quest.get(), level.get(), m_Scene.get(), box.get());
            m_Scene.reset();
        }

        size_t reports = m_State.Reports().size();
        m_State.Run(std::string(row.removal) + "\n" + row.sameCall);
        if (row.recorded) {
            EXPECT_EQ(m_State.TakeCalls(), Strings{row.recorded});
            EXPECT_EQ(m_State.Reports().size(), reports) << "the node serves the script to the end of its call";
        } else {
            EXPECT_EQ(m_State.TakeCalls(), Strings{"used nil"});
            EXPECT_EQ(m_State.Reports().size(), reports + 1) << "the use in the same call is a script error";
        }
        reports = m_State.Reports().size();
        m_State.Run(row.laterCall);
        ASSERT_EQ(m_State.Reports().size(), reports + 1) << "the use in a later call is a script error";
        EXPECT_NE(m_State.Reports().back().find("was destroyed"), std::string::npos) << m_State.Reports().back();
        m_State.Run("kept = nil the_quest, the_level, the_scene, the_box = nil collectgarbage()");
    }
}

TEST_F(ScriptRemovesItsNode, WidgetOwnedByAScriptTakesAClickAndIsCollectedOnce)
{
    m_State.Run(R"(
local widget = qe.CSceneWidget()
record('taken', widget.OnMouseDown(zu.misc.IntVector(1, 1), 0, 0, false))
widget = nil
collectgarbage()
collectgarbage()
)");
    ExpectCleanRun({"taken true"});
}

} // namespace
} // namespace qe
