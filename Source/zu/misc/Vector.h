#pragma once
// 2D vector of the engine's positions and sizes: Vector<float> for drawing
// coordinates, Vector<int> for pixels and GUI points, Vector<short> where
// records keep 16-bit coordinates. A plain value: copied freely, no heap.
//
// Mixed int/float arithmetic follows fixed rules that callers rely on:
// float results stay float; int results truncate toward zero, and int minus
// float truncates the float operand first (so + and - are not inverse for
// fractional operands).
#include <climits>
#include <cmath>

namespace zu::misc {

// A float truncated toward zero as an int. Converting a float beyond the int
// range has no defined result, so such values (an infinity from a division
// by zero among them) are held at INT_MIN or INT_MAX, and not-a-number is 0.
inline int TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value < -2147483648.0f)
        return INT_MIN;
    return int(value);
}

template <typename T>
struct Vector
{
    T x;
    T y;

    Vector() : x(), y() {}
    Vector(T x_, T y_) : x(x_), y(y_) {}

    // static_cast keeps short vectors short after the promotion to int.
    Vector operator+(const Vector& other) const { return Vector(T(x + other.x), T(y + other.y)); }
    Vector operator-(const Vector& other) const { return Vector(T(x - other.x), T(y - other.y)); }
    Vector operator-() const { return Vector(T(-x), T(-y)); }
    Vector operator*(T factor) const { return Vector(T(x * factor), T(y * factor)); }
    Vector operator/(T divisor) const { return Vector(T(x / divisor), T(y / divisor)); }
    bool operator==(const Vector& other) const { return x == other.x && y == other.y; }

    T Dot(const Vector& other) const { return T(x * other.x + y * other.y); }
    // Mixed forms, defined below for Vector<float>·Vector<int> and Vector<int>·Vector<float>.
    template <typename U>
    T Dot(const Vector<U>& other) const;
    T ModSqr() const { return T(x * x + y * y); }
};

// Vector<float> with an integer operand: the integers are converted to float.
inline Vector<float> operator+(const Vector<float>& a, const Vector<int>& b)
{
    return Vector<float>(a.x + float(b.x), a.y + float(b.y));
}

inline Vector<float> operator-(const Vector<float>& a, const Vector<int>& b)
{
    return Vector<float>(a.x - float(b.x), a.y - float(b.y));
}

inline bool operator==(const Vector<float>& a, const Vector<int>& b)
{
    return a.x == float(b.x) && a.y == float(b.y);
}

// Vector<int> with a float operand: the result is truncated toward zero.
inline Vector<int> operator+(const Vector<int>& a, const Vector<float>& b)
{
    return Vector<int>(TruncateToInt(float(a.x) + b.x), TruncateToInt(float(a.y) + b.y));
}

inline Vector<int> operator-(const Vector<int>& a, const Vector<float>& b)
{
    return Vector<int>(a.x - TruncateToInt(b.x), a.y - TruncateToInt(b.y));
}

inline bool operator==(const Vector<int>& a, const Vector<float>& b)
{
    return float(a.x) == b.x && float(a.y) == b.y;
}

template <>
template <>
inline float Vector<float>::Dot(const Vector<int>& other) const
{
    return x * float(other.x) + y * float(other.y);
}

// Computed in float, then truncated toward zero.
template <>
template <>
inline int Vector<int>::Dot(const Vector<float>& other) const
{
    return TruncateToInt(float(x) * other.x + float(y) * other.y);
}

} // namespace zu::misc
