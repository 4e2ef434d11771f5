#pragma once
// 3×3 float matrix of the renderer's transforms. Points are row vectors:
// (x, y) × M = (x·m0 + y·m3 + m6, x·m1 + y·m4 + m7); the third column is
// ignored and there is no division, so translation sits in m6 and m7. In a
// product A × B, A applies first: p × (A × B) = (p × A) × B.
#include "zu/misc/Vector.h"

#include <cmath>

namespace zu::misc {

struct FloatMatrix
{
    // Row order: row 0 = m0 m1 m2, row 1 = m3 m4 m5, row 2 = m6 m7 m8.
    float m0, m1, m2;
    float m3, m4, m5;
    float m6, m7, m8;

    FloatMatrix() : m0(0), m1(0), m2(0), m3(0), m4(0), m5(0), m6(0), m7(0), m8(0) {}
    FloatMatrix(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8)
        : m0(a0), m1(a1), m2(a2), m3(a3), m4(a4), m5(a5), m6(a6), m7(a7), m8(a8)
    {
    }

    FloatMatrix operator-() const { return FloatMatrix(-m0, -m1, -m2, -m3, -m4, -m5, -m6, -m7, -m8); }

    FloatMatrix operator+(const FloatMatrix& o) const
    {
        return FloatMatrix(m0 + o.m0, m1 + o.m1, m2 + o.m2, m3 + o.m3, m4 + o.m4, m5 + o.m5,
                           m6 + o.m6, m7 + o.m7, m8 + o.m8);
    }

    FloatMatrix operator-(const FloatMatrix& o) const { return *this + -o; }

    FloatMatrix operator*(float f) const
    {
        return FloatMatrix(m0 * f, m1 * f, m2 * f, m3 * f, m4 * f, m5 * f, m6 * f, m7 * f, m8 * f);
    }

    FloatMatrix operator/(float d) const
    {
        return FloatMatrix(m0 / d, m1 / d, m2 / d, m3 / d, m4 / d, m5 / d, m6 / d, m7 / d, m8 / d);
    }

    // this × other: row i of this times column j of other.
    FloatMatrix operator*(const FloatMatrix& o) const
    {
        return FloatMatrix(m0 * o.m0 + m1 * o.m3 + m2 * o.m6, m0 * o.m1 + m1 * o.m4 + m2 * o.m7,
                           m0 * o.m2 + m1 * o.m5 + m2 * o.m8,
                           m3 * o.m0 + m4 * o.m3 + m5 * o.m6, m3 * o.m1 + m4 * o.m4 + m5 * o.m7,
                           m3 * o.m2 + m4 * o.m5 + m5 * o.m8,
                           m6 * o.m0 + m7 * o.m3 + m8 * o.m6, m6 * o.m1 + m7 * o.m4 + m8 * o.m7,
                           m6 * o.m2 + m7 * o.m5 + m8 * o.m8);
    }

    FloatMatrix& operator+=(const FloatMatrix& o) { return *this = *this + o; }
    FloatMatrix& operator-=(const FloatMatrix& o) { return *this = *this - o; }
    FloatMatrix& operator*=(float f) { return *this = *this * f; }
    FloatMatrix& operator/=(float d) { return *this = *this / d; }
    FloatMatrix& operator*=(const FloatMatrix& o) { return *this = *this * o; }
};

inline Vector<float> operator*(const Vector<float>& p, const FloatMatrix& m)
{
    return Vector<float>(p.x * m.m0 + p.y * m.m3 + m.m6, p.x * m.m1 + p.y * m.m4 + m.m7);
}

// Computed in float, each coordinate truncated toward zero.
inline Vector<int> operator*(const Vector<int>& p, const FloatMatrix& m)
{
    const Vector<float> moved = Vector<float>(float(p.x), float(p.y)) * m;
    return Vector<int>(TruncateToInt(moved.x), TruncateToInt(moved.y));
}

inline FloatMatrix MatrixIdentity()
{
    return FloatMatrix(1, 0, 0, 0, 1, 0, 0, 0, 1);
}

inline FloatMatrix MatrixTranslation(float tx, float ty)
{
    return FloatMatrix(1, 0, 0, 0, 1, 0, tx, ty, 1);
}

inline FloatMatrix MatrixScale(float sx, float sy)
{
    return FloatMatrix(sx, 0, 0, 0, sy, 0, 0, 0, 1);
}

// Scaling about the point (cx, cy).
inline FloatMatrix MatrixScale(float sx, float sy, float cx, float cy)
{
    return MatrixTranslation(-cx, -cy) * MatrixScale(sx, sy) * MatrixTranslation(cx, cy);
}

// A point turns to (x cos a − y sin a, x sin a + y cos a).
inline FloatMatrix MatrixRotation(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return FloatMatrix(c, s, 0, -s, c, 0, 0, 0, 1);
}

// Rotation about the point (cx, cy).
inline FloatMatrix MatrixRotation(float angle, float cx, float cy)
{
    return MatrixTranslation(-cx, -cy) * MatrixRotation(angle) * MatrixTranslation(cx, cy);
}

// Adjugate over determinant. A singular matrix is not caught: its inverse
// holds the infinities and NaNs of the division by zero.
inline FloatMatrix MatrixInvert(const FloatMatrix& m)
{
    const float cofactor0 = m.m4 * m.m8 - m.m5 * m.m7;
    const float cofactor1 = m.m5 * m.m6 - m.m3 * m.m8;
    const float cofactor2 = m.m3 * m.m7 - m.m4 * m.m6;
    const float determinant = m.m0 * cofactor0 + m.m1 * cofactor1 + m.m2 * cofactor2;
    return FloatMatrix(cofactor0, m.m2 * m.m7 - m.m1 * m.m8, m.m1 * m.m5 - m.m2 * m.m4,
                       cofactor1, m.m0 * m.m8 - m.m2 * m.m6, m.m2 * m.m3 - m.m0 * m.m5,
                       cofactor2, m.m1 * m.m6 - m.m0 * m.m7, m.m0 * m.m4 - m.m1 * m.m3) /
           determinant;
}

inline float CalculateFloatVectorModule(const Vector<float>& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace zu::misc
