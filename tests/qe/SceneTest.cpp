// Scenes: the total child list, insertion, lookups, the game view's drawing
// order and rules (read back from pixels too), updating, the scene script,
// the "scene" element in both modes, cloning, clip objects among the
// objects and group states, and the parent links of scenes, objects and
// states that outlive their parents.
#include "QuestFileSupport.h"
#include "QuestTestSupport.h"
#include "ScriptTestSupport.h"
#include "qe/Area.h"
#include "qe/ClipObject.h"
#include "qe/ImageObject.h"
#include "qe/Level.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qe {
namespace {

using qe::test::OrderProbe;
using qe::test::ParsedXml;
using qe::test::ProbeObject;
using qe::test::SavedText;
using zu::misc::Vector;
using Ids = std::vector<std::string>;

class OrderArea : public CArea
{
public:
    OrderArea(const char* id, Ids* order) : m_Order(order) { SetId(id); }
    void Draw(zu::graphics::CRenderer* renderer) const override
    {
        m_Order->push_back(std::string("area ") + GetId().c_str());
    }

private:
    Ids* m_Order;
};

Ids IdsOf(const CScene::ObjectList& list)
{
    Ids ids;
    for (const auto& object : list)
        ids.push_back(object->GetId().c_str());
    return ids;
}

// A, a group G with the states G1 and G2, B, and the areas R and S.
class SceneTest : public testing::Test
{
protected:
    SceneTest()
    {
        m_Scene->SetId("hall");
        m_Group->SetId("G");
        for (const char* id : {"G1", "G2"}) {
            const boost::intrusive_ptr<CBaseSceneObject> state(new OrderProbe(id, &m_Order));
            m_Group->InsertChild(state, m_Group->EnumChilds() ? m_Group->GetChildList().back().get() : nullptr);
            state->SetParentGroup(m_Group.get());
        }
        m_Scene->InsertObject(m_A, nullptr);
        m_Scene->InsertObject(m_Group, m_A.get());
        m_Scene->InsertObject(m_B, m_Group.get());
        m_Scene->InsertArea(m_R, nullptr);
        m_Scene->InsertArea(m_S, m_R.get());
        m_Scene->UpdateTotalChildList();
    }

    CBaseSceneObject& State(const char* id) { return *m_Group->GetStateById(id); }

    Ids m_Order;
    boost::intrusive_ptr<CScene> m_Scene{new CScene()};
    boost::intrusive_ptr<OrderProbe> m_A{new OrderProbe("A", &m_Order)};
    boost::intrusive_ptr<OrderProbe> m_B{new OrderProbe("B", &m_Order)};
    boost::intrusive_ptr<CSceneGroup> m_Group{new CSceneGroup()};
    boost::intrusive_ptr<OrderArea> m_R{new OrderArea("R", &m_Order)};
    boost::intrusive_ptr<OrderArea> m_S{new OrderArea("S", &m_Order)};
};

TEST_F(SceneTest, TheTotalChildListHoldsGroupsByTheirStates)
{
    EXPECT_EQ(IdsOf(m_Scene->GetChildList()), (Ids{"A", "G1", "G2", "B"}));
    EXPECT_EQ(m_Scene->EnumChilds(), 4u);
    EXPECT_EQ(m_Scene->EnumObjects(), 3u);
    EXPECT_EQ(m_Scene->EnumAreas(), 2u);
    EXPECT_EQ(m_A->GetParentScene(), m_Scene.get());
    EXPECT_EQ(State("G2").GetParentScene(), m_Scene.get()) << "a group hands its scene to its states";
    EXPECT_EQ(m_R->GetParentScene(), m_Scene.get());

    m_Scene->InsertObject(new OrderProbe("after B", &m_Order), m_B.get());
    m_Scene->InsertObject(new OrderProbe("front", &m_Order), nullptr);
    const boost::intrusive_ptr<ProbeObject> stranger(new ProbeObject());
    m_Scene->InsertObject(new OrderProbe("after a stranger", &m_Order), stranger.get());
    m_Scene->InsertObject(nullptr, nullptr);
    EXPECT_EQ(IdsOf(m_Scene->GetObjectList()), (Ids{"after a stranger", "front", "A", "G", "B", "after B"}));
    EXPECT_EQ(m_Scene->EnumChilds(), 4u) << "kept until rebuilt";
    m_Scene->RemoveObject(*m_Group);
    m_Scene->UpdateTotalChildList();
    EXPECT_EQ(IdsOf(m_Scene->GetChildList()), (Ids{"after a stranger", "front", "A", "B", "after B"}));
    EXPECT_EQ(m_Group->GetParentScene(), m_Scene.get()) << "removal leaves the links";

    Ids walked;
    for (auto it = m_Scene->GetAreas(); !it.IsEnd(); it.Next())
        walked.push_back(it.Get()->GetId().c_str());
    EXPECT_EQ(walked, (Ids{"R", "S"}));
    m_Scene->RemoveArea(*m_R);
    EXPECT_EQ(IdsOf(m_Scene->GetAreaList()), Ids{"S"});
}

TEST_F(SceneTest, Lookups)
{
    // A removed object named like an area, a group state named like a top-level object.
    m_B->RaiseObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
    State("G2").SetId("B");
    m_S->SetId("B");
    struct Case
    {
        const char* id;
        bool states;
        bool removed;
        const CBaseSceneObject* expected;
    };
    const Case cases[] = {
        {"A", false, false, m_A.get()},
        {"G", false, false, m_Group.get()},
        {"G1", false, false, nullptr},
        {"G1", true, false, &State("G1")},
        {"B", false, false, m_S.get()},
        {"B", true, false, &State("B")},
        {"B", false, true, m_B.get()},
        {"R", true, true, m_R.get()},
        {"x", true, true, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.id) + (row.states ? " states" : "") + (row.removed ? " removed" : ""));
        EXPECT_EQ(m_Scene->FindObjectById(row.id, row.states, row.removed), row.expected);
        EXPECT_EQ(m_Scene->FindObjectByFullId(std::string("hall/") + row.id, row.states, row.removed),
                  row.expected);
    }
    EXPECT_EQ(m_Scene->FindObjectByFullId("A", false, false), nullptr) << "the bare id is no full id";

    m_A->SetId("B");
    EXPECT_EQ(m_Scene->IsContentObject("B"), m_B.get()) << "the last one, removed or not";
    EXPECT_EQ(m_Scene->IsContentObject("G1"), nullptr) << "states do not count";
    m_R->SetId("B");
    EXPECT_EQ(m_Scene->IsContentArea("B"), m_S.get());
    EXPECT_EQ(m_Scene->IsContentArea("A"), nullptr);
}

TEST_F(SceneTest, UpdatingGoesBackToFront)
{
    m_B->RaiseObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
    m_Scene->Update();
    EXPECT_EQ(m_Order, (Ids{"update B", "update G2", "update G1", "update A"}));
    m_Order.clear();
    m_Scene->UpdateGame();
    EXPECT_EQ(m_Order, (Ids{"update G2", "update G1", "update A"})) << "removed objects rest";
}

class SceneDrawing : public SceneTest
{
protected:
    zu::test::RendererTestContext m_Context{8, 8};
};

TEST_F(SceneDrawing, TheGameViewDrawsBackToFrontAndHidesWhatIsHiddenOrRemoved)
{
    ASSERT_TRUE(m_Context.IsReady());
    zu::graphics::CRenderer* renderer = &m_Context.Renderer();
    m_Scene->DrawGame(renderer);
    EXPECT_EQ(m_Order, (Ids{"draw B", "draw G2", "draw G1", "draw A"})) << "no level: no areas";

    m_A->RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    m_B->RaiseObjectFlag(CBaseSceneObject::ObjectFlagRemoved);
    m_B->SetTransparency(0.5f);
    State("G1").RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    m_Order.clear();
    m_Scene->DrawGame(renderer);
    EXPECT_EQ(m_Order, (Ids{"draw G2"}));

    m_A->SetTransparency(0.5f);
    CLevel level;
    m_Scene->SetParentLevel(&level);
    m_Order.clear();
    m_Scene->DrawGame(renderer);
    EXPECT_EQ(m_Order, (Ids{"draw G2", "draw A", "area S", "area R"})) << "a fading hidden object shows";
    level.SetShowChildSceneAreas(false);
    m_Order.clear();
    m_Scene->DrawGame(renderer);
    EXPECT_EQ(m_Order, (Ids{"draw G2", "draw A"}));
    m_Scene->SetParentLevel(nullptr);

    m_Order.clear();
    m_Scene->Draw(renderer);
    EXPECT_EQ(m_Order, (Ids{"draw B", "draw G2", "draw G1", "draw A"})) << "the editor view draws the child list";
}

class ScenePixels : public qe::test::TexturedTest
{
};

TEST_F(ScenePixels, TheFirstObjectCoversTheOthers)
{
    const auto image = [](const char* texture, float x, float width) {
        const boost::intrusive_ptr<CImageObject> object(new CImageObject());
        object->SetTextureId(texture);
        object->SetPos(Vector<float>(x, 2));
        object->SetSize(Vector<float>(width, 4));
        return object;
    };
    CScene scene;
    const auto front = image("red", 2, 4);
    const auto back = image("half", 6, 8); // its opaque blue half lies over x 2 to 6
    scene.InsertObject(front, nullptr);
    scene.InsertObject(back, front.get());
    scene.DrawGame(&m_Context.Renderer());
    const auto pixels = m_Context.Frame();
    EXPECT_EQ(m_Context.At(pixels, 3, 1), (zu::test::Rgba{255, 0, 0, 255})) << "the front object covers";
    EXPECT_EQ(m_Context.At(pixels, 0, 1), (zu::test::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(m_Context.At(pixels, 4, 1), (zu::test::Rgba{0, 0, 255, 255})) << "the back object shows beside it";
}

TEST_F(ScenePixels, ClipObjectsAndClipStatesAreLoadedDrawnClonedAndSaved)
{
    ASSERT_TRUE(qe::test::DeclareClips(qe::test::kQuestClips));
    const ParsedXml xml("<scene id='s'><objects>"
                        "<object type='clip' id='c' clip_id='pic' offset='8 4' size='16 8'/>"
                        "<group id='g'><object type='clip' id='g1' clip_id='pic' offset='8 20' size='16 8'/>"
                        "<object type='image' id='g2' object_flags='2' image_id='red'/></group>"
                        "</objects></scene>");
    CScene scene;
    scene.Load(xml.Element(), false);
    EXPECT_EQ(IdsOf(scene.GetChildList()), (Ids{"c", "g1", "g2"}));
    const auto* const clip = dynamic_cast<const CClipObject*>(scene.FindObjectById("c", false, false));
    const auto* const state = dynamic_cast<const CClipObject*>(scene.FindObjectById("g1", true, false));
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(clip->GetSourceId().c_str(), "pic");
    EXPECT_EQ(state->GetParentGroup(), scene.FindObjectById("g", false, false));
    EXPECT_EQ(state->GetParentScene(), &scene);

    // "pic" shows its texture's opaque left half.
    scene.DrawGame(&m_Context.Renderer());
    const auto pixels = m_Context.Frame();
    const zu::test::Rgba blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(m_Context.At(pixels, 3, 4), blue) << "the clip object";
    EXPECT_EQ(m_Context.At(pixels, 12, 4), black);
    EXPECT_EQ(m_Context.At(pixels, 3, 20), blue) << "the group's clip state";

    const boost::intrusive_ptr<CScene> copy(scene.Clone());
    const auto* const copied = dynamic_cast<const CClipObject*>(copy->FindObjectById("g1", true, false));
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied->GetSourceId().c_str(), "pic");
    EXPECT_NE(copied->GetClip().FindObject("i"), state->GetClip().FindObject("i")) << "a clip of its own";

    const std::string saved = SavedText([&](zu::misc::CXmlElement& root) { scene.Save(root, false); });
    const size_t first = saved.find("clip_id=\"pic\"");
    ASSERT_NE(first, std::string::npos) << saved;
    EXPECT_NE(saved.find("clip_id=\"pic\"", first + 1), std::string::npos) << "the state's clip too: " << saved;
    const ParsedXml reread(saved);
    CScene again;
    again.Load(reread.Element(), false);
    EXPECT_EQ(SavedText([&](zu::misc::CXmlElement& root) { again.Save(root, false); }), saved);
}

TEST_F(SceneTest, TheSceneScriptSeesTheScene)
{
    qe::test::RecordingState state;
    state.Run("quest = {}");
    m_Scene->SetScript("record('shown', _current_scene)");
    m_Scene->RunSceneScript();
    EXPECT_EQ(state.TakeCalls(), Ids{"shown hall"});
    state.Run("text = debug.getinfo(quest.on_show_scene, 'S').source");
    EXPECT_EQ(state.Global("text"),
              "function quest.on_show_scene(_current_scene) record('shown', _current_scene)\nend");

    m_Scene->SetScript("");
    m_Scene->RunSceneScript();
    m_Scene->SetScript("this does not compile");
    m_Scene->RunSceneScript();
    EXPECT_EQ(state.TakeCalls(), Ids{}) << "neither the empty script nor the earlier one runs";
    EXPECT_EQ(state.Reports().size(), 1u) << "the error is reported";
}

TEST_F(SceneTest, ACloneHasItsOwnObjectsAndAreas)
{
    m_Scene->SetSize(Vector<float>(1024, 768));
    m_Scene->SetGroupId("g");
    const boost::intrusive_ptr<CScene> copy(m_Scene->Clone());
    EXPECT_EQ(copy->GetSize(), Vector<float>(1024, 768));
    EXPECT_STREQ(copy->GetGroupId().c_str(), "g");
    EXPECT_EQ(IdsOf(copy->GetChildList()), (Ids{"A", "G1", "G2", "B"}));
    EXPECT_EQ(IdsOf(copy->GetAreaList()), (Ids{"R", "S"}));
    for (const CScene::ObjectList* list : {&copy->GetChildList(), &copy->GetObjectList(), &copy->GetAreaList()})
        for (const auto& object : *list) {
            EXPECT_EQ(object->GetParentScene(), copy.get()) << object->GetId().c_str();
            EXPECT_EQ(m_Scene->FindObjectById(object->GetId(), true, true) == object.get(), false);
        }
}

TEST_F(SceneTest, ObjectsThatOutliveTheirSceneForgetIt)
{
    const boost::intrusive_ptr<CBaseSceneObject> carried(&State("G1"));
    const boost::intrusive_ptr<CBaseSceneObject> area(m_R);
    CScene other;
    const boost::intrusive_ptr<OrderProbe> elsewhere(new OrderProbe("elsewhere", &m_Order));
    other.InsertObject(elsewhere, nullptr);
    m_Scene->InsertObject(elsewhere, nullptr); // held by both, names the last
    other.InsertObject(elsewhere, nullptr);
    m_Group.reset();
    m_A.reset();
    m_R.reset();
    m_Scene.reset();
    EXPECT_EQ(carried->GetParentScene(), nullptr);
    EXPECT_EQ(carried->GetFullId(), "G1");
    EXPECT_EQ(area->GetParentScene(), nullptr);
    EXPECT_EQ(elsewhere->GetParentScene(), &other) << "an object naming another scene keeps it";
}

// Every upward link of the model turns null when its parent ends, however
// the child outlived it: still listed, taken out of the list first, linked
// by a script without being listed, or copied with the link.
TEST(ParentLinks, AChildThatOutlivesItsParentNoLongerNamesIt)
{
    const auto object = [](const char* id) {
        const boost::intrusive_ptr<CBaseSceneObject> made(new ProbeObject());
        made->SetId(id);
        return made;
    };
    struct Case
    {
        const char* name;
        // Ends the parent while the child lives on; whether the child then
        // names no parent and still answers as one without it.
        std::function<bool()> forgotten;
    };
    const std::vector<Case> cases = {
        {"a scene its level still lists",
         [] {
             boost::intrusive_ptr<CLevel> level(new CLevel());
             const boost::intrusive_ptr<CScene> scene(new CScene());
             level->InsertScene(scene, nullptr);
             level.reset();
             return scene->GetParentLevel() == nullptr;
         }},
        {"a scene taken out of its level",
         [] {
             boost::intrusive_ptr<CLevel> level(new CLevel());
             const boost::intrusive_ptr<CScene> scene(new CScene());
             level->InsertScene(scene, nullptr);
             level->RemoveScene(*scene);
             level.reset();
             return scene->GetParentLevel() == nullptr;
         }},
        {"a scene a script linked to a level that does not list it",
         [] {
             boost::intrusive_ptr<CLevel> level(new CLevel());
             const boost::intrusive_ptr<CScene> scene(new CScene());
             scene->SetParentLevel(level.get());
             level.reset();
             return scene->GetParentLevel() == nullptr;
         }},
        {"a copy of a scene, which copies the link",
         [] {
             boost::intrusive_ptr<CLevel> level(new CLevel());
             const boost::intrusive_ptr<CScene> scene(new CScene());
             level->InsertScene(scene, nullptr);
             const boost::intrusive_ptr<CScene> copy(new CScene(*scene));
             const bool shared = copy->GetParentLevel() == level.get();
             level.reset();
             return shared && copy->GetParentLevel() == nullptr && scene->GetParentLevel() == nullptr;
         }},
        {"an object taken out of its scene",
         [&object] {
             boost::intrusive_ptr<CScene> scene(new CScene());
             scene->SetId("hall");
             const auto key = object("key");
             scene->InsertObject(key, nullptr);
             scene->RemoveObject(*key);
             scene.reset();
             return key->GetParentScene() == nullptr && key->GetFullId() == "key";
         }},
        {"a state taken out of its group",
         [&object] {
             boost::intrusive_ptr<CSceneGroup> group(new CSceneGroup());
             group->RaiseFlag(CBaseSceneObject::FlagInvisible);
             const auto open = object("open");
             group->InsertChild(open, nullptr);
             open->SetParentGroup(group.get());
             group->RemoveChild(*open);
             group.reset();
             return open->GetParentGroup() == nullptr && open->IsParentGroupVisible();
         }},
        {"a state of a group taken out of its scene",
         [&object] {
             boost::intrusive_ptr<CScene> scene(new CScene());
             const boost::intrusive_ptr<CSceneGroup> group(new CSceneGroup());
             const auto open = object("open");
             group->InsertChild(open, nullptr);
             open->SetParentGroup(group.get());
             scene->InsertObject(group, nullptr);
             scene->RemoveObject(*group);
             scene.reset();
             return group->GetParentScene() == nullptr && open->GetParentScene() == nullptr &&
                    open->GetParentGroup() == group.get();
         }},
    };
    for (const Case& row : cases)
        EXPECT_TRUE(row.forgotten()) << row.name;
}

TEST_F(SceneTest, CreateObjectPutsAPlaceholderInFront)
{
    m_Scene->CreateObject();
    EXPECT_EQ(IdsOf(m_Scene->GetChildList()), (Ids{"new_image", "A", "G1", "G2", "B"}));
    EXPECT_EQ(m_Scene->GetObjectList().front()->GetPos(), Vector<float>(0, 0));
}

const char* const kSceneXml =
    "<scene id='hall' size='1024 768' offset='10 -5.5' flags='3' script='x = 1 -- \xc3\xa9' group_id='wing'>"
    "<objects>"
    "<object type='image' id='a' object_flags='2' hint='Key' image_id='' offset='1 2' angle='0.5' size='3 4'/>"
    "<note/>"
    "<object type='sound' id='skipped'/>"
    "<group id='g'><object type='image' id='g1'/><object type='image' id='g2' color='-65536'/></group>"
    "</objects>"
    "<areas><area id='door' ud='caf\xc3\xa9'><point offset='0 0'/><point offset='5 0'/><point offset='5 5'/></area>"
    "<area id='window'/></areas>"
    "</scene>";

TEST(SceneXml, FullModeLoadsEverythingAndSavesItBack)
{
    const ParsedXml xml(kSceneXml);
    CScene scene;
    scene.Load(xml.Element(), false);
    EXPECT_STREQ(scene.GetId().c_str(), "hall");
    EXPECT_EQ(scene.GetSize(), Vector<float>(1024, 768));
    EXPECT_EQ(scene.GetOffset(), Vector<float>(10, -5.5f));
    EXPECT_EQ(scene.GetFlags(), 3);
    EXPECT_TRUE(scene.ReadFlag(CScene::FlagSceneInNewWindow));
    EXPECT_EQ(scene.GetScript(), "x = 1 -- \xc3\xa9") << "the UTF-8 that Lua reads";
    EXPECT_STREQ(scene.GetGroupId().c_str(), "wing");
    EXPECT_EQ(IdsOf(scene.GetObjectList()), (Ids{"a", "g"}));
    EXPECT_EQ(IdsOf(scene.GetChildList()), (Ids{"a", "g1", "g2"}));
    EXPECT_EQ(IdsOf(scene.GetAreaList()), (Ids{"door", "window"}));
    for (const auto& object : scene.GetChildList())
        EXPECT_EQ(object->GetParentScene(), &scene);
    EXPECT_EQ(scene.GetAreaList().front()->GetParentScene(), &scene);

    const std::string saved = SavedText([&](zu::misc::CXmlElement& root) { scene.Save(root, false); });
    CScene again;
    const ParsedXml reread(saved);
    again.Load(reread.Element(), false);
    EXPECT_EQ(SavedText([&](zu::misc::CXmlElement& root) { again.Save(root, false); }), saved);
    EXPECT_NE(saved.find("<root id=\"hall\" size=\"1024 768\" offset=\"10 -5.500\" flags=\"3\" "
                         "script=\"x = 1 -- \xc3\xa9\" group_id=\"wing\" >"),
              std::string::npos)
        << saved;
}

TEST(SceneXml, StateModeKeepsTheIdAndTheObjectsState)
{
    const ParsedXml xml(kSceneXml);
    CScene scene;
    scene.Load(xml.Element(), false);
    const std::string saved = SavedText([&](zu::misc::CXmlElement& root) { scene.Save(root, true); });
    EXPECT_EQ(saved.find("size="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("script="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("<point"), std::string::npos) << saved;

    CScene state;
    const ParsedXml reread(saved);
    state.Load(reread.Element(), true);
    EXPECT_STREQ(state.GetId().c_str(), "hall");
    EXPECT_EQ(state.GetSize(), Vector<float>(0, 0));
    EXPECT_EQ(state.GetScript(), "");
    EXPECT_EQ(IdsOf(state.GetObjectList()), (Ids{"a", "g"}));
    EXPECT_EQ(state.EnumChilds(), 0u) << "a state-mode load leaves the child list alone";
    EXPECT_EQ(state.GetObjectList().front()->GetObjectFlags(), 2);
    EXPECT_EQ(SavedText([&](zu::misc::CXmlElement& root) { state.Save(root, true); }), saved);

    CScene empty;
    const std::string bare = SavedText([&](zu::misc::CXmlElement& root) { empty.Save(root, true); });
    EXPECT_EQ(bare, "<root id=\"\" >\n<objects />\n<areas />\n</root>\n");
}

TEST(SceneXml, LoadingAppendsAndSkipsWhatIsNoSceneChild)
{
    const ParsedXml xml(kSceneXml);
    CScene scene;
    scene.Load(xml.Element(), false);
    scene.Load(xml.Element(), false);
    EXPECT_EQ(scene.EnumObjects(), 4u);
    EXPECT_EQ(scene.EnumAreas(), 4u);
    EXPECT_EQ(scene.LoadSceneChild(xml.Element(), false), nullptr) << "a scene is no scene child";
    scene.Load(nullptr, false);
    EXPECT_EQ(scene.EnumObjects(), 4u);

    zu::test::LogCapture log;
    const ParsedXml bad("<scene id='s' flags='2x' size='1'/>");
    CScene malformed;
    malformed.SetFlags(5);
    malformed.Load(bad.Element(), false);
    EXPECT_EQ(malformed.GetFlags(), 5) << "a malformed number keeps the field";
    EXPECT_EQ(malformed.GetSize(), Vector<float>(1, 0));
}

} // namespace
} // namespace qe
