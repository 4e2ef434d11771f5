/*
 * Checks two-component vector arithmetic for float, int and short elements, including expressions
 * that mix an int vector with a float one. The left operand's element type decides the type of a
 * mixed result, so results with an int left side are cut toward zero and held to the int range.
 * Tables of operands and expected results cover the mixed sums and the range limits, and the last
 * test sends both kinds through a matrix.
 */
#include "zu/misc/Matrix.h"
#include "zu/misc/Vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

using zu::misc::FloatMatrix;
using zu::misc::Vector;

namespace {

using FloatVector = Vector<float>;
using IntVector = Vector<int>;

TEST(VectorTest, FloatArithmetic)
{
    // The components and results are exact in binary floating point, so EXPECT_EQ needs no
    // rounding allowance.
    const FloatVector a(1.5f, -2.0f);
    EXPECT_EQ(a + FloatVector(0.5f, 1.0f), FloatVector(2.0f, -1.0f));
    EXPECT_EQ(a - FloatVector(0.5f, 1.0f), FloatVector(1.0f, -3.0f));
    EXPECT_EQ(-a, FloatVector(-1.5f, 2.0f));
    EXPECT_EQ(a * 2.0f, FloatVector(3.0f, -4.0f));
    EXPECT_EQ(a / 2.0f, FloatVector(0.75f, -1.0f));
    EXPECT_FLOAT_EQ(a.Dot(FloatVector(2.0f, 3.0f)), -3.0f);
    EXPECT_FLOAT_EQ(a.ModSqr(), 6.25f);
    EXPECT_EQ(FloatVector(), FloatVector(0.0f, 0.0f));
}

TEST(VectorTest, IntArithmeticTruncatesTowardZero)
{
    const IntVector a(7, -7);
    EXPECT_EQ(a + IntVector(1, 2), IntVector(8, -5));
    EXPECT_EQ(a - IntVector(1, 2), IntVector(6, -9));
    EXPECT_EQ(-a, IntVector(-7, 7));
    EXPECT_EQ(a * 3, IntVector(21, -21));
    // -7 / 2 is -3.5 and becomes -3, where rounding down would give -4.
    EXPECT_EQ(a / 2, IntVector(3, -3));
    EXPECT_EQ(a.Dot(IntVector(2, 1)), 7);
    EXPECT_EQ(a.ModSqr(), 98);
}

TEST(VectorTest, ShortVectorsStaySixteenBits)
{
    const Vector<short> a(short(30000), short(-2));
    // 30000 + 10000 is 40000, which wraps to 40000 - 65536 = -25536 when stored back as a short.
    EXPECT_EQ((a + Vector<short>(short(10000), short(1))).x, short(-25536));
    EXPECT_EQ((a * short(2)).y, short(-4));
}

struct MixedRow
{
    IntVector integer;
    FloatVector real;
    FloatVector floatPlus;  // real + integer
    FloatVector floatMinus; // real - integer
    IntVector intPlus;      // integer + real
    IntVector intMinus;     // integer - real
};

TEST(VectorTest, MixedIntAndFloatOperands)
{
    const std::vector<MixedRow> rows = {
        {{1, 1}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {-1.5f, -1.5f}, {0, 0}, {1, 1}},
        {{1, 1}, {0.5f, 0.5f}, {1.5f, 1.5f}, {-0.5f, -0.5f}, {1, 1}, {1, 1}},
        {{-3, 4}, {1.75f, -2.25f}, {-1.25f, 1.75f}, {4.75f, -6.25f}, {-1, 1}, {-4, 6}},
        {{2, -2}, {3.0f, -3.0f}, {5.0f, -5.0f}, {1.0f, -1.0f}, {5, -5}, {-1, 1}},
    };
    for (const MixedRow& row : rows)
    {
        EXPECT_EQ(row.real + row.integer, row.floatPlus);
        EXPECT_EQ(row.real - row.integer, row.floatMinus);
        // Addition truncates the float sum: 1 + -0.5 is 0.5 and gives 0.
        EXPECT_EQ(row.integer + row.real, row.intPlus);
        // Subtraction truncates the float operand first: 1 - 0.5 becomes 1 - 0 and gives 1, where
        // truncating the difference would give 0.
        EXPECT_EQ(row.integer - row.real, row.intMinus);
    }
}

TEST(VectorTest, IntResultsHoldFloatsBeyondTheIntRange)
{
    struct Row
    {
        float real;
        int truncated;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<Row> rows = {
        {-2.9f, -2},
        {2147483520.0f, 2147483520}, // the largest float below 2^31
        {2147483648.0f, INT_MAX},
        {1e10f, INT_MAX},
        {infinity, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {-1e10f, INT_MIN},
        {-infinity, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.real);
        EXPECT_EQ(IntVector(0, 0) + FloatVector(row.real, row.real), IntVector(row.truncated, row.truncated));
        // Starting from -1 keeps the expected value within int at both ends: -1 - INT_MAX is
        // INT_MIN and -1 - INT_MIN is INT_MAX.
        EXPECT_EQ(IntVector(-1, -1) - FloatVector(row.real, row.real),
                  IntVector(-1 - row.truncated, -1 - row.truncated));
        // The zero second component keeps infinity out of a product with 0, which would be NaN.
        EXPECT_EQ(IntVector(1, 0).Dot(FloatVector(row.real, 0)), row.truncated);
        const FloatMatrix move(1, 0, 0, 0, 1, 0, row.real, row.real, 1);
        EXPECT_EQ(IntVector(0, 0) * move, IntVector(row.truncated, row.truncated));
    }
}

TEST(VectorTest, MixedComparisonAndDot)
{
    EXPECT_TRUE(FloatVector(2.0f, -3.0f) == IntVector(2, -3));
    // The int side is widened for the comparison; truncating 2.5 to 2 would make these equal.
    EXPECT_FALSE(FloatVector(2.5f, -3.0f) == IntVector(2, -3));
    EXPECT_TRUE(IntVector(2, -3) == FloatVector(2.0f, -3.0f));
    EXPECT_FALSE(IntVector(2, -3) == FloatVector(2.0f, -3.5f));
    EXPECT_FLOAT_EQ(FloatVector(0.5f, 1.5f).Dot(IntVector(2, 3)), 5.5f);
    // 1·0.9 + 1·0.9 = 1.8, truncated.
    EXPECT_EQ(IntVector(1, 1).Dot(FloatVector(0.9f, 0.9f)), 1);
    EXPECT_EQ(IntVector(-1, -1).Dot(FloatVector(0.9f, 0.9f)), -1);
}

TEST(VectorTest, TimesMatrixTransformsAsRowVector)
{
    // x' = x·m0 + y·m3 + m6, y' = x·m1 + y·m4 + m7; the third column is ignored.
    const FloatMatrix m(1, 2, 100, 3, 4, 100, 5, 6, 100);
    EXPECT_EQ(FloatVector(1.0f, 1.0f) * m, FloatVector(9.0f, 12.0f));
    EXPECT_EQ(FloatVector(0.5f, -1.0f) * m, FloatVector(2.5f, 3.0f));
    EXPECT_EQ(IntVector(1, 1) * m, IntVector(9, 12));
    const FloatMatrix half(0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 1);
    // The halves 1.5 and -1.5 are truncated, not rounded.
    EXPECT_EQ(IntVector(3, -3) * half, IntVector(1, -1));
}

} // namespace
