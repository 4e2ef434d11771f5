/*
 * Checks how a Location places its Contour: the corners are turned by Angle about the origin, then
 * moved by Pos. The tests share one quarter-turned square, whose placed corners are easy to work
 * out, and use it for the outline, the containment test and both position conversions.
 */
#include "zu/misc/Location.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zu::misc;

namespace {

using V = Vector<float>;

constexpr float kTolerance = 1e-5f;

void ExpectPointNear(const V& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
}

// A quarter turn sends (x, y) to (-y, x), and the move then adds 10 to x. The corner (1, 1)
// becomes (-1, 1) and ends at (9, 1).
Location QuarterTurnedUnitSquare()
{
    Location location;
    location.Pos = V(10, 0);
    location.Contour = Poly4FromPoints(V(0, 0), V(1, 0), V(1, 1), V(0, 1));
    location.Angle = float(M_PI / 2);
    return location;
}

TEST(LocationTest, PolyIsContourTurnedThenMoved)
{
    const Poly<4> placed = QuarterTurnedUnitSquare().GetPoly();
    ExpectPointNear(placed.Point(0), 10, 0);
    ExpectPointNear(placed.Point(1), 10, 1);
    ExpectPointNear(placed.Point(2), 9, 1);
    ExpectPointNear(placed.Point(3), 9, 0);
}

TEST(LocationTest, ContainsUsesThePlacedPoly)
{
    const Location location = QuarterTurnedUnitSquare();
    EXPECT_TRUE(location.IsContains(V(9.5f, 0.5f)));
    EXPECT_FALSE(location.IsContains(V(0.5f, 0.5f)));
    // This is a placed corner, and points on the outline do not count as contained.
    EXPECT_FALSE(location.IsContains(V(10, 0)));
}

TEST(LocationTest, AbsoluteAndLocalPositionsAreInverse)
{
    const Location location = QuarterTurnedUnitSquare();
    ExpectPointNear(location.GetAbsPos(V(0, 0)), 10, 0);
    ExpectPointNear(location.GetAbsPos(V(1, 1)), 9, 1);
    // The turn gives (-0.5, 0.25), and the move makes it (9.5, 0.25).
    ExpectPointNear(location.GetAbsPos(V(0.25f, 0.5f)), 9.5f, 0.25f);
    const V local = location.GetPolyPos(V(9.5f, 0.25f));
    EXPECT_NEAR(local.x, 0.25f, 1e-4f);
    EXPECT_NEAR(local.y, 0.5f, 1e-4f);
}

TEST(LocationTest, ScaleChangesOnlyTheContour)
{
    Location location = QuarterTurnedUnitSquare();
    location.Scale(2, 3);
    // The factors apply to the contour before it is turned, so they follow its own axes.
    EXPECT_EQ(location.Contour.Point(2), V(2, 3));
    EXPECT_EQ(location.Pos, V(10, 0));
    EXPECT_FLOAT_EQ(location.Angle, float(M_PI / 2));
}

} // namespace
