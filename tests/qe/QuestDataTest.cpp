// The quest data: the image compiled from properties/quest.xml byte for
// byte, its dump written and mapped again, levels built from it equal to
// those the XML gives, the compiler's limits, and damaged dumps refused.
#include "QuestFileSupport.h"
#include "qe/Area.h"
#include "qe/ClipObject.h"
#include "qe/Level.h"
#include "qe/Quest.h"
#include "qe/QuestData.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "support/ByteFields.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace qe {
namespace {

using qe::test::SavedText;
using zu::test::Get16;
using zu::test::Get32;
using zu::test::Put16;
using zu::test::Put32;

const char* const kDamaged = "'properties/quest.bindump' is damaged";

// The image as the layout describes it, written field by field.
class ImageWriter
{
public:
    ImageWriter& U16(uint16_t value) { return Raw(&value, 2); }
    ImageWriter& U32(uint32_t value) { return Raw(&value, 4); }
    ImageWriter& Real(float value) { return Raw(&value, 4); }
    // Writes 96 bytes: length, the capacity of 88, the hash and a zero, 2 bytes each, then the
    // characters filled up to 88. Records start with one, so the fields after it sit at offset 96
    // and up, and the offsets in the tests build on that.
    ImageWriter& Id(const char* text)
    {
        const CQuestData::Id id(text);
        U16(uint16_t(std::strlen(text))).U16(88).U16(id.Hash(1)).U16(0);
        std::string characters(text);
        characters.resize(88, '\0');
        bytes += characters;
        return *this;
    }
    // The text with its 1 to 4 zero bytes.
    ImageWriter& Text(const std::string& text)
    {
        // An empty text takes no bytes at all; without this return it would get four zeros, while
        // Stored gives its length as 0.
        if (text.empty())
            return *this;
        bytes += text;
        // The padding brings the block to a multiple of 4 and leaves at least one zero: 'x' gets
        // 3, 'abcd' gets 4.
        bytes.append(4 - text.size() % 4, '\0');
        return *this;
    }
    ImageWriter& Raw(const void* data, size_t size)
    {
        bytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    size_t Mark() const { return bytes.size(); }
    // Stores the bytes written since the mark at the field's place.
    void CloseSize(size_t mark, size_t field) { Put32(bytes, field, uint32_t(bytes.size() - mark)); }

    std::string bytes;
};

// The padded length that the length fields carry, which has to agree with what Text appends: 1
// character gives (1 + 4) & ~3 = 4, 3 give 4, and 4 give 8.
uint16_t Stored(const std::string& text)
{
    return text.empty() ? 0 : uint16_t((text.size() + 4) & ~size_t(3));
}

// The object head, then the texts: hint, s1 to s4.
void ObjectHead(ImageWriter& out, const char* id, uint32_t flags, uint16_t type, const std::string (&texts)[5])
{
    out.Id(id).U32(flags);
    // The four script lengths come before the hint's, though the hint's text comes first below;
    // the array keeps the hint in slot 0 for the order of the texts.
    for (int slot = 1; slot <= 4; ++slot)
        out.U16(Stored(texts[slot]));
    out.U16(Stored(texts[0])).U16(type);
    for (const std::string& text : texts)
        out.Text(text);
}

// The image part; a clip part is the same with its use-alpha byte after it.
void ImagePart(ImageWriter& out, const char* texture, const uint16_t (&colour)[4], const float (&fields)[5])
{
    // An image part is 96 + 4 * 2 + 5 * 4 = 124 bytes: the source's id, the colour with alpha
    // last, then offset, size and angle.
    out.Id(texture);
    for (const uint16_t component : colour)
        out.U16(component);
    for (const float field : fields)
        out.Real(field);
}

void ClipPart(ImageWriter& out, const char* clip, const uint16_t (&colour)[4], const float (&fields)[5],
              bool useAlpha)
{
    ImagePart(out, clip, colour, fields);
    // Written as 4 bytes: the flag in the first and three zeros after it, so a clip part is 128
    // bytes and the next record stays on a multiple of 4.
    out.U32(useAlpha ? 1 : 0);
}

// A quest with each of the record types written below: an image, a group with one image in it, a
// clip and an area. SmallQuestImage has to be kept in step with it field by field. A '#' colour
// gives alpha first, so '#1 2 3 4' is stored as 2 3 4 1.
const char* const kSmallQuest =
    "<Quest><level id='L' s1='' s2='go()'>"
    "<scene id='S' flags='3' size='1 2' offset='3 4' script='x'>"
    "<objects>"
    "<object type='image' id='I' object_flags='5' hint='h' s4='abcd' image_id='red' color='#1 2 3 4' "
    "offset='5 6' size='7 8' angle='0.25'/>"
    "<group id='G' object_flags='1'><object type='image' id='M' image_id='half'/></group>"
    "<object type='clip' id='C' clip_id='pic' use_alpha='true' color='#5 6 7 8' offset='1 2' size='3 4' "
    "angle='0.5'/>"
    "</objects>"
    "<areas><area id='R' offset='1 1' angle='2'><point offset='9 10'/><point offset='-1 0.5'/></area></areas>"
    "</scene></level></Quest>";

// Built by hand from the layout and not by the compiler, which makes it an independent check of
// it. It is 1248 bytes long: the level starts at 4, its scene at 120, the group part at 612 and
// the area at 1096, places the damage tests compute again.
std::string SmallQuestImage()
{
    ImageWriter out;
    out.U32(CQuestData::kMagic);
    const size_t level = out.Mark();
    // The level head: script lengths at 96 and 98, the number of scenes at 100 and the size at
    // 104. The size is written as 0 here and filled in by CloseSize once the content is known.
    out.Id("L").U16(0).U16(8).U32(1).U32(0).Text("go()");
    const size_t scene = out.Mark();
    // The scene head takes 128 bytes. Its script length is 4 bytes wide, unlike the 2-byte lengths
    // elsewhere; then come the size, 3 objects and 1 area. The group's member M is not among the
    // 3.
    out.Id("S").U32(3).Real(1).Real(2).Real(3).Real(4).U32(4).U32(0).U16(3).U16(1).Text("x");
    ObjectHead(out, "I", 5, CQuestData::RecordImage, {"h", "", "", "", "abcd"});
    ImagePart(out, "red", {2, 3, 4, 1}, {5, 6, 7, 8, 0.25f});
    ObjectHead(out, "G", 1, CQuestData::RecordGroup, {"", "", "", "", ""});
    const size_t group = out.Mark();
    // The group part opens with its own size and member count. The size counts these 8 bytes and
    // the members: 8 + 112 + 124 = 244.
    out.U32(0).U32(1);
    ObjectHead(out, "M", 0, CQuestData::RecordImage, {"", "", "", "", ""});
    ImagePart(out, "half", {255, 255, 255, 255}, {0, 0, 0, 0, 0});
    out.CloseSize(group, group);
    ObjectHead(out, "C", 0, CQuestData::RecordClip, {"", "", "", "", ""});
    ClipPart(out, "pic", {6, 7, 8, 5}, {1, 2, 3, 4, 0.5f}, true);
    ObjectHead(out, "R", 0, CQuestData::RecordArea, {"", "", "", "", ""});
    // The area's own offset, size and angle, then the point count and 8 bytes for each point; the
    // XML gives no size, so it stands as 0 0.
    out.Real(1).Real(1).Real(0).Real(0).Real(2).U32(2).Real(9).Real(10).Real(-1).Real(0.5f);
    // Both sizes count from the start of their own head to the end of the image, as there is a
    // single level with a single scene: 1248 - 120 = 1128 for the scene, 1248 - 4 = 1244 for the
    // level.
    out.CloseSize(scene, scene + 120);
    out.CloseSize(level, level + 104);
    return out.bytes;
}

std::string Image(const CQuestData& data)
{
    return std::string(reinterpret_cast<const char*>(data.GetImage()), data.GetImageLength());
}

class QuestDataTest : public qe::test::QuestFileTest
{
protected:
    void TearDown() override
    {
        // Lets go of the image before the base class removes the files, as it may be a mapping of
        // the dump.
        m_Data.FreeData();
        QuestFileTest::TearDown();
    }
    // Compiles the quest file into the image.
    void CompileQuest(const std::string& xml)
    {
        WriteQuestXml(xml);
        // Load prefers a dump to the XML, so this compiles only while no properties/quest.bindump
        // is there; a test that wrote one has to remove it before coming here.
        m_Data.Load();
    }
    // The level's full-mode text.
    static std::string LevelText(CLevel& level)
    {
        return SavedText([&](zu::misc::CXmlElement& root) { level.Save(root, false); });
    }

    CQuestData m_Data;
};

TEST_F(QuestDataTest, TheImageIsTheLayoutByteForByte)
{
    CompileQuest(kSmallQuest);
    ASSERT_NE(m_Data.GetImage(), nullptr);
    EXPECT_TRUE(m_Data.IsBuilt());
    const std::string expected = SmallQuestImage();
    EXPECT_EQ(Image(m_Data), expected);
    EXPECT_EQ(expected.substr(0, 4), std::string("\x01\xa6\xbc\xe9", 4));
    EXPECT_EQ(Get32(expected, 4 + 108 + 8 + 128 + 4 + 112 + 4 + 8 + 124 + 112), 8u + 112 + 124) << "the group part's size";

    ASSERT_TRUE(m_Data.WriteBinaryDump());
    EXPECT_EQ(zu::test::ReadFile("properties/quest.bindump"), expected);
    std::remove("properties/quest.xml");
    m_Data.Load();
    EXPECT_FALSE(m_Data.IsBuilt()) << "the dump is mapped";
    EXPECT_EQ(Image(m_Data), expected);
    WriteDump("changed");
    EXPECT_FALSE(m_Data.WriteBinaryDump()) << "a mapped image is never written back";
    EXPECT_EQ(zu::test::ReadFile("properties/quest.bindump"), "changed");
}

TEST_F(QuestDataTest, TextsArePaddedToTheNextMultipleOfFour)
{
    struct Case
    {
        std::string s1;
        std::string s2;
        uint16_t stored1;
        uint16_t stored2;
    };
    // A text whose length is already a multiple of 4 still gains a full block of zeros, as 'abcd'
    // shows with 8; 'abcdefg' needs one zero and also takes 8.
    const Case cases[] = {
        {"a", "", 4, 0}, {"abcd", "", 8, 0}, {"abcdefg", "", 8, 0}, {"", "xyz", 0, 4}, {"", "", 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE("s1 '" + row.s1 + "' s2 '" + row.s2 + "'");
        CompileQuest("<Quest><level id='L' s1='" + row.s1 + "' s2='" + row.s2 + "'/></Quest>");
        const std::string image = Image(m_Data);
        ASSERT_EQ(image.size(), 4u + 108 + row.stored1 + row.stored2);
        EXPECT_EQ(Get16(image, 4 + 96), row.stored1);
        EXPECT_EQ(Get16(image, 4 + 98), row.stored2);
        EXPECT_EQ(image.substr(4 + 108 + row.stored1, row.s2.size()), row.s2) << "s2 follows s1's block";
        EXPECT_EQ(Get32(image, 4 + 104), image.size() - 4);
    }
}

TEST_F(QuestDataTest, ColoursTheUseAlphaByteAndQuestsWithoutLevels)
{
    CompileQuest("<Quest/>");
    EXPECT_EQ(Image(m_Data), std::string("\x01\xa6\xbc\xe9", 4));
    ASSERT_TRUE(m_Data.WriteBinaryDump());
    EXPECT_EQ(zu::test::ReadFile("properties/quest.bindump").size(), 4u);
    // The next Load would otherwise map this dump and never see the XML of the rows below.
    std::remove("properties/quest.bindump");

    struct Case
    {
        const char* object;
        int colour;
        int useAlpha; // the byte after a clip part's placement; -1 for an image
    };
    // A missing colour gives 255 in all four components, an empty one 0. Only the exact text
    // 'true' switches use-alpha on: 'TRUE' and '1' leave it 0.
    const Case cases[] = {
        {"type='image'", 255, -1},
        {"type='image' color=''", 0, -1},
        {"type='clip'", 255, 0},
        {"type='clip' color='' use_alpha='true'", 0, 1},
        {"type='clip' use_alpha='TRUE'", 255, 0},
        {"type='clip' use_alpha='1'", 255, 0},
    };
    // The first object's part, in a scene without a script.
    const size_t part = 4 + 108 + 128 + 112;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.object);
        CompileQuest(std::string("<Quest><level id='L'><scene id='S'><objects><object id='I' ") + row.object +
                     "/></objects></scene></level></Quest>");
        const std::string image = Image(m_Data);
        ASSERT_EQ(image.size(), part + (row.useAlpha < 0 ? 124 : 128));
        for (int component = 0; component < 4; ++component)
            EXPECT_EQ(Get16(image, part + 96 + 2 * component), row.colour);
        if (row.useAlpha >= 0) {
            EXPECT_EQ(Get32(image, part + 124), uint32_t(row.useAlpha));
        }
    }
}

TEST_F(QuestDataTest, ALevelBuiltFromTheImageEqualsTheLevelFromTheXml)
{
    CompileQuest(qe::test::kQuestXml);
    CQuest quest;
    quest.Load();
    // The compiled pass has to be first: the dump is written from the built image, and a mapped
    // one cannot be written.
    for (const bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "mapped dump" : "compiled image");
        if (mapped) {
            ASSERT_TRUE(m_Data.WriteBinaryDump());
            m_Data.Load();
            ASSERT_FALSE(m_Data.IsBuilt());
        }
        for (auto it = quest.GetLevels(); !it.IsEnd(); it.Next()) {
            CLevel& fromXml = *it.Get();
            SCOPED_TRACE(fromXml.GetId().c_str());
            // What the dump does not carry.
            for (const auto& scene : fromXml.GetSceneList()) {
                // The built level lacks these, so they are emptied on the XML side before the
                // texts are compared. The loop does not go into groups; the members of G in
                // kQuestXml carry no user data or editor flags.
                scene->SetGroupId("");
                for (const CScene::ObjectList* list : {&scene->GetChildList(), &scene->GetObjectList(),
                                                       &scene->GetAreaList()})
                    for (const auto& object : *list) {
                        object->SetUserData("");
                        object->SetFlags(0);
                    }
            }
            const boost::intrusive_ptr<CLevel> built(m_Data.CreateLevel(fromXml.GetId().c_str()));
            ASSERT_NE(built, nullptr);
            EXPECT_EQ(LevelText(*built), LevelText(fromXml));
            for (const auto& scene : built->GetSceneList()) {
                EXPECT_EQ(scene->GetParentLevel(), built.get());
                for (const auto& object : scene->GetChildList())
                    EXPECT_EQ(object->GetParentScene(), scene.get());
            }
        }
    }

    // Clips are loaded and placed, as group states too.
    const boost::intrusive_ptr<CLevel> attic(m_Data.CreateLevel("attic"));
    ASSERT_NE(attic, nullptr);
    const CScene& hall = *attic->GetSceneList().front();
    const auto* const clip = dynamic_cast<const CClipObject*>(hall.FindObjectById("C", false, false));
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->GetSourceId().c_str(), "pic");
    EXPECT_EQ(clip->GetSourceSize(), zu::misc::Vector<float>(16, 8));
    EXPECT_EQ(clip->GetSize(), zu::misc::Vector<float>(32, 16));
    EXPECT_TRUE(clip->IsUsingAlpha());
    EXPECT_EQ(clip->GetClip().GetObjectsCount(), 1u);
    const auto* const state = dynamic_cast<const CClipObject*>(hall.FindObjectById("G3", true, false));
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->GetSourceId().c_str(), "pic");
    ASSERT_NE(state->GetParentGroup(), nullptr);
    EXPECT_STREQ(state->GetParentGroup()->GetId().c_str(), "G");
}

TEST_F(QuestDataTest, LevelsAreFoundByTheirExactIdAndBuiltAfresh)
{
    // 'none' stands first, so finding 'after' means stepping over a whole level: 108 bytes on from
    // offset 4.
    CompileQuest("<Quest><level id='none'/><level id='after' s2='x'><scene id='s'/></level></Quest>");
    EXPECT_EQ(m_Data.CreateLevel("After"), nullptr);
    EXPECT_EQ(m_Data.CreateLevel("missing"), nullptr);
    EXPECT_EQ(m_Data.CreateLevel(nullptr), nullptr);
    const boost::intrusive_ptr<CLevel> first(m_Data.CreateLevel("after"));
    const boost::intrusive_ptr<CLevel> second(m_Data.CreateLevel("after"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->GetSceneList().front(), second->GetSceneList().front());
    EXPECT_EQ(first->GetLuaScript(CLevel::ScriptStart), "x");
    EXPECT_EQ(first->GetScenes().Get()->GetParentLevel(), first.get());
    m_Data.FreeData();
    EXPECT_STREQ(first->GetId().c_str(), "after") << "a built level keeps nothing of the image";
    EXPECT_EQ(m_Data.CreateLevel("after"), nullptr);
}

TEST_F(QuestDataTest, ADumpOfAnotherVersionLeavesNoImage)
{
    zu::test::LogCapture log;
    WriteQuestXml(kSmallQuest);
    std::string dump = SmallQuestImage();
    // The first byte of the magic is 01; changing it to 02 makes the dump one of another version
    // rather than a damaged one, and that decides whether the XML is used instead.
    dump[0] = 2;
    WriteDump(dump);
    m_Data.Load();
    EXPECT_EQ(m_Data.GetImage(), nullptr) << "the XML is not read in its place";
    EXPECT_EQ(m_Data.CreateLevel("L"), nullptr);
    EXPECT_TRUE(log.Contains("caption: Error\nmessage: quest.bindump has incompatible version.")) << log.Text();
}

TEST_F(QuestDataTest, DamagedDumpsAreRefusedForTheXml)
{
    const std::string good = SmallQuestImage();
    const size_t scene = 4 + 108 + 8;
    const size_t group = scene + 128 + 4 + 112 + 4 + 8 + 124 + 112;
    const size_t area = group + 8 + 112 + 124 + 112 + 128;
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Each row breaks one rule. 'A level size off the alignment' is 1242, no multiple of 4; three
    // points need 24 bytes where 16 remain; 0xFFFFFFFF is -1 as a signed count; an identifier
    // length of 88 would leave no zero within its 88 characters; the 'y' overwrites the final zero
    // of the script 'x'. The nested group is made by changing the type of the member M.
    const Case cases[] = {
        {"shorter than the magic", [](std::string& b) { b.resize(3); }},
        {"cut in a level head", [](std::string& b) { b.resize(50); }},
        {"cut in the last point", [](std::string& b) { b.resize(b.size() - 4); }},
        {"a level of size 0", [](std::string& b) { Put32(b, 4 + 104, 0); }},
        {"a level larger than the file", [](std::string& b) { Put32(b, 4 + 104, uint32_t(b.size())); }},
        {"a level size off the alignment", [](std::string& b) { Put32(b, 4 + 104, uint32_t(b.size() - 6)); }},
        {"more scenes than there are", [](std::string& b) { Put32(b, 4 + 100, 2); }},
        {"a negative scene count", [](std::string& b) { Put32(b, 4 + 100, 0xFFFFFFFFu); }},
        {"a scene larger than its level", [](std::string& b) { Put32(b, scene + 120, 0x7FFFFFF0u); }},
        {"more objects than the scene holds", [](std::string& b) { Put16(b, scene + 124, 9); }},
        {"a script longer than its scene", [](std::string& b) { Put32(b, scene + 116, 0x10000u); }},
        {"a text without its zero", [](std::string& b) { b[scene + 128 + 3] = 'y'; }},
        {"a group larger than its scene", [](std::string& b) { Put32(b, group, 0x1000u); }},
        {"a negative member count", [](std::string& b) { Put32(b, group + 4, 0x80000000u); }},
        {"too many points", [](std::string& b) { Put32(b, area + 112 + 20, 3); }},
        {"a group inside a group", [](std::string& b) { Put16(b, group + 8 + 110, CQuestData::RecordGroup); }},
        {"an identifier longer than it holds", [](std::string& b) { Put16(b, 4, 88); }},
        {"an identifier whose hash lies", [](std::string& b) { Put16(b, 4 + 4, uint16_t(Get16(b, 4 + 4) + 1)); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        zu::test::LogCapture log;
        std::string dump = good;
        row.damage(dump);
        WriteDump(dump);
        WriteQuestXml(kSmallQuest);
        m_Data.Load();
        EXPECT_TRUE(log.Contains(kDamaged)) << log.Text();
        EXPECT_TRUE(m_Data.IsBuilt()) << "compiled from the XML";
        EXPECT_EQ(Image(m_Data), good);
        EXPECT_NE(boost::intrusive_ptr<CLevel>(m_Data.CreateLevel("L")), nullptr);
    }
}

// A dump made by an engine that kept a quest file's colour components as
// they stood may hold one outside 0..255: it is read as the nearest value in
// that range, with a warning naming the object, so the level saves as it reads.
TEST_F(QuestDataTest, ADumpedColourOutsideItsRangeIsReadAsTheNearestValue)
{
    // 65535 is taken as a signed 16-bit -1 and becomes 0, where 256 and 511 become 255; reading it
    // unsigned would give 255 instead.
    const struct
    {
        const char* what;
        uint16_t red;
        uint16_t alpha;
        const char* colour; // red green blue alpha as built
        bool warned;
    } rows[] = {
        {"in range", 2, 1, "2 3 4 1", false},
        {"alpha 511", 2, 511, "2 3 4 255", true},
        {"red -1, kept as 65535", 65535, 1, "0 3 4 1", true},
        {"red 256", 256, 1, "255 3 4 1", true},
    };
    // The colour of the object "I": red, green, blue, alpha.
    const size_t scene = 4 + 108 + 8;
    const size_t colour = scene + 128 + 4 + 112 + 4 + 8 + 96;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string dump = SmallQuestImage();
        ASSERT_EQ(Get16(dump, colour), 2u);
        Put16(dump, colour, row.red);
        Put16(dump, colour + 6, row.alpha);
        WriteDump(dump);
        const zu::test::LogCapture log;
        m_Data.Load();
        ASSERT_FALSE(m_Data.IsBuilt()) << log.Text();
        const boost::intrusive_ptr<CLevel> level(m_Data.CreateLevel("L"));
        ASSERT_NE(level, nullptr);
        const CBaseSceneObject* const object = level->GetSceneList().front()->FindObjectById("I", false, true);
        ASSERT_NE(object, nullptr);
        const zu::graphics::Color built = object->GetColor();
        EXPECT_EQ(std::to_string(built.r) + " " + std::to_string(built.g) + " " + std::to_string(built.b) + " " +
                      std::to_string(built.a),
                  row.colour);
        // The capture started before Load, so warnings from loading and from building the level
        // count together: exactly one for each bad row.
        EXPECT_EQ(log.Count("[quest][2]: Object \"I\": its colour in the quest dump has a component outside "
                            "0..255; it is read as the nearest value in that range\n"),
                  row.warned ? 1u : 0u)
            << log.Text();
    }
}

TEST_F(QuestDataTest, IdentifiersWithoutTheirHashAreHashedInACopy)
{
    std::string dump = SmallQuestImage();
    // Clears the hash of the level's id. Zero counts as not filled in and is computed on loading;
    // a wrong value other than zero makes the dump damaged, as the test above for damaged dumps
    // has it.
    Put16(dump, 4 + 4, 0);
    WriteDump(dump);
    m_Data.Load();
    ASSERT_FALSE(m_Data.IsBuilt());
    EXPECT_EQ(Image(m_Data), SmallQuestImage());
    EXPECT_NE(boost::intrusive_ptr<CLevel>(m_Data.CreateLevel("L")), nullptr);
}

TEST_F(QuestDataTest, TheCompilerStopsAtItsLimits)
{
    struct Case
    {
        const char* name;
        std::string xml;
        const char* logged;
    };
    std::string points;
    // 16385 points of 8 bytes make 131080, 8 more than the buffer's 131072.
    for (int i = 0; i < 16385; ++i)
        points += "<point offset='1 1'/>";
    // The hint of 65533 would be padded to 65536, one more than 16 bits hold. The script of 130944
    // is padded to 130948 and comes to 131076 with its 128-byte scene head.
    const Case cases[] = {
        {"a hint whose padded length passes 16 bits",
         "<Quest><level id='L'><scene id='S'><objects><object type='image' id='I' hint='" + std::string(65533, 'h') +
             "'/></objects></scene></level></Quest>",
         "A hint of 65533 bytes is longer than its length field holds"},
        {"a scene script larger than the buffer",
         "<Quest><level id='L'><scene id='S' script='" + std::string(131072 - 128, 's') + "'/></level></Quest>",
         "A scene script does not fit the compiler's buffer of 131072 bytes"},
        {"more points than the buffer holds",
         "<Quest><level id='L'><scene id='S'><areas><area id='R'>" + points + "</area></areas></scene></level></Quest>",
         "The point list of an area does not fit"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        zu::test::LogCapture log;
        CompileQuest(row.xml);
        EXPECT_EQ(m_Data.GetImage(), nullptr);
        EXPECT_TRUE(log.Contains(std::string("properties/quest.xml is not compiled: ") + row.logged)) << log.Text();
        EXPECT_FALSE(m_Data.WriteBinaryDump());
    }
    // Just within: the longest hint a length field holds.
    CompileQuest("<Quest><level id='L'><scene id='S'><objects><object type='image' id='I' hint='" +
                 std::string(65531, 'h') + "'/></objects></scene></level></Quest>");
    ASSERT_NE(m_Data.GetImage(), nullptr);
    // 65531 characters are padded to 65532, the largest multiple of 4 in 16 bits; one more
    // character would make it 65536.
    EXPECT_EQ(Get16(Image(m_Data), 4 + 108 + 128 + 108), 65532);
}

TEST_F(QuestDataTest, ADumpThatCannotBeWrittenLeavesNoFile)
{
    CompileQuest(kSmallQuest);
    // A folder of that name cannot be opened as a file for writing, which makes the write fail
    // without relying on permissions.
    ASSERT_EQ(mkdir("properties/quest.bindump", 0755), 0) << "a folder stands where the file would go";
    zu::test::LogCapture log;
    EXPECT_FALSE(m_Data.WriteBinaryDump());
    EXPECT_TRUE(log.Contains("Cannot write properties/quest.bindump")) << log.Text();
    // rmdir takes away the test's own folder; whatever stat then found at that path would have
    // been left by the failed write.
    rmdir("properties/quest.bindump");
    struct stat info;
    EXPECT_NE(stat("properties/quest.bindump", &info), 0);
}

} // namespace
} // namespace qe
