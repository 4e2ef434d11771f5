// Polygon areas: the inside test, the editing geometry, point lists,
// copies, drawing and the "area" element.
#include "QuestTestSupport.h"
#include "qe/Area.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <initializer_list>
#include <vector>

namespace qe {
namespace {

using qe::test::ParsedXml;
using qe::test::SavedText;
using zu::misc::Vector;
using zu::test::Rgba;

// An area through the points, in order.
boost::intrusive_ptr<CArea> MakeArea(std::initializer_list<Vector<float>> points)
{
    // The chain starts with a null predecessor, which puts the first point at the front of an
    // empty area; after that each point goes in behind the one before it, so the contour follows
    // the order of the list.
    boost::intrusive_ptr<CArea> area(new CArea());
    CAreaPoint* previous = nullptr;
    for (const Vector<float>& point : points) {
        const CArea::PointPtr added(new CAreaPoint(point));
        area->InsertPoint(added, previous);
        // The raw pointer outlives the smart pointer of this round because the area holds its own
        // reference to the point.
        previous = added.get();
    }
    return area;
}

// Collects the points in contour order as plain pointers, so that tests can compare identity and
// move a point in place. They are valid only while the area, or another owner, still holds the
// points.
std::vector<CAreaPoint*> Points(CArea& area)
{
    std::vector<CAreaPoint*> points;
    for (CArea::PointIterator it = area.GetPoints(); !it.IsEnd(); it.Next())
        points.push_back(it.Get().get());
    return points;
}

// The rows also fix the border rule: points on vertical edges count as inside, while points on
// horizontal edges and corners count as outside. The y axis grows downwards, so (5, 15) is below
// the square.
TEST(Area, InsideTestCountsCrossingsOnBothSides)
{
    const auto square = MakeArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // A peak at (5, 0): both neighbours below it.
    const auto peak = MakeArea({{0, 10}, {5, 0}, {10, 10}});
    // A diamond: the ray through its centre passes the side vertices.
    const auto diamond = MakeArea({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
    // At y = 8 the two slanted edges lie at about x = 1.7 and x = 8.3, so (5, 8) falls in the
    // notch. At y = 6 the left one lies at about x = 3.3, so (2, 6) is still inside.
    const auto concave = MakeArea({{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}});
    struct Case
    {
        const char* name;
        const CArea* area;
        Vector<float> point;
        bool inside;
    };
    const Case cases[] = {
        {"square centre", square.get(), {5, 5}, true},
        {"right of the square", square.get(), {15, 5}, false},
        {"below the square", square.get(), {5, 15}, false},
        {"on the left vertical edge", square.get(), {0, 5}, true},
        {"on the right vertical edge", square.get(), {10, 5}, true},
        {"on the top horizontal edge", square.get(), {5, 0}, false},
        {"on the bottom horizontal edge", square.get(), {5, 10}, false},
        {"corner", square.get(), {0, 0}, false},
        {"level with a peak, beside it", peak.get(), {2, 0}, false},
        {"inside under the peak", peak.get(), {5, 5}, true},
        {"through two side vertices", diamond.get(), {5, 5}, true},
        {"level with the side vertices, outside", diamond.get(), {12, 5}, false},
        {"in the notch of a concave area", concave.get(), {5, 8}, false},
        {"beside the notch", concave.get(), {2, 6}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.area->IsContains(row.point), row.inside);
    }
    // The point lies exactly on the only segment, and the answer is still no.
    EXPECT_FALSE(MakeArea({{0, 0}, {10, 10}})->IsContains(Vector<float>(5, 5))) << "two points hold nothing";
    EXPECT_FALSE(CArea().IsContains(Vector<float>(0, 0)));
}

// The result is a pair: whether an edge was hit, and the corner, or the point at which that edge
// starts. The closing edge therefore reports the last point, index 3, and a miss reports false
// with null.
TEST(Area, NearestPointPrefersACornerToTheEdgeEndingAtIt)
{
    const auto square = MakeArea({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    const std::vector<CAreaPoint*> corners = Points(*square);
    struct Case
    {
        const char* name;
        Vector<float> point;
        bool edge;
        int index; // -1: none
    };
    // For (19, -1) the first edge is 1 away and the corner (20, 0) about 1.4 away, yet the corner
    // wins. (10, 10) is 10 away from every edge, which is too far to count.
    const Case cases[] = {
        {"near a corner", {1, 1}, false, 0},
        {"near the first edge", {10, -3}, true, 0},
        {"near the closing edge", {-4, 10}, true, 3},
        {"near an edge and the corner ending it", {19, -1}, false, 1},
        {"far from everything", {50, 50}, false, -1},
        {"inside, far from the contour", {10, 10}, false, -1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::pair<bool, CAreaPoint*> nearest = square->GetNearestPoint(row.point);
        EXPECT_EQ(nearest.first, row.edge);
        // The index is tested first, so the -1 of a miss never reaches the vector.
        EXPECT_EQ(nearest.second, row.index < 0 ? nullptr : corners[size_t(row.index)]);
    }
    // The point is 5.9 below the corner (20, 0) and counts as near. The next one lies on an edge
    // but 10 from both of its corners, so it does not.
    EXPECT_TRUE(square->PointIsNearToContour(Vector<float>(20, 5.9f)));
    EXPECT_FALSE(square->PointIsNearToContour(Vector<float>(10, 0))) << "edges are not tested";
}

TEST(Area, TheNearestBorderPointIsACornerOrAPointInside)
{
    const auto square = MakeArea({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    Vector<float> out(-1, -1);
    ASSERT_TRUE(square->GetNearestPointOnBorder(Vector<float>(10, -2), out));
    // (10, 0) lies on a horizontal edge, which counts as outside: the first
    // neighbour three units away that is inside.
    EXPECT_EQ(out, Vector<float>(7, 3));
    EXPECT_TRUE(square->IsContains(out));
    // About 1.4 from the corner, so the corner itself is returned, although the inside test counts
    // a corner as outside.
    ASSERT_TRUE(square->GetNearestPointOnBorder(Vector<float>(-1, -1), out));
    EXPECT_EQ(out, Vector<float>(0, 0));
    // The foot on the left edge is (0, 10.7), whose fraction is dropped and not rounded up to 11.
    // The left edge is vertical and counts as inside, so no neighbour has to be tried.
    ASSERT_TRUE(square->GetNearestPointOnBorder(Vector<float>(-2, 10.7f), out));
    EXPECT_EQ(out, Vector<float>(0, 10)) << "on a vertical edge, whole coordinates";

    // Without points there is no border: the call fails and must leave the output argument alone.
    Vector<float> untouched(-1, -1);
    EXPECT_FALSE(CArea().GetNearestPointOnBorder(Vector<float>(0, 0), untouched));
    EXPECT_EQ(untouched, Vector<float>(-1, -1));
}

// The segment from (-5, 5) to (15, 5) crosses the square at x = 0 and x = 10. From x = 12 the
// distances are 12 and 2, which picks 10; from x = -9 they are 9 and 19, which picks 0.
TEST(Area, TheNearestCrossingIsTheOneClosestToTheReference)
{
    const auto square = MakeArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Vector<float> out(-1, -1);
    ASSERT_TRUE(square->GetNearestIntersect(Vector<float>(-5, 5), Vector<float>(15, 5), Vector<float>(12, 5), out));
    EXPECT_EQ(out, Vector<float>(10, 5));
    ASSERT_TRUE(square->GetNearestIntersect(Vector<float>(-5, 5), Vector<float>(15, 5), Vector<float>(-9, 5), out));
    EXPECT_EQ(out, Vector<float>(0, 5));
    // Reset, because the output still holds the crossing found above and could not show that a
    // failed call leaves it alone. The next segment lies wholly inside and meets no edge.
    out = Vector<float>(-1, -1);
    EXPECT_FALSE(square->GetNearestIntersect(Vector<float>(2, 2), Vector<float>(8, 8), Vector<float>(0, 0), out));
    EXPECT_EQ(out, Vector<float>(-1, -1));
}

TEST(Area, PointsInsertAfterTheirPredecessorOrFirst)
{
    const auto area = MakeArea({{0, 0}, {10, 0}});
    const std::vector<CAreaPoint*> before = Points(*area);
    const CArea::PointPtr stranger(new CAreaPoint(Vector<float>(5, 5)));
    const CArea::PointPtr first(new CAreaPoint(Vector<float>(1, 1)));
    // The given predecessor is not in this area, so the new point goes to the front.
    area->InsertPoint(first, stranger.get());
    const CArea::PointPtr middle(new CAreaPoint(Vector<float>(2, 2)));
    area->InsertPoint(middle, before[0]);
    EXPECT_EQ(Points(*area), (std::vector<CAreaPoint*>{first.get(), before[0], middle.get(), before[1]}));
    // Removing a point that the area does not hold changes nothing.
    area->RemovePoint(stranger.get());
    EXPECT_EQ(area->EnumPoints(), 4u);
    area->RemovePoint(middle.get());
    EXPECT_EQ(Points(*area), (std::vector<CAreaPoint*>{first.get(), before[0], before[1]}));
    // The position is the mean of the points (1, 1), (0, 0) and (10, 0): x is 11 / 3 and y is 1 /
    // 3.
    EXPECT_EQ(area->GetPos(), Vector<float>(11.0f / 3, 1.0f / 3));
    area->SetPos(Vector<float>(100, 100));
    EXPECT_EQ(area->GetPos(), Vector<float>(11.0f / 3, 1.0f / 3)) << "an area is placed by its points";
    EXPECT_EQ(CArea().GetPos(), Vector<float>(0, 0));
}

TEST(Area, AMovedPointMovesTheContourButNotACopys)
{
    const auto area = MakeArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    area->SetId("door");
    // Clone hands back a raw pointer, and the smart pointer takes it over. The cast below relies
    // on the clone of an area being an area.
    const boost::intrusive_ptr<CBaseSceneObject> copy(area->Clone());
    CArea& clone = static_cast<CArea&>(*copy);
    EXPECT_STREQ(clone.GetId().c_str(), "door");
    ASSERT_EQ(clone.EnumPoints(), 4u);
    // With its third corner at (30, 30) the clone spans x = 3 to 18 at y = 12, so it holds (12,
    // 12). The original keeps its own points and still ends at 10.
    Points(clone)[2]->SetPos(Vector<float>(30, 30));
    EXPECT_TRUE(clone.IsContains(Vector<float>(12, 12)));
    EXPECT_FALSE(area->IsContains(Vector<float>(12, 12)));
    // The inside test has to follow a point moved from outside the area, with no call that tells
    // the area about it.
    Points(*area)[2]->SetPos(Vector<float>(20, 20));
    EXPECT_TRUE(area->IsContains(Vector<float>(12, 12)));
}

TEST(Area, TheAreaElementCarriesItsPointsInFullModeOnly)
{
    const auto area = MakeArea({{0, 0}, {10.5f, 0}, {10, 10}});
    area->SetId("door");
    // False asks for the full form. Whole coordinates are written without a fraction, others with
    // three decimals.
    EXPECT_EQ(SavedText(*area, false),
              "<root >\n<area object_flags=\"0\" id=\"door\" hint=\"\" ud=\"\" editor_flags=\"0\" s1=\"\" s2=\"\" "
              "s3=\"\" s4=\"\" >\n<point offset=\"0 0\" />\n<point offset=\"10.500 0\" />\n"
              "<point offset=\"10 10\" />\n</area>\n</root>\n");
    // The state form leaves out the points, and also the flags and the hint, since they are zero
    // and empty here.
    EXPECT_EQ(SavedText(*area, true), "<root >\n<area id=\"door\" />\n</root>\n");

    // The element carries a single point, which a state load must ignore, while it still takes the
    // flags.
    const ParsedXml state("<area object_flags='1' id='door'><point offset='1 1'/></area>");
    ASSERT_TRUE(area->Load(state.Element(), true));
    EXPECT_EQ(area->EnumPoints(), 3u) << "a state load keeps the points";
    EXPECT_EQ(area->GetObjectFlags(), CBaseSceneObject::ObjectFlagDisable);

    // A full load replaces the old points. The foreign element is skipped, a point without an
    // offset lands at (0, 0), and a single number gives x with y left at 0.
    const ParsedXml full("<area id='door'><point offset='1 2'/><note/><point/><point offset='3'/></area>");
    ASSERT_TRUE(area->Load(full.Element(), false));
    std::vector<Vector<float>> positions;
    for (CAreaPoint* point : Points(*area))
        positions.push_back(point->GetPos());
    EXPECT_EQ(positions, (std::vector<Vector<float>>{{1, 2}, {0, 0}, {3, 0}}));
    // A null element is refused before the points are touched.
    EXPECT_FALSE(area->Load(nullptr, false));
    EXPECT_EQ(area->EnumPoints(), 3u);
}

TEST(Area, LoadThenSaveIsAFixedPoint)
{
    std::string saved;
    EXPECT_TRUE(qe::test::LoadSaveIsFixedPoint(
        [] { return new CArea(); },
        "<area object_flags='1' id='exit' hint='Exit' ud='to hall' editor_flags='8' s1='go()' s2='' s3='' s4=''>"
        "<point offset='1.25 2'/><point offset='30 2'/><point offset='30 40.5'/></area>",
        &saved));
    // A load and save that both dropped the points could also repeat themselves, so the text is
    // searched for the last one.
    EXPECT_NE(saved.find("<point offset=\"30 40.500\" />"), std::string::npos);
}

class AreaDrawingTest : public testing::Test
{
protected:
    zu::test::RendererTestContext m_Context{32, 32};
};

TEST_F(AreaDrawingTest, DrawsAYellowContourWithWhiteSquaresOnThePoints)
{
    ASSERT_TRUE(m_Context.IsReady());
    // The halves put the contour on pixel centres: 8.5 is the middle of pixel row and column 8.
    const auto area = MakeArea({{8.5f, 8.5f}, {24.5f, 8.5f}, {24.5f, 24.5f}, {8.5f, 24.5f}});
    area->Draw(&m_Context.Renderer());
    const std::vector<Rgba> frame = m_Context.Frame();
    const Rgba yellow{255, 255, 0, 255};
    const Rgba white{255, 255, 255, 255};
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 16, 8), yellow)) << "top edge";
    // The first point is not repeated in the list, so this side exists only if drawing joins the
    // last point to the first.
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 8, 16), yellow)) << "closing edge";
    // This pixel is two away from both edges that meet here, so its white comes from the square
    // around the point and not from the contour.
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 10, 10), white)) << "square on the first point";
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 22, 22), white)) << "square on the third point";
    EXPECT_TRUE(zu::test::ColorNear(m_Context.At(frame, 16, 16), Rgba{0, 0, 0, 255})) << "inside";
}

} // namespace
} // namespace qe
