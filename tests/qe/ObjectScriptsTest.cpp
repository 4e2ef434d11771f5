// Object scripts: the text each caller compiles in the level state, the
// calls that start it as a script thread, the group's script standing in for
// a state's, and what stops a script from starting. The recording state's
// CreateScript runs the function at once, so a test sees what the thread
// would do in its first step.
#include "QuestTestSupport.h"
#include "ScriptTestSupport.h"
#include "qe/Level.h"
#include "qe/LuaThreadManager.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "qe/SceneWidget.h"
#include "qe/StoredScripts.h"
#include "support/CollectorSteps.h"
#include "support/LogCapture.h"
#include "support/MessageRecorder.h"
#include "zu/lua/mluabind/impl/Declarator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qe {
namespace {

using qe::test::ProbeObject;
using qe::test::RecordingState;
using Strings = std::vector<std::string>;

// Records the word together with the id of whatever was passed as self, so "script key" in the
// list of calls proves both that the script ran and which object it ran for.
const char* const kScript = "record('script', self)";

// One recording state plays two parts here: it is the level state where the text is compiled and
// the state the thread manager starts threads in. Tests that need only one of the two either clear
// the manager or do without this fixture.
class ObjectScripts : public testing::Test
{
protected:
    void SetUp() override
    {
        // The click functions that the wrapped scripts call, such as pre_click_event, have to be
        // in the state before a script starts, so this runs ahead of everything else.
        m_State.Run(qe::test::kObjectScriptSide);
        g_LuaThreadManager::Instance().SetLua(m_State.Lua());
        m_Object->SetId("key");
    }
    // The manager is a singleton that outlives the fixture, so it has to let go of m_State's Lua
    // before that state is destroyed.
    void TearDown() override { g_LuaThreadManager::Instance().Clear(); }

    // The text the last compiled object script was loaded from ("" when
    // none was compiled in this test's fresh state).
    std::string CompiledText()
    {
        // GetLastScriptText is static and may still hold the text of an earlier test. The global
        // __object_script exists only if this test's own state compiled something, so it decides
        // whether that text counts. The boolean goes through tostring because Global hands back
        // text.
        m_State.Run("compiled = tostring(__object_script ~= nil)");
        return m_State.Global("compiled") == "true" ? CSceneWidget::GetLastScriptText() : std::string();
    }
    // The name of the chunk that defined the last compiled object script.
    std::string CompiledChunk()
    {
        // Call this only after a script has compiled: debug.getinfo raises an error when
        // __object_script is nil.
        m_State.Run("chunk = debug.getinfo(__object_script, 'S').source");
        return m_State.Global("chunk");
    }

    RecordingState m_State;
    // Declared after m_State, so the fixture's reference to the object is dropped before the state
    // goes away.
    boost::intrusive_ptr<ProbeObject> m_Object{new ProbeObject()};
};

TEST_F(ObjectScripts, EachCallerCompilesItsTextAndStartsIt)
{
    // The field run is a std::function so that a row can hold either a lambda with its own flags
    // or one of the static enter and leave functions directly.
    struct Case
    {
        const char* caller;
        CBaseSceneObject::Scripts slot;
        std::function<void(CBaseSceneObject*)> run;
        const char* text;
        Strings calls;
    };
    // Mouse click (true, true) puts wrone_item_click between the script and post_click_event;
    // inventory click (true, false) has only the pre and post calls; enter and leave wrap nothing.
    // Only the two clicks announce the object through quest.SetScriptObject, and only enter and
    // leave ask IsClikThread first. The texts are compared to the letter, line breaks included.
    const Case cases[] = {
        {"click on an object", CBaseSceneObject::ScriptMouseClick,
         [](CBaseSceneObject* o) { CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, o, true, true); },
         "function __object_script(self) pre_click_event(); record('script', self)\nwrone_item_click()\n"
         "post_click_event()\nend",
         {"quest.SetScriptObject key", "CreateScript __object_script key", "pre_click_event", "script key",
          "wrone_item_click", "post_click_event"}},
        {"inventory click", CBaseSceneObject::ScriptInventoryClick,
         [](CBaseSceneObject* o) { CSceneWidget::RunScript(CBaseSceneObject::ScriptInventoryClick, o, true, false); },
         "function __object_script(self) pre_click_event(); record('script', self)\npost_click_event()\nend",
         {"quest.SetScriptObject key", "CreateScript __object_script key", "pre_click_event", "script key",
          "post_click_event"}},
        {"mouse enter", CBaseSceneObject::ScriptMouseEnter, &CSceneWidget::RunMouseEnterScript,
         "function __object_script(self) record('script', self)\nend",
         {"IsClikThread", "CreateScript __object_script key", "script key"}},
        {"mouse leave", CBaseSceneObject::ScriptMouseLeave, &CSceneWidget::RunMouseLeaveScript,
         "function __object_script(self) record('script', self)\nend",
         {"IsClikThread", "CreateScript __object_script key", "script key"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.caller);
        // A new object for each row, so a script set in one slot cannot be picked up by the row
        // after it.
        const boost::intrusive_ptr<ProbeObject> object(new ProbeObject());
        object->SetId("key");
        object->SetLuaScript(kScript, row.slot);
        row.run(object.get());
        EXPECT_EQ(CompiledText(), row.text);
        // TakeCalls also empties the list, which is why each row can compare the whole of it.
        EXPECT_EQ(m_State.TakeCalls(), row.calls);
    }
    EXPECT_TRUE(m_State.Reports().empty());
}

// The wrapping around the script changes nothing of what the script says.
TEST_F(ObjectScripts, TheWrappingKeepsTheScriptWhole)
{
    // In the first row the trailing comment would swallow whatever followed on the same line, so
    // post_click_event() and end have to start on a new line. In the second, without the semicolon
    // after pre_click_event(), Lua would read the opening parenthesis as a call on that function's
    // result.
    const struct
    {
        const char* name;
        const char* script;
    } rows[] = {
        {"a last line that is a comment", "record('script', self) -- the last line is a comment"},
        {"a first line that opens with a parenthesis", "(record)('script', self)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_Object->SetLuaScript(row.script, CBaseSceneObject::ScriptInventoryClick);
        CSceneWidget::RunScript(CBaseSceneObject::ScriptInventoryClick, m_Object.get(), true, false);
        // The same list as for a plain inventory click; a lost line break would cost the last
        // entry, and a lost semicolon would end in an error before "script key".
        EXPECT_EQ(m_State.TakeCalls(), (Strings{"quest.SetScriptObject key", "CreateScript __object_script key",
                                                "pre_click_event", "script key", "post_click_event"}));
    }
    EXPECT_TRUE(m_State.Reports().empty());
}

TEST_F(ObjectScripts, TheInitScriptChunkClosesAfterALineComment)
{
    // Running the chunk only defines __g_InitScript. The text inside it runs on the separate call,
    // and it would not even compile if end stood on the same line as the comment.
    m_State.Run(MakeInitScriptChunk("record('init') -- set up the level"));
    m_State.Run("__g_InitScript()");
    EXPECT_EQ(m_State.TakeCalls(), Strings{"init"});
    EXPECT_EQ(MakeInitScriptChunk("x = 1"), "__g_InitScript = function () x = 1\nend");
    EXPECT_TRUE(m_State.Reports().empty());
}

// A mouse click starts a thread even when neither the object nor a group has a script:
// empty_script_function takes the place of __object_script and still gets the object as self.
TEST_F(ObjectScripts, AClickWithoutAnyScriptStartsTheEmptyFunction)
{
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, m_Object.get(), true, true);
    EXPECT_EQ(CompiledText(), "") << "nothing is compiled";
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"quest.SetScriptObject key", "CreateScript empty_script_function key",
                                            "empty_script_function key"}));
}

// Enter asks about a running click before it finds that there is no script, so that question is
// its only trace. The inventory click leaves no trace at all, not even quest.SetScriptObject,
// unlike a mouse click without a script.
TEST_F(ObjectScripts, WithoutAScriptEnterAndInventoryClickCallNothing)
{
    CSceneWidget::RunMouseEnterScript(m_Object.get());
    EXPECT_EQ(m_State.TakeCalls(), Strings{"IsClikThread"});
    CSceneWidget::RunScript(CBaseSceneObject::ScriptInventoryClick, m_Object.get(), true, false);
    EXPECT_EQ(m_State.TakeCalls(), Strings{});
}

TEST_F(ObjectScripts, AStateWithoutAScriptRunsItsGroupsWithTheGroupAsSelf)
{
    const boost::intrusive_ptr<CSceneGroup> group(new CSceneGroup());
    group->SetId("door");
    group->SetLuaScript(kScript, CBaseSceneObject::ScriptMouseClick);
    m_Object->SetParentGroup(group.get());
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, m_Object.get(), true, true);
    // The id "door" stands in the announcement, the thread's argument and the script's self alike;
    // the clicked state "key" appears nowhere.
    EXPECT_EQ(m_State.TakeCalls(),
              (Strings{"quest.SetScriptObject door", "CreateScript __object_script door", "pre_click_event",
                       "script door", "wrone_item_click", "post_click_event"}));

    m_Object->SetLuaScript("record('own', self)", CBaseSceneObject::ScriptMouseClick);
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, m_Object.get(), true, true);
    // Entry 0 is quest.SetScriptObject, so entry 1 is the thread's start. Taking the list here
    // also empties it for the check on the disabled group.
    EXPECT_EQ(m_State.TakeCalls()[1], "CreateScript __object_script key") << "a state's own script comes first";

    group->RaiseObjectFlag(CBaseSceneObject::ObjectFlagDisable);
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, m_Object.get(), true, true);
    CSceneWidget::RunMouseEnterScript(m_Object.get());
    // The single entry comes from the enter call. The click adds nothing, although the object has
    // a click script of its own by now.
    EXPECT_EQ(m_State.TakeCalls(), Strings{"IsClikThread"}) << "a disabled group blocks its states' scripts";
    // The object belongs to the fixture and outlives the local group, so the link is cut while the
    // group still exists.
    m_Object->SetParentGroup(nullptr);
}

TEST_F(ObjectScripts, WhatKeepsAScriptFromStarting)
{
    m_Object->SetLuaScript(kScript, CBaseSceneObject::ScriptMouseEnter);
    m_Object->SetLuaScript(kScript, CBaseSceneObject::ScriptMouseLeave);
    // With this set, enter and leave stop right after asking IsClikThread: one entry for each call
    // and no CreateScript, although both slots hold a script.
    m_State.Run("click_running = true");
    CSceneWidget::RunMouseEnterScript(m_Object.get());
    CSceneWidget::RunMouseLeaveScript(m_Object.get());
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"IsClikThread", "IsClikThread"})) << "while a click script runs";
    m_State.Run("click_running = false");

    // Takes away only the state for threads; the level state that compiles the text is still
    // there. The enter script now goes through RunScript directly, which does not ask
    // IsClikThread, so the list stays empty.
    g_LuaThreadManager::Instance().Clear();
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseEnter, m_Object.get(), false, false);
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, m_Object.get(), true, true);
    EXPECT_EQ(m_State.TakeCalls(), Strings{}) << "without a thread state";
    // Covers the whole test: the calls turned away while a click was running compiled nothing
    // either.
    EXPECT_EQ(CompiledText(), "");
}

TEST_F(ObjectScripts, AScriptThatDoesNotCompileStartsNoThread)
{
    // This compile succeeds and leaves its function in the global __object_script. When the next
    // one fails, that old function is still there, and starting a thread by name alone would run
    // it with the wrong object.
    const boost::intrusive_ptr<ProbeObject> first(new ProbeObject());
    first->SetId("first");
    first->SetLuaScript(kScript, CBaseSceneObject::ScriptMouseEnter);
    CSceneWidget::RunMouseEnterScript(first.get());
    m_State.TakeCalls();

    m_Object->SetLuaScript("record('broken'", CBaseSceneObject::ScriptMouseEnter);
    CSceneWidget::RunMouseEnterScript(m_Object.get());
    EXPECT_EQ(m_State.TakeCalls(), Strings{"IsClikThread"}) << "the first object's function is not started again";
    // Has to stop the test on failure, because the next line reads the first report.
    ASSERT_EQ(m_State.Reports().size(), 1u);
    EXPECT_NE(m_State.Reports()[0].find("Lua Error: "), std::string::npos);
}

TEST_F(ObjectScripts, ScriptErrorsAreReportedAndTheCallerGoesOn)
{
    // The text still compiles, since Lua looks the global up only when it runs. The thread then
    // fails at its first statement, so CreateScript is recorded but "script key" is not.
    m_State.Run("pre_click_event = nil");
    m_Object->SetLuaScript(kScript, CBaseSceneObject::ScriptMouseClick);
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, m_Object.get(), true, true);
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"quest.SetScriptObject key", "CreateScript __object_script key"}));
    EXPECT_EQ(m_State.Reports().size(), 1u) << "the thread's error";
}

// The chunk is named after the place of the script in quest.xml, object
// first, so that Lua's line of each of its errors (when it compiles and
// later in its thread) leads there; Lua shows 59 characters of the name.
// Line N of an error is line N of the script as quest.xml holds it.
TEST_F(ObjectScripts, ErrorsNameTheObjectItsSceneAndItsLevel)
{
    const boost::intrusive_ptr<CLevel> level(new CLevel());
    level->SetId("room_level");
    const boost::intrusive_ptr<CScene> scene(new CScene());
    scene->SetId("room");
    // Goes from the inside out and comes to 57 characters, which still fits the 59 that Lua shows.
    const std::string inLevel = "object \"key\", scene \"room\", level \"room_level\", quest.xml";
    const struct
    {
        const char* name;
        const char* script;
        bool inScene;
        bool inLevel;
        bool compiles;
        std::string report; // the start of the error's text after the box's caption
    } rows[] = {
        {"a syntax error on the script's first line", "x = = 1", true, true, false,
         inLevel + ":1: unexpected symbol near '='"},
        {"a bracket the script leaves open", "record('broken'", true, true, false,
         inLevel + ":2: ')' expected (to close '(' at line 1)"},
        {"an error in the thread", "error('boom')", true, true, true, inLevel + ":1: boom"},
        {"an error on the script's third line", "local a = 1\n-- b\nerror('boom')", true, true, true,
         inLevel + ":3: boom"},
        {"a scene outside any level", "error('boom')", true, false, true,
         "object \"key\", scene \"room\", quest.xml:1: boom"},
        {"an object outside any scene", "error('boom')", false, false, true, "object \"key\", quest.xml:1: boom"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both links are set anew in each row, to null where the row wants none, so no place
        // carries over from the row before.
        scene->SetParentLevel(row.inLevel ? level.get() : nullptr);
        m_Object->SetParentScene(row.inScene ? scene.get() : nullptr);
        m_Object->SetLuaScript(row.script, CBaseSceneObject::ScriptMouseClick);
        // Unlike TakeCalls, Reports keeps its entries when read, so a row looks for exactly one
        // more than before and checks the last.
        const size_t before = m_State.Reports().size();
        CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, m_Object.get(), true, true);
        const std::vector<std::string> reports = m_State.Reports();
        ASSERT_EQ(reports.size(), before + 1);
        // With start position 0, rfind can match only at the very beginning, so this is a prefix
        // test. What Lua adds after the expected text is left open.
        EXPECT_EQ(reports.back().rfind("Lua Error: " + row.report, 0), 0u) << reports.back();
        // A script that does not compile defines no function of its own.
        if (row.compiles) {
            // The cut keeps everything up to and including ".xml": from object "key", quest.xml:1:
            // boom it leaves object "key", quest.xml. The leading "=" makes Lua show a chunk's
            // name as it stands.
            EXPECT_EQ(CompiledChunk(), "=" + row.report.substr(0, row.report.find(".xml:") + 4));
        }
    }
    // The scene and the level are local and end before the fixture's object, so the links are
    // undone first.
    m_Object->SetParentScene(nullptr);
    scene->SetParentLevel(nullptr);
}

// The object whose script `other()` makes, as a finaliser that changes the
// level's focused object would.
CBaseSceneObject* g_Other = nullptr;

// Takes no argument, because the collector steps call it as plain "other()"; the object comes in
// through g_Other, which must be set before the first step.
void MakeOtherScript()
{
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseEnter, g_Other, false, false);
}

// Every object script is built in one buffer: another object's script made
// by a finaliser while the first one compiles (at each point in turn where
// Lua may collect) leaves the first one's text whole.
TEST_F(ObjectScripts, AScriptMadeWhileAnotherCompilesLeavesItWhole)
{
    // Functions are added between StartBinding and FinishBinding. The empty name in Declare puts
    // other among the globals, so it is called without a table in front.
    m_State.Lua().StartBinding();
    m_State.Lua().Insert(*mluabind::Declare("") + mluabind::Function("other", &MakeOtherScript));
    mluabind::CHost::FinishBinding();
    const boost::intrusive_ptr<ProbeObject> other(new ProbeObject());
    other->SetId("other");
    // The 200 letters sit in a comment: they make this text longer than the first object's without
    // changing what it does, so writing it over the shared buffer would be sure to show.
    other->SetLuaScript("record('other script', self) -- " + std::string(200, 'x'), CBaseSceneObject::ScriptMouseEnter);
    g_Other = other.get();
    m_Object->SetLuaScript(kScript, CBaseSceneObject::ScriptMouseEnter);
    zu::test::MessageRecorder boxes;
    // Each round moves the other script one step further into the first one's run, until a run
    // comes back without ended set. The limit of 5000 turns a loop that would not stop into a
    // failure.
    for (int step = 1;; ++step) {
        SCOPED_TRACE("the other script made at step " + std::to_string(step));
        ASSERT_LT(step, 5000) << "the script never starts";
        const zu::test::StepRun run = zu::test::CollectorSteps(m_State.Lua(), boxes).FromEngine(
            [this] { CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseEnter, m_Object.get(), false, false); },
            "other()", step);
        const Strings calls = m_State.TakeCalls();
        // The list may also hold the other object's calls, in a place that depends on the step, so
        // the entry is searched for instead of comparing the whole list.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "CreateScript __object_script key"), calls.end());
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
        if (!run.ended)
            break;
    }
    g_Other = nullptr;
}

// Uses no fixture, because the fixture's state would serve as the level state. The state made here
// bears another name and is given to the thread manager only.
TEST(ObjectScriptsWithoutALevel, NothingStartsAndTheMissingStateIsLogged)
{
    RecordingState threads("threads");
    threads.Run(qe::test::kObjectScriptSide);
    g_LuaThreadManager::Instance().SetLua(threads.Lua());
    zu::test::LogCapture log;
    const boost::intrusive_ptr<ProbeObject> object(new ProbeObject());
    object->SetLuaScript(kScript, CBaseSceneObject::ScriptMouseClick);
    object->SetLuaScript(kScript, CBaseSceneObject::ScriptMouseEnter);
    CSceneWidget::RunScript(CBaseSceneObject::ScriptMouseClick, object.get(), true, true);
    CSceneWidget::RunMouseEnterScript(object.get());
    EXPECT_EQ(threads.TakeCalls(), Strings{});
    // One entry for the click and one for the enter. The state has to be found before anything
    // else happens, so even IsClikThread is not called.
    EXPECT_EQ(log.Count("No script state \"qe_level\""), 2u);
    // There is no TearDown here, so the manager has to drop the local state by hand before it is
    // destroyed.
    g_LuaThreadManager::Instance().Clear();
}

} // namespace
} // namespace qe
