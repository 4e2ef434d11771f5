/*
 * Checks the four-cornered polygon: building it, scaling it, its bounding rectangle, and whether
 * it contains a point or intersects another polygon. Containment and intersection are strict, so
 * merely touching the outline does not count. Most expectations refer to one shared 10 by 10
 * square.
 */
#include "zu/misc/Poly.h"

#include <gtest/gtest.h>

#include <vector>

using zu::misc::Poly;
using zu::misc::Poly4FromPoints;
using zu::misc::Poly4FromRect;
using zu::misc::Rect;
using zu::misc::Vector;

namespace {

using V = Vector<float>;

const Poly<4> kSquare = Poly4FromRect(Rect<float>(0, 0, 10, 10));

TEST(PolyTest, BuiltFromRectangleAndPoints)
{
    EXPECT_EQ(kSquare.Point(0), V(0, 0));
    EXPECT_EQ(kSquare.Point(1), V(10, 0));
    EXPECT_EQ(kSquare.Point(2), V(10, 10));
    EXPECT_EQ(kSquare.Point(3), V(0, 10));

    Poly<4> quad = Poly4FromPoints(V(1, 2), V(3, 4), V(5, 6), V(7, 8));
    EXPECT_EQ(quad.Point(2), V(5, 6));
    // Point returns a reference into Points, so assigning through it changes the polygon itself.
    quad.Point(2) = V(-1, -1);
    EXPECT_EQ(quad.Points[2], V(-1, -1));
}

TEST(PolyTest, ScaleAndBoundingRect)
{
    Poly<4> quad = Poly4FromPoints(V(1, -2), V(4, 0), V(2, 5), V(-3, 1));
    // x runs from -3 to 4 and y from -2 to 5, which makes both sides 7 long.
    const Rect<float> bounds = quad.GetBoundingRect();
    EXPECT_EQ(bounds.x, -3);
    EXPECT_EQ(bounds.y, -2);
    EXPECT_EQ(bounds.width, 7);
    EXPECT_EQ(bounds.height, 7);

    // Scaling is about the origin, not the polygon's centre, and a negative factor mirrors it: (1,
    // -2) becomes (2, 2).
    quad.Scale(2, -1);
    EXPECT_EQ(quad.Point(0), V(2, 2));
    EXPECT_EQ(quad.Point(3), V(-6, -1));
}

TEST(PolyTest, ContainsStrictInteriorOnly)
{
    struct Row
    {
        V point;
        bool inside;
    };
    // For the last two rows the product is 1e-7 · 1000 = 1e-4, which falls within the margin, and
    // 1e-5 · 1000 = 1e-2, which is beyond it.
    const std::vector<Row> rows = {
        {{5, 5}, true},      {{0.1f, 9.9f}, true}, {{0, 0}, false},     {{10, 0}, false},
        {{10, 10}, false},   {{0, 10}, false},     {{5, 0}, false},     {{10, 5}, false},
        {{5, 10}, false},    {{0, 5}, false},      {{11, 5}, false},    {{-1, -1}, false},
        // Within the margin of an edge counts as on it (the margin applies to
        // the product of two sides, here 1e-7 · 10 · 100).
        {{5, 1e-7f}, false},
        {{5, 1e-5f}, true},
    };
    // The same square with its corners in the opposite order. That flips the sign of each side
    // test, and the answers must not depend on it.
    const Poly<4> reversed = Poly4FromPoints(kSquare.Point(3), kSquare.Point(2), kSquare.Point(1),
                                             kSquare.Point(0));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.point.x << "," << row.point.y);
        EXPECT_EQ(kSquare.IsContains(row.point.x, row.point.y), row.inside);
        EXPECT_EQ(reversed.IsContains(row.point.x, row.point.y), row.inside);
    }
}

TEST(PolyTest, Intersects)
{
    struct Row
    {
        const char* name;
        Poly<4> other;
        bool intersects;
    };
    // In the bar and diamond rows neither polygon has a corner inside the other, so testing
    // corners alone would miss them. The rows with one polygon strictly inside the other have no
    // crossing edges, so testing edges alone would miss those. Identical squares share only their
    // outline and give false.
    const std::vector<Row> rows = {
        {"identical", kSquare, false},
        {"strictly inside", Poly4FromRect(Rect<float>(2, 2, 3, 3)), true},
        {"strictly around", Poly4FromRect(Rect<float>(-5, -5, 20, 20)), true},
        {"overlapping corner", Poly4FromRect(Rect<float>(5, 5, 10, 10)), true},
        {"crossing bar", Poly4FromRect(Rect<float>(-5, 4, 20, 2)), true},
        {"apart", Poly4FromRect(Rect<float>(20, 20, 5, 5)), false},
        {"touching edge", Poly4FromRect(Rect<float>(10, 0, 5, 10)), false},
        {"diamond crossing", Poly4FromPoints(V(5, -3), V(13, 5), V(5, 13), V(-3, 5)), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kSquare.IsIntersects(row.other), row.intersects);
        // Swapping the two polygons must not change the answer, which matters most when one lies
        // inside the other.
        EXPECT_EQ(row.other.IsIntersects(kSquare), row.intersects);
    }
}

} // namespace
