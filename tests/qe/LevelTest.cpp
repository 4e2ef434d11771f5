// Levels: hovering (the Lua calls of enter and leave, the cursor widget and
// the hint), removing objects, a hovered object taken away by a script, the
// level scripts, lookups, the "level" element in both modes, cloning, and
// the fades a level's end finishes.
#include "QuestTestSupport.h"
#include "ScriptTestSupport.h"
#include "qe/Cursor.h"
#include "qe/Level.h"
#include "qe/LuaThreadManager.h"
#include "qe/ObjectEffects.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "support/LogCapture.h"
#include "zu/misc/ToString.h"
#include "support/ManualTimeClock.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace qe {
namespace {

using qe::test::ParsedXml;
using qe::test::ProbeObject;
using qe::test::RecordingState;
using qe::test::SavedText;
using Strings = std::vector<std::string>;

// Drives a level and watches what it does to the scripts, the cursor, its scenes and the running
// fades. A hover change goes through UpdateFocusedObject, which runs the objects' leave and enter
// scripts, calls the cursor widget and sets the hint; the Lua functions here record those calls
// and TakeCalls hands them over in order. The cursor, the script thread manager and the effects
// list are shared by the whole run, so the hover fixture resets the two it touches. The XML tests
// compare saved texts, and the last test ends a clone and its original one after the other.
const char* const kLuaSide = R"(
function CreateScript(name, object) _G[name](object) end
function IsClikThread() return false end
cursor_lua_widget = {}
function cursor_lua_widget.SetGameCursor(id) record('SetGameCursor', id) end
function cursor_lua_widget.DropGameCursor() record('DropGameCursor') end
quest = {}
)";

// The scripts record "enter" or "leave" with the object's id, which makes the order of hover calls
// visible. The id is pasted into a Lua string in single quotes, so it may not hold a quote itself.
boost::intrusive_ptr<ProbeObject> Hoverable(const char* id, const wchar_t* hint)
{
    const boost::intrusive_ptr<ProbeObject> object(new ProbeObject());
    object->SetId(id);
    object->SetHint(hint);
    object->SetLuaScript(std::string("record('enter ") + id + "')", CBaseSceneObject::ScriptMouseEnter);
    object->SetLuaScript(std::string("record('leave ") + id + "')", CBaseSceneObject::ScriptMouseLeave);
    return object;
}

// A level with the scene "hall": A, B, and a group G whose state G1 has no hint.
class LevelHover : public testing::Test
{
protected:
    void SetUp() override
    {
        // This CreateScript calls the function at once and makes no coroutine, so the enter and
        // leave scripts have already been recorded when UpdateFocusedObject returns.
        m_State.Run(kLuaSide);
        g_LuaThreadManager::Instance().SetLua(m_State.Lua());
        m_Scene->SetId("hall");
        m_Level->InsertScene(m_Scene, nullptr);
        m_Group->SetId("G");
        m_Group->SetHint(L"Door");
        m_Group->InsertChild(m_G1, nullptr);
        // The hover finds a state's group through this link, and with it the name and hint to use.
        m_G1->SetParentGroup(m_Group.get());
        m_G1->SetHint(L"");
        m_Scene->InsertObject(m_A, nullptr);
        m_Scene->InsertObject(m_B, m_A.get());
        m_Scene->InsertObject(m_Group, m_B.get());
        // The scene's child list is brought up to date once all objects are in.
        m_Scene->UpdateTotalChildList();
        // A text that no object has, so an expected hint can only come from the hover itself.
        g_Cursor::Instance().SetHintText(L"before", false);
    }
    // The thread manager must let go of the Lua state before m_State is destroyed with the
    // fixture, and the cursor would otherwise carry its hint into the next test.
    void TearDown() override
    {
        g_LuaThreadManager::Instance().Clear();
        g_Cursor::Instance().SetHintText(L"", false);
    }
    std::wstring Hint() const { return g_Cursor::Instance().GetHintText(); }

    // Declared first and therefore destroyed last: the state outlives the level and the objects
    // whose scripts run in it.
    RecordingState m_State;
    boost::intrusive_ptr<CLevel> m_Level{new CLevel()};
    boost::intrusive_ptr<CScene> m_Scene{new CScene()};
    boost::intrusive_ptr<ProbeObject> m_A = Hoverable("A", L"Apple");
    boost::intrusive_ptr<ProbeObject> m_B = Hoverable("B", L"Bell");
    boost::intrusive_ptr<ProbeObject> m_G1 = Hoverable("G1", L"");
    boost::intrusive_ptr<CSceneGroup> m_Group{new CSceneGroup()};
};

TEST_F(LevelHover, HoveringAThenBLeavesAAndEntersB)
{
    m_Level->UpdateFocusedObject(m_A.get());
    // The enter script runs before the cursor widget is told, and the widget gets the name as
    // scene id, slash, object id.
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"enter A", "SetGameCursor hall/A"}));
    EXPECT_EQ(Hint(), L"Apple");
    m_Level->UpdateFocusedObject(m_B.get());
    // Moving straight from A to B never drops the cursor; the new SetGameCursor call takes over.
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"leave A", "enter B", "SetGameCursor hall/B"}));
    EXPECT_EQ(Hint(), L"Bell");
    EXPECT_EQ(m_Level->GetFocusedObject(), m_B.get());

    // Changing the text by hand reveals whether the level writes the hint again.
    g_Cursor::Instance().SetHintText(L"changed", false);
    m_Level->UpdateFocusedObject(m_B.get());
    EXPECT_EQ(m_State.TakeCalls(), Strings{}) << "the hovered object again does nothing";
    EXPECT_EQ(Hint(), L"changed");

    m_Level->UpdateFocusedObject(nullptr);
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"leave B", "DropGameCursor"}));
    EXPECT_EQ(Hint(), L"");
    g_Cursor::Instance().SetHintText(L"changed", false);
    m_Level->UpdateFocusedObject(nullptr);
    EXPECT_EQ(m_State.TakeCalls(), Strings{}) << "null while nothing is hovered does nothing";
    EXPECT_EQ(Hint(), L"changed");
}

TEST_F(LevelHover, AStateIsNamedAndHintedByItsGroup)
{
    m_Level->UpdateFocusedObject(m_G1.get());
    // The state's own enter script runs, but the widget is given the group's id.
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"enter G1", "SetGameCursor hall/G"}));
    EXPECT_EQ(Hint(), L"Door");
    m_Group->SetHint(L"Open door");
    // Setting a new hint on the group shows nothing by itself. UpdateHint has to be called, and
    // with the object that is hovered.
    m_Level->UpdateHint(m_A.get());
    EXPECT_EQ(Hint(), L"Door") << "only the hovered object's hint is refreshed";
    m_Level->UpdateHint(m_G1.get());
    EXPECT_EQ(Hint(), L"Open door");
}

TEST_F(LevelHover, RemovingTheHoveredGroupForgetsItSilently)
{
    m_Level->UpdateFocusedObject(m_G1.get());
    m_State.TakeCalls();
    // The hover is on G1, yet the group is what gets removed, so the level has to recognise the
    // hovered object as part of it.
    m_Level->RemoveObject("G");
    EXPECT_EQ(m_Level->GetFocusedObject(), nullptr);
    EXPECT_EQ(Hint(), L"");
    EXPECT_EQ(m_State.TakeCalls(), Strings{}) << "no leave script, no cursor call";
    EXPECT_EQ(m_Scene->EnumObjects(), 2u);
    EXPECT_EQ(m_Scene->EnumChilds(), 2u) << "the scene's child list is rebuilt";

    m_Level->UpdateFocusedObject(m_A.get());
    m_Level->RemoveObject("B");
    EXPECT_EQ(m_Level->GetFocusedObject(), m_A.get()) << "another object leaves the hover alone";
    m_Level->RemoveObject("nothing");
    m_Level->RemoveObject("G1");
    // An id that matches nothing is passed over; only B has gone since the last count, which
    // leaves A.
    EXPECT_EQ(m_Scene->EnumObjects(), 1u) << "group states are not removed by id";
}

TEST_F(LevelHover, AHoveredObjectAScriptTakesAwayStaysAliveForItsLeaveScript)
{
    m_Level->UpdateFocusedObject(m_A.get());
    m_State.TakeCalls();
    ProbeObject* const a = m_A.get();
    // The removal goes to the scene directly, so the level is not told that its hovered object has
    // left.
    m_Scene->RemoveObject(*a);
    m_Scene->UpdateTotalChildList();
    // With the scene's and the fixture's references gone, the level's own reference is what keeps
    // A alive until its leave script has run.
    m_A.reset();
    m_Level->UpdateFocusedObject(m_B.get());
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"leave A", "enter B", "SetGameCursor hall/B"}));
}

TEST(LevelWithoutItsState, TheHoverStillMovesAndTheHintFollows)
{
    zu::test::LogCapture log;
    CLevel level;
    const boost::intrusive_ptr<ProbeObject> a = Hoverable("A", L"Apple");
    // With no script state there is nothing to call; that is logged, and the focus and the hint
    // change all the same.
    level.UpdateFocusedObject(a.get());
    EXPECT_EQ(level.GetFocusedObject(), a.get());
    EXPECT_EQ(g_Cursor::Instance().GetHintText(), L"Apple");
    EXPECT_TRUE(log.Contains("No script state \"qe_level\""));
    level.UpdateFocusedObject(nullptr);
    EXPECT_EQ(g_Cursor::Instance().GetHintText(), L"");
}

class LevelScripts : public testing::Test
{
protected:
    // The level's scripts are defined as fields of quest, so the table must exist before they are
    // run.
    void SetUp() override { m_State.Run("quest = {}"); }

    RecordingState m_State;
    CLevel m_Level;
};

TEST_F(LevelScripts, EachScriptRunsAsItsFunction)
{
    m_Level.SetLuaScript("record('level')", CLevel::ScriptLevel);
    m_Level.SetLuaScript("record('start')", CLevel::ScriptStart);
    m_Level.RunLevelScript();
    m_Level.RunStartLevelScript();
    EXPECT_EQ(m_State.TakeCalls(), (Strings{"level", "start"}));
    m_State.Run("text = debug.getinfo(quest.on_box_take, 'S').source");
    // For a chunk loaded from a string the source is the text itself, so this shows the exact
    // wrapping. The line break before "end" matters: a script that finishes with a -- comment
    // would otherwise swallow it.
    EXPECT_EQ(m_State.Global("text"), "function quest.on_box_take() record('start')\nend");
    m_State.Run("text = debug.getinfo(quest.runlevelscript, 'S').source");
    EXPECT_EQ(m_State.Global("text"), "function quest.runlevelscript() record('level')\nend");

    // quest.on_box_take is still defined in Lua from the first run, so an empty script must lead
    // to no call at all.
    m_Level.SetLuaScript("", CLevel::ScriptStart);
    m_Level.RunStartLevelScript();
    // The missing bracket makes the chunk fail to compile. That gives the one report, and the
    // function defined earlier under the same name must not run in its place.
    m_Level.SetLuaScript("record('broken'", CLevel::ScriptLevel);
    m_Level.RunLevelScript();
    EXPECT_EQ(m_State.TakeCalls(), Strings{}) << "neither the empty script nor the earlier one runs";
    EXPECT_EQ(m_State.Reports().size(), 1u);

    m_Level.SetLuaScript("x", 2);
    m_Level.SetLuaScript("x", -1);
    // Indexes outside the two scripts are ignored when set and give the shared empty string when
    // read. The addresses are compared because the getter returns a reference, which must not
    // refer to a temporary.
    EXPECT_EQ(&m_Level.GetLuaScript(2), &zu::EmptyStdString);
    EXPECT_EQ(m_Level.GetLuaScript(CLevel::ScriptStart), "");
}

TEST(Level, ScenesAndLookups)
{
    const boost::intrusive_ptr<CLevel> level(new CLevel());
    const boost::intrusive_ptr<CScene> first(new CScene()), second(new CScene()), stray(new CScene());
    first->SetId("one");
    second->SetId("two");
    // A null second argument inserts at the front, another scene inserts behind that scene. Here
    // "two" goes in, "one" goes before it, and the stray scene lands between them, so the front is
    // still "one".
    level->InsertScene(second, nullptr);
    level->InsertScene(first, nullptr);
    // A null scene is ignored and does not count.
    level->InsertScene(nullptr, nullptr);
    EXPECT_EQ(level->EnumScenes(), 2u);
    EXPECT_EQ(level->GetSceneById("two"), second.get());
    EXPECT_EQ(level->GetSceneById("three"), nullptr);
    EXPECT_EQ(second->GetParentLevel(), level.get());
    stray->SetParentLevel(nullptr);
    level->InsertScene(stray, first.get());
    EXPECT_EQ(level->GetSceneList().front(), first);
    level->RemoveScene(*stray);
    EXPECT_EQ(stray->GetParentLevel(), level.get()) << "removal keeps the link";
    second->SetParentLevel(nullptr);
    // Restores the link to the level in scenes that have lost it.
    level->UpdateLinks();
    EXPECT_EQ(second->GetParentLevel(), level.get());

    const boost::intrusive_ptr<ProbeObject> key(new ProbeObject());
    key->SetId("key");
    second->InsertObject(key, nullptr);
    // The search takes the scene's id first, then the object's id within that scene.
    EXPECT_EQ(level->FindObjectById("two", "key", false, false), key.get());
    const RecordingState boxes; // records the message boxes
    EXPECT_EQ(level->FindObjectById("three", "key", false, false), nullptr);
    // An unknown scene is reported in a message box, and the lookup still returns null.
    EXPECT_EQ(boxes.Reports(), Strings{"Error: Scene \"three\" not found on level"});

    level->ClearObjectsList();
    EXPECT_EQ(level->EnumScenes(), 0u);
}

// The escapes are UTF-8 bytes: two for é and ï, three for the euro sign, which lies outside
// Latin-1 and would be lost if the text were narrowed to it. The escaped ampersand tests XML
// quoting, and the first object's offset is the one that state mode must keep.
const char* const kLevelXml =
    "<level id='attic' s1='x = \"\xc3\xa9\"' s2='start()'>"
    "<scene id='one' size='100 50'><objects>"
    "<object type='image' id='a' object_flags='32' hint='Caf\xc3\xa9' ud='na\xc3\xafve &amp; plain' "
    "offset='4 5' color='-16776961'/>"
    "<group id='g' ud='\xe2\x82\xac'><object type='image' id='g1' object_flags='2'/></group>"
    "</objects><areas><area id='door' hint='Door'><point offset='1 1'/></area></areas></scene>"
    "<scene id='two'/>"
    "</level>";

TEST(LevelXml, FullAndStateModeRoundTrips)
{
    const ParsedXml xml(kLevelXml);
    CLevel level;
    level.Load(xml.Element(), false);
    EXPECT_STREQ(level.GetId().c_str(), "attic");
    EXPECT_EQ(level.GetLuaScript(CLevel::ScriptLevel), "x = \"\xc3\xa9\"") << "the UTF-8 that Lua reads";
    EXPECT_EQ(level.GetLuaScript(CLevel::ScriptStart), "start()");
    ASSERT_EQ(level.EnumScenes(), 2u);
    EXPECT_EQ(level.GetSceneList().front()->GetParentLevel(), &level);
    EXPECT_EQ(level.GetSceneList().front()->EnumChilds(), 2u);

    for (const bool stateMode : {false, true}) {
        SCOPED_TRACE(stateMode ? "state mode" : "full mode");
        // The level is saved, read into a fresh level and saved again in the same mode; the second
        // text has to match the first byte for byte.
        const std::string saved = SavedText([&](zu::misc::CXmlElement& root) { level.Save(root, stateMode); });
        const ParsedXml reread(saved);
        CLevel again;
        // SavedText puts a root element around the level, so the level is the root's first child.
        again.Load(reread.Element()->GetFirstChildRef(), stateMode);
        EXPECT_EQ(SavedText([&](zu::misc::CXmlElement& root) { again.Save(root, stateMode); }), saved);
        EXPECT_NE(saved.find("ud=\"na\xc3\xafve &amp; plain\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("ud=\"\xe2\x82\xac\""), std::string::npos) << saved;
        if (!stateMode)
            continue;
        // State mode leaves out what the full file already holds: scripts, scene size and area
        // points.
        EXPECT_EQ(saved.find(" s1="), std::string::npos) << saved;
        EXPECT_EQ(saved.find("size="), std::string::npos) << saved;
        EXPECT_EQ(saved.find("<point"), std::string::npos) << saved;
        EXPECT_NE(saved.find("offset=\"4 5\""), std::string::npos) << "a kept position is saved";
        // A state-mode load creates the objects but leaves the scene's child list empty.
        EXPECT_EQ(again.GetSceneList().front()->EnumChilds(), 0u);
        const CBaseSceneObject* const a = again.GetSceneList().front()->GetObjectList().front().get();
        EXPECT_EQ(a->GetPos(), zu::misc::Vector<float>(4, 5));
        EXPECT_EQ(a->GetHint(), L"Caf\u00e9");
        // Opaque blue, 0xFF0000FF as a signed number, survives the state-mode trip.
        EXPECT_EQ(zu::misc::ToString(a->GetColor()), std::string("-16776961"));
    }
}

TEST(LevelXml, LoadingTwiceDoublesTheScenes)
{
    const ParsedXml xml(kLevelXml);
    CLevel level;
    level.SetShowChildSceneAreas(false);
    level.Load(xml.Element(), false);
    level.Load(xml.Element(), false);
    // Load adds to the scenes already there and does not check for equal ids, so two loads of two
    // scenes give four. A caller that wants a replacement clears the list first.
    EXPECT_EQ(level.EnumScenes(), 4u);
    EXPECT_FALSE(level.GetShowChildSceneAreas()) << "loading leaves the switch";
    level.Load(nullptr, false);
    // A null element changes nothing.
    EXPECT_EQ(level.EnumScenes(), 4u);
}

// A level's end finishes the fades of its own objects at their final values
// (a hidden object halfway through its fade-out is gone, not faint): a
// top-level object, a group's state, an area. The fades of another level's
// objects run on: a clone's end leaves the original's alone.
TEST(Level, ACloneIsDeepAndItsEndFinishesItsOwnFades)
{
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard(clock);
    const ParsedXml xml(kLevelXml);
    boost::intrusive_ptr<CLevel> level(new CLevel());
    level->Load(xml.Element(), false);
    level->SetShowChildSceneAreas(false);
    boost::intrusive_ptr<CLevel> copy(level->Clone());
    // The XML has no attribute for this switch, so the clone must copy it from the level itself.
    EXPECT_FALSE(copy->GetShowChildSceneAreas());
    EXPECT_EQ(copy->GetLuaScript(CLevel::ScriptStart), "start()");
    ASSERT_EQ(copy->EnumScenes(), 2u);
    const CScene* const scene = copy->GetSceneList().front().get();
    EXPECT_NE(scene, level->GetSceneList().front().get());
    // The copied scenes and objects must point to their new parents; a link back to the original
    // would tie the clone to a level that may end before it.
    EXPECT_EQ(scene->GetParentLevel(), copy.get());
    EXPECT_EQ(scene->GetObjectList().front()->GetParentScene(), scene);

    struct Case
    {
        const char* object;
        // A plain function pointer is enough, as the lookups capture nothing; the same lookup
        // serves both levels.
        CBaseSceneObject* (*find)(const CLevel& level);
    };
    const Case cases[] = {
        {"a top-level object", [](const CLevel& level) { return level.FindObjectById("one", "a", false, false); }},
        {"a group's state", [](const CLevel& level) { return level.FindObjectById("one", "g1", true, false); }},
        {"an area", [](const CLevel& level) { return level.FindObjectById("one", "door", false, false); }},
    };
    std::vector<boost::intrusive_ptr<CBaseSceneObject>> originals;
    for (const Case& row : cases) {
        for (const CLevel* const owner : {level.get(), copy.get()}) {
            // Holds a reference of its own, so the object can still be read after its level is
            // gone.
            const boost::intrusive_ptr<CBaseSceneObject> fading(row.find(*owner));
            ASSERT_TRUE(fading) << row.object;
            // Hidden is raised before the fade is added, so a finished fade leaves a hidden object
            // behind.
            fading->RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
            g_EffectsList::Instance().AddEffect(new CAlphaEffect(fading, false, false, 1000, nullptr));
            if (owner == level.get())
                originals.push_back(fading);
        }
    }
    // These must be collected before the clone is released, since the lookups need a living level.
    std::vector<boost::intrusive_ptr<CBaseSceneObject>> copies;
    for (const Case& row : cases)
        copies.push_back(row.find(*copy));
    // Five steps of 100 ms bring the 1000 ms fades to their middle, so an untouched fade stands at
    // 0.5.
    zu::test::RunFrames(clock, 500, 100, zu::core::g_TimeManager::Instance());
    g_EffectsList::Instance().Update();
    // Drops the last reference to the clone, and its end finishes the three fades of its own
    // objects.
    copy.reset();
    g_EffectsList::Instance().Update();
    for (size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].object);
        EXPECT_EQ(copies[index]->GetTransparency(), CBaseSceneObject::kNoTransparency)
            << "the clone's object is gone, not faint";
        EXPECT_FLOAT_EQ(originals[index]->GetTransparency(), 0.5f) << "the original's fade runs on";
    }
    // Six fades were added, one per case and level; the original's three are left.
    EXPECT_EQ(g_EffectsList::Instance().GetEffects().size(), std::size(cases));
    level.reset();
    // No Update comes in between, so the end of the level has to take its effects off the list
    // itself.
    EXPECT_TRUE(g_EffectsList::Instance().GetEffects().empty());
    for (size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(originals[index]->GetTransparency(), CBaseSceneObject::kNoTransparency) << cases[index].object;
}

} // namespace
} // namespace qe
