/*
 * Checks plane-geometry functions on float points against results worked out by hand, many of them
 * listed as rows that a loop feeds to one function. Line tests come first, then their stricter
 * segment versions, then curves, angles and nearest points. The last tests treat a four-cornered
 * Poly as a warped unit square and convert points into it and back. Several functions return
 * success and write the point through an argument, so presetting that argument shows whether a
 * refused call touched it.
 */
#include "zu/misc/Geometry.h"
#include "zu/misc/Poly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zu::misc;

namespace {

using V = Vector<float>;

// Largest error allowed in each coordinate. It is absolute, not relative, so it suits the small
// coordinates used here.
constexpr float kTolerance = 1e-4f;

// Compares x and y separately with non-fatal checks, so one failure reports both coordinates and
// lets a loop reach its remaining rows.
void ExpectPointNear(const V& actual, const V& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

TEST(GeometryTest, OrthogonalPos)
{
    struct Row
    {
        // The line runs through a and b, and foot is where the perpendicular from p meets it.
        V a, b, p, foot;
    };
    // The foot may lie outside a and b: in the last row the projection factor is (5·2 + 0·(-1)) /
    // 5 = 2, giving (4, -2), twice as far as b. In the nearly vertical row an exact projection
    // would give about (2.0003, 3.0005), outside the tolerance, so the row passes only if the line
    // is treated as vertical.
    const std::vector<Row> rows = {
        {{2, 0}, {2, 5}, {7, 3}, {2, 3}},          // vertical
        {{2, 0}, {2.0005f, 5}, {7, 3}, {2, 3}},    // nearly vertical counts as vertical
        {{0, 1}, {5, 1}, {3, 8}, {3, 1}},          // horizontal
        {{0, 0}, {1, 1}, {0, 2}, {1, 1}},          // diagonal
        {{0, 1}, {2, 5}, {2, 5}, {2, 5}},          // point on the line
        {{0, 0}, {2, -1}, {5, 0}, {4, -2}},
    };
    for (const Row& row : rows)
        ExpectPointNear(GetOrthogonalPos(row.a, row.b, row.p), row.foot);
}

TEST(GeometryTest, LinesIntersect)
{
    // A preset that matches no expected crossing, so a call that reports success without writing
    // the point would fail the next check.
    V out(-7, -7);
    EXPECT_TRUE(GetLinesIntersect(V(0, 0), V(2, 2), V(0, 2), V(2, 0), out));
    ExpectPointNear(out, V(1, 1));
    // Lines meet beyond the points given.
    EXPECT_TRUE(GetLinesIntersect(V(0, 0), V(1, 0), V(5, 1), V(5, 2), out));
    ExpectPointNear(out, V(5, 0));

    // Parallel (and nearly so): false, out untouched.
    out = V(-7, -7);
    // The preset is restored because the successful calls above overwrote it. Three refused calls
    // then share one exact comparison at the end.
    EXPECT_FALSE(GetLinesIntersect(V(0, 0), V(1, 0), V(0, 1), V(1, 1), out));
    EXPECT_FALSE(GetLinesIntersect(V(0, 0), V(1, 0), V(0, 1), V(1, 1.0009f), out));
    // Both pairs of points lie on the same line. With no single crossing point, this counts as
    // parallel too.
    EXPECT_FALSE(GetLinesIntersect(V(0, 0), V(1, 1), V(2, 2), V(3, 3), out));
    EXPECT_EQ(out, V(-7, -7));
}

// The first argument is the point tested and the other two are the ends. Either end itself gives
// false, which matches the segment test below, where touching at an end is no crossing.
TEST(GeometryTest, PointIsBetweenIsStrict)
{
    EXPECT_TRUE(PointIsBetween(V(1, 0), V(0, 0), V(2, 0)));
    EXPECT_FALSE(PointIsBetween(V(0, 0), V(0, 0), V(2, 0)));
    EXPECT_FALSE(PointIsBetween(V(2, 0), V(0, 0), V(2, 0)));
    EXPECT_FALSE(PointIsBetween(V(3, 0), V(0, 0), V(2, 0)));
}

TEST(GeometryTest, SegmentsIntersect)
{
    struct Row
    {
        const char* name;
        V a, b, c, d;
        bool crosses;
    };
    // A crossing must be strictly inside both segments. In the fourth row the lines meet at (5,
    // 0), but the first segment stops at x = 1, so the result is false although GetLinesIntersect
    // would accept such a pair.
    const std::vector<Row> rows = {
        {"cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"meet at an end", {0, 0}, {2, 0}, {2, 0}, {2, 2}, false},
        {"T at an end", {0, 0}, {2, 0}, {1, 0}, {1, 2}, false},
        {"lines cross beyond a segment", {0, 0}, {1, 0}, {5, -1}, {5, 1}, false},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh point for each row. Only the returned flag is checked here, so nothing is
        // promised about the point after a refusal.
        V out;
        EXPECT_EQ(GetSegmentsIntersect(row.a, row.b, row.c, row.d, out), row.crosses);
    }
    V out;
    // Fatal on failure, because comparing the point makes sense only once a crossing was reported.
    ASSERT_TRUE(GetSegmentsIntersect(V(0, 0), V(2, 2), V(0, 2), V(2, 0), out));
    ExpectPointNear(out, V(1, 1));
}

TEST(GeometryTest, BezierPos)
{
    // Both ends are passed before both control points, not in the order along the curve. Halfway,
    // x is (0 + 3·0 + 3·4 + 4) / 8 = 2 and y is (0 + 3·4 + 3·4 + 0) / 8 = 3.
    const V start(0, 0), end(4, 0), control1(0, 4), control2(4, 4);
    // The ends must be hit exactly, without tolerance.
    EXPECT_EQ(GetBezierPos(start, end, control1, control2, 0), start);
    EXPECT_EQ(GetBezierPos(start, end, control1, control2, 1), end);
    // s = t = 0.5: (P0 + 3·P1 + 3·P2 + P3) / 8.
    ExpectPointNear(GetBezierPos(start, end, control1, control2, 0.5f), V(2, 3));
    ExpectPointNear(GetBezierPos(V(1, 1), V(1, 1), V(1, 1), V(1, 1), 0.3f), V(1, 1));
}

TEST(GeometryTest, Angle)
{
    struct Row
    {
        V vertex, a, b;
        bool ok;
        float angle;
    };
    const float half = float(M_PI / 2);
    // The angle is signed: it turns the ray to b onto the ray to a. With a on the x axis and b on
    // the y axis that is a quarter turn backwards, hence -half. A ray that is too short has no
    // direction, so the flag is false and the angle is 0.
    const std::vector<Row> rows = {
        {{0, 0}, {1, 0}, {0, 1}, true, -half},
        {{0, 0}, {0, 1}, {1, 0}, true, half},
        {{0, 0}, {0, 0}, {1, 0}, false, 0},            // a equal to the vertex
        {{0, 0}, {1, 0}, {0.0005f, 0}, false, 0},      // ray to b too short
        {{0, 0}, {1, 0}, {3, 0}, true, 0},             // same direction
        {{0, 0}, {1, 0}, {-2, 0}, true, float(M_PI)},  // opposite: positive on the tie
        {{5, 5}, {6, 5}, {5, 4}, true, half},          // vertex away from the origin
        {{0, 0}, {1, 1}, {1, 0}, true, float(M_PI / 4)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.a.x << "," << row.a.y << " " << row.b.x << "," << row.b.y);
        const std::pair<bool, float> result = GetAngle(row.vertex, row.a, row.b);
        EXPECT_EQ(result.first, row.ok);
        EXPECT_NEAR(result.second, row.angle, 1e-3f);
    }
}

// Verifies the sign convention without a precomputed angle: rotating the ray to b by the result
// must give the direction of the ray to a.
TEST(GeometryTest, AngleTurnsRayToBOntoRayToA)
{
    const V vertex(1, 2);
    const V a = vertex + V(3, 1);
    const V b = vertex + V(-1, 2);
    const std::pair<bool, float> result = GetAngle(vertex, a, b);
    ASSERT_TRUE(result.first);
    const float c = std::cos(result.second), s = std::sin(result.second);
    const V toB = b - vertex;
    const V turned(toB.x * c - toB.y * s, toB.x * s + toB.y * c);
    // The turned ray points along vertex→a.
    EXPECT_NEAR(turned.x * 1 - turned.y * 3, 0, 1e-3f);
    // The cross product above is also zero for a ray pointing the opposite way. Since a lies 3 to
    // the right of the vertex, a positive x rules that out.
    EXPECT_GT(turned.x, 0);
}

TEST(GeometryTest, NearestPos)
{
    struct Row
    {
        V p, nearest;
    };
    const V a(0, 0), b(10, 0);
    // Unlike the orthogonal foot, the result is clamped to the segment: x = 15 gives the end at
    // 10, and x = -2 gives the end at 0.
    const std::vector<Row> rows = {
        {{15, 3}, {10, 0}},
        {{4, 3}, {4, 0}},
        {{-2, -3}, {0, 0}},
        {{10, 5}, {10, 0}},
        {{0, 0}, {0, 0}},
    };
    for (const Row& row : rows)
        ExpectPointNear(GetNearestPos(a, b, row.p), row.nearest);
    ExpectPointNear(GetNearestPos(V(0, 0), V(4, 4), V(0, 4)), V(2, 2));
}

TEST(GeometryTest, UnitSquareMapsToItself)
{
    const Poly<4> square = Poly4FromPoints(V(0, 0), V(1, 0), V(1, 1), V(0, 1));
    // These points keep clear of the corner snapping tested below. Even (0.3, 0.9) is about 0.32
    // away from its nearest corner.
    const std::vector<V> points = {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.2f}, {0.3f, 0.9f}};
    for (const V& uv : points)
    {
        ExpectPointNear(Poly4ConvertToAbsPos(square, uv), uv);
        ExpectPointNear(Poly4ConvertToLocalPos(square, uv), uv);
    }
    // Within 0.1 of a corner the coordinates snap to it.
    ExpectPointNear(Poly4ConvertToLocalPos(square, V(0.95f, 0.95f)), V(1, 1));
    ExpectPointNear(Poly4ConvertToLocalPos(square, V(0.05f, 0.02f)), V(0, 0));
    // Beyond the edge a parallel-edge coordinate turns negative.
    ExpectPointNear(Poly4ConvertToLocalPos(square, V(-0.5f, 0.5f)), V(-0.5f, 0.5f));
}

TEST(GeometryTest, CornersMapToTheUnitSquare)
{
    // The first coordinate grows from Point(0) towards Point(1), the second from Point(0) towards
    // Point(3). Listing the corners in another order would change the mapping.
    const Poly<4> quad = Poly4FromPoints(V(1, 1), V(9, 2), V(8, 7), V(0, 6));
    ExpectPointNear(Poly4ConvertToAbsPos(quad, V(0, 0)), quad.Point(0));
    ExpectPointNear(Poly4ConvertToAbsPos(quad, V(1, 0)), quad.Point(1));
    ExpectPointNear(Poly4ConvertToAbsPos(quad, V(1, 1)), quad.Point(2));
    ExpectPointNear(Poly4ConvertToAbsPos(quad, V(0, 1)), quad.Point(3));
}

TEST(GeometryTest, LocalPosInvertsAbsPosOnGeneralQuads)
{
    // Trapezoids (one pair of parallel edges, either way round: a linear
    // equation for one coordinate, a distance ratio for the other) and
    // quadrilaterals with no parallel edges, which need the quadratic.
    const std::vector<Poly<4>> quads = {
        Poly4FromPoints(V(0, 0), V(10, 0), V(8, 6), V(2, 6)),
        Poly4FromPoints(V(0, 0), V(6, 2), V(6, 8), V(0, 10)),
        Poly4FromPoints(V(0, 0), V(6, 0), V(10, 8), V(0, 6)),
        Poly4FromPoints(V(1, 1), V(9, 2), V(11, 9), V(-1, 6)),
    };
    const std::vector<V> uvs = {{0.5f, 0.5f}, {0.25f, 0.75f}, {0.8f, 0.3f}, {0.1f, 0.6f}};
    for (const Poly<4>& quad : quads)
        for (const V& uv : uvs)
        {
            // The x of Point(2) differs for each quad (8, 6, 10 and 11), so it is enough to
            // identify the failing one.
            SCOPED_TRACE(testing::Message() << quad.Point(2).x << " uv " << uv.x << "," << uv.y);
            const V point = Poly4ConvertToAbsPos(quad, uv);
            const V local = Poly4ConvertToLocalPos(quad, point);
            // Looser than kTolerance, because rounding from both conversions adds up on the round
            // trip.
            EXPECT_NEAR(local.x, uv.x, 1e-3f);
            EXPECT_NEAR(local.y, uv.y, 1e-3f);
        }
}

TEST(GeometryTest, CalcLocalCoordSnapsToCornersInOrder)
{
    // c faces a and d faces b, so these are not in the outline order that Poly4FromPoints takes. A
    // point near a or c gives 0, and one near b or d gives 1.
    const V a(0, 0), b(1, 0), c(0, 1), d(1, 1);
    EXPECT_EQ(CalcLocalCoord(a, b, c, d, V(0.05f, 0)), 0);
    EXPECT_EQ(CalcLocalCoord(a, b, c, d, V(0, 0.95f)), 0);
    EXPECT_EQ(CalcLocalCoord(a, b, c, d, V(0.95f, 0)), 1);
    EXPECT_EQ(CalcLocalCoord(a, b, c, d, V(1, 1.05f)), 1);
    // Everything collapsed onto one point: the first snap wins.
    EXPECT_EQ(CalcLocalCoord(a, a, a, a, a), 0);
}

} // namespace
