// The quest and its file: properties/quest.xml loaded, saved and loaded
// again unchanged, any root name, a missing file, and the level list; texts
// of any bytes that read back as they were written, in the quest file and in
// a level's saved state.
#include "QuestFileSupport.h"
#include "QuestTestSupport.h"
#include "qe/ClipObject.h"
#include "qe/Level.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/unicode.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using Strings = std::vector<std::string>;

Strings LevelIds(const CQuest& quest)
{
    Strings ids;
    for (auto it = quest.GetLevels(); !it.IsEnd(); it.Next())
        ids.push_back(it.Get()->GetId().c_str());
    return ids;
}

class QuestFile : public qe::test::QuestFileTest
{
protected:
    // A quest of one level, one scene and one image object "star", whose
    // further attributes are given; the loaded level.
    static CLevel& LoadOneObjectQuest(CQuest& quest, const std::string& attributes)
    {
        WriteQuestXml("<Quest><level id='l'><scene id='s'><objects><object id=\"star\" type=\"image\" " +
                      attributes + "/></objects></scene></level></Quest>");
        quest.Load();
        return *quest.GetLevels().Get();
    }
};

TEST_F(QuestFile, LoadSaveLoadIsAFixedPoint)
{
    WriteQuestXml(qe::test::kQuestXml);
    CQuest quest;
    quest.Load();
    EXPECT_EQ(LevelIds(quest), (Strings{"attic", "cellar", "empty"}));
    const CLevel* const attic = quest.GetLevelById("attic");
    ASSERT_NE(attic, nullptr);
    EXPECT_EQ(attic->EnumScenes(), 2u);
    const CScene& hall = *attic->GetSceneList().front();
    EXPECT_EQ(hall.EnumChilds(), 6u);
    for (const char* id : {"C", "G3"}) {
        const auto* const clip = dynamic_cast<const CClipObject*>(hall.FindObjectById(id, true, false));
        ASSERT_NE(clip, nullptr) << id;
        EXPECT_STREQ(clip->GetSourceId().c_str(), "pic");
    }

    quest.Save(L"properties/quest.xml");
    const std::string first = zu::test::ReadFile("properties/quest.xml");
    EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quest >\n<level id=\"attic\"", 0), 0u)
        << first;
    EXPECT_NE(first.find("clip_id=\"pic\" use_alpha=\"true\""), std::string::npos) << first;
    CQuest again;
    again.Load();
    again.Save(L"properties/quest.xml");
    EXPECT_EQ(zu::test::ReadFile("properties/quest.xml"), first);
}

TEST_F(QuestFile, AnyRootNameLoadsAndAMissingFileGivesNoLevels)
{
    WriteQuestXml("<Levels><level id='a'/><level id='b'/></Levels>");
    CQuest quest;
    quest.Load();
    EXPECT_EQ(LevelIds(quest), (Strings{"a", "b"}));

    std::remove("properties/quest.xml");
    zu::test::LogCapture log;
    quest.Load();
    EXPECT_EQ(quest.EnumLevels(), 0u);
    EXPECT_EQ(log.Count("[app][0]: CQuest::Load()"), 1u) << log.Text();
    EXPECT_EQ(log.Count("[app][0]: done"), 1u) << log.Text();
}

// One text of a loaded level, as bytes (a wide text as its UTF-8).
using LevelText = std::string (*)(const CLevel&);

const CScene& FirstScene(const CLevel& level)
{
    return *level.GetSceneList().front();
}

const CBaseSceneObject& FirstObject(const CLevel& level)
{
    return *FirstScene(level).GetObjectList().front();
}

std::string LevelId(const CLevel& level)
{
    return level.GetId().c_str();
}

std::string SceneId(const CLevel& level)
{
    return FirstScene(level).GetId().c_str();
}

std::string ObjectId(const CLevel& level)
{
    return FirstObject(level).GetId().c_str();
}

std::string StateId(const CLevel& level)
{
    const auto& group = dynamic_cast<const CSceneGroup&>(FirstObject(level));
    return group.GetChildList().front()->GetId().c_str();
}

std::string AreaId(const CLevel& level)
{
    return FirstScene(level).GetAreaList().front()->GetId().c_str();
}

std::string Hint(const CLevel& level)
{
    return zu::misc::WStringToUTF8(FirstObject(level).GetHint());
}

std::string UserData(const CLevel& level)
{
    return FirstObject(level).GetUserData();
}

std::string SceneGroupId(const CLevel& level)
{
    return FirstScene(level).GetGroupId().c_str();
}

std::string LevelScript(const CLevel& level)
{
    return level.GetLuaScript(CLevel::ScriptLevel);
}

// A level's state as the game saves it: a document of its own, one root.
std::string StateSave(CLevel& level)
{
    zu::misc::CXmlWriter writer(true);
    {
        zu::misc::CXmlElement root(writer, "state");
        level.Save(root, true);
    }
    const std::string text = test::WrittenText(writer);
    EXPECT_FALSE(text.empty());
    return text;
}

struct TextRow
{
    const char* name;
    const char* encoding; // the quest file's declared encoding
    std::string xml;      // the quest file after its declaration
    LevelText read;       // null: the row checks only that the saves repeat
    std::string held;     // what read gives once the file is loaded
    bool inState;         // the text is part of a level's saved state
};

// A quest of one level with one scene, as the rows' files hold it.
std::string InLevel(const std::string& levelId, const std::string& objects, const std::string& areas = "")
{
    return "<Quest><level id='" + levelId + "'><scene id='s'><objects>" + objects + "</objects><areas>" + areas +
           "</areas></scene></level></Quest>";
}

std::string InScene(const std::string& objects, const std::string& areas = "")
{
    return InLevel("l", objects, areas);
}

// Every text attribute of every element at once, each holding bytes that
// are no UTF-8, control characters or NUL.
const char* const kHostileQuest =
    "<Quest>"
    "<level id='l&#xE9;' s1='say(\"&#xC3;\")&#x00;' s2='&#xFF;'>"
    "<scene id='s&#xE2;&#x82;' size='0.0001 2.9999' offset='1 1' flags='3' script='show(\"&#xE9;\")' "
    "group_id='g&#xF0;'>"
    "<objects>"
    "<object type='image' id='o&#xE9;' object_flags='32' hint='a&#x00;b&#x01;\xc3\xa9' ud='caf&#xE9;&#x00;' "
    "editor_flags='2' s1='&#xE9;' s2='' s3='&#x00;' s4='&#xC3;&amp;' offset='-0.0004 1.99999' angle='0.00001' "
    "size='4 4' image_id='red'/>"
    "<group id='g&#xE9;' hint='&#x00;' ud='&#xFE;' s1='&#xE9;'>"
    "<object type='image' id='st&#xE9;' image_id='half' offset='1 1' size='8 4'/>"
    "<object type='clip' id='c&#xE9;' object_flags='34' hint='c&#x00;' clip_id='pic' offset='5 5' size='16 8'/>"
    "</group>"
    "</objects>"
    "<areas><area id='a&#xE9;' hint='&#x00;&#x00;' ud='&#xE9;'><point offset='0.0002 0'/></area></areas>"
    "</scene>"
    "</level>"
    "<level id='caf\xc3\xa9'><scene id='&#xC3;'><objects/><areas/></scene></level>"
    "</Quest>";

std::string PrintRow(const testing::TestParamInfo<TextRow>& info)
{
    return info.param.name;
}

void PrintTo(const TextRow& row, std::ostream* out)
{
    *out << row.name;
}

class QuestTexts : public qe::test::QuestFileTest, public testing::WithParamInterface<TextRow>
{
};

// The file is loaded, saved and loaded again: the text is still what the
// file held, and the second save repeats the first. The same for each
// level's saved state, written and read back.
TEST_P(QuestTexts, ReadBackAsTheyWereWritten)
{
    const TextRow& row = GetParam();
    WriteQuestXml(row.xml, row.encoding);
    CQuest quest;
    quest.Load();
    ASSERT_GE(quest.EnumLevels(), 1u);
    const CLevel& level = *quest.GetLevels().Get();
    if (row.read) {
        ASSERT_EQ(row.read(level), row.held) << "as the file holds it";
    }

    quest.Save(L"properties/quest.xml");
    const std::string first = zu::test::ReadFile("properties/quest.xml");
    CQuest again;
    again.Load();
    ASSERT_EQ(again.EnumLevels(), quest.EnumLevels()) << first;
    if (row.read) {
        EXPECT_EQ(row.read(*again.GetLevels().Get()), row.held) << first;
    }
    again.Save(L"properties/quest.xml");
    EXPECT_EQ(zu::test::ReadFile("properties/quest.xml"), first);

    for (auto it = quest.GetLevels(); !it.IsEnd(); it.Next()) {
        CLevel& played = *it.Get();
        const std::string state = StateSave(played);
        zu::core::CSettings parsed;
        ASSERT_TRUE(parsed.LoadXmlString(state)) << state;
        CLevel restored;
        restored.Load(parsed.GetFirstChild().GetFirstChildRef(), true);
        if (row.read && row.inState && &played == &level) {
            EXPECT_EQ(row.read(restored), row.held) << state;
        }
        EXPECT_EQ(StateSave(restored), state);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quest, QuestTexts,
    testing::Values(
        TextRow{"Latin1LevelId", "ISO-8859-1", InLevel("caf\xe9", ""), LevelId, "caf\xe9", true},
        TextRow{"Latin1ObjectId", "ISO-8859-1", InScene("<object type='image' id='caf\xe9'/>"), ObjectId,
                "caf\xe9", true},
        TextRow{"StrayByteInALevelId", "UTF-8", InLevel("caf&#xE9;", ""), LevelId, "caf\xe9", true},
        TextRow{"StrayByteInASceneId", "UTF-8",
                "<Quest><level id='l'><scene id='caf&#xE9;'><objects/><areas/></scene></level></Quest>", SceneId,
                "caf\xe9", true},
        TextRow{"StrayByteInAnObjectId", "UTF-8", InScene("<object type='image' id='caf&#xE9;'/>"), ObjectId,
                "caf\xe9", true},
        TextRow{"StrayByteInAGroupId", "UTF-8", InScene("<group id='caf&#xE9;'/>"), ObjectId, "caf\xe9", true},
        TextRow{"StrayByteInAGroupStateId", "UTF-8",
                InScene("<group id='g'><object type='image' id='&#xF0;&#x9F;'/></group>"), StateId, "\xf0\x9f",
                true},
        TextRow{"StrayByteInAnAreaId", "UTF-8", InScene("", "<area id='caf&#xE9;'/>"), AreaId, "caf\xe9", true},
        // An id cut at its 87th byte, inside the last character.
        TextRow{"IdCutInsideACharacter", "UTF-8",
                InScene("<object type='image' id='" + std::string(86, 'k') + "\xc3\xa9'/>"), ObjectId,
                std::string(86, 'k') + "\xc3", true},
        TextRow{"HintWithNul", "UTF-8", InScene("<object type='image' id='o' hint='a&#x00;b'/>"), Hint,
                std::string("a\0b", 3), true},
        TextRow{"UserDataWithAStrayByte", "UTF-8", InScene("<object type='image' id='o' ud='caf&#xE9;'/>"),
                UserData, "caf\xe9", true},
        TextRow{"SceneGroupIdWithAStrayByte", "UTF-8",
                "<Quest><level id='l'><scene id='s' group_id='caf&#xE9;'/></level></Quest>", SceneGroupId,
                "caf\xe9", false},
        TextRow{"LevelScriptWithAStrayByte", "UTF-8", "<Quest><level id='l' s1='say(&#xE9;)'/></Quest>",
                LevelScript, "say(\xe9)", false},
        // Numbers are written with three decimals at most: one whose
        // fraction does not show there is written as the whole number it
        // reads back as.
        TextRow{"FractionsThatDoNotShow", "UTF-8",
                InScene("<object type='image' id='o' offset='0.0001 2.9999' angle='-0.0004'/>"), nullptr, "", true},
        TextRow{"WholeUtf8File", "UTF-8", kHostileQuest, nullptr, "", true},
        TextRow{"WholeLatin1File", "ISO-8859-1", kHostileQuest, nullptr, "", true}),
    PrintRow);

// The level's state saved and read back into `restored`; the saved text.
std::string SaveAndReadBack(CLevel& level, CLevel& restored)
{
    const std::string state = StateSave(level);
    zu::core::CSettings parsed;
    EXPECT_TRUE(parsed.LoadXmlString(state)) << state;
    restored.Load(parsed.GetFirstChild().GetFirstChildRef(), true);
    return state;
}

std::vector<int> Components(const zu::graphics::Color& colour)
{
    return {colour.r, colour.g, colour.b, colour.a};
}

// A colour component outside 0..255 in the quest file is read as the
// nearest value in it, with one warning: the level's state saved, read back
// and saved again is the same, and so is the quest file. (Kept as written,
// alpha 511 was saved packed as -1, read back as opaque white, and left out
// of the next save.)
TEST_F(QuestFile, AColourOutsideItsRangeSurvivesASave)
{
    const zu::test::LogCapture log;
    CQuest quest;
    CLevel& level = LoadOneObjectQuest(quest, "color=\"#511\"");
    EXPECT_EQ(Components(FirstObject(level).GetColor()), std::vector<int>({255, 255, 255, 255}));

    CLevel restored;
    const std::string state = SaveAndReadBack(level, restored);
    EXPECT_EQ(StateSave(restored), state);

    quest.Save(L"properties/quest.xml");
    const std::string saved = zu::test::ReadFile("properties/quest.xml");
    CQuest again;
    again.Load();
    again.Save(L"properties/quest.xml");
    EXPECT_EQ(zu::test::ReadFile("properties/quest.xml"), saved);
    EXPECT_EQ(log.Count("[core][2]: Colour \"#511\" has a component outside 0..255"), 1u) << log.Text();
}

// A script's colour keeps any 16-bit component, and a draw holds each to
// 0..255: the state saves the colour drawn.
TEST_F(QuestFile, AColourAScriptGaveOutsideItsRangeIsSavedAsItIsDrawn)
{
    CQuest quest;
    CLevel& level = LoadOneObjectQuest(quest, "");
    level.GetSceneList().front()->GetObjectList().front()->SetColor(zu::graphics::Color(511, -3, 40, 300));

    CLevel restored;
    const std::string state = SaveAndReadBack(level, restored);
    EXPECT_EQ(Components(FirstObject(restored).GetColor()), std::vector<int>({255, 0, 40, 255})) << state;
    EXPECT_EQ(StateSave(restored), state);
}

TEST(Quest, LevelList)
{
    CQuest quest;
    const boost::intrusive_ptr<CLevel> a(new CLevel()), b(new CLevel()), c(new CLevel());
    a->SetId("a");
    b->SetId("b");
    c->SetId("c");
    quest.InsertLevel(b, nullptr);
    quest.InsertLevel(a, nullptr);
    quest.InsertLevel(c, b.get());
    quest.InsertLevel(nullptr, nullptr);
    EXPECT_EQ(LevelIds(quest), (Strings{"a", "b", "c"}));
    EXPECT_EQ(quest.GetLevelById("c"), c.get());
    EXPECT_EQ(quest.GetLevelById("C"), nullptr);
    const CQuest shared(quest);
    quest.RemoveLevel(*b);
    EXPECT_EQ(LevelIds(quest), (Strings{"a", "c"}));
    EXPECT_EQ(LevelIds(shared), (Strings{"a", "b", "c"})) << "a copy shares the levels";

    const boost::intrusive_ptr<CScene> scene(new CScene());
    a->InsertScene(scene, nullptr);
    scene->SetParentLevel(nullptr);
    quest.UpdateLinks();
    EXPECT_EQ(scene->GetParentLevel(), a.get());
}

} // namespace
} // namespace qe
