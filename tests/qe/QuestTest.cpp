// The quest and its file: properties/quest.xml loaded, saved and loaded
// again unchanged, any root name, a missing file, and the level list.
#include "QuestFileSupport.h"
#include "qe/ClipObject.h"
#include "qe/Level.h"
#include "qe/Quest.h"
#include "qe/Scene.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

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
