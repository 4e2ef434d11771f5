// Clips built from their declarations: which objects and path objects they
// get, lookups by id, the transform a load keeps or resets, copies that bind
// to their own paths, nesting, and the operations clips hand to their objects.
#include "ClipObjectTestSupport.h"

#include "zu/misc/animation/ClipViewObject.h"
#include "zu/misc/animation/ImageObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace zu::test::clips;
using zu::misc::anim::CClipViewObject;
using zu::misc::anim::CImageObject;

// Paths over a 100 × 100 square from (0, 0): "line" runs straight across
// the middle; "ring" is the closed square along the edges.
const char* const kPaths =
    "<path id=\"line\" closed=\"0\" py=\"0 0 100 0 100 100 0 100\">"
    "<p a=\"0 0.5\" p1=\"0 0.5\" p2=\"0 0.5\"/><p a=\"1 0.5\" p1=\"1 0.5\" p2=\"1 0.5\"/></path>"
    "<path id=\"ring\" closed=\"1\" py=\"0 0 100 0 100 100 0 100\">"
    "<p a=\"0 0\" p1=\"0 0\" p2=\"0 0\"/><p a=\"1 0\" p1=\"1 0\" p2=\"1 0\"/>"
    "<p a=\"1 1\" p1=\"1 1\" p2=\"1 1\"/><p a=\"0 1\" p1=\"0 1\" p2=\"0 1\"/></path>";

TEST_F(ClipTest, ALoadBuildsTheVisibleObjectsAndEveryPath)
{
    Declare(std::string("<Clip id=\"scene\" x=\"1\" y=\"2\" w=\"300\" h=\"200\">") + kPaths +
            "<image id=\"a\" vis=\"true\"/><image id=\"hidden\"/><clip id=\"a\" vis=\"true\"/>"
            "<image id=\"b\" vis=\"true\"/></Clip>"
            "<Clip id=\"ghosts\"><path id=\"p\"/><image id=\"g\"/></Clip>");
    CClip clip;
    EXPECT_TRUE(clip.GetId().empty());
    ASSERT_TRUE(clip.Load(CClip::Id("scene"), true));
    EXPECT_STREQ(clip.GetId().c_str(), "scene");
    // The two objects with id "a" and the one with id "b" count; the image without vis is left
    // out, and the paths are counted separately.
    EXPECT_EQ(clip.GetObjectsCount(), 3u);
    EXPECT_EQ(clip.GetPathObjectsCount(), 2u);
    EXPECT_EQ(clip.GetViewSize().x, 300);
    EXPECT_EQ(clip.GetViewSize().y, 200);

    // The first match when ids repeat; invisible objects are not there; paths apart.
    ASSERT_NE(clip.FindObject("a"), nullptr);
    EXPECT_EQ(clip.FindObject("a")->GetType(), CImageObject::GetClassType());
    EXPECT_EQ(clip.FindObject("hidden"), nullptr);
    EXPECT_EQ(clip.FindObject("line"), nullptr);
    EXPECT_EQ(clip.FindObject(nullptr), nullptr);
    ASSERT_NE(clip.FindPath("ring"), nullptr);
    EXPECT_TRUE(clip.FindPath("ring")->IsClosed());
    EXPECT_EQ(clip.FindPath("a"), nullptr);
    // Objects start out playing after a load, with no call to Play.
    EXPECT_EQ(clip.FindObject("a")->GetAnimationState(), CClipObject::AnimationStatePlaying);

    ASSERT_TRUE(clip.Load(CClip::Id("ghosts"), true));
    EXPECT_EQ(clip.GetObjectsCount(), 0u) << "every object is invisible";
    EXPECT_EQ(clip.GetPathObjectsCount(), 1u);

    // The switch takes effect at the next load, so the same clip is loaded again. The hidden image
    // is now built but still reports itself invisible. TearDown puts the switch back for later
    // tests.
    CClip::ShouldLoadHiddenObjects(true);
    ASSERT_TRUE(clip.Load(CClip::Id("ghosts"), true));
    EXPECT_EQ(clip.GetObjectsCount(), 1u);
    EXPECT_FALSE(clip.FindObject("g")->IsVisible());
}

TEST_F(ClipTest, AnUnknownIdLeavesAnEmptyClipWithItsTransform)
{
    Declare("<Clip id=\"one\" w=\"10\" h=\"20\"><image id=\"o\" vis=\"true\"/></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("one"), true));
    clip.SetPos(V(5, 6));
    // The failed load drops the objects of "one" but keeps its id, position and view size, even
    // though a reset was asked for.
    EXPECT_FALSE(clip.Load(CClip::Id("two"), true));
    EXPECT_EQ(clip.GetObjectsCount(), 0u);
    EXPECT_STREQ(clip.GetId().c_str(), "one");
    EXPECT_EQ(clip.GetPos().x, 5);
    EXPECT_EQ(clip.GetViewSize().y, 20);
    EXPECT_FALSE(m_Log.Contains("two")) << "a missing clip is the caller's to report";
}

TEST_F(ClipTest, LoadKeepsTheOwnersTransformUnlessReset)
{
    Declare("<Clip id=\"c\" w=\"40\" h=\"30\"/>");
    CClip clip;
    clip.SetPos(V(7, 8));
    clip.SetSize(V(1, 2));
    clip.SetAngle(0.5f);
    clip.SetColor(Color(1, 2, 3, 4));
    clip.SetFlipFlags(CClip::FlipVertical);
    clip.SetAdditiveBlend(true);
    // Everything set above was set before this first load, and false lets it all survive,
    // including a size of 1 by 2 that differs from the declared 40 by 30.
    ASSERT_TRUE(clip.Load(CClip::Id("c"), false));
    EXPECT_EQ(clip.GetPos().x, 7);
    EXPECT_EQ(clip.GetSize().y, 2);
    EXPECT_EQ(clip.GetAngle(), 0.5f);
    EXPECT_EQ(clip.GetColor().a, 4);
    EXPECT_EQ(clip.GetFlipFlags(), CClip::FlipVertical);
    EXPECT_TRUE(clip.IsAdditiveBlend());

    // With true the size comes from the declaration, and the rest goes back to position 0, angle
    // 0, opaque white, no flips and no additive blending.
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    EXPECT_EQ(clip.GetPos().x, 0);
    EXPECT_EQ(clip.GetSize().x, 40);
    EXPECT_EQ(clip.GetSize().y, 30);
    EXPECT_EQ(clip.GetAngle(), 0);
    EXPECT_EQ(clip.GetColor().r, 255);
    EXPECT_EQ(clip.GetColor().a, 255);
    EXPECT_EQ(clip.GetFlipFlags(), 0);
    EXPECT_FALSE(clip.IsAdditiveBlend());
}

TEST_F(ClipTest, EveryKindOfObjectRecordBecomesAnObject)
{
    Declare("<Clip id=\"c\"><text id=\"label\" vis=\"true\"/><particle id=\"sparks\" vis=\"true\"/>"
            "<image id=\"i\" vis=\"true\"/><clip id=\"v\" vis=\"true\"/></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    EXPECT_EQ(clip.GetObjectsCount(), 4u);
    for (const char* id : {"label", "sparks", "i", "v"})
        EXPECT_NE(clip.FindObject(id), nullptr) << id;
    // The log text is checked too, since a kind of record that cannot be turned into an object is
    // expected to be reported there.
    EXPECT_FALSE(m_Log.Contains("cannot show")) << m_Log.Text();
}

TEST_F(ClipTest, ObjectsSnapToTheirPathAndTakeTheShorterWayRoundAClosedOne)
{
    // Key points at coefficients 0.9 and 0.1 of the ring (length 400): the
    // way through the start is 80 long, the other 320.
    Declare(std::string("<Clip id=\"c\" w=\"100\" h=\"100\">") + kPaths +
            "<image id=\"o\" vis=\"true\" snap=\"true\" path=\"ring\">"
            "<kp t=\"0\" k=\"0.9\" itpl=\"true\"/><kp t=\"1000\" k=\"0.1\"/></image>"
            "<image id=\"free\" vis=\"true\" path=\"line\" p=\"30 70\"/></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    CClipObject* const object = clip.FindObject("o");
    ASSERT_NE(object, nullptr);
    // The path named in the record is resolved to the clip's own path object, so the pointers are
    // equal.
    EXPECT_EQ(object->GetPath(), clip.FindPath("ring"));
    EXPECT_TRUE(object->IsSnapToPath());

    struct Case
    {
        int time;
        V position; // on the ring: 0.95 → (0, 20), 1.0 → (0, 0), 0.05 → (20, 0)
    };
    // The coefficient moves by 0.2 in 1000 ms: at 250 it is 0.95, which is 380 of 400 along the
    // ring and so (0, 20). By the long way the object would be at 0.5, the corner (100, 100), at
    // 500 ms instead of (0, 0).
    for (const Case& c : {Case{0, V(0, 40)}, Case{250, V(0, 20)}, Case{500, V(0, 0)}, Case{750, V(20, 0)}}) {
        clip.SetTime(c.time);
        EXPECT_NEAR(object->GetPos().x, c.position.x, 1.0f) << c.time;
        EXPECT_NEAR(object->GetPos().y, c.position.y, 1.0f) << c.time;
    }
    // SetPos snaps to the nearest point of the path, the state reports its coefficient.
    object->SetPos(V(50, -30));
    EXPECT_NEAR(object->GetPos().x, 50, 1.0f);
    EXPECT_NEAR(object->GetPos().y, 0, 1.0f);
    // The nearest point, (50, 0), lies 50 along a ring of 400, and 50 / 400 = 0.125.
    EXPECT_NEAR(object->GetState().pathCoefficient, 0.125f, 0.01f);

    // Bound without snapping, an object keeps its own position.
    CClipObject* const free = clip.FindObject("free");
    EXPECT_EQ(free->GetPath(), clip.FindPath("line"));
    EXPECT_EQ(free->GetPos().x, 30);
    EXPECT_EQ(free->GetState().pathCoefficient, 0);
}

TEST_F(ClipTest, ACopyIsBoundToItsOwnPathObjects)
{
    Declare(std::string("<Clip id=\"c\" w=\"100\" h=\"100\">") + kPaths +
            "<path id=\"follower\" path=\"ring\"/><path id=\"ahead\" path=\"late\"/><path id=\"late\"/>"
            "<image id=\"o\" vis=\"true\" snap=\"true\" path=\"ring\"><kp t=\"0\" k=\"0.25\"/></image></Clip>");
    // The source is held by pointer so that it can be destroyed while both copies live on.
    std::unique_ptr<CClip> source(new CClip);
    ASSERT_TRUE(source->Load(CClip::Id("c"), true));
    // While the path objects are built, each binds to one made before it.
    EXPECT_EQ(source->FindPath("follower")->GetPath(), source->FindPath("ring"));
    EXPECT_EQ(source->FindPath("ahead")->GetPath(), nullptr);

    // Copy construction and assignment are separate routes to a copy, and both have to bind the
    // objects to the new clip's paths.
    CClip copy(*source);
    CClip assigned;
    assigned = *source;
    source.reset();
    for (CClip* clip : {&copy, &assigned}) {
        CClipObject* const object = clip->FindObject("o");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetPath(), clip->FindPath("ring"));
        // Path objects can follow other paths, and that link has to move to the copy as well.
        EXPECT_EQ(clip->FindPath("follower")->GetPath(), clip->FindPath("ring"));
        // Walking the copy reads its own path: no trace of the freed source.
        clip->SetTime(0);
        // Coefficient 0.25 is 100 of 400 along the ring, the corner (100, 0).
        EXPECT_NEAR(object->GetPos().x, 100, 1.0f);
        EXPECT_NEAR(object->GetPos().y, 0, 1.0f);
    }
}

TEST_F(ClipTest, AClipThatNestsItselfIsRefused)
{
    Declare("<Clip id=\"loop\" w=\"10\" h=\"10\"><clip id=\"inner\" clip_id=\"loop\" vis=\"true\"/></Clip>"
            "<Clip id=\"a\" w=\"10\" h=\"10\"><clip id=\"to_b\" clip_id=\"b\" vis=\"true\"/></Clip>"
            "<Clip id=\"b\" w=\"10\" h=\"10\"><clip id=\"to_a\" clip_id=\"a\" vis=\"true\"/></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("loop"), true));
    const auto* inner = static_cast<const CClipViewObject*>(clip.FindObject("inner"));
    ASSERT_NE(inner, nullptr);
    // The refusal hits only the nested level: the outer load succeeds and the view object exists,
    // but the clip inside it is empty.
    EXPECT_EQ(inner->GetClip().GetObjectsCount(), 0u);
    EXPECT_TRUE(m_Log.Contains("Clip 'loop' contains itself")) << m_Log.Text();

    // Here the circle closes through a second clip. The view of "b" inside "a" is filled, and the
    // view of "a" inside "b" stays empty.
    ASSERT_TRUE(clip.Load(CClip::Id("a"), true));
    const auto* toB = static_cast<const CClipViewObject*>(clip.FindObject("to_b"));
    ASSERT_EQ(toB->GetClip().GetObjectsCount(), 1u);
    const auto* toA = static_cast<const CClipViewObject*>(toB->GetClip().FindObject("to_a"));
    EXPECT_EQ(toA->GetClip().GetObjectsCount(), 0u);
}

TEST_F(ClipTest, NestingDeeperThanTheLimitIsRefused)
{
    std::string clips;
    // Each clip shows the next under a different id, so the self-containing check does not apply.
    // Two levels beyond the limit ensure the chain ends at the limit and not at the last id, which
    // is not declared.
    const int levels = CClip::kMaxNesting + 2;
    for (int i = 0; i < levels; ++i)
        clips += "<Clip id=\"n" + std::to_string(i) + "\" w=\"10\" h=\"10\"><clip id=\"next\" clip_id=\"n" +
                 std::to_string(i + 1) + "\" vis=\"true\"/></Clip>";
    Declare(clips);
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("n0"), true));
    int depth = 0;
    // The walk goes down through the view objects and counts the clips that have content, with n0
    // as the first. It ends at the clip left empty by the refusal.
    for (const CClip* level = &clip; level->GetObjectsCount() != 0; ++depth)
        level = &static_cast<const CClipViewObject*>(level->FindObject("next"))->GetClip();
    EXPECT_EQ(depth, CClip::kMaxNesting);
    EXPECT_TRUE(m_Log.Contains("nested more than")) << m_Log.Text();
}

TEST_F(ClipTest, ClockOperationsReachEveryObjectWhateverItsClock)
{
    // x is a tenth of the time in ms, so 700 shows as 70 and 800 as 80.
    const std::string keys = "<kp t=\"0\" p=\"0 0\" itpl=\"true\"/><kp t=\"1000\" p=\"100 0\"/>";
    Declare("<Clip id=\"c\" w=\"10\" h=\"10\"><image id=\"a\" vis=\"true\">" + keys +
            "</image><image id=\"b\" vis=\"true\">" + keys + "</image></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    // b gets a timer of its own while a follows the time manager.
    clip.FindObject("b")->Pause();
    clip.FindObject("b")->Play();
    Run(clip, 200);
    // The two objects reach 700 whichever clock they follow, and are read without another clip
    // update.
    clip.SetTime(700);
    for (const char* id : {"a", "b"}) {
        EXPECT_EQ(clip.FindObject(id)->GetTime(), 700) << id;
        EXPECT_NEAR(clip.FindObject(id)->GetPos().x, 70, 1e-3f) << id;
    }
    clip.Pause();
    Run(clip, 200);
    EXPECT_EQ(clip.FindObject("a")->GetTime(), 700);
    clip.Play();
    // The 200 ms spent paused do not count: 700 plus these 100 gives 800.
    Run(clip, 100);
    EXPECT_EQ(clip.FindObject("b")->GetTime(), 800);
    EXPECT_NEAR(clip.FindObject("a")->GetPos().x, 80, 1e-3f);
    clip.Stop();
    // The run after Stop gives the clip updates, which bring the objects to the position for time
    // 0 and must not move them on.
    Run(clip, 100);
    for (const char* id : {"a", "b"}) {
        EXPECT_EQ(clip.FindObject(id)->GetAnimationState(), CClipObject::AnimationStateStopped) << id;
        EXPECT_EQ(clip.FindObject(id)->GetPos().x, 0) << id;
    }
}

TEST_F(ClipTest, DisablingSoundsReachesTheObjectsOfNestedClips)
{
    m_Sounds.Declare("bell", 5000);
    Declare("<Clip id=\"inner\" w=\"10\" h=\"10\"><image id=\"ringer\" vis=\"true\" at=\"1\">"
            "<kp t=\"0\"/><kp t=\"500\"/><sd k=\"0\" id=\"bell\"/></image></Clip>"
            "<Clip id=\"outer\" w=\"10\" h=\"10\"><clip id=\"view\" clip_id=\"inner\" vis=\"true\"/></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("outer"), true));
    // The bell loops every 500 ms and rings at key time 0, so 100 ms contain one start.
    Run(clip, 100);
    ASSERT_EQ(m_Sounds.Calls("Play").size(), 1u);
    clip.DisableSounds(true);
    EXPECT_EQ(m_Sounds.Calls("SetVolume").size(), 1u);
    // This takes the inner clip from 100 to 1100 ms, over the starts at 500 and 1000, which have
    // to stay silent.
    Run(clip, 1000);
    EXPECT_EQ(m_Sounds.Calls("Play").size(), 1u);
    clip.DisableSounds(false);
    // From 1100 to 1600 there is one loop point, at 1500, so enabling sounds again adds exactly
    // one start and does not make up for those missed.
    Run(clip, 500);
    EXPECT_EQ(m_Sounds.Calls("Play").size(), 2u);
    clip.StopAllSounds();
    // The first bell lasts 5000 ms and is still registered beside the second, so there are two to
    // stop.
    EXPECT_EQ(m_Sounds.Calls("Stop").size(), 2u);
}

} // namespace
