// Clip objects: placing a clip at the end of its one-shot animations
// without their sounds, muting while hidden, drawing, the hit test through
// the clip's images and nested clips, and the "object" element in both modes.
#include "QuestTestSupport.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"
#include "qe/ClipObject.h"
#include "qe/Scene.h"
#include "qe/SceneGroup.h"
#include "zu/misc/animation/ClipObject.h"
#include "zu/misc/animation/ClipSoundPlayer.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <string>
#include <vector>

namespace qe {
namespace {

using qe::test::ParsedXml;
using qe::test::SavedText;
using zu::misc::Vector;
using zu::test::Rgba;

constexpr float kHalfPi = 1.5707963f;

// "half" (8 × 4, opaque on the left) stretched over a 16 × 8 view, and
// variants drawn the same way: flipped, or from a view rectangle that does
// not start at the origin. "outer" nests "pic" at twice its size, turned a
// quarter; "outer_flipped" mirrors it as well. "timed" has a one-shot walk
// of 1500 ms whose last key point rings, and a loop of 4000 ms; "loops"
// only the loop.
const char* const kClips =
    "<Clip id=\"pic\" w=\"16\" h=\"8\"><image id=\"i\" i_id=\"half\" vis=\"true\" p=\"8 4\" "
    "py=\"-8 -4 8 -4 8 4 -8 4\"/></Clip>"
    "<Clip id=\"mirror\" w=\"16\" h=\"8\"><image id=\"i\" i_id=\"half\" vis=\"true\" flip=\"1\" p=\"8 4\" "
    "py=\"-8 -4 8 -4 8 4 -8 4\"/></Clip>"
    "<Clip id=\"shifted\" x=\"100\" y=\"50\" w=\"16\" h=\"8\"><image id=\"i\" i_id=\"half\" vis=\"true\" "
    "p=\"108 54\" py=\"-8 -4 8 -4 8 4 -8 4\"/></Clip>"
    "<Clip id=\"outer\" w=\"32\" h=\"32\"><clip id=\"v\" clip_id=\"pic\" vis=\"true\" p=\"16 16\" a=\"1.5707963\" "
    "py=\"-16 -8 16 -8 16 8 -16 8\"/></Clip>"
    "<Clip id=\"outer_flipped\" w=\"32\" h=\"32\"><clip id=\"v\" clip_id=\"pic\" vis=\"true\" flip=\"1\" p=\"16 16\" "
    "a=\"1.5707963\" py=\"-16 -8 16 -8 16 8 -16 8\"/></Clip>"
    "<Clip id=\"timed\" w=\"40\" h=\"20\">"
    "<image id=\"once\" i_id=\"red\" vis=\"true\"><kp t=\"0\" p=\"0 10\" itpl=\"true\"/><kp t=\"1500\" p=\"30 10\"/>"
    "<sd k=\"1500\" id=\"bell\"/></image>"
    "<image id=\"loop\" i_id=\"red\" vis=\"true\" at=\"1\"><kp t=\"0\" p=\"0 0\" itpl=\"true\"/>"
    "<kp t=\"4000\" p=\"40 0\"/></image></Clip>"
    "<Clip id=\"loops\" w=\"40\" h=\"20\"><image id=\"loop\" i_id=\"red\" vis=\"true\" at=\"1\">"
    "<kp t=\"0\" p=\"0 0\" itpl=\"true\"/><kp t=\"4000\" p=\"40 0\"/></image></Clip>";

// Sounds of one type, "bell", 1000 ms long: counts what starts and keeps the
// volume last set.
class BellPlayer : public zu::misc::anim::IClipSoundPlayer
{
public:
    BellPlayer() { zu::misc::anim::SetClipSoundPlayer(this); }
    ~BellPlayer() override { zu::misc::anim::SetClipSoundPlayer(nullptr); }

    int GetRepeatCount(const char*) const override { return 1; }
    double GetLength(const char* type) const override { return std::string(type) == "bell" ? 1000 : -1; }
    uint32_t Play(const char* type) override
    {
        if (std::string(type) != "bell")
            return 0;
        ++plays;
        live = true;
        return 1;
    }
    double GetLength(uint32_t) const override { return 1000; }
    bool Stop(uint32_t, float) override { return !(live = false); }
    bool SetPosition(uint32_t, float) override { return live; }
    bool IsSound(uint32_t sound) const override { return live && sound == 1; }
    bool SetVolume(uint32_t, float value, float, float) override
    {
        volume = value;
        return live;
    }
    float GetMaxVolume(uint32_t) const override { return 100; }
    bool Pause(uint32_t, bool) override { return live; }

    int plays = 0;
    bool live = false;
    float volume = 100;
};

class ClipObjectTest : public qe::test::TexturedTest
{
protected:
    void SetUp() override
    {
        qe::test::TexturedTest::SetUp();
        ASSERT_TRUE(qe::test::DeclareClips(kClips));
    }

    CClipObject& Placed(const char* clipId, Vector<float> size, float angle = 0)
    {
        m_Object.SetClipId(clipId);
        m_Object.SetPos(Vector<float>(100, 100));
        m_Object.SetSize(size);
        m_Object.SetAngle(angle);
        return m_Object;
    }

    // The clock moves on by ms in frames of 20 ms (a time step is at most
    // 100 ms), the object updated after each.
    void Run(int ms)
    {
        for (int done = 0; done < ms; done += 20) {
            m_Clock.Advance(20);
            zu::core::g_TimeManager::Instance().Update();
            m_Object.Update();
        }
    }

    zu::test::ManualTimeClock m_Clock;
    zu::test::TimeClockGuard m_Guard{m_Clock};
    BellPlayer m_Sounds;
    CClipObject m_Object;
};

TEST_F(ClipObjectTest, AClipIsPlacedAtTheEndOfItsOneShotAnimationsWithoutTheirSounds)
{
    m_Object.SetClipId("timed");
    EXPECT_STREQ(m_Object.GetSourceId().c_str(), "timed");
    EXPECT_EQ(m_Object.GetSourceSize(), Vector<float>(40, 20));
    EXPECT_EQ(m_Object.GetClipTime(), 1500.0f) << "the loop does not count";
    const zu::misc::anim::CClip& clip = m_Object.GetClip();
    EXPECT_EQ(clip.FindObject("once")->GetPos(), Vector<float>(30, 10));
    EXPECT_EQ(clip.FindObject("loop")->GetPos(), Vector<float>(15, 0)) << "every object moved 1500 ms";
    EXPECT_EQ(m_Sounds.plays, 0);
    EXPECT_FALSE(clip.IsSoundsDisabled());

    // Played again, the last key point rings.
    m_Object.Stop();
    m_Object.Play();
    Run(1500);
    EXPECT_EQ(m_Sounds.plays, 1);

    m_Object.SetClipId("loops");
    EXPECT_EQ(m_Object.GetClipTime(), -1.0f);
    EXPECT_EQ(clip.FindObject("loop")->GetPos(), Vector<float>(0, 0)) << "nothing to move to";
    EXPECT_EQ(clip.FindObject("loop")->GetTime(), 0);

    // A clip that is not declared leaves nothing to draw or hit.
    m_Object.SetClipId("no_such_clip");
    EXPECT_EQ(clip.GetObjectsCount(), 0u);
    m_Object.SetSize(Vector<float>(40, 20));
    m_Object.UseAlpha(true);
    EXPECT_FALSE(m_Object.IsContains(m_Object.GetPos()));
}

TEST_F(ClipObjectTest, HidingTheObjectOrItsGroupMutesTheClip)
{
    m_Object.SetClipId("timed");
    m_Object.Stop();
    m_Object.Play();
    Run(1500);
    ASSERT_TRUE(m_Sounds.live);

    m_Object.RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    Run(20);
    EXPECT_TRUE(m_Object.GetClip().IsSoundsDisabled());
    EXPECT_EQ(m_Sounds.volume, 0) << "the ringing bell falls silent";
    m_Object.ClearObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    Run(20);
    EXPECT_FALSE(m_Object.GetClip().IsSoundsDisabled());
    EXPECT_EQ(m_Sounds.volume, 100);

    CSceneGroup group;
    m_Object.SetParentGroup(&group);
    group.RaiseObjectFlag(CBaseSceneObject::ObjectFlagHidden);
    Run(20);
    EXPECT_TRUE(m_Object.GetClip().IsSoundsDisabled());
    group.ClearObjectFlag(CBaseSceneObject::ObjectFlagHidden);

    // The object's own wish holds whatever the flags say.
    m_Object.DisableSounds(true);
    EXPECT_TRUE(m_Object.GetClip().IsSoundsDisabled());
    Run(20);
    EXPECT_TRUE(m_Object.GetClip().IsSoundsDisabled());
    m_Object.DisableSounds(false);
    EXPECT_FALSE(m_Object.GetClip().IsSoundsDisabled());
    m_Object.SetParentGroup(nullptr);
}

TEST_F(ClipObjectTest, WithAlphaOnlyVisibleOpaquePixelsOfTheClipHit)
{
    struct Case
    {
        const char* clip;
        qe::test::HitCase hit;
    };
    // Placed at (100, 100); "pic" is opaque on its left half.
    const Case cases[] = {
        {"pic", {"opaque half", {16, 8}, 0, {96, 100}, true}},
        {"pic", {"clear half", {16, 8}, 0, {104, 100}, false}},
        {"pic", {"outside the rectangle", {16, 8}, 0, {90, 100}, false}},
        {"pic", {"doubled, opaque", {32, 16}, 0, {92, 100}, true}},
        {"pic", {"doubled, clear", {32, 16}, 0, {108, 100}, false}},
        {"pic", {"quarter turn: the opaque half on top", {16, 8}, kHalfPi, {100, 96}, true}},
        {"pic", {"quarter turn, bottom", {16, 8}, kHalfPi, {100, 104}, false}},
        {"pic", {"mirrored by a negative width", {-16, 8}, 0, {104, 100}, true}},
        {"pic", {"too thin to hit", {0.05f, 8}, 0, {100, 100}, false}},
        // Hit where drawn: a flipped image, a view that does not start at the origin.
        {"mirror", {"flipped image, right half", {16, 8}, 0, {104, 100}, true}},
        {"mirror", {"flipped image, left half", {16, 8}, 0, {96, 100}, false}},
        {"shifted", {"shifted view, opaque", {16, 8}, 0, {96, 100}, true}},
        {"shifted", {"shifted view, clear", {16, 8}, 0, {104, 100}, false}},
        // "pic" nested at twice its size, turned a quarter: its opaque half on top.
        {"outer", {"nested, opaque", {32, 32}, 0, {100, 92}, true}},
        {"outer", {"nested, clear", {32, 32}, 0, {100, 108}, false}},
        {"outer", {"nested, beside the view object", {32, 32}, 0, {112, 92}, false}},
        {"outer", {"nested, object halved", {16, 16}, 0, {100, 96}, true}},
        {"outer_flipped", {"nested and flipped, opaque", {32, 32}, 0, {100, 108}, true}},
        {"outer_flipped", {"nested and flipped, clear", {32, 32}, 0, {100, 92}, false}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.hit.name);
        CClipObject& object = Placed(row.clip, row.hit.size, row.hit.angle);
        object.UseAlpha(true);
        EXPECT_EQ(object.IsContains(row.hit.point), row.hit.hit);
    }

    // Without alpha the rectangle alone decides.
    Placed("pic", Vector<float>(16, 8)).UseAlpha(false);
    EXPECT_TRUE(m_Object.IsContains(Vector<float>(104, 100)));
    EXPECT_FALSE(m_Object.IsContains(Vector<float>(109, 100)));

    // An invisible image is never hit.
    m_Object.UseAlpha(true);
    ASSERT_TRUE(m_Object.IsContains(Vector<float>(96, 100)));
    m_Object.GetClip().FindObject("i")->SetVisible(false);
    EXPECT_FALSE(m_Object.IsContains(Vector<float>(96, 100)));
    EXPECT_FALSE(IsClipContains(m_Object.GetClip(), Vector<float>(4, 4)));
}

TEST_F(ClipObjectTest, DrawsTheClipScaledToItsSizeAboutItsCentre)
{
    m_Object.SetClipId("pic");
    m_Object.SetPos(Vector<float>(16, 16));
    m_Object.SetSize(Vector<float>(32, 16));
    m_Object.DrawGame(&m_Context.Renderer());
    const std::vector<Rgba> frame = m_Context.Frame();
    const Rgba blue{0, 0, 255, 255};
    const Rgba black{0, 0, 0, 255};
    // Away from the edge between the halves, which the texture's filtering blurs.
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 1, 10, 12, 12, blue));
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 19, 10, 12, 12, black)) << "clear half";
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 0, 0, 32, 7, black)) << "above the clip";

    const boost::intrusive_ptr<CBaseSceneObject> copy(m_Object.Clone());
    auto& copied = static_cast<CClipObject&>(*copy);
    EXPECT_STREQ(copied.GetSourceId().c_str(), "pic");
    EXPECT_NE(copied.GetClip().FindObject("i"), m_Object.GetClip().FindObject("i")) << "a clip of its own";
}

TEST_F(ClipObjectTest, TheObjectElementInBothModes)
{
    Placed("pic", Vector<float>(16, 8), 0.5f).SetId("door");
    m_Object.UseAlpha(true);
    EXPECT_EQ(SavedText(m_Object, false),
              "<root >\n<object object_flags=\"0\" id=\"door\" hint=\"\" ud=\"\" editor_flags=\"0\" s1=\"\" s2=\"\" "
              "s3=\"\" s4=\"\" offset=\"100 100\" angle=\"0.500\" size=\"16 8\" type=\"clip\" color=\"-1\" "
              "clip_id=\"pic\" use_alpha=\"true\" />\n</root>\n");
    EXPECT_EQ(SavedText(m_Object, true), "<root >\n<object id=\"door\" type=\"clip\" />\n</root>\n");
    m_Object.SetColor(zu::graphics::Color(255, 0, 0, 128));
    EXPECT_EQ(SavedText(m_Object, true),
              "<root >\n<object id=\"door\" type=\"clip\" color=\"-2130771968\" />\n</root>\n");

    // State mode keeps the clip and the choice, and resets the colour.
    const ParsedXml state("<object id='door' type='clip'/>");
    ASSERT_TRUE(m_Object.Load(state.Element(), true));
    EXPECT_EQ(m_Object.GetColor().g, 255);
    EXPECT_STREQ(m_Object.GetSourceId().c_str(), "pic");
    EXPECT_TRUE(m_Object.IsUsingAlpha());

    // Only the exact text "true" uses alpha.
    for (const char* text : {"TRUE", "1", ""}) {
        const ParsedXml full(std::string("<object id='door' type='clip' clip_id='pic' use_alpha='") + text + "'/>");
        m_Object.UseAlpha(true);
        ASSERT_TRUE(m_Object.Load(full.Element(), false));
        EXPECT_FALSE(m_Object.IsUsingAlpha()) << text;
    }

    // An id past the 87 characters an identifier holds is cut, with a log line.
    zu::test::LogCapture log;
    const ParsedXml longId("<object id='door' type='clip' clip_id='" + std::string(100, 'c') + "'/>");
    ASSERT_TRUE(m_Object.Load(longId.Element(), false));
    EXPECT_TRUE(log.Contains("Identifier longer than 87 characters cut")) << log.Text();
    EXPECT_EQ(m_Object.GetClip().GetObjectsCount(), 0u);
}

TEST_F(ClipObjectTest, LoadThenSaveIsAFixedPoint)
{
    std::string saved;
    EXPECT_TRUE(qe::test::LoadSaveIsFixedPoint(
        [] { return new CClipObject(); },
        "<object object_flags='32' id='door' hint='Door' ud='u' editor_flags='8' s1='open()' s2='' s3='' s4='' "
        "offset='10.5 20' angle='0.250' size='32 16' type='clip' color='-16776961' clip_id='outer' "
        "use_alpha='true'/>",
        &saved));
    EXPECT_NE(saved.find("clip_id=\"outer\" use_alpha=\"true\""), std::string::npos) << saved;
}

TEST_F(ClipObjectTest, AClipElementGivesALoadedClipObject)
{
    const ParsedXml xml("<object id='door' type='clip' clip_id='pic' offset='3 4' size='16 8' use_alpha='true'/>");
    const boost::intrusive_ptr<CBaseSceneObject> object(CScene::LoadObject(xml.Element(), false));
    const CClipObject* const clip = dynamic_cast<const CClipObject*>(object.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->GetId().c_str(), "door");
    EXPECT_STREQ(clip->GetSourceId().c_str(), "pic");
    EXPECT_TRUE(clip->IsUsingAlpha());
    EXPECT_EQ(clip->GetPos(), Vector<float>(3, 4));
    EXPECT_FALSE(clip->IsContains(Vector<float>(7, 4))) << "the clear half";
    EXPECT_TRUE(clip->IsContains(Vector<float>(-1, 4)));
}

} // namespace
} // namespace qe
