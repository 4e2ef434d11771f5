// What the image, nested-clip and path kinds add to the base: textures and
// their sizes, the nested clip's transform as the object's own, the path's
// location, and hit tests through each object's placement.
#include "ClipObjectTestSupport.h"

#include "zu/misc/animation/ClipViewObject.h"
#include "zu/misc/animation/ImageObject.h"
#include "zu/misc/animation/PathObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zu::test::clips;
using zu::misc::Poly4FromRect;
using zu::misc::Rect;
using zu::misc::anim::CClipViewObject;
using zu::misc::anim::CImageObject;
using zu::misc::anim::CPath;

constexpr float kPi = 3.14159265f;

// A point in the space of the object's position, with the answer IsContains should give.
struct HitCase
{
    V point;
    bool inside;
};

void ExpectHits(const CClipObject& object, const std::vector<HitCase>& cases)
{
    for (const HitCase& c : cases)
        EXPECT_EQ(object.IsContains(c.point), c.inside) << c.point.x << ", " << c.point.y;
}

TEST_F(ClipTest, AnImageObjectTakesItsTexturesSizeAroundItsPosition)
{
    CImageObject image("red");
    ASSERT_NE(image.GetTexture(), nullptr);
    EXPECT_STREQ(image.GetImageId().c_str(), "red");
    // Compares addresses: both getters return the same stored id.
    EXPECT_EQ(&image.GetResourceId(), &image.GetImageId());
    EXPECT_EQ(image.GetType(), CImageObject::GetClassType());
    // The texture red is 4 × 4, so the corners run from -2 to 2, with corner 2 opposite corner 0.
    const Poly<4> poly = image.GetPoly();
    EXPECT_EQ(poly.Points[0].x, -2);
    EXPECT_EQ(poly.Points[0].y, -2);
    EXPECT_EQ(poly.Points[2].x, 2);
    EXPECT_EQ(poly.Points[2].y, 2);

    // SetImage keeps the polygon.
    image.SetImage("corners");
    EXPECT_STREQ(image.GetImageId().c_str(), "corners");
    // Still 2 from the 4 × 4 texture; ResetPoly below takes up the 8 × 8 one and gives 4.
    EXPECT_EQ(image.GetPoly().Points[2].x, 2);
    image.ResetPoly();
    EXPECT_EQ(image.GetPoly().Points[2].x, 4);

    // A texture name that is not declared leaves the object with no texture, an empty id and a
    // polygon without size.
    CImageObject undeclared("no_such_texture");
    EXPECT_EQ(undeclared.GetTexture(), nullptr);
    EXPECT_TRUE(undeclared.GetImageId().empty());
    EXPECT_EQ(undeclared.GetPoly().Points[2].x, 0);

    // Keeping the low byte of 0x103 leaves 0x03.
    undeclared.SetFlipFlags(0x103);
    EXPECT_EQ(undeclared.GetFlipFlags(), 3) << "flip flags are a byte";
    undeclared.SetCustomFlags(5);
    EXPECT_EQ(undeclared.GetCustomFlags(), 0);
}

TEST_F(ClipTest, AnImageObjectIsHitInsideItsPlacedQuad)
{
    CImageObject image("corners"); // 8 × 8 around the position
    image.DoSetPos(V(100, 50));
    // The quad reaches 4 units from the centre: (103, 53) is 3 away on each axis and inside, while
    // (104, 50) lies exactly on the right edge and counts as outside.
    ExpectHits(image, {{V(100, 50), true}, {V(103, 53), true}, {V(105, 50), false}, {V(104, 50), false}});

    // Stretched to 20 × 4 and turned a quarter: 4 wide and 20 high on screen.
    image.SetPoly(Poly4FromRect(Rect<float>(-10, -2, 20, 4)));
    image.SetAngle(kPi / 2);
    // The long side now runs along y. (100, 59) is 9 of 10 units along it and inside, (100, 61) is
    // 11 and outside, and (109, 50), which would be inside without the turn, is past the 2 units
    // left along x.
    ExpectHits(image, {{V(100, 59), true}, {V(101, 41), true}, {V(109, 50), false}, {V(100, 61), false}});

    // A load places it as the record says.
    Declare("<Clip id=\"c\" w=\"100\" h=\"100\"><image id=\"i\" i_id=\"red\" vis=\"true\" p=\"30 40\" py=\"" +
            RectPoly(-5, -5, 10, 10) + "\"/></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    CClipObject* const loaded = clip.FindObject("i");
    EXPECT_STREQ(loaded->GetResourceId().c_str(), "red");
    // The record's 10 × 10 polygon wins over the texture's 4 × 4: the quad covers x 25 to 35 and y
    // 35 to 45, so (26, 36) is inside though it is 4 from the centre on each axis.
    ExpectHits(*loaded, {{V(34, 44), true}, {V(26, 36), true}, {V(36, 40), false}});
}

TEST_F(ClipTest, ANestedClipTakesTheViewObjectsPlacement)
{
    Declare("<Clip id=\"inner\" w=\"60\" h=\"30\"><image id=\"i\" vis=\"true\"/></Clip>");
    CClipViewObject view(CClip::Id("inner"));
    EXPECT_STREQ(view.GetClipId().c_str(), "inner");
    EXPECT_EQ(view.GetType(), CClipViewObject::GetClassType());
    EXPECT_EQ(view.GetClip().GetObjectsCount(), 1u);

    view.SetPoly(Poly4FromRect(Rect<float>(-50, -20, 100, 40)));
    // The width and height of the polygon given to the view become the nested clip's size.
    EXPECT_EQ(view.GetClip().GetSize().x, 100);
    EXPECT_EQ(view.GetClip().GetSize().y, 40);
    const Poly<4> poly = view.GetPoly();
    EXPECT_EQ(poly.Points[0].x, -50);
    EXPECT_EQ(poly.Points[0].y, -20);
    EXPECT_EQ(poly.Points[2].x, 50);
    EXPECT_EQ(poly.Points[2].y, 20);
    // Only the diagonal from corner 0 to corner 2 counts, and its sign does not.
    view.SetPoly(zu::misc::Poly4FromPoints(V(30, 10), V(0, 0), V(-30, -10), V(0, 0)));
    EXPECT_EQ(view.GetClip().GetSize().x, 60);
    // The first corner was given as (30, 10) but its x comes back as -30: the signs are lost,
    // leaving a 60 × 20 size centred on the position.
    EXPECT_EQ(view.GetPoly().Points[0].x, -30);
    view.ResetPoly();
    EXPECT_EQ(view.GetClip().GetSize().x, 60);
    // The height shows the reset: it was 20 after the polygon above, while the width was 60
    // already.
    EXPECT_EQ(view.GetClip().GetSize().y, 30);

    view.DoSetPos(V(200, 100));
    view.SetAngle(kPi / 2);
    view.SetColor(Color(10, 20, 30, 40));
    view.SetAdditiveBlend(true);
    view.AddFlipFlags(CClip::FlipHorizontal);
    view.AddFlipFlags(CClip::FlipVertical);
    view.RemFlipFlags(CClip::FlipHorizontal);
    EXPECT_EQ(view.GetClip().GetPos().x, 200);
    EXPECT_EQ(view.GetClip().GetAngle(), kPi / 2);
    EXPECT_EQ(view.GetClip().GetColor().g, 20);
    EXPECT_TRUE(view.GetClip().IsAdditiveBlend());
    EXPECT_EQ(view.GetClip().GetFlipFlags(), CClip::FlipVertical);
    EXPECT_EQ(view.GetFlipFlags(), CClip::FlipVertical);

    // Turned a quarter, the 60 × 30 clip stands 30 wide and 60 high.
    ExpectHits(view, {{V(200, 100), true}, {V(214, 129), true}, {V(216, 100), false}, {V(200, 129), true},
                      {V(200, 131), false}});

    // Clone gives ownership to the caller, so the raw pointer goes into a unique_ptr.
    const std::unique_ptr<CClipObject> copy(view.Clone());
    auto* const copied = static_cast<CClipViewObject*>(copy.get());
    EXPECT_STREQ(copied->GetClipId().c_str(), "inner");
    EXPECT_EQ(copied->GetClip().GetObjectsCount(), 1u);
    EXPECT_NE(copied->GetClip().FindObject("i"), view.GetClip().FindObject("i")) << "a deep copy";
    EXPECT_EQ(copied->GetClip().GetPos().x, 200);

    // A failed SetClip still drops the old clip's objects and keeps the id that was asked for.
    EXPECT_FALSE(view.SetClip(CClip::Id("missing")));
    EXPECT_EQ(view.GetClip().GetObjectsCount(), 0u);
    EXPECT_STREQ(view.GetResourceId().c_str(), "missing");
}

TEST_F(ClipTest, AViewObjectsClockOperationsReachTheNestedClip)
{
    Declare("<Clip id=\"inner\" w=\"10\" h=\"10\"><image id=\"i\" vis=\"true\">"
            "<kp t=\"0\" p=\"0 0\" itpl=\"true\"/><kp t=\"1000\" p=\"100 0\"/></image></Clip>"
            "<Clip id=\"outer\" w=\"10\" h=\"10\"><clip id=\"v\" clip_id=\"inner\" vis=\"true\">"
            "<kp t=\"0\" p=\"5 5\" py=\"-5 -5 5 -5 5 5 -5 5\"/><kp t=\"1000\" p=\"5 5\" py=\"-5 -5 5 -5 5 5 -5 5\"/>"
            "</clip></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("outer"), true));
    auto* const view = static_cast<CClipViewObject*>(clip.FindObject("v"));
    CClipObject* const nested = view->GetClip().FindObject("i");
    ASSERT_NE(nested, nullptr);
    Run(clip, 300);
    // The nested key points move x from 0 to 100 over 1000 time units, so time 300 gives 30.
    EXPECT_NEAR(nested->GetPos().x, 30, 1e-3f) << "the view's Update reaches the nested objects";

    // The nested object follows the time set on the view: 600 of 1000 gives 60, and MoveTime to
    // 900 below gives 90.
    view->SetTime(600, true);
    EXPECT_EQ(view->GetTime(), 600);
    EXPECT_NEAR(nested->GetPos().x, 60, 1e-3f);
    view->Stop();
    EXPECT_EQ(view->GetAnimationState(), CClipObject::AnimationStateStopped);
    EXPECT_EQ(nested->GetAnimationState(), CClipObject::AnimationStateStopped);
    view->Play();
    EXPECT_EQ(nested->GetAnimationState(), CClipObject::AnimationStatePlaying);
    view->MoveTime(900, true);
    EXPECT_NEAR(nested->GetPos().x, 90, 1e-3f);
}

TEST_F(ClipTest, APathObjectCarriesItsCurveWithItsLocation)
{
    // Anchors are fractions of the path's rectangle: in this 100 × 100 one, (0.5, 0) lies at (50,
    // 0).
    Declare("<Clip id=\"c\" w=\"100\" h=\"100\">"
            "<path id=\"open\" closed=\"0\" py=\"0 0 100 0 100 100 0 100\">"
            "<p a=\"0 0\" p1=\"0 0\" p2=\"0 0\"/><p a=\"0.5 0\" p1=\"0.5 0\" p2=\"0.5 0\"/>"
            "<p a=\"0.5 0.5\" p1=\"0.5 0.5\" p2=\"0.5 0.5\"/><p a=\"2 2\"/></path>"
            "<path id=\"shut\" closed=\"1\" py=\"0 0 100 0 100 100 0 100\">"
            "<p a=\"0 0\"/><p a=\"0.5 0\"/><p a=\"0.5 0.5\"/></path>"
            "<path id=\"empty\"/><path id=\"single\"><p a=\"0.5 0.5\"/></path></Clip>");
    CClip clip;
    ASSERT_TRUE(clip.Load(CClip::Id("c"), true));
    CPathObject* const open = clip.FindPath("open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetType(), CPathObject::GetClassType());
    EXPECT_EQ(open->GetPathData()->EnumPoints(), 3) << "an anchor outside the unit square is dropped";
    // An open path joins n points with n - 1 segments, here 2; the closed one below adds the
    // segment back to its start and has 3.
    EXPECT_EQ(open->GetPathData()->EnumSegments(), 2);
    EXPECT_EQ(clip.FindPath("shut")->GetPathData()->EnumSegments(), 3);

    // Within 3 units of the curve.
    ExpectHits(*open, {{V(25, 2), true}, {V(25, 4), false}, {V(52, 25), true}, {V(25, 25), false}});
    // Without segments every point is on it.
    ExpectHits(*clip.FindPath("empty"), {{V(1000, -1000), true}});
    ExpectHits(*clip.FindPath("single"), {{V(-500, 7), true}});

    // Moving and scaling the location carries the curve.
    open->DoSetPos(V(10, 20));
    EXPECT_EQ(open->GetPos().x, 10);
    // The first segment now runs from (10, 20) to (60, 20): (35, 22) is 2 away, and (25, 2), a hit
    // before, is 18 away.
    ExpectHits(*open, {{V(35, 22), true}, {V(25, 2), false}});
    open->SetPoly(Poly4FromRect(Rect<float>(0, 0, 200, 200)));
    // Doubled in size, the curve runs (10, 20), (110, 20), (110, 120). (60, 70) is 50 from both
    // segments and misses.
    ExpectHits(*open, {{V(60, 22), true}, {V(110, 70), true}, {V(35, 22), true}, {V(60, 70), false}});
    open->SetAngle(kPi);
    EXPECT_EQ(open->GetLocation().Angle, kPi);

    // The kind stores nothing else.
    open->SetColor(Color(1, 2, 3, 4));
    EXPECT_EQ(open->GetColor().r, 255);
    open->SetFlipFlags(3);
    EXPECT_EQ(open->GetFlipFlags(), 0);
    EXPECT_FALSE(open->IsAdditiveBlend());

    const CPathObject copy(*open);
    // A copy takes over both the curve and its location, while the object built from path data
    // below is checked for its points.
    EXPECT_EQ(copy.GetPathData()->EnumSegments(), 2);
    EXPECT_EQ(copy.GetPos().x, 10);
    const CPathObject fromPath(*open->GetPathData());
    EXPECT_EQ(fromPath.GetPathData()->EnumPoints(), 3);
    EXPECT_TRUE(CPathObject().IsClosed());
}

} // namespace
