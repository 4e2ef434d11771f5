// Path queries: sampling and length, position by coefficient, nearest point,
// segment and point lookups, bounds, and the location carrying the curve.
#include "PathTestSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zu::test::path {
namespace {

// The tests query small paths whose answers can be worked out by hand, mainly a straight line of
// length 80 and a symmetric arch. A coefficient is a fraction of the total length, not of the
// curve parameter, and the lengths come from a polyline of 16 steps for each segment. Points and
// samples are local and pass through the location at each query, while lengths stay as they were
// measured. Paths with no segments, no length or a NaN coefficient have fixed answers of their
// own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(PathTest, NewPathIsEmptyClosedWithUnitLocation)
{
    const CPath path;
    EXPECT_TRUE(path.IsClosed());
    EXPECT_EQ(path.EnumPoints(), 0);
    EXPECT_EQ(path.EnumSegments(), 0);
    EXPECT_EQ(path.GetLength(), 0);
    const Location& location = path.GetLocation();
    EXPECT_EQ(location.Pos, V(0, 0));
    EXPECT_EQ(location.Angle, 0);
    // The corners run around the square from (0, 0). With this location, local and absolute
    // coordinates are the same.
    const V corners[4] = {V(0, 0), V(1, 0), V(1, 1), V(0, 1)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(location.Contour.Points[i], corners[i]) << "corner " << i;
}

TEST(PathTest, SegmentSamplesTheCurveInSixteenSteps)
{
    const CPath path = ArchPath();
    ExpectConsistent(path);
    // At t = 0.5 a cubic weighs its four points 1, 3, 3, 1 over 8, so y = (10 + 3 · 90 + 3 · 90 +
    // 10) / 8 = 70.
    const CPath::Segment& segment = path.GetSegments().front();
    // t = 8/16 is the top of the arch.
    ExpectNear(path.GetLocation().GetAbsPos(segment.samples[7]), V(50, 70));

    // Cumulative lengths of the polyline anchor, samples..., anchor.
    const zu::misc::Poly<4> quad = path.GetLocation().GetPoly();
    V previous(10, 10);
    float sum = 0;
    for (int i = 0; i < CPath::kSteps; ++i)
    {
        // Sample i belongs to t = (i + 1) / 16. The last step ends on the end anchor, which is not
        // stored as a sample and is filled in by hand.
        const V next = i < CPath::kSamples ? zu::misc::Poly4ConvertToAbsPos(quad, segment.samples[i]) : V(90, 10);
        sum += std::sqrt((next - previous).ModSqr());
        EXPECT_NEAR(segment.lengths[i], sum, 1e-3f) << "length " << i;
        previous = next;
    }
    // The lengths are running totals from the start anchor, so the last entry is the length of the
    // segment.
    EXPECT_EQ(segment.GetLength(), segment.lengths[15]);
    EXPECT_EQ(path.GetLength(), segment.GetLength());
    // Longer than the chord, shorter than the control polygon.
    EXPECT_GT(path.GetLength(), 80.0f);
    EXPECT_LT(path.GetLength(), 80.0f + 2 * 80.0f);
}

TEST(PathTest, LengthIsTheSumOfTheSegments)
{
    EXPECT_NEAR(StraightPath(false).GetLength(), 80, 1e-3f);
    EXPECT_NEAR(StraightPath(true).GetLength(), 160, 1e-3f);
    ExpectConsistent(StraightPath(true));
}

TEST(PathTest, PositionByCoefficient)
{
    struct Row
    {
        const char* name;
        bool closed;
        float coef;
        V expected;
    };
    // The expected points follow from coefficient times length: 0.75 on the closed path is 120 of
    // 160 units, 80 out and 40 back, at x = 50. Coefficients outside 0 to 1 are held at the nearer
    // end.
    const std::vector<Row> rows = {
        {"open start", false, 0, {10, 50}},
        {"open end", false, 1, {90, 50}},
        {"open middle", false, 0.5f, {50, 50}},
        {"open quarter", false, 0.25f, {30, 50}},
        {"below 0 is the start", false, -0.5f, {10, 50}},
        {"beyond 1 is the end", false, 1.5f, {90, 50}},
        {"closed start", true, 0, {10, 50}},
        {"closed turning point", true, 0.5f, {90, 50}},
        {"closed on the way back", true, 0.75f, {50, 50}},
        {"closed end is the start again", true, 1, {10, 50}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ExpectNear(StraightPath(row.closed).GetPosByCoef(row.coef), row.expected);
    }
}

TEST(PathTest, PositionByCoefficientWithoutSegmentsIsMinusOne)
{
    CPath empty;
    EXPECT_EQ(empty.GetPosByCoef(0.5f), V(-1, -1));

    CPath onePoint;
    onePoint.AddLocalPoint(CPath::Point(V(0.5f, 0.5f), V(0.5f, 0.5f), V(0.5f, 0.5f)));
    // A single anchor is not returned even for the start: positions come from segments, and one
    // point has none.
    EXPECT_EQ(onePoint.GetPosByCoef(0), V(-1, -1));

    // Not a number finds no place on the path either.
    EXPECT_EQ(StraightPath(false).GetPosByCoef(kNaN), V(-1, -1));
}

TEST(PathTest, PositionFollowsArcLengthOnACurve)
{
    const CPath path = ArchPath();
    ExpectNear(path.GetPosByCoef(0), V(10, 10));
    ExpectNear(path.GetPosByCoef(1), V(90, 10));
    // By symmetry half the length falls on t = 0.5, the top of the arch.
    ExpectNear(path.GetPosByCoef(0.5f), V(50, 70), 0.05f);
    // The arch is symmetric: coefficients mirrored about 0.5 give mirrored points.
    const V quarter = path.GetPosByCoef(0.25f);
    const V threeQuarters = path.GetPosByCoef(0.75f);
    EXPECT_NEAR(quarter.x + threeQuarters.x, 100, 0.05f);
    EXPECT_NEAR(quarter.y, threeQuarters.y, 0.05f);
    // A tenth of the coefficient spans a tenth of the length (a chord is a hair shorter).
    const V a = path.GetPosByCoef(0.1f);
    const V b = path.GetPosByCoef(0.2f);
    EXPECT_NEAR(std::sqrt((b - a).ModSqr()), path.GetLength() * 0.1f, 0.3f);
}

TEST(PathTest, CoefficientOfTheNearestPoint)
{
    struct Row
    {
        const char* name;
        bool closed;
        V pos;
        float coef;
        // Points from the queried position to the nearest place on the path: from (50, 60) to (50,
        // 50) it is (0, -10).
        V offset;
    };
    const std::vector<Row> rows = {
        {"on the first anchor", false, {10, 50}, 0, {0, 0}},
        {"beside the middle", false, {50, 60}, 0.5f, {0, -10}},
        {"above the middle", false, {50, 40}, 0.5f, {0, 10}},
        {"before the start", false, {0, 50}, 0, {10, 0}},
        {"past the end", false, {95, 45}, 1, {-5, 5}},
        // Both halves pass (50, 50): the first one found is kept.
        {"closed, the way out wins a tie", true, {50, 60}, 0.25f, {0, -10}},
        {"closed, at the turning point", true, {95, 50}, 0.5f, {-5, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // No row expects this value, so an offset that was never written fails the check below.
        V offset(-7, -7);
        EXPECT_NEAR(StraightPath(row.closed).GetCoefByPos(row.pos, offset), row.coef, 1e-4f);
        ExpectNear(offset, row.offset);
    }
}

TEST(PathTest, CoefficientWithoutSegmentsIsZeroAndLeavesTheOffset)
{
    CPath path;
    V offset(-7, -7);
    // 0 is also the coefficient of the start, so the result alone does not tell the two cases
    // apart. The untouched offset means a caller must give it a value beforehand.
    EXPECT_EQ(path.GetCoefByPos(V(3, 4), offset), 0);
    EXPECT_EQ(offset, V(-7, -7));
}

TEST(PathTest, CoefficientAndPositionAreInverseOnACurve)
{
    const CPath path = ArchPath();
    for (float coef : {0.1f, 0.3f, 0.5f, 0.7f, 0.95f})
    {
        SCOPED_TRACE(coef);
        V offset;
        const V onCurve = path.GetPosByCoef(coef);
        // The round trip is held to a hundredth of the length, not to equality, and the offset
        // below has to be small but not zero.
        EXPECT_NEAR(path.GetCoefByPos(onCurve, offset), coef, 0.01f);
        EXPECT_LT(std::sqrt(offset.ModSqr()), 0.5f);
    }
}

TEST(PathTest, SegmentByCoefficient)
{
    const CPath path = StraightPath(true);
    const CPath::Segment* out = path.GetSegment(0);
    const CPath::Segment* back = path.GetSegment(1);
    struct Row
    {
        float coef;
        const CPath::Segment* expected;
    };
    // 0.5 is the joint of the two segments and goes to the earlier one. Below 0 the first segment
    // is returned, but beyond 1 there is none, although GetPosByCoef still answers with the end
    // there.
    const std::vector<Row> rows = {
        {0, out}, {0.25f, out}, {0.5f, out}, {0.75f, back}, {1, back}, {-1, out}, {1.5f, nullptr}, {kNaN, nullptr},
    };
    for (const Row& row : rows)
        EXPECT_EQ(path.GetSegmentByCoef(row.coef), row.expected) << "coefficient " << row.coef;
    EXPECT_EQ(CPath().GetSegmentByCoef(0), nullptr);

    V offset;
    // Both segments pass (70, 50) at the same distance of 5, and the first one found is kept.
    EXPECT_EQ(path.GetSegmentByPos(V(70, 45), offset), out);
    ExpectNear(offset, V(0, 5));
}

TEST(PathTest, PointByPositionIsTheNearerEndOfTheNearestSegment)
{
    const CPath path = StraightPath(false);
    struct Row
    {
        V pos;
        int point;
        V offset;
    };
    // The offset here is the position minus the point, the opposite direction to GetCoefByPos:
    // (20, 50) less the anchor (10, 50) gives (10, 0).
    const std::vector<Row> rows = {
        {{20, 50}, 0, {10, 0}},
        {{85, 55}, 1, {-5, 5}},
        {{50, 50}, 1, {-40, 0}}, // a tie goes to the end
        {{0, 0}, 0, {-10, -50}},
    };
    for (const Row& row : rows)
    {
        V offset;
        EXPECT_EQ(path.GetPointNum(path.GetPointByPos(row.pos, offset)), row.point);
        ExpectNear(offset, row.offset);
    }

    V offset(-7, -7);
    EXPECT_EQ(CPath().GetPointByPos(V(1, 1), offset), nullptr);
    CPath onePoint;
    onePoint.AddLocalPoint(CPath::Point(V(0.5f, 0.5f), V(0.5f, 0.5f), V(0.5f, 0.5f)));
    // One point has no segment to search, yet it is still returned. The offset is not written in
    // this case, just as on the empty path.
    EXPECT_EQ(onePoint.GetPointByPos(V(1, 1), offset), onePoint.GetPoint(0));
    EXPECT_EQ(offset, V(-7, -7));
}

TEST(PathTest, ElementsByIndexAndIndexesOfElements)
{
    const CPath path = StraightPath(true);
    // Two points and two segments make 0 and 1 the valid indexes, so 2 is the first one past the
    // end.
    const std::vector<int> outside = {-1, 2, 100};
    for (int index : outside)
    {
        EXPECT_EQ(path.GetPoint(index), nullptr) << index;
        EXPECT_EQ(path.GetSegment(index), nullptr) << index;
    }
    EXPECT_EQ(path.GetPoint(0), &path.GetPoints().front());
    EXPECT_EQ(path.GetSegment(1), &path.GetSegments().back());
    EXPECT_EQ(path.GetPointNum(path.GetPoint(1)), 1);
    EXPECT_EQ(path.GetSegmentNum(path.GetSegment(1)), 1);

    const CPath other = StraightPath(true);
    // The other path has equal points and segments, so the lookup goes by address and not by
    // value.
    EXPECT_EQ(path.GetPointNum(other.GetPoint(0)), -1);
    EXPECT_EQ(path.GetSegmentNum(other.GetSegment(0)), -1);
    EXPECT_EQ(path.GetPointNum(nullptr), -1);
}

void ExpectRect(const Rect<float>& actual, const Rect<float>& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kPosTolerance);
    EXPECT_NEAR(actual.y, expected.y, kPosTolerance);
    EXPECT_NEAR(actual.width, expected.width, kPosTolerance);
    EXPECT_NEAR(actual.height, expected.height, kPosTolerance);
}

TEST(PathTest, BoundsCoverAnchorsAndSamplesButNotControls)
{
    ExpectRect(CPath().GetBoundRect(), Rect<float>(0, 0, 0, 0));
    // No points give an all-zero rectangle, and a level line gives one with no height.
    ExpectRect(StraightPath(false).GetBoundRect(), Rect<float>(10, 50, 80, 0));
    // The controls reach y = 90, the curve only 70.
    ExpectRect(ArchPath().GetBoundRect(), Rect<float>(10, 10, 80, 60));

    CPath onePoint;
    onePoint.SetLocation(Square(0, 0, 100));
    // The controls at (90, 90) must not widen the bounds. With no segment there are no samples
    // either, so only the anchor counts.
    onePoint.AddLocalPoint(CPath::Point(V(0.3f, 0.4f), V(0.9f, 0.9f), V(0.9f, 0.9f)));
    ExpectRect(onePoint.GetBoundRect(), Rect<float>(30, 40, 0, 0));
}

TEST(PathTest, LocationCarriesTheCurve)
{
    struct Row
    {
        const char* name;
        Location location;
        V middle;       // GetPosByCoef(0.5)
        Rect<float> bounds;
    };
    Location moved = Square(5, 7, 100);
    Location scaled = Square(0, 0, 100);
    scaled.Scale(2, 3);
    Location turned = Square(0, 0, 100);
    turned.Angle = float(M_PI / 2); // (x, y) turns to (-y, x)
    // The arch has its middle at (50, 70) and bounds from (10, 10) to (90, 70). Scaling by 2 and 3
    // takes the middle to (100, 210). The quarter turn takes it to (-70, 50) and makes the bounds
    // run from x = -70 to -10 and from y = 10 to 90.
    const std::vector<Row> rows = {
        {"moved", moved, {55, 77}, {15, 17, 80, 60}},
        {"scaled", scaled, {100, 210}, {20, 30, 160, 180}},
        {"turned", turned, {-70, 50}, {-70, 10, 60, 80}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CPath path = ArchPath();
        const float length = path.GetLength();
        // Only the mapping changes. Even the scaled arch, which is really longer now, reports the
        // length measured before. Coefficient 0.5 still finds the middle, because both halves were
        // measured equal.
        path.SetLocation(row.location);
        ExpectNear(path.GetPosByCoef(0.5f), row.middle, 0.1f);
        ExpectRect(path.GetBoundRect(), row.bounds);
        // Lengths are kept as measured.
        EXPECT_EQ(path.GetLength(), length);
    }
}

// Once the location opens up, such a path has pieces of some length but
// still length 0 to divide by: its answers must still be numbers.
TEST(PathTest, ZeroLengthGivesNumbersNotNaN)
{
    CPath path = PathMeasuredAtAPoint();
    ASSERT_EQ(path.GetLength(), 0);
    ExpectNear(path.GetPosByCoef(0.5f), V(0, 0));

    path.SetLocation(Square(0, 0, 100));
    V offset;
    // The nearest place lies some way along the line, but dividing that distance by a length of 0
    // has no meaning, so the coefficient is 0.
    EXPECT_EQ(path.GetCoefByPos(V(50, 60), offset), 0);
    // Which position comes back is left open. It only has to be finite.
    EXPECT_TRUE(IsFinite(path.GetPosByCoef(0.5f)));
}

TEST(PathTest, CoincidingAnchorsMakeAZeroLengthPath)
{
    CPath path;
    path.SetLocation(Square(0, 0, 100));
    path.SetClosed(false);
    const CPath::Point same(V(0.4f, 0.6f), V(0.4f, 0.6f), V(0.4f, 0.6f));
    path.AddLocalPoint(same);
    path.AddLocalPoint(same);
    ASSERT_EQ(path.EnumSegments(), 1);
    EXPECT_NEAR(path.GetLength(), 0, 1e-3f);
    // With no distance to cover, each of these coefficients has to give the one shared position.
    for (float coef : {0.0f, 0.5f, 1.0f})
        ExpectNear(path.GetPosByCoef(coef), V(40, 60));
    V offset;
    EXPECT_EQ(path.GetCoefByPos(V(0, 0), offset), 0);
    // The offset leads from the queried (0, 0) to the shared anchor, so it equals the anchor's
    // absolute position.
    ExpectNear(offset, V(40, 60));
}

} // namespace
} // namespace zu::test::path
