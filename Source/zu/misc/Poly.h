#pragma once
// Quadrilateral: the hit areas of scene objects, the quads of drawn images and
// the clip polygons. Corners 0 to 3 in order; the edges are 0→1, 1→2, 2→3 and
// 3→0, either winding.
#include "zu/misc/Geometry.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

#include <algorithm>
#include <cmath>

namespace zu::misc {

template <int N>
struct Poly;

template <>
struct Poly<4>
{
    Vector<float> Points[4];

    // Not checked: index must be 0 to 3.
    Vector<float>& Point(int index) { return Points[index]; }
    const Vector<float>& Point(int index) const { return Points[index]; }

    // About the origin.
    void Scale(float sx, float sy)
    {
        for (Vector<float>& point : Points)
        {
            point.x *= sx;
            point.y *= sy;
        }
    }

    Rect<float> GetBoundingRect() const
    {
        float left = Points[0].x;
        float right = Points[0].x;
        float top = Points[0].y;
        float bottom = Points[0].y;
        for (const Vector<float>& point : Points)
        {
            left = std::min(left, point.x);
            right = std::max(right, point.x);
            top = std::min(top, point.y);
            bottom = std::max(bottom, point.y);
        }
        return Rect<float>(left, top, right - left, bottom - top);
    }

    // Inside when the point lies on the same side of all four edges, clear of
    // each by a margin: a point on an edge, or very near one, is outside.
    bool IsContains(float x, float y) const
    {
        const Vector<float> point(x, y);
        const float reference = Side(point, Points[2], Points[3]);
        return Side(point, Points[3], Points[0]) * reference >= kInsideMargin &&
               Side(point, Points[0], Points[1]) * reference >= kInsideMargin &&
               Side(point, Points[1], Points[2]) * reference >= kInsideMargin;
    }

    // One quadrilateral inside the other, or two edges crossing. Identical
    // quadrilaterals do not intersect: their corners lie on the edges.
    bool IsIntersects(const Poly<4>& other) const
    {
        if (ContainsAllCorners(other) || other.ContainsAllCorners(*this))
            return true;
        Vector<float> crossing;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (GetSegmentsIntersect(Points[i], Points[(i + 1) % 4], other.Points[j],
                                         other.Points[(j + 1) % 4], crossing))
                    return true;
        return false;
    }

private:
    // Product of two edge sides below which the point counts as on an edge.
    static constexpr float kInsideMargin = 0.001f;

    // Which side of the edge from a to b the point is on (the sign), times the edge length.
    static float Side(const Vector<float>& point, const Vector<float>& a, const Vector<float>& b)
    {
        return (point.x - a.x) * (b.y - a.y) - (point.y - a.y) * (b.x - a.x);
    }

    bool ContainsAllCorners(const Poly<4>& other) const
    {
        for (const Vector<float>& point : other.Points)
            if (!IsContains(point.x, point.y))
                return false;
        return true;
    }
};

inline Poly<4> Poly4FromPoints(const Vector<float>& a, const Vector<float>& b, const Vector<float>& c,
                               const Vector<float>& d)
{
    Poly<4> quad;
    quad.Points[0] = a;
    quad.Points[1] = b;
    quad.Points[2] = c;
    quad.Points[3] = d;
    return quad;
}

// Corners clockwise on screen from the top-left: (x, y), (right, y), (right, bottom), (x, bottom).
inline Poly<4> Poly4FromRect(const Rect<float>& rect)
{
    const float right = rect.x + rect.width;
    const float bottom = rect.y + rect.height;
    return Poly4FromPoints(Vector<float>(rect.x, rect.y), Vector<float>(right, rect.y),
                           Vector<float>(right, bottom), Vector<float>(rect.x, bottom));
}

// Every corner moved, transformed or scaled; results are new quadrilaterals.
inline Poly<4> operator+(const Poly<4>& quad, const Vector<float>& offset)
{
    return Poly4FromPoints(quad.Points[0] + offset, quad.Points[1] + offset, quad.Points[2] + offset,
                           quad.Points[3] + offset);
}

inline Poly<4> operator+(const Poly<4>& quad, const Vector<int>& offset)
{
    return quad + Vector<float>(float(offset.x), float(offset.y));
}

inline Poly<4> operator-(const Poly<4>& quad, const Vector<float>& offset)
{
    return quad + -offset;
}

inline Poly<4> operator-(const Poly<4>& quad, const Vector<int>& offset)
{
    return quad + Vector<float>(-float(offset.x), -float(offset.y));
}

inline Poly<4> operator*(const Poly<4>& quad, const FloatMatrix& matrix)
{
    return Poly4FromPoints(quad.Points[0] * matrix, quad.Points[1] * matrix, quad.Points[2] * matrix,
                           quad.Points[3] * matrix);
}

inline Poly<4> operator*(const Poly<4>& quad, float factor)
{
    return Poly4FromPoints(quad.Points[0] * factor, quad.Points[1] * factor, quad.Points[2] * factor,
                           quad.Points[3] * factor);
}

// Corner by corner, each coordinate within kGeometryEpsilon: quadrilaterals
// that went through different float arithmetic still compare equal.
inline bool operator==(const Poly<4>& a, const Poly<4>& b)
{
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a.Points[i].x - b.Points[i].x) > kGeometryEpsilon ||
            std::fabs(a.Points[i].y - b.Points[i].y) > kGeometryEpsilon)
            return false;
    return true;
}

} // namespace zu::misc
