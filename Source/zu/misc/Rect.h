#pragma once
// Axis-aligned rectangle: (x, y) is the top-left corner, the right edge is
// x + width and the bottom edge y + height. Rect<float> for drawing, Rect<int>
// for pixels and windows, Rect<short> for source rectangles on a surface
// (computed in int, results cut to 16 bits).
#include "zu/misc/Vector.h"

#include <algorithm>
#include <type_traits>

namespace zu::misc {

template <typename T>
struct Rect
{
    T x;
    T y;
    T width;
    T height;

    Rect() : x(), y(), width(), height() {}
    Rect(T x_, T y_, T width_, T height_) : x(x_), y(y_), width(width_), height(height_) {}

    // The rectangle spanned by two corners given in any order.
    Rect(const Vector<T>& a, const Vector<T>& b)
        : x(std::min(a.x, b.x)), y(std::min(a.y, b.y)), width(T(std::max(a.x, b.x) - std::min(a.x, b.x))),
          height(T(std::max(a.y, b.y) - std::min(a.y, b.y)))
    {
    }

    // Field by field; float fields become integers truncated toward zero (a
    // short rectangle keeps the low 16 bits of each).
    template <typename U>
    explicit Rect(const Rect<U>& other)
        : x(Convert(other.x)), y(Convert(other.y)), width(Convert(other.width)), height(Convert(other.height))
    {
    }

    bool operator==(const Rect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }

    // Half-open: the left and top edges belong to the rectangle, the right and bottom do not.
    bool IsContains(T px, T py) const
    {
        return px >= x && px < x + width && py >= y && py < y + height;
    }

    // The other rectangle lies inside or on the edges.
    bool IsContains(const Rect& other) const
    {
        return x <= other.x && y <= other.y && x + width >= other.x + other.width &&
               y + height >= other.y + other.height;
    }

    // Strict overlap: rectangles that only touch do not intersect.
    bool IsIntersects(const Rect& other) const
    {
        return x < other.x + other.width && y < other.y + other.height &&
               other.x < x + width && other.y < y + height;
    }

    // Intermediates are computed as "x + 0" so that short rectangles work in
    // int and cut only the final fields to 16 bits.

    // Empty rectangles take part like any other.
    Rect GetUnion(const Rect& other) const
    {
        const auto left = std::min(x + 0, other.x + 0);
        const auto top = std::min(y + 0, other.y + 0);
        const auto right = std::max(x + width, other.x + other.width);
        const auto bottom = std::max(y + height, other.y + other.height);
        return Rect(T(left), T(top), T(right - left), T(bottom - top));
    }

    // Disjoint rectangles give (0, 0, 0, 0); touching ones a zero-width (or
    // zero-height) rectangle at the shared edge.
    Rect GetIntersection(const Rect& other) const
    {
        const auto left = std::max(x + 0, other.x + 0);
        const auto right = std::min(x + width, other.x + other.width);
        const auto top = std::max(y + 0, other.y + 0);
        const auto bottom = std::min(y + height, other.y + other.height);
        if (right - left < 0 || bottom - top < 0)
            return Rect();
        return Rect(T(left), T(top), T(right - left), T(bottom - top));
    }

private:
    template <typename U>
    static T Convert(U value)
    {
        if constexpr (std::is_floating_point_v<U> && std::is_integral_v<T>)
            return T(TruncateToInt(float(value)));
        else
            return T(value);
    }
};

} // namespace zu::misc
