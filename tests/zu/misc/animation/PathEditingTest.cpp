// Path editing: adding points locally and absolutely, closing and opening,
// inserting, replacing and deleting points, re-basing the location, copies.
#include "PathTestSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zu::test::path {
namespace {

// The tests edit small paths and compare the outcome with positions worked out by hand. Points are
// stored in coordinates local to the path's location, and an edit may re-base that location, so
// the helpers compare either absolute anchors, which must survive re-basing, or raw local values,
// for copies and for edits that must change nothing. ExpectConsistent then recomputes the segment
// chain, the samples and the total length from the points, which catches an edit that changed the
// points but left derived data stale.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Straight segments (controls on the anchors) through the given local anchors
// in a 100 × 100 location.
CPath PolygonPath(bool closed, const std::vector<V>& anchors)
{
    // With both controls on the anchors a segment is straight but not run at even speed: t = 0.25
    // lies 3 · 0.0625 − 2 · 0.015625 ≈ 0.16 of the way along. Tests on such paths should reason in
    // distances, not in t.
    std::vector<CPath::Point> points;
    for (const V& anchor : anchors)
        points.emplace_back(anchor, anchor, anchor);
    return MakePath(closed, Square(0, 0, 100), points);
}

// In the 100 × 100 location these are (10, 50), (50, 20), (90, 50) and (50, 80). They do not lie
// on one line, so the bounds have both a width and a height and the location can be re-based.
const std::vector<V> kDiamond = {{0.1f, 0.5f}, {0.5f, 0.2f}, {0.9f, 0.5f}, {0.5f, 0.8f}};

// Converts through the location the path has now. Call it before and after an edit to compare
// positions, because the local values may differ even where the curve did not move.
std::vector<V> AbsoluteAnchors(const CPath& path)
{
    std::vector<V> anchors;
    for (const CPath::Point& point : path.GetPoints())
        anchors.push_back(path.GetLocation().GetAbsPos(point.a));
    return anchors;
}

void ExpectAnchors(const CPath& path, const std::vector<V>& expected)
{
    const std::vector<V> anchors = AbsoluteAnchors(path);
    // The equal sizes make the indexing below valid. A failed ASSERT only leaves this helper, and
    // the calling test runs on.
    ASSERT_EQ(anchors.size(), expected.size());
    for (size_t i = 0; i < anchors.size(); ++i)
    {
        SCOPED_TRACE("anchor " + std::to_string(i));
        ExpectNear(anchors[i], expected[i]);
    }
}

void ExpectSamePoints(const CPath& actual, const CPath& expected)
{
    // Without equal counts GetPoint(i) would return null for the shorter path and the loop would
    // dereference it.
    ASSERT_EQ(actual.EnumPoints(), expected.EnumPoints());
    for (int i = 0; i < actual.EnumPoints(); ++i)
    {
        // The comparison is exact, with no tolerance, so it suits points that were copied or left
        // alone, not points converted to another location.
        EXPECT_EQ(actual.GetPoint(i)->a, expected.GetPoint(i)->a) << "point " << i;
        EXPECT_EQ(actual.GetPoint(i)->p1, expected.GetPoint(i)->p1) << "point " << i;
        EXPECT_EQ(actual.GetPoint(i)->p2, expected.GetPoint(i)->p2) << "point " << i;
    }
}

TEST(PathEditingTest, AddLocalPointKeepsOnlyPointsInTheUnitSquare)
{
    struct Row
    {
        const char* name;
        CPath::Point point;
        bool added;
    };
    const V middle(0.5f, 0.5f);
    // Each point is written as anchor, p1, p2. The anchor must lie within 0 to 1 on both axes,
    // borders included: 1.0001 is refused while both corners pass. Controls only have to be
    // finite, so (-3, 4) is accepted.
    const std::vector<Row> rows = {
        {"anchor right of the square", {{1.2f, 0.5f}, middle, middle}, false},
        {"anchor left of the square", {{-0.1f, 0.5f}, middle, middle}, false},
        {"anchor below the square", {{0.5f, 1.0001f}, middle, middle}, false},
        {"anchor not a number", {{kNaN, 0.5f}, middle, middle}, false},
        {"control not a number", {middle, {0.5f, kNaN}, middle}, false},
        {"control infinite", {middle, middle, {kInfinity, 0}}, false},
        {"controls outside the square", {middle, {-3, 4}, {5, -6}}, true},
        {"anchor on the corner (0, 0)", {{0, 0}, middle, middle}, true},
        {"anchor on the corner (1, 1)", {{1, 1}, middle, middle}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CPath path = StraightPath(false);
        const V location = path.GetLocation().Pos;
        path.AddLocalPoint(row.point);
        EXPECT_EQ(path.EnumPoints(), row.added ? 3 : 2);
        // Unlike AddAbsPoint, adding a local point must not re-base the location, even when
        // far-off controls carry the curve outside the square.
        EXPECT_EQ(path.GetLocation().Pos, location);
        ExpectConsistent(path);
        EXPECT_FALSE(std::isnan(path.GetLength()));
    }
}

TEST(PathEditingTest, ClosingAndOpening)
{
    CPath path = StraightPath(true);
    // Two points on a closed path give two segments, 0 → 1 and the closing 1 → 0 over the same
    // line.
    ASSERT_EQ(path.EnumSegments(), 2);
    const CPath::Segment* closing = path.GetSegment(1);
    EXPECT_EQ(closing->from, path.GetPoint(1));
    EXPECT_EQ(closing->to, path.GetPoint(0));

    // The points lie on one line: the location stays, the length must follow anyway.
    path.SetClosed(false);
    EXPECT_FALSE(path.IsClosed());
    EXPECT_EQ(path.EnumSegments(), 1);
    EXPECT_NEAR(path.GetLength(), 80, 1e-3f);
    ExpectConsistent(path);
    // On the open path coefficient 1 is the last anchor. While the path was closed it led back to
    // (10, 50).
    ExpectNear(path.GetPosByCoef(1), V(90, 50));

    path.SetClosed(true);
    EXPECT_EQ(path.EnumSegments(), 2);
    EXPECT_NEAR(path.GetLength(), 160, 1e-3f);
    ExpectConsistent(path);

    // Closing twice adds nothing.
    path.SetClosed(true);
    EXPECT_EQ(path.EnumSegments(), 2);
}

TEST(PathEditingTest, ClosingTooFewPointsOnlySetsTheFlag)
{
    CPath path;
    // A new path starts out closed, so it is opened first to make the later SetClosed(true) a real
    // change.
    path.SetClosed(false);
    path.AddLocalPoint(CPath::Point(V(0.5f, 0.5f), V(0.5f, 0.5f), V(0.5f, 0.5f)));
    path.SetClosed(true);
    EXPECT_TRUE(path.IsClosed());
    EXPECT_EQ(path.EnumSegments(), 0);
    // The next point brings the closing segment with it.
    path.AddLocalPoint(CPath::Point(V(0.9f, 0.9f), V(0.9f, 0.9f), V(0.9f, 0.9f)));
    // These are 0 → 1 and 1 → 0: the flag set earlier takes effect as soon as there are two points
    // to join.
    EXPECT_EQ(path.EnumSegments(), 2);
    ExpectConsistent(path);
}

TEST(PathEditingTest, AppendingToAClosedPathMovesTheClosingSegment)
{
    // MakePath sets the closed flag before adding points, so the closing segment 1 → 0 already
    // exists when the third point arrives. It has to give way to 1 → 2 and 2 → 0.
    const CPath path = PolygonPath(true, {kDiamond[0], kDiamond[1], kDiamond[2]});
    ExpectConsistent(path);
    const CPath::Segment* closing = path.GetSegment(2);
    EXPECT_EQ(closing->from, path.GetPoint(2));
    EXPECT_EQ(closing->to, path.GetPoint(0));
}

TEST(PathEditingTest, InsertPointSplitsAStraightPathInTheMiddle)
{
    CPath path = StraightPath(false);
    // Coefficient 0.5 is 40 of the 80 units, which is x = 50.
    CPath::Point* inserted = path.InsertPoint(0.5f);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(path.GetPointNum(inserted), 1);
    EXPECT_EQ(path.EnumPoints(), 3);
    EXPECT_EQ(path.EnumSegments(), 2);
    ExpectConsistent(path);
    ExpectAnchors(path, {{10, 50}, {50, 50}, {90, 50}});
    // The new point's controls sit on its anchor; the outer ones are halved.
    EXPECT_EQ(inserted->p1, inserted->a);
    EXPECT_EQ(inserted->p2, inserted->a);
    const Location& location = path.GetLocation();
    // The control stood a third of the way along, 80 / 3 from the anchor. Half of that is 80 / 6,
    // which puts it at x ≈ 23.3, and its mirror image at x ≈ 76.7.
    ExpectNear(location.GetAbsPos(path.GetPoint(0)->p1), V(10 + 80.0f / 6, 50));
    ExpectNear(location.GetAbsPos(path.GetPoint(2)->p2), V(90 - 80.0f / 6, 50));
    EXPECT_NEAR(path.GetLength(), 80, 1e-3f);
    // The first half now has one control at its third and one on its end, so t no longer tracks
    // distance evenly. The coefficient still does: 0.25 · 80 = 20 units from x = 10 gives 30.
    ExpectNear(path.GetPosByCoef(0.25f), V(30, 50), 0.1f);
}

TEST(PathEditingTest, InsertPointOnTheClosingSegment)
{
    CPath path = StraightPath(true);
    // 0.75 · 160 = 120 units: 80 out and 40 back, at x = 50 on the closing segment. That segment
    // starts at the last point, so the new point goes to the end of the list with index 2.
    CPath::Point* inserted = path.InsertPoint(0.75f);
    EXPECT_EQ(path.GetPointNum(inserted), 2);
    ExpectConsistent(path);
    ExpectAnchors(path, {{10, 50}, {90, 50}, {50, 50}});
    EXPECT_NEAR(path.GetLength(), 160, 1e-3f);
}

TEST(PathEditingTest, InsertPointOnACurveReBasesTheLocation)
{
    CPath path = ArchPath();
    // Taken as an absolute position before the insertion, because afterwards the local coordinates
    // belong to a different location.
    const V apex = path.GetPosByCoef(0.5f);
    CPath::Point* inserted = path.InsertPoint(0.5f);
    ExpectConsistent(path);
    ExpectNear(path.GetLocation().GetAbsPos(inserted->a), apex);
    // The bounds are read after the insertion, so the corners are compared with the curve as it
    // runs now. Corner 0 is the one with the smallest x and y, corner 2 the opposite one.
    const Rect<float> bounds = path.GetBoundRect();
    const zu::misc::Poly<4> quad = path.GetLocation().GetPoly();
    ExpectNear(quad.Points[0], V(bounds.x, bounds.y));
    ExpectNear(quad.Points[2], V(bounds.x + bounds.width, bounds.y + bounds.height));
    EXPECT_EQ(path.GetLocation().Angle, 0);
}

TEST(PathEditingTest, InsertPointOutsideTheCurveInsertsNothing)
{
    EXPECT_EQ(CPath().InsertPoint(0.5f), nullptr);

    // Beyond the end there is nothing to split; before the start the split
    // would turn the first control around.
    for (float coef : {1.5f, -0.5f, kNaN})
    {
        SCOPED_TRACE(coef);
        CPath path = ArchPath();
        const CPath before(path);
        // The result here is the first point, not null, so a non-null return does not prove that a
        // point was added. Callers that need to know must compare the point count.
        EXPECT_EQ(path.InsertPoint(coef), path.GetPoint(0));
        ExpectSamePoints(path, before);
    }
}

TEST(PathEditingTest, InsertPointIntoAZeroLengthSegment)
{
    CPath path = PathMeasuredAtAPoint();
    // An exact 0 is the precondition. Dividing a distance by this length would give 0 / 0, and the
    // NaN would end up in the new points, which the finiteness loop below would catch.
    ASSERT_EQ(path.GetLength(), 0);
    const CPath::Point* inserted = path.InsertPoint(0.5f);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(path.EnumPoints(), 3);
    ExpectConsistent(path);
    for (const CPath::Point& point : path.GetPoints())
        EXPECT_TRUE(IsFinite(point.a) && IsFinite(point.p1) && IsFinite(point.p2));
}

TEST(PathEditingTest, DeletePoint)
{
    struct Row
    {
        const char* name;
        bool closed;
        int points;
        int deleted;
        // Original indexes of the points that must remain, in order.
        std::vector<int> kept;
    };
    // Each case repairs the chain differently. Deleting 1 of four on a closed path leaves 0 → 2, 2
    // → 3 and 3 → 0, while deleting the first of three must also turn the closing segment to the
    // new first point.
    const std::vector<Row> rows = {
        {"open, middle", false, 3, 1, {0, 2}},
        {"open, last", false, 3, 2, {0, 1}},
        {"open, first", false, 3, 0, {1, 2}},
        {"open, the only point", false, 1, 0, {}},
        {"closed, first", true, 3, 0, {1, 2}},
        {"closed, last", true, 3, 2, {0, 1}},
        {"closed, middle of four", true, 4, 1, {0, 2, 3}},
        {"closed, first of two", true, 2, 0, {1}},
        {"closed, last of two", true, 2, 1, {0}},
        {"closed, the only point", true, 1, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CPath path = PolygonPath(row.closed, std::vector<V>(kDiamond.begin(), kDiamond.begin() + row.points));
        // Recorded up front in absolute form, since the deletion may re-base the location and
        // change the local values of the remaining points.
        const std::vector<V> before = AbsoluteAnchors(path);
        path.DeletePoint(path.GetPoint(row.deleted));
        std::vector<V> expected;
        for (int index : row.kept)
            expected.push_back(before[index]);
        ExpectAnchors(path, expected);
        // No segment is left pointing at the removed point.
        ExpectConsistent(path);
        // Fewer than two points have no segments, so no length may be left over from the removed
        // ones.
        if (row.kept.size() < 2)
        {
            EXPECT_EQ(path.GetLength(), 0);
        }
    }
}

TEST(PathEditingTest, DeletePointOfAnotherPathChangesNothing)
{
    CPath path = PolygonPath(true, kDiamond);
    const CPath other = PolygonPath(true, kDiamond);
    // The other path holds points with equal values, so this shows that a point is recognised by
    // its address and not by its coordinates.
    path.DeletePoint(other.GetPoint(1));
    path.DeletePoint(nullptr);
    EXPECT_EQ(path.EnumPoints(), 4);
    ExpectConsistent(path);
}

TEST(PathEditingTest, ClearRemovesEverything)
{
    for (bool closed : {false, true})
    {
        CPath path = PolygonPath(closed, kDiamond);
        path.Clear();
        EXPECT_EQ(path.EnumPoints(), 0);
        EXPECT_EQ(path.EnumSegments(), 0);
        EXPECT_EQ(path.GetLength(), 0);
        // (-1, -1) is the answer of a path without segments.
        EXPECT_EQ(path.GetPosByCoef(0.5f), V(-1, -1));
    }
}

TEST(PathEditingTest, SetPointResamplesBothSegmentsAtThePoint)
{
    CPath path = PolygonPath(true, kDiamond);
    const CPath::Point value(V(0.6f, 0.1f), V(0.7f, 0.1f), V(0.5f, 0.1f));
    // The new value is local to the location in force at the call. It must be converted here, at
    // (60, 10), because SetPoint then re-bases the location.
    const V anchor = path.GetLocation().GetAbsPos(value.a);
    path.SetPoint(*path.GetPoint(1), value);
    ExpectConsistent(path);
    ExpectNear(path.GetLocation().GetAbsPos(path.GetPoint(1)->a), anchor);
    // The location was re-based on the new bounds.
    EXPECT_NEAR(path.GetBoundRect().y, anchor.y, kPosTolerance);
    // x = 10 comes from the first anchor and y = 10 from the moved one. Anchors and controls all
    // have x and y of at least 10, and a Bézier curve stays within their hull.
    ExpectNear(path.GetLocation().GetPoly().Points[0], V(10, 10));
}

TEST(PathEditingTest, SetPointOnAFlatPathKeepsSegmentsAndLengthCurrent)
{
    // On one line the location cannot be re-based, so nothing else refreshes
    // the segment that ends at the moved point.
    CPath path = PolygonPath(false, {{0.1f, 0.5f}, {0.5f, 0.5f}, {0.9f, 0.5f}});
    const V moved(0.3f, 0.5f);
    path.SetPoint(*path.GetPoint(1), CPath::Point(moved, moved, moved));
    ExpectConsistent(path);
    ExpectAnchors(path, {{10, 50}, {30, 50}, {90, 50}});
    // The two pieces are now 20 and 60, so the total is still 80 and a stale total would pass
    // here. Moving the end to x = 70 below changes it to 20 + 40 = 60.
    EXPECT_NEAR(path.GetLength(), 80, 1e-3f);
    // 0.25 · 80 = 20 units is exactly the length of the first segment, so this lands on the joint
    // at the moved anchor.
    ExpectNear(path.GetPosByCoef(0.25f), V(30, 50), 0.01f);

    // The last point of an open path moves its one segment.
    const V end(0.7f, 0.5f);
    path.SetPoint(*path.GetPoint(2), CPath::Point(end, end, end));
    ExpectConsistent(path);
    EXPECT_NEAR(path.GetLength(), 60, 1e-3f);
}

TEST(PathEditingTest, SetPointIgnoresForeignPointsAndNonNumbers)
{
    CPath path = PolygonPath(true, kDiamond);
    const CPath before(path);
    const CPath other = PolygonPath(true, kDiamond);
    const V middle(0.5f, 0.5f);
    // Same coordinates as the path's own point 1 but a different object, so it must not be taken
    // for it.
    path.SetPoint(*other.GetPoint(1), CPath::Point(middle, middle, middle));
    path.SetPoint(*path.GetPoint(1), CPath::Point(V(kNaN, 0.5f), middle, middle));
    path.SetPoint(*path.GetPoint(1), CPath::Point(middle, V(0, kInfinity), middle));
    ExpectSamePoints(path, before);
}

TEST(PathEditingTest, AddAbsPointReBasesTheLocationOnTheCurve)
{
    CPath path;
    path.SetClosed(false);
    // This pointer is read again after the second point is added, so adding a point must not move
    // the earlier ones in memory.
    CPath::Point* first = path.AddAbsPoint(V(100, 200), V(150, 250), V(100, 200));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, path.GetPoint(0));
    // One point: the location is left as it was.
    EXPECT_EQ(path.GetLocation().Pos, V(0, 0));

    CPath::Point* second = path.AddAbsPoint(V(300, 400), V(300, 400), V(250, 350));
    EXPECT_EQ(second, path.GetPoint(1));
    ExpectConsistent(path);
    const Location& location = path.GetLocation();
    // Both controls lie on the diagonal between the anchors, so the bounds run from (100, 200) to
    // (300, 400) with their centre here. That makes the first anchor local (0, 0) and the second
    // (1, 1).
    ExpectNear(location.Pos, V(200, 300));
    ExpectNear(location.GetPoly().Points[0], V(100, 200));
    ExpectNear(location.GetPoly().Points[2], V(300, 400));
    ExpectNear(first->a, V(0, 0));
    ExpectNear(second->a, V(1, 1));
    ExpectNear(path.GetPosByCoef(0), V(100, 200));
    ExpectNear(path.GetPosByCoef(0.5f), V(200, 300), 0.05f);
    EXPECT_NEAR(path.GetLength(), std::sqrt(2.0f) * 200, 1e-2f);
}

TEST(PathEditingTest, AddAbsPointAlongALineMeasuresTheLength)
{
    CPath path;
    path.SetClosed(false);
    // The bounds of this path have no height, so the location cannot be re-based. The length must
    // be measured all the same.
    path.AddAbsPoint(V(100, 200), V(150, 200), V(100, 200));
    path.AddAbsPoint(V(300, 200), V(300, 200), V(250, 200));
    EXPECT_NEAR(path.GetLength(), 200, 1e-2f);
    ExpectNear(path.GetPosByCoef(1), V(300, 200), 0.05f);
}

TEST(PathEditingTest, AddAbsPointRefusesNonNumbers)
{
    CPath path = StraightPath(false);
    // The three calls put the bad value into the anchor, p1 and p2 in turn. One is enough to
    // refuse the whole point.
    EXPECT_EQ(path.AddAbsPoint(V(kNaN, 1), V(1, 1), V(1, 1)), nullptr);
    EXPECT_EQ(path.AddAbsPoint(V(1, 1), V(kInfinity, 1), V(1, 1)), nullptr);
    EXPECT_EQ(path.AddAbsPoint(V(1, 1), V(1, 1), V(1, -kInfinity)), nullptr);
    EXPECT_EQ(path.EnumPoints(), 2);
    ExpectConsistent(path);
}

TEST(PathEditingTest, UpdateContourLeavesAFlatPathUnchanged)
{
    // Bounds without height or width would make a location that maps different local points onto
    // one another, so the old location has to stay. The horizontal line also doubles back, from
    // 0.9 to 0.4.
    const std::vector<std::vector<V>> lines = {
        {{0.1f, 0.5f}, {0.9f, 0.5f}, {0.4f, 0.5f}}, // horizontal
        {{0.3f, 0.1f}, {0.3f, 0.9f}},               // vertical
    };
    for (const std::vector<V>& line : lines)
    {
        CPath path = PolygonPath(false, line);
        const CPath before(path);
        path.UpdateContour();
        ExpectSamePoints(path, before);
        EXPECT_EQ(path.GetLocation().Pos, before.GetLocation().Pos);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(path.GetLocation().Contour.Points[i], before.GetLocation().Contour.Points[i]);
    }
}

TEST(PathEditingTest, UpdateContourKeepsTheCurvesShape)
{
    CPath path = ArchPath();
    Location turned = path.GetLocation();
    turned.Angle = 0.3f;
    // SetLocation keeps the local points, so this turns the whole curve by 0.3 radians.
    path.SetLocation(turned);
    const std::vector<float> coefs = {0, 0.2f, 0.5f, 0.8f, 1};
    std::vector<V> positions;
    for (float coef : coefs)
        positions.push_back(path.GetPosByCoef(coef));
    // Position and bounds are taken from the turned curve, before UpdateContour replaces the
    // turned location with an upright one and converts the points to match.
    const Rect<float> bounds = path.GetBoundRect();

    path.UpdateContour();
    ExpectConsistent(path);
    for (size_t i = 0; i < coefs.size(); ++i)
        ExpectNear(path.GetPosByCoef(coefs[i]), positions[i], 0.05f);
    const Location& location = path.GetLocation();
    EXPECT_EQ(location.Angle, 0);
    ExpectNear(location.Pos, V(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2));
    ExpectNear(location.GetPoly().Points[0], V(bounds.x, bounds.y));
    ExpectNear(location.GetPoly().Points[2], V(bounds.x + bounds.width, bounds.y + bounds.height));
}

TEST(PathEditingTest, CopiesOwnTheirPoints)
{
    const CPath source = PolygonPath(true, kDiamond);
    const CPath copy(source);
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(copy.GetLength(), source.GetLength());
    EXPECT_EQ(copy.GetLocation().Pos, source.GetLocation().Pos);
    ExpectSamePoints(copy, source);
    ExpectConsistent(copy); // every segment points into the copy's own list

    CPath assigned = StraightPath(false);
    // The target starts with two points of its own, which must be replaced by the four of the
    // source, not added to.
    assigned = source;
    ExpectSamePoints(assigned, source);
    ExpectConsistent(assigned);
    const CPath& same = assigned;
    // Source and target are the same object here. An assignment that cleared its points before
    // copying would lose them all.
    assigned = same;
    ExpectSamePoints(assigned, source);
}

TEST(PathEditingTest, CopyKeepsPointsAddedOutsideTheUnitSquare)
{
    // Along one line the location stays the unit square, so the local
    // anchors are the absolute ones.
    CPath path;
    path.SetClosed(false);
    // The local anchors become (100, 200) and (300, 200), which AddLocalPoint would refuse as
    // outside 0 to 1. A copy made through that check would come out empty.
    path.AddAbsPoint(V(100, 200), V(100, 200), V(100, 200));
    path.AddAbsPoint(V(300, 200), V(300, 200), V(300, 200));
    const CPath copy(path);
    ExpectSamePoints(copy, path);
    ExpectConsistent(copy);
    EXPECT_EQ(copy.GetLength(), path.GetLength());
}

} // namespace
} // namespace zu::test::path
