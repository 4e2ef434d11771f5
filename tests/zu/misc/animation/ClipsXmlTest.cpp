// Clip declarations built from XML: the records each element gives, the
// defaults, the limits and the files that are read.
#include "ClipsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zu::test;
using KeyPoint = ClipObjectBase::KeyPoint;
using SoundPoint = ClipObjectBase::SoundPoint;

// Writes clip declarations to the work folder, loads them with one loader and checks the records
// found in its block. Load replaces properties/clips.xml and the loader's block, so a test may
// call it several times and must look its clips up again after each call. Its checks are fatal
// only inside Load itself: after a failure there the calling test goes on. Expected sizes are sums
// of the record parts, so they change whenever a record does.
class ClipsXmlTest : public ClipsFixture
{
protected:
    // Loads the declarations of properties/clips.xml into m_Loader.
    void Load(const std::string& clips)
    {
        WriteClipsXml(clips);
        ASSERT_TRUE(m_Loader.LoadClips());
        ASSERT_TRUE(m_Loader.IsBuilt());
    }

    // The clip count is the word after the magic. It counts the clips kept, after duplicates and
    // refused declarations are gone.
    uint32_t ClipCount() const { return Get32(Bytes(m_Loader), 4); }

    // Belongs to the derived fixture, so it is made after the work folder and log capture of the
    // base and destroyed before them.
    CClipsLoader m_Loader;
};

// Takes red, green, blue, alpha, whereas the number in the XML holds alpha in its highest byte,
// then red, green and blue.
void ExpectColor(const zu::graphics::Color& color, int r, int g, int b, int a)
{
    EXPECT_EQ(r, color.r);
    EXPECT_EQ(g, color.g);
    EXPECT_EQ(b, color.b);
    EXPECT_EQ(a, color.a);
}

// The corners are x and y in turn, corner i at 2 * i and 2 * i + 1. Eight values are needed, as
// the length is not checked.
void ExpectPolygon(const zu::misc::Poly<4>& polygon, const std::vector<float>& corners)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[2 * i], polygon.Points[i].x);
        EXPECT_EQ(corners[2 * i + 1], polygon.Points[i].y);
    }
}

TEST_F(ClipsXmlTest, AnImageWithEveryAttributeKeyPointAndSoundPoint)
{
    // The fractions used, such as 0.25 and 0.75, are exact in binary, so the floats below can be
    // compared for equality.
    Load(R"(<Clip id="door" x="1.5" y="-2" w="200" h="100">
              <image id="leaf" i_id="door_leaf" p="10 20" py="0 0 4 0 4 3 0 3" a="0.5" c="-16711936" add_b="true"
                     flip="2" uflags="7" vis="true" at="1" ad="1" path="track" snap="true">
                <kp t="250" p="1 2" k="0.25" py="1 1 2 1 2 2 1 2" a="0.75" c="2130706687" fl="1" cf="9" itpl="true"/>
                <sd k="250" id="door_creak"/>
              </image>
            </Clip>)");
    const Clip* clip = Find(m_Loader, "door");
    ASSERT_NE(nullptr, clip);
    EXPECT_STREQ("door", clip->id.c_str());
    EXPECT_EQ(1.5f, clip->x);
    EXPECT_EQ(-2.0f, clip->y);
    EXPECT_EQ(200.0f, clip->width);
    EXPECT_EQ(100.0f, clip->height);
    // Head 116, image 372, one key point 72, one sound point 100 and the terminator 4: 664 bytes.
    EXPECT_EQ(116u + 372 + 72 + 100 + 4, clip->size);

    const auto objects = Objects(clip);
    ASSERT_EQ(1u, objects.size());
    const ClipObjectBase& image = *objects[0];
    // An object's size includes its points, 544 bytes here, which is what makes stepping to the
    // next object work.
    EXPECT_EQ(372u + 72 + 100, image.size);
    EXPECT_EQ(CClipsLoader::ObjectTypeImage, image.type);
    EXPECT_STREQ("leaf", image.id.c_str());
    // The payload has no type of its own; the cast is right only for the object type checked
    // above.
    EXPECT_STREQ("door_leaf", static_cast<const CClipsLoader::ImageObject*>(image.GetPayload())->textureId.c_str());
    EXPECT_EQ(10.0f, image.position.x);
    EXPECT_EQ(20.0f, image.position.y);
    ExpectPolygon(image.polygon, {0, 0, 4, 0, 4, 3, 0, 3});
    EXPECT_EQ(0.5f, image.angle);
    // -16711936 is 0xFF00FF00.
    ExpectColor(image.color, 0, 255, 0, 255);
    EXPECT_EQ(1, image.additiveBlend);
    EXPECT_EQ(2, image.flipFlags);
    EXPECT_EQ(7, image.userFlags);
    EXPECT_EQ(1, image.visible);
    EXPECT_EQ(1, image.animationType);
    EXPECT_EQ(1, image.animationDirection);
    EXPECT_STREQ("track", image.pathId.c_str());
    EXPECT_EQ(1, image.snapToPath);

    // Fatal, since the key point is read straight after.
    ASSERT_EQ(1, image.keyPointCount);
    const KeyPoint& key = image.GetKeyPoints()[0];
    EXPECT_EQ(250, key.time);
    EXPECT_EQ(1.0f, key.position.x);
    EXPECT_EQ(2.0f, key.position.y);
    EXPECT_EQ(0.25f, key.pathCoefficient);
    ExpectPolygon(key.polygon, {1, 1, 2, 1, 2, 2, 1, 2});
    EXPECT_EQ(0.75f, key.angle);
    // 2130706687 is 0x7F0000FF.
    ExpectColor(key.color, 0, 0, 255, 127);
    EXPECT_EQ(1, key.flipFlags);
    EXPECT_EQ(9, key.customFlags);
    EXPECT_EQ(1, key.interpolate);

    ASSERT_EQ(1, image.soundPointCount);
    EXPECT_EQ(250, image.GetSoundPoints()[0].time);
    EXPECT_STREQ("door_creak", image.GetSoundPoints()[0].soundId.c_str());
}

TEST_F(ClipsXmlTest, EachObjectKindGetsItsPayload)
{
    Load(R"(<Clip id="kinds">
              <path id="track" closed="1">
                <p a="1 2" p1="3 4" p2="5 6"/><p a="7 8"/>
              </path>
              <particle id="smoke" p_id="smoke_fx" adv_time="1500" fix_emit="true" scale="true"/>
              <clip id="inner" clip_id="door"/>
              <text id="label" ft="main_font" tx_fl="4242" bnd="1 2 30 40" bk="panel" bk_c="16777215"
                    ins="5 6 7 8" tx="Café $12"/>
            </Clip>)");
    const auto objects = Objects(Find(m_Loader, "kinds"));
    ASSERT_EQ(4u, objects.size());

    const ClipObjectBase& path = *objects[0];
    EXPECT_EQ(CClipsLoader::ObjectTypePath, path.type);
    // A path takes 280 bytes and 24 for each point, three pairs of floats: 328 with its two
    // points.
    EXPECT_EQ(280u + 2 * 24, path.size);
    const auto* track = static_cast<const CClipsLoader::PathObject*>(path.GetPayload());
    EXPECT_EQ(1, track->closed);
    ASSERT_EQ(2, track->pointCount);
    const CClipsLoader::PathPoint& first = track->GetPoints()[0];
    EXPECT_EQ(1.0f, first.a.x);
    EXPECT_EQ(2.0f, first.a.y);
    EXPECT_EQ(3.0f, first.p1.x);
    EXPECT_EQ(4.0f, first.p1.y);
    EXPECT_EQ(5.0f, first.p2.x);
    EXPECT_EQ(6.0f, first.p2.y);
    EXPECT_EQ(7.0f, track->GetPoints()[1].a.x);
    // The second point gives only its a; the pairs left out stay 0.
    EXPECT_EQ(0.0f, track->GetPoints()[1].p1.x);

    const ClipObjectBase& particle = *objects[1];
    EXPECT_EQ(CClipsLoader::ObjectTypeParticle, particle.type);
    // 276 bytes common to all objects, a 96-byte id, 4 for the time, and 4 for the two flags with
    // their padding.
    EXPECT_EQ(380u, particle.size);
    const auto* smoke = static_cast<const CClipsLoader::ParticleObject*>(particle.GetPayload());
    EXPECT_STREQ("smoke_fx", smoke->particleId.c_str());
    EXPECT_EQ(1500, smoke->advanceTime);
    EXPECT_EQ(1, smoke->fixEmitter);
    EXPECT_EQ(1, smoke->scaleParticles);

    const ClipObjectBase& nested = *objects[2];
    EXPECT_EQ(CClipsLoader::ObjectTypeClip, nested.type);
    EXPECT_EQ(372u, nested.size);
    // No clip "door" is declared here. The id is stored as it stands, and loading does not demand
    // that it leads anywhere.
    EXPECT_STREQ("door", static_cast<const CClipsLoader::NestedClipObject*>(nested.GetPayload())->clipId.c_str());

    const ClipObjectBase& text = *objects[3];
    EXPECT_EQ(CClipsLoader::ObjectTypeText, text.type);
    // 276 common bytes and a text payload of 300, whose last 64 are the shorter string of tx.
    EXPECT_EQ(576u, text.size);
    const auto* label = static_cast<const CClipsLoader::TextObject*>(text.GetPayload());
    EXPECT_STREQ("main_font", label->fontId.c_str());
    EXPECT_EQ(4242u, label->textFlags);
    EXPECT_EQ(1.0f, label->bound.x);
    EXPECT_EQ(2.0f, label->bound.y);
    EXPECT_EQ(30.0f, label->bound.width);
    EXPECT_EQ(40.0f, label->bound.height);
    EXPECT_STREQ("panel", label->backImageId.c_str());
    // 16777215 is 0x00FFFFFF: white with an alpha of 0, since the highest byte is not filled in.
    ExpectColor(label->backColor, 255, 255, 255, 0);
    EXPECT_EQ(5.0f, label->insets.left);
    EXPECT_EQ(6.0f, label->insets.top);
    EXPECT_EQ(7.0f, label->insets.right);
    EXPECT_EQ(8.0f, label->insets.bottom);
    // The é (two UTF-8 bytes) is dropped.
    EXPECT_STREQ("Caf $12", label->textId.c_str());
}

TEST_F(ClipsXmlTest, MissingAttributesTakeTheDefaults)
{
    Load(R"(<Clip><image/><particle/><clip/><text><kp/><sd/></text><path/></Clip>)");
    // A clip without an id is kept and found under the empty one.
    const Clip* clip = Find(m_Loader, "");
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(0.0f, clip->width);
    const auto objects = Objects(clip);
    ASSERT_EQ(5u, objects.size());
    // In document order. The text is larger than its bare 576 bytes by one empty key point and one
    // empty sound point, 748 in all; the path has no points and stays at 280.
    const std::vector<uint32_t> sizes = {372, 380, 372, 576 + 72 + 100, 280};
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        const ClipObjectBase& object = *objects[i];
        EXPECT_EQ(sizes[i], object.size);
        EXPECT_TRUE(object.id.empty());
        EXPECT_TRUE(object.pathId.empty());
        EXPECT_EQ(0.0f, object.position.x);
        ExpectPolygon(object.polygon, {0, 0, 0, 0, 0, 0, 0, 0});
        // An object without a colour is opaque white, so it shows unchanged.
        ExpectColor(object.color, 255, 255, 255, 255);
        EXPECT_EQ(0, object.visible);
        EXPECT_EQ(0, object.additiveBlend);
        EXPECT_EQ(0, object.animationType);
        EXPECT_EQ(0, object.flipFlags);
    }
    const auto* text = static_cast<const CClipsLoader::TextObject*>(objects[3]->GetPayload());
    ExpectColor(text->backColor, 255, 255, 255, 255);
    EXPECT_EQ(0u, text->textFlags);
    EXPECT_TRUE(text->textId.empty());
    // A key point without colour is transparent black.
    ExpectColor(objects[3]->GetKeyPoints()[0].color, 0, 0, 0, 0);
    EXPECT_EQ(0, objects[3]->GetKeyPoints()[0].interpolate);
    EXPECT_EQ(0, objects[3]->GetSoundPoints()[0].time);
    EXPECT_TRUE(objects[3]->GetSoundPoints()[0].soundId.empty());
    // A path without points is still an object, with a count of 0.
    EXPECT_EQ(0, static_cast<const CClipsLoader::PathObject*>(objects[4]->GetPayload())->pointCount);
    // Every string of the block carries its hash, empty ones too: the block
    // may be mapped read-only once dumped.
    EXPECT_NE(0, objects[3]->GetSoundPoints()[0].soundId.m_Hash);
    EXPECT_NE(0, text->textId.m_Hash);
}

TEST_F(ClipsXmlTest, AttributeReadings)
{
    struct Row
    {
        const char* name;
        std::string attributes;
        int r, g, b, a;
        uint8_t visible;
    };
    // Both readings of a 32-bit word are taken: 4278190335 is 0xFF0000FF, opaque blue, and -1 is
    // 0xFFFFFFFF. Beyond them the nearest limit counts: 4294967296 becomes 0xFFFFFFFF, and
    // -2147483649 becomes 0x80000000, which is black with alpha 128. Without a c attribute the
    // colour stays opaque white.
    const std::vector<Row> rows = {
        {"minus one is opaque white", R"(c="-1" vis="true")", 255, 255, 255, 255, 1},
        {"16777215 is white without alpha", R"(c="16777215")", 255, 255, 255, 0, 0},
        {"the unsigned form of a word", R"(c="4278190335")", 0, 0, 255, 255, 0},
        {"vis other than true is invisible", R"(c="0" vis="TRUE")", 0, 0, 0, 0, 0},
        {"vis 1 is invisible", R"(vis="1")", 255, 255, 255, 255, 0},
        {"blanks before a colour are skipped", R"(c=" -1")", 255, 255, 255, 255, 0},
        {"blanks after a colour are ignored", R"(c="-1 ")", 255, 255, 255, 255, 0},
        {"text after a colour is ignored", R"(c="255px")", 0, 0, 255, 0, 0},
        {"a colour without digits is 0", R"(c="red")", 0, 0, 0, 0, 0},
        {"a colour beyond 32 bits saturates", R"(c="4294967296")", 255, 255, 255, 255, 0},
        {"a negative colour beyond 32 bits saturates", R"(c="-2147483649")", 0, 0, 0, 128, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same loader and file serve all rows; each load replaces the clip "c" of the row
        // before.
        Load("<Clip id=\"c\"><image " + row.attributes + "/></Clip>");
        const auto objects = Objects(Find(m_Loader, "c"));
        ASSERT_EQ(1u, objects.size());
        ExpectColor(objects[0]->color, row.r, row.g, row.b, row.a);
        EXPECT_EQ(row.visible, objects[0]->visible);
    }
}

TEST_F(ClipsXmlTest, MalformedNumbersAreLoggedAndReadAsTheCLibraryReadsThem)
{
    // Mixes values that are unreadable, too short, too long, out of range and followed by other
    // text, with a few clean ones between them.
    Load(R"(<Clip id="m" x="wide" y=" 7 " w="640px" h="">
              <image p="1" py="1 2 3 4 5 6 7" a="0.5rad" c="red" flip="2.5" at="99999999999" uflags="3">
                <kp t="x" p="10 20 30" k="" c="-"/>
              </image>
              <path closed="yes"><p a="1,2" p1="3 4"/></path>
            </Clip>)");
    const Clip* clip = Find(m_Loader, "m");
    ASSERT_NE(nullptr, clip);
    // Nothing readable is 0; blanks around a number are fine; the leading
    // number of a longer text is read.
    EXPECT_EQ(0.0f, clip->x);
    EXPECT_EQ(7.0f, clip->y);
    EXPECT_EQ(640.0f, clip->width);
    EXPECT_EQ(0.0f, clip->height);
    const auto objects = Objects(clip);
    ASSERT_EQ(2u, objects.size());
    const ClipObjectBase& image = *objects[0];
    // A vector reads the numbers it has; the others keep their defaults.
    EXPECT_EQ(1.0f, image.position.x);
    EXPECT_EQ(0.0f, image.position.y);
    // Seven numbers for four corners: the y of the last corner is missing and stays 0.
    ExpectPolygon(image.polygon, {1, 2, 3, 4, 5, 6, 7, 0});
    EXPECT_EQ(0.5f, image.angle);
    // "red" gives 0, not the default white: an attribute that is present but unreadable still
    // replaces the default.
    ExpectColor(image.color, 0, 0, 0, 0);
    // An integer stops at the point, so 2.5 is 2.
    EXPECT_EQ(2, image.flipFlags);
    // Beyond the range an integer saturates.
    EXPECT_EQ(INT32_MAX, image.animationType);
    EXPECT_EQ(3, image.userFlags);
    const KeyPoint& point = image.GetKeyPoints()[0];
    EXPECT_EQ(0, point.time);
    // A third number is ignored.
    EXPECT_EQ(10.0f, point.position.x);
    EXPECT_EQ(20.0f, point.position.y);
    EXPECT_EQ(0.0f, point.pathCoefficient);
    ExpectColor(point.color, 0, 0, 0, 0);
    const auto* path = static_cast<const CClipsLoader::PathObject*>(objects[1]->GetPayload());
    // "yes" has no digits and reads as 0, an open path.
    EXPECT_EQ(0, path->closed);
    EXPECT_EQ(1.0f, path->GetPoints()[0].a.x);
    // A comma does not separate numbers, so "1,2" gives x alone and y keeps 0.
    EXPECT_EQ(0.0f, path->GetPoints()[0].a.y);
    EXPECT_EQ(3.0f, path->GetPoints()[0].p1.x);
    EXPECT_EQ(4.0f, path->GetPoints()[0].p1.y);

    // The log quotes the whole attribute as written, also where a usable number was read from it,
    // as with 640px.
    for (const char* line : {"Malformed number \"wide\" of \"x\"", "Malformed number \"\" of \"h\"",
                             "Malformed number \"640px\" of \"w\"", "Malformed number \"10 20 30\" of \"p\"",
                             "Malformed number \"1 2 3 4 5 6 7\" of \"py\"", "Malformed number \"red\" of \"c\"",
                             "Malformed number \"99999999999\" of \"at\"", "Malformed number \"1,2\" of \"a\"",
                             "Malformed number \"yes\" of \"closed\""})
        EXPECT_TRUE(m_Log.Contains(line)) << line;
    // Clean numbers are not reported.
    EXPECT_FALSE(m_Log.Contains("of \"y\"")) << m_Log.Text();
    // The quotes around the name matter in these searches: the text sought for "y" does not match
    // the line about "py", nor does "p1" match "p".
    EXPECT_FALSE(m_Log.Contains("of \"p1\"")) << m_Log.Text();
}

TEST_F(ClipsXmlTest, TheLaterOfTwoClipsWithOneIdReplacesTheEarlier)
{
    Load(R"(<Clip id="twin" w="1"><image/></Clip><Clip id="other"/><Clip id="twin" w="2"/>)");
    // The two twins count as one clip.
    EXPECT_EQ(2u, ClipCount());
    const Clip* twin = Find(m_Loader, "twin");
    ASSERT_NE(nullptr, twin);
    EXPECT_EQ(2.0f, twin->width);
    // The earlier clip is dropped whole, not merged: its image does not appear in the later one.
    EXPECT_TRUE(Objects(twin).empty());
}

TEST_F(ClipsXmlTest, OnlyChildrenOfTheClipAreObjects)
{
    // Tries objects at each wrong depth: inside another object, inside an unknown element, and
    // outside any clip.
    Load(R"(<Clip id="deep">
              <image id="outer"><path id="inner"><p a="1 1"/></path><kp t="5"/></image>
              <group><image id="nested"/></group>
            </Clip>
            <image id="stray"/><kp/>)");
    EXPECT_EQ(1u, ClipCount());
    const auto objects = Objects(Find(m_Loader, "deep"));
    ASSERT_EQ(1u, objects.size());
    // The inner path's id went to the object it is inside, as any unknown
    // element's attributes do; its point means nothing in an image.
    EXPECT_STREQ("inner", objects[0]->id.c_str());
    // The key point comes after the inner path has closed and still belongs to the outer image.
    EXPECT_EQ(1, objects[0]->keyPointCount);
    EXPECT_EQ(5, objects[0]->GetKeyPoints()[0].time);
    // One key point and nothing for the inner path's point: 444 bytes.
    EXPECT_EQ(372u + 72, objects[0]->size);
}

TEST_F(ClipsXmlTest, PointGroupsStayApartWhateverTheirOrder)
{
    Load(R"(<Clip id="order">
              <path id="p">
                <sd k="500" id=""/>
                <kp t="10"/>
                <p a="1 1"/>
                <kp t="20"/>
                <p a="2 2"/>
                <sd k="7" id="tick"/>
              </path>
            </Clip>)");
    const auto objects = Objects(Find(m_Loader, "order"));
    ASSERT_EQ(1u, objects.size());
    const ClipObjectBase& path = *objects[0];
    // 280 for the path, then 48 for its points, 144 for the key points and 200 for the sound
    // points: 672 bytes, however the elements were mixed.
    EXPECT_EQ(280u + 2 * 24 + 2 * 72 + 2 * 100, path.size);
    const auto* payload = static_cast<const CClipsLoader::PathObject*>(path.GetPayload());
    ASSERT_EQ(2, payload->pointCount);
    EXPECT_EQ(1.0f, payload->GetPoints()[0].a.x);
    EXPECT_EQ(2.0f, payload->GetPoints()[1].a.x);
    ASSERT_EQ(2, path.keyPointCount);
    // Within a group the order of the document is kept. It is not sorted by time, as the sound
    // points at 500 and then 7 show.
    EXPECT_EQ(10, path.GetKeyPoints()[0].time);
    EXPECT_EQ(20, path.GetKeyPoints()[1].time);
    ASSERT_EQ(2, path.soundPointCount);
    // A sound point with an empty id is kept (it never plays).
    EXPECT_EQ(500, path.GetSoundPoints()[0].time);
    EXPECT_TRUE(path.GetSoundPoints()[0].soundId.empty());
    EXPECT_STREQ("tick", path.GetSoundPoints()[1].soundId.c_str());
}

std::string Repeat(const std::string& element, int count)
{
    // A count of 0 gives an empty string.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += element;
    return text;
}

TEST_F(ClipsXmlTest, OverLongDeclarationsAreRefused)
{
    struct Row
    {
        const char* name;
        std::string body;
        const char* reason;
    };
    const char* const kBufferFull = "the declaration needs more than 131072 bytes";
    // 351 images and a particle fill the 131072-byte buffer to the byte.
    const std::string full = Repeat("<image/>", 351) + "<particle/>";
    // The first three rows stay far below the buffer, 256 key points being 18432 bytes, so the
    // count alone refuses them; counts are stored in one byte. The other three keep the counts low
    // and pass the full buffer by one item.
    const std::vector<Row> rows = {
        {"256 key points", "<image>" + Repeat("<kp/>", 256) + "</image>", "an object has more than 255 key points"},
        {"256 sound points", "<text>" + Repeat("<sd/>", 256) + "</text>", "an object has more than 255 sound points"},
        {"256 path points", "<path>" + Repeat("<p/>", 256) + "</path>", "a path has more than 255 points"},
        {"one key point past the buffer", Repeat("<image/>", 351) + "<particle><kp/></particle>", kBufferFull},
        {"one object past the buffer", full + "<path/>", kBufferFull},
        {"one sound point past the buffer", Repeat("<image/>", 351) + "<particle><sd/></particle>", kBufferFull},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The clips on either side show that a refusal drops one declaration and not the rest of
        // the document.
        Load("<Clip id=\"before\"/><Clip id=\"big\">" + row.body + "</Clip><Clip id=\"after\"/>");
        EXPECT_EQ(2u, ClipCount());
        EXPECT_EQ(nullptr, Find(m_Loader, "big"));
        EXPECT_NE(nullptr, Find(m_Loader, "before"));
        EXPECT_NE(nullptr, Find(m_Loader, "after"));
        EXPECT_TRUE(m_Log.Contains(std::string("Clip 'big' in 'properties/clips.xml' refused: ") + row.reason));
    }

    // At the limits the declarations are kept.
    Load("<Clip id=\"full\">" + full + "</Clip><Clip id=\"most\"><path>" + Repeat("<p/>", 255) + Repeat("<kp/>", 255) +
         Repeat("<sd/>", 255) + "</path></Clip>");
    const Clip* fullClip = Find(m_Loader, "full");
    ASSERT_NE(nullptr, fullClip);
    // The buffer's limit includes head and terminator and is met exactly. It holds for each clip
    // by itself, as "most" is kept beside this one.
    EXPECT_EQ(CClipsLoader::kParseBufferSize, fullClip->size);
    EXPECT_EQ(352u, Objects(fullClip).size());
    const auto most = Objects(Find(m_Loader, "most"));
    ASSERT_EQ(1u, most.size());
    // 255 of each kind together are allowed, since each kind has its own count.
    EXPECT_EQ(255, most[0]->keyPointCount);
    EXPECT_EQ(255, most[0]->soundPointCount);
}

TEST_F(ClipsXmlTest, OverLongIdsAreCutToTheirStrings)
{
    const std::string longId(100, 'i');
    Load("<Clip id=\"" + longId + "\"><text tx=\"" + std::string(70, 't') + "\"/></Clip>");
    // An id string has 88 bytes for its characters, the last being the terminating zero, so 87 of
    // the 100 letters remain. The clip is found under the cut id.
    const Clip* clip = Find(m_Loader, std::string(87, 'i').c_str());
    ASSERT_NE(nullptr, clip);
    // The string of tx is shorter, 56 bytes, which leaves 55 characters.
    EXPECT_EQ(std::string(55, 't'),
              static_cast<const CClipsLoader::TextObject*>(Objects(clip)[0]->GetPayload())->textId.c_str());
    EXPECT_TRUE(m_Log.Contains("Value of \"id\" in 'properties/clips.xml' cut to 87 characters"));
    EXPECT_TRUE(m_Log.Contains("Value of \"tx\" in 'properties/clips.xml' cut to 55 characters"));
}

TEST_F(ClipsXmlTest, ACutDocumentKeepsTheClipsBeforeTheFault)
{
    // The second clip is still open when the text ends. It is not added, although its id and an
    // image were already read.
    m_Dir.Write("properties/clips.xml", Document("<Clip id=\"whole\"/><Clip id=\"cut\"><image>"));
    // An incomplete document is logged but does not make loading fail.
    ASSERT_TRUE(m_Loader.LoadClips());
    EXPECT_EQ(1u, ClipCount());
    EXPECT_NE(nullptr, Find(m_Loader, "whole"));
    EXPECT_TRUE(m_Log.Contains("'properties/clips.xml' is not a complete document"));
}

TEST_F(ClipsXmlTest, WithoutClipsXmlTheClipsFolderIsRead)
{
    m_Dir.Write("clips/a.xml", Document("<Clip id=\"a\"/>"));
    m_Dir.Write("clips/b.xml", Document("<Clip id=\"b\"/><Clip id=\"b2\"/>"));
    m_Dir.Write("clips/groups.xml", Document("<Clip id=\"group\"/>"));
    m_Dir.Write("clips/notes.txt", Document("<Clip id=\"notes\"/>"));
    ASSERT_TRUE(m_Loader.LoadClips());
    // Two files give three clips: "a" from the first, "b" and "b2" from the second. groups.xml is
    // passed over by its name, notes.txt by its extension.
    EXPECT_EQ(3u, ClipCount());
    for (const char* id : {"a", "b", "b2"})
        EXPECT_NE(nullptr, Find(m_Loader, id)) << id;
    EXPECT_EQ(nullptr, Find(m_Loader, "group"));
    EXPECT_EQ(nullptr, Find(m_Loader, "notes"));
    EXPECT_TRUE(m_Log.Contains("Can't load clip: 'properties/clips.xml'"));
    // The number logged is that of clips, not of files.
    EXPECT_TRUE(m_Log.Contains("Found 3 clips"));
    EXPECT_TRUE(m_Log.Contains("Loaded clip: 'clips/b.xml'"));
    EXPECT_TRUE(m_Log.Contains("Clips loaded"));
}

// The log keeps a file's name as it stands, letters beyond ASCII too.
TEST_F(ClipsXmlTest, AFileNameBeyondAsciiIsLoggedAsItStands)
{
    m_Dir.Write("clips/\xc3\xa9cran.xml", Document("<Clip id=\"whole\"/><Clip id=\"cut\"><image>"));
    ASSERT_TRUE(m_Loader.LoadClips());
    EXPECT_NE(nullptr, Find(m_Loader, "whole"));
    EXPECT_TRUE(m_Log.Contains("'clips/\xc3\xa9cran.xml' is not a complete document")) << m_Log.Text();
    EXPECT_TRUE(m_Log.Contains("Loaded clip: 'clips/\xc3\xa9cran.xml'")) << m_Log.Text();
}

TEST_F(ClipsXmlTest, NoDeclarationsAtAllGiveAnEmptyBlock)
{
    ASSERT_TRUE(m_Loader.LoadClips());
    EXPECT_TRUE(m_Loader.IsBuilt());
    // Only the magic and a count of 0. Having no declarations is not an error, so loading returns
    // true and the block exists.
    EXPECT_EQ(8u, m_Loader.GetStorageSize());
    EXPECT_EQ(0u, ClipCount());
    // The empty id finds nothing here, so it is no stand-by for a missing clip; it matches only a
    // clip declared without an id.
    EXPECT_EQ(nullptr, Find(m_Loader, ""));
}

} // namespace
