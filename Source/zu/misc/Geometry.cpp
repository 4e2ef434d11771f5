/*
 * Solves small plane-geometry problems in closed form, without any shared state. The perpendicular
 * foot and the line crossing are the building blocks: the segment test, the nearest point and the
 * quadrilateral mappings are made from them. Mapping from local to absolute coordinates crosses
 * two lines drawn between opposite edges; the way back solves for each coordinate separately, with
 * special paths for corners and parallel edges. Differences and determinants below
 * kGeometryEpsilon select the degenerate branches.
 */
#include "zu/misc/Geometry.h"

#include "zu/misc/Matrix.h"
#include "zu/misc/Poly.h"

#include <algorithm>
#include <cmath>

namespace zu::misc {

namespace {

float Length(const Vector<float>& v)
{
    return CalculateFloatVectorModule(v);
}

// R(angle)(x, y) = (x cos − y sin, x sin + y cos).
Vector<float> Rotate(const Vector<float>& v, float cosine, float sine)
{
    return Vector<float>(v.x * cosine - v.y * sine, v.x * sine + v.y * cosine);
}

// Squared distance within which a point snaps to a corner of the quadrilateral (0.1 squared).
constexpr float kCornerSnapSqr = 0.010000001f;

// Edges a–c and b–d parallel: the coordinate is the distance ratio along the
// perpendicular between them.
float CalcLocalCoordBetweenParallels(const Vector<float>& a, const Vector<float>& b,
                                     const Vector<float>& d, const Vector<float>& p)
{
    // The segment from a to foot spans the strip at right angles, and projecting p onto it
    // discards the position along the edges. With a (0,0), b (10,0), d (10,10) and p (3,7), foot
    // is (10,0), projected is (3,0) and the result is 0.3.
    const Vector<float> foot = GetOrthogonalPos(b, d, a);
    const Vector<float> projected = GetOrthogonalPos(a, foot, p);
    const float coordinate = Length(a - projected) / Length(a - foot);
    const float beyond = (foot - projected).ModSqr();
    // Lengths carry no sign. When projected is farther from foot than a is, and farther from foot
    // than from a, it lies on the outer side of a: for p (-2,5) in the same strip the result is
    // -0.2.
    if (beyond > (a - foot).ModSqr() && beyond > (a - projected).ModSqr())
        return -coordinate;
    return coordinate;
}

} // namespace

Vector<float> GetOrthogonalPos(const Vector<float>& a, const Vector<float>& b, const Vector<float>& p)
{
    // Vertical and horizontal lines are answered first, because the general formula divides by the
    // difference in x and by the slope.
    if (std::fabs(b.x - a.x) < kGeometryEpsilon)
        return Vector<float>(a.x, p.y);
    if (std::fabs(b.y - a.y) < kGeometryEpsilon)
        return Vector<float>(p.x, a.y);
    const float slope = (b.y - a.y) / (b.x - a.x);
    const float intercept = a.y - a.x * slope;
    // Equates the line with its perpendicular through p, whose slope is -1 / slope. For the line
    // through (0,0) and (2,2) and p (2,0), x is (2 + 0 - 0) / 2 = 1, giving the foot (1,1).
    const float x = (p.x / slope + p.y - intercept) / (1 / slope + slope);
    return Vector<float>(x, intercept + slope * x);
}

bool GetLinesIntersect(const Vector<float>& a, const Vector<float>& b, const Vector<float>& c,
                       const Vector<float>& d, Vector<float>& out)
{
    // Cross product of the two directions. It grows with both lengths as well as with the angle,
    // so very short spans count as parallel too.
    const float denominator = (d.y - c.y) * (b.x - a.x) - (b.y - a.y) * (d.x - c.x);
    if (std::fabs(denominator) < kGeometryEpsilon)
        return false;
    // t is the position along a–b, 0 at a and 1 at b, and is not limited to that range. For a
    // (0,0), b (4,0), c (1,-1) and d (1,1), it is 2 / 8 = 0.25 and the crossing is (1,0).
    const float t = ((d.x - c.x) * (a.y - c.y) - (d.y - c.y) * (a.x - c.x)) / denominator;
    out = a + (b - a) * t;
    return true;
}

bool PointIsBetween(const Vector<float>& p, const Vector<float>& a, const Vector<float>& b)
{
    const float span = (b - a).ModSqr();
    // Both comparisons are strict, so a point equal to either end is not between them.
    return span > (a - p).ModSqr() && span > (b - p).ModSqr();
}

bool GetSegmentsIntersect(const Vector<float>& a, const Vector<float>& b, const Vector<float>& c,
                          const Vector<float>& d, Vector<float>& out)
{
    // The crossing must be computed first, since the other tests read out. When the lines cross
    // outside a segment, out has been written although the result is false.
    return GetLinesIntersect(a, b, c, d, out) && PointIsBetween(out, a, b) && PointIsBetween(out, c, d);
}

Vector<float> GetBezierPos(const Vector<float>& start, const Vector<float>& end,
                           const Vector<float>& control1, const Vector<float>& control2, float t)
{
    const float s = 1 - t;
    // The weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. t is not clamped, so values
    // outside 0 to 1 extrapolate.
    return start * (s * s * s) + control1 * (3 * s * s * t) + control2 * (3 * s * t * t) + end * (t * t * t);
}

std::pair<bool, float> GetAngle(const Vector<float>& vertex, const Vector<float>& a, const Vector<float>& b)
{
    const Vector<float> toA = a - vertex;
    const float lengthA = Length(toA);
    if (lengthA < kGeometryEpsilon)
        return {false, 0.0f};
    const Vector<float> toB = b - vertex;
    const float lengthB = Length(toB);
    if (lengthB < kGeometryEpsilon)
        return {false, 0.0f};

    // Law of cosines; rounding can push the cosine just past ±1.
    const float opposite = Length(b - a);
    const float cosine = std::clamp(
        (lengthA * lengthA + lengthB * lengthB - opposite * opposite) / (2 * lengthA * lengthB), -1.0f, 1.0f);
    const float angle = std::acos(cosine);

    // acos gives only the size of the angle, so the ray to a is turned both ways and the turn
    // ending nearer to b decides the sign. With the vertex at the origin, a (1,0) and b (0,1),
    // turning by +90° lands on b, and the result is minus 90° in radians.
    const float turnCos = std::cos(angle);
    const float turnSin = std::sin(angle);
    const float turnedBack = Length(Rotate(toA, turnCos, -turnSin) - toB);
    const float turnedOn = Length(Rotate(toA, turnCos, turnSin) - toB);
    if (turnedBack > turnedOn)
        return {true, -angle};
    return {true, angle};
}

Vector<float> GetNearestPos(const Vector<float>& a, const Vector<float>& b, const Vector<float>& p)
{
    const Vector<float> foot = GetOrthogonalPos(a, b, p);
    const float span = Length(b - a);
    const float fromA = Length(a - foot);
    const float fromB = Length(b - foot);
    // When the foot lies outside the segment or on an end, the nearer end is the answer.
    if (span > fromA && span > fromB)
        return foot;
    return fromA < fromB ? a : b;
}

Vector<float> Poly4ConvertToAbsPos(const Poly<4>& quad, const Vector<float>& uv)
{
    const Vector<float>* q = quad.Points;
    // Equal fractions on opposite edges are joined, and the two joining lines cross at the wanted
    // point. In a square of side 10 from the origin, uv (0.3, 0.7) joins (3,0) to (3,10) and (0,7)
    // to (10,7), which cross at (3,7).
    const Vector<float> onTop = q[0] + (q[1] - q[0]) * uv.x;
    const Vector<float> onBottom = q[3] + (q[2] - q[3]) * uv.x;
    const Vector<float> onLeft = q[0] + (q[3] - q[0]) * uv.y;
    const Vector<float> onRight = q[1] + (q[2] - q[1]) * uv.y;
    Vector<float> point;
    if (GetLinesIntersect(onTop, onBottom, onLeft, onRight, point))
        return point;
    return onTop;
}

Vector<float> Poly4ConvertToLocalPos(const Poly<4>& quad, const Vector<float>& point)
{
    const Vector<float>* q = quad.Points;
    // Swapping corners 1 and 3 swaps the roles of the edges: the first call measures from edge 0–3
    // to edge 1–2, the second from edge 0–1 to edge 3–2.
    return Vector<float>(CalcLocalCoord(q[0], q[1], q[3], q[2], point),
                         CalcLocalCoord(q[0], q[3], q[1], q[2], point));
}

float CalcLocalCoord(const Vector<float>& a, const Vector<float>& b, const Vector<float>& c,
                     const Vector<float>& d, const Vector<float>& p)
{
    if ((p - a).ModSqr() < kCornerSnapSqr || (p - c).ModSqr() < kCornerSnapSqr)
        return 0;
    if ((p - b).ModSqr() < kCornerSnapSqr || (p - d).ModSqr() < kCornerSnapSqr)
        return 1;

    Vector<float> crossing;
    // Only the success of the call matters here; the crossing itself is not used.
    if (!GetLinesIntersect(a, c, b, d, crossing))
        return CalcLocalCoordBetweenParallels(a, b, d, p);

    // p = a + e·s + (k + h·s)·r for some r: eliminating r leaves
    // quadratic·s² + linear·s + constant = 0.
    const Vector<float> e = b - a;
    const Vector<float> g = d - c;
    // The line at s has direction k + h·s: k joins a to c, and h is how much that direction
    // changes by s = 1.
    const Vector<float> h = g - e;
    const Vector<float> k = c - a;
    const Vector<float> w = p - a;
    const float quadratic = e.y * h.x - h.y * e.x;
    const float linear = k.x * e.y + (h.y * w.x - k.y * e.x) - w.y * h.x;
    const float constant = k.y * w.x - w.y * k.x;

    if (std::fabs(double(quadratic)) < double(kGeometryEpsilon))
    {
        // The edges a–b and c–d are parallel (a trapezoid): the equation is
        // linear. The quadratic coefficient is a cross product, so turning the
        // points cannot make it usable; solving the linear equation gives the
        // coordinate instead of a fixed middle value.
        if (std::fabs(linear) < kGeometryEpsilon)
            return 0.5f;
        // For a (0,0), b (10,0), c (2,10), d (8,10) and p (5,5), linear is -80 and constant is 40,
        // so s is 0.5.
        return -constant / linear;
    }

    // Worked in double because subtracting two nearly equal products in float would lose most of
    // the digits.
    const double discriminant = double(linear) * double(linear) - 4.0 * double(quadratic) * double(constant);
    const double root = std::sqrt(discriminant);
    const float s1 = float((-double(linear) + root) / (2.0 * double(quadratic)));
    const float s2 = float((-double(linear) - root) / (2.0 * double(quadratic)));

    // Of the two roots, the one whose line actually passes through p.
    const auto distance = [&](float s) {
        // Both roots put p on the endless line, so the distance is taken to the segment between
        // the edges a–b and c–d. It is near zero only for a root whose segment holds p.
        const Vector<float> from = a + e * s;
        const Vector<float> to = c + g * s;
        return Length(p - GetNearestPos(from, to, p));
    };
    return distance(s1) < distance(s2) ? s1 : s2;
}

} // namespace zu::misc
