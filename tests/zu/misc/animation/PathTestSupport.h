#pragma once
// Paths small enough to reason about by hand, and a check that a path's
// segments, samples and length agree with its points.
#include "zu/misc/Geometry.h"
#include "zu/misc/animation/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zu::test::path {

using zu::misc::Location;
using zu::misc::Poly4FromRect;
using zu::misc::Rect;
using zu::misc::anim::CPath;
using V = zu::misc::Vector<float>;

// Positions go through the float mapping of the location's quad and back.
constexpr float kPosTolerance = 2e-3f;

inline void ExpectNear(const V& actual, const V& expected, float tolerance = kPosTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// An axis-aligned square location with its top-left corner at (x, y).
inline Location Square(float x, float y, float size)
{
    Location location;
    location.Pos = V(x, y);
    location.Contour = Poly4FromRect(Rect<float>(0, 0, size, size));
    return location;
}

// A path with the location and the closed flag, the points (local) added in order.
inline CPath MakePath(bool closed, const Location& location, const std::vector<CPath::Point>& points)
{
    CPath path;
    path.SetLocation(location);
    path.SetClosed(closed);
    for (const CPath::Point& point : points)
        path.AddLocalPoint(point);
    return path;
}

// (10, 50) to (90, 50) in a 100 × 100 location: length 80 open, 160 closed.
// Both controls of each segment sit at its thirds, so the curve runs along
// the line at even speed, there and back.
inline CPath StraightPath(bool closed)
{
    const V nearStart(0.1f + 0.8f / 3, 0.5f);
    const V nearEnd(0.9f - 0.8f / 3, 0.5f);
    return MakePath(closed, Square(0, 0, 100),
                    {CPath::Point(V(0.1f, 0.5f), nearStart, nearStart), CPath::Point(V(0.9f, 0.5f), nearEnd, nearEnd)});
}

// An open arch from (10, 10) to (90, 10) through (50, 70), with controls at
// (10, 90) and (90, 90).
inline CPath ArchPath()
{
    return MakePath(false, Square(0, 0, 100),
                    {CPath::Point(V(0.1f, 0.1f), V(0.1f, 0.9f), V(0.1f, 0.1f)),
                     CPath::Point(V(0.9f, 0.1f), V(0.9f, 0.1f), V(0.9f, 0.9f))});
}

// A straight open path measured while its location was a single point: every
// position coincided, so it has length 0 exactly, whatever the location it is
// given afterwards.
inline CPath PathMeasuredAtAPoint()
{
    return MakePath(false, Square(0, 0, 0),
                    {CPath::Point(V(0.1f, 0.5f), V(0.3f, 0.5f), V(0.3f, 0.5f)),
                     CPath::Point(V(0.9f, 0.5f), V(0.7f, 0.5f), V(0.7f, 0.5f))});
}

inline bool IsFinite(const V& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Segments chain the points in order (closing back to the first on a closed
// path), their samples are the curve's, and the length is their sum.
inline void ExpectConsistent(const CPath& path)
{
    const int points = path.EnumPoints();
    const int expectedSegments = points < 2 ? 0 : (path.IsClosed() ? points : points - 1);
    ASSERT_EQ(path.EnumSegments(), expectedSegments);
    const zu::misc::Poly<4> quad = path.GetLocation().GetPoly();
    float length = 0;
    int index = 0;
    for (const CPath::Segment& segment : path.GetSegments())
    {
        EXPECT_EQ(path.GetPointNum(segment.from), index) << "segment " << index;
        EXPECT_EQ(path.GetPointNum(segment.to), (index + 1) % points) << "segment " << index;
        const V start = zu::misc::Poly4ConvertToAbsPos(quad, segment.from->a);
        const V end = zu::misc::Poly4ConvertToAbsPos(quad, segment.to->a);
        const V control1 = zu::misc::Poly4ConvertToAbsPos(quad, segment.from->p1);
        const V control2 = zu::misc::Poly4ConvertToAbsPos(quad, segment.to->p2);
        for (int i = 0; i < CPath::kSamples; ++i)
            ExpectNear(zu::misc::Poly4ConvertToAbsPos(quad, segment.samples[i]),
                       zu::misc::GetBezierPos(start, end, control1, control2, (i + 1) / 16.0f));
        length += segment.GetLength();
        ++index;
    }
    EXPECT_NEAR(path.GetLength(), length, 1e-3f);
}

} // namespace zu::test::path
