/*
 * Checks the 3×3 float matrix: elementwise arithmetic, products, the builders for moving, scaling
 * and turning, and inversion. Points are multiplied from the left as row vectors, so in a chain of
 * products the leftmost matrix acts first. The tests rely on this when they compare a combined
 * matrix with its steps applied one by one.
 */
#include "zu/misc/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zu::misc;

namespace {

constexpr float kTolerance = 1e-5f;

// Copies the named members into arrays so that one loop can compare them and a failure reports the
// element's index.
void ExpectMatrixNear(const FloatMatrix& actual, const FloatMatrix& expected)
{
    const float a[9] = {actual.m0, actual.m1, actual.m2, actual.m3, actual.m4,
                        actual.m5, actual.m6, actual.m7, actual.m8};
    const float e[9] = {expected.m0, expected.m1, expected.m2, expected.m3, expected.m4,
                        expected.m5, expected.m6, expected.m7, expected.m8};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a[i], e[i], kTolerance) << "element " << i;
}

void ExpectPointNear(const Vector<float>& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
}

// The last element is 10 because 9 would make the determinant 0. As it stands the determinant is
// -3, so the inversion test can use this matrix.
const FloatMatrix kA(1, 2, 3, 4, 5, 6, 7, 8, 10);
const FloatMatrix kB(2, 0, 1, -1, 3, 0, 0, 1, 1);

TEST(MatrixTest, ElementwiseOperators)
{
    ExpectMatrixNear(-kA, FloatMatrix(-1, -2, -3, -4, -5, -6, -7, -8, -10));
    ExpectMatrixNear(kA + kB, FloatMatrix(3, 2, 4, 3, 8, 6, 7, 9, 11));
    ExpectMatrixNear(kA - kB, FloatMatrix(-1, 2, 2, 5, 2, 6, 7, 7, 9));
    ExpectMatrixNear(kA * 2, FloatMatrix(2, 4, 6, 8, 10, 12, 14, 16, 20));
    ExpectMatrixNear(kA / 2, FloatMatrix(0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 5));

    FloatMatrix m = kA;
    // Adding and subtracting kB cancels out, and times 4 then divided by 2 leaves twice kA. The
    // values are small integers, so rounding does not interfere.
    m += kB;
    m -= kB;
    m *= 4;
    m /= 2;
    ExpectMatrixNear(m, kA * 2);
    ExpectMatrixNear(FloatMatrix(), FloatMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(MatrixTest, ProductIsLeftOperandFirst)
{
    // Row i of A times column j of B.
    ExpectMatrixNear(kA * kB, FloatMatrix(0, 9, 4, 3, 21, 10, 6, 34, 17));
    FloatMatrix m = kA;
    // The matrix being assigned to is the left operand, so this equals kA * kB and not kB * kA.
    m *= kB;
    ExpectMatrixNear(m, kA * kB);

    const Vector<float> p(2, 3);
    const FloatMatrix move = MatrixTranslation(5, 0);
    const FloatMatrix scale = MatrixScale(2, 2);
    // Translate first, then scale: (2+5)·2 = 14.
    ExpectPointNear(p * (move * scale), 14, 6);
    ExpectPointNear((p * move) * scale, 14, 6);
    // In the other order scaling comes first: 2·2 + 5 = 9, while y is 3·2 = 6 either way.
    ExpectPointNear(p * (scale * move), 9, 6);
}

TEST(MatrixTest, BuildersMovePointsAsNamed)
{
    const Vector<float> p(3, 4);
    ExpectPointNear(p * MatrixIdentity(), 3, 4);
    ExpectPointNear(p * MatrixTranslation(-1, 2), 2, 6);
    ExpectPointNear(p * MatrixScale(2, -1), 6, -4);
    // Scaling about (1, 1): the centre stays, (3, 4) moves to (1 + 2·2, 1 + 3·2).
    ExpectPointNear(Vector<float>(1, 1) * MatrixScale(2, 2, 1, 1), 1, 1);
    ExpectPointNear(p * MatrixScale(2, 2, 1, 1), 5, 7);
    // A quarter turn: (x, y) → (−y, x).
    ExpectPointNear(p * MatrixRotation(float(M_PI / 2)), -4, 3);
    ExpectMatrixNear(MatrixRotation(0.3f),
                     FloatMatrix(std::cos(0.3f), std::sin(0.3f), 0, -std::sin(0.3f), std::cos(0.3f), 0, 0, 0, 1));
}

TEST(MatrixTest, RotationAboutCentreKeepsDistance)
{
    const Vector<float> centre(2, -1);
    const std::vector<float> angles = {0.0f, 0.5f, 1.0f, float(M_PI), -2.5f};
    for (const float angle : angles)
    {
        const FloatMatrix turn = MatrixRotation(angle, centre.x, centre.y);
        ExpectPointNear(centre * turn, centre.x, centre.y);
        // This point is (3, 4) away from the centre, a distance of 5, which each turn must
        // preserve.
        const Vector<float> p(5, 3);
        EXPECT_NEAR(CalculateFloatVectorModule(p * turn - centre), CalculateFloatVectorModule(p - centre),
                    kTolerance);
    }
}

TEST(MatrixTest, Invert)
{
    // The inverse must undo the builder: a move is negated and scale factors become reciprocals.
    ExpectMatrixNear(MatrixInvert(MatrixTranslation(3, 4)), MatrixTranslation(-3, -4));
    ExpectMatrixNear(MatrixInvert(MatrixScale(2, 4)), MatrixScale(0.5f, 0.25f));
    // The inverse is applied from the left here and from the right for kB, so both sides are
    // covered. Their determinants, -3 and 5, keep the rounding error small.
    ExpectMatrixNear(MatrixInvert(kA) * kA, MatrixIdentity());
    ExpectMatrixNear(kB * MatrixInvert(kB), MatrixIdentity());
    const FloatMatrix turn = MatrixRotation(0.7f, 1, 2);
    ExpectMatrixNear(turn * MatrixInvert(turn), MatrixIdentity());

    // A singular matrix is not caught: the result holds the division's non-finite values.
    const FloatMatrix singular = MatrixInvert(FloatMatrix(1, 2, 3, 2, 4, 6, 0, 0, 1));
    EXPECT_FALSE(std::isfinite(singular.m0));
}

TEST(MatrixTest, VectorModule)
{
    // The length is the square root of 9 + 16, so signs drop out.
    EXPECT_FLOAT_EQ(CalculateFloatVectorModule(Vector<float>(3, -4)), 5);
    EXPECT_FLOAT_EQ(CalculateFloatVectorModule(Vector<float>()), 0);
}

} // namespace
