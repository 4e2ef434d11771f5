/*
 * Checks point and rectangle containment, overlap, intersection and union of Rect for int, float
 * and short. The int cases measure other shapes against a square from 0 to 10, and the overlap
 * table feeds one row to all three pair operations, so their answers must agree with each other.
 * Results go through ExpectRect, which compares field by field and so names the field that
 * differs.
 */
#include "zu/misc/Rect.h"

#include <gtest/gtest.h>

#include <vector>

using zu::misc::Rect;

namespace {

template <typename T>
void ExpectRect(const Rect<T>& actual, T x, T y, T width, T height)
{
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
    EXPECT_EQ(actual.width, width);
    EXPECT_EQ(actual.height, height);
}

TEST(RectTest, ContainsPointIsHalfOpen)
{
    struct Row
    {
        int x, y;
        bool inside;
    };
    const Rect<int> square(0, 0, 10, 10);
    const std::vector<Row> rows = {
        {0, 0, true}, {9, 9, true}, {5, 5, true}, {10, 5, false},
        {5, 10, false}, {-1, 5, false}, {5, -1, false}, {10, 10, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(square.IsContains(row.x, row.y), row.inside) << row.x << "," << row.y;

    // 0.5 + 1.0 is exactly 1.5 in float, so the right edge carries no rounding: 1.4999 is inside
    // and 1.5 is already outside.
    const Rect<float> real(0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_TRUE(real.IsContains(0.5f, 1.4999f));
    EXPECT_FALSE(real.IsContains(1.5f, 1.0f));
}

TEST(RectTest, ContainsRectIncludesEdges)
{
    const Rect<int> outer(0, 0, 10, 10);
    EXPECT_TRUE(outer.IsContains(outer));
    EXPECT_TRUE(outer.IsContains(Rect<int>(2, 2, 8, 8)));
    // 2 + 9 = 11 passes the right edge at 10, while 2 + 8 = 10 above only touches it and still
    // counts as contained.
    EXPECT_FALSE(outer.IsContains(Rect<int>(2, 2, 9, 8)));
    EXPECT_FALSE(outer.IsContains(Rect<int>(-1, 0, 5, 5)));
}

struct PairRow
{
    Rect<int> other;
    bool intersects;
    Rect<int> intersection;
    Rect<int> unionRect;
};

TEST(RectTest, IntersectionAndUnion)
{
    const Rect<int> square(0, 0, 10, 10);
    // Worked row: {-5, 2, 20, 3} spans x from -5 to 15, so the intersection is cut to 0..10 (width
    // 10) and the union runs over -5..15 (width 20).
    const std::vector<PairRow> rows = {
        // Touching at the right edge: no overlap, a zero-width intersection on the edge.
        {{10, 0, 5, 5}, false, {10, 0, 0, 5}, {0, 0, 15, 10}},
        // Apart: all zeros.
        {{11, 0, 5, 5}, false, {0, 0, 0, 0}, {0, 0, 16, 10}},
        // Apart vertically only.
        {{0, 11, 5, 5}, false, {0, 0, 0, 0}, {0, 0, 10, 16}},
        // Touching at the bottom edge.
        {{2, 10, 3, 3}, false, {2, 10, 3, 0}, {0, 0, 10, 13}},
        {{5, 5, 10, 10}, true, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {{-5, 2, 20, 3}, true, {0, 2, 10, 3}, {-5, 0, 20, 10}},
        {{2, 2, 3, 3}, true, {2, 2, 3, 3}, {0, 0, 10, 10}},
        // An empty rectangle is not treated specially.
        {{20, 20, 0, 0}, false, {0, 0, 0, 0}, {0, 0, 20, 20}},
    };
    for (const PairRow& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.other.x << "," << row.other.y);
        EXPECT_EQ(square.IsIntersects(row.other), row.intersects);
        // Overlap must not depend on which rectangle is asked.
        EXPECT_EQ(row.other.IsIntersects(square), row.intersects);
        const Rect<int>& i = row.intersection;
        ExpectRect(square.GetIntersection(row.other), i.x, i.y, i.width, i.height);
        const Rect<int>& u = row.unionRect;
        ExpectRect(square.GetUnion(row.other), u.x, u.y, u.width, u.height);
    }
}

TEST(RectTest, FloatAndShortRectangles)
{
    const Rect<float> a(0.0f, 0.0f, 1.5f, 1.5f);
    ExpectRect(a.GetIntersection(Rect<float>(1.0f, 0.5f, 2.0f, 2.0f)), 1.0f, 0.5f, 0.5f, 1.0f);
    ExpectRect(a.GetUnion(Rect<float>(1.0f, 0.5f, 2.0f, 2.0f)), 0.0f, 0.0f, 3.0f, 2.5f);

    // Computed in int: a right edge past 32767 still compares correctly.
    const Rect<short> wide(short(30000), 0, short(2000), 10);
    EXPECT_TRUE(wide.IsContains(short(31999), short(0)));
    EXPECT_TRUE(wide.IsIntersects(Rect<short>(short(31000), 0, 10, 10)));
    // The right edges are 32000 and 36000. The smaller one bounds the result, 32000 - 31000 =
    // 1000, and 36000 itself would not fit in a short.
    ExpectRect(wide.GetIntersection(Rect<short>(short(31000), 0, short(5000), 5)), short(31000), short(0),
               short(1000), short(5));
}

} // namespace
