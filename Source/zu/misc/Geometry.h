#pragma once
// Geometry shared by the renderer, clip and path animation, the particle
// system and the hit areas: perpendicular feet, line and segment crossings,
// the cubic Bezier point, the signed angle between two rays, the nearest point
// of a segment, and the mapping between a quadrilateral and the unit square
// (the local (u, v) coordinates in which clips and scene areas place points).
// All arithmetic is 32-bit float unless a function says otherwise.
#include "zu/misc/Vector.h"

#include <utility>

namespace zu::misc {

template <int N>
struct Poly;

// Tolerance below which a difference, a length or a determinant counts as zero.
constexpr float kGeometryEpsilon = 0.001f;

// Foot of the perpendicular from p onto the line through a and b.
Vector<float> GetOrthogonalPos(const Vector<float>& a, const Vector<float>& b, const Vector<float>& p);

// Crossing of the line a–b with the line c–d. Nearly parallel lines give false
// and leave out unwritten.
bool GetLinesIntersect(const Vector<float>& a, const Vector<float>& b, const Vector<float>& c,
                       const Vector<float>& d, Vector<float>& out);

// True when p is closer to each end than the ends are to each other: for a
// point on the line a–b, strictly between the ends.
bool PointIsBetween(const Vector<float>& p, const Vector<float>& a, const Vector<float>& b);

// Crossing of the segments a–b and c–d. Segments that only touch at an end,
// parallel and collinear segments do not intersect.
bool GetSegmentsIntersect(const Vector<float>& a, const Vector<float>& b, const Vector<float>& c,
                          const Vector<float>& d, Vector<float>& out);

// Cubic Bezier point; note the order: the two ends first, then the two controls.
Vector<float> GetBezierPos(const Vector<float>& start, const Vector<float>& end,
                           const Vector<float>& control1, const Vector<float>& control2, float t);

// Signed angle at vertex between the rays vertex→a and vertex→b: the rotation
// that turns the ray to b onto the ray to a (positive on a tie). (false, 0)
// when either ray is shorter than kGeometryEpsilon.
std::pair<bool, float> GetAngle(const Vector<float>& vertex, const Vector<float>& a, const Vector<float>& b);

// Point of the segment a–b nearest to p.
Vector<float> GetNearestPos(const Vector<float>& a, const Vector<float>& b, const Vector<float>& p);

// Point of the quadrilateral at local coordinates uv: (0,0) is corner 0,
// (1,0) corner 1, (1,1) corner 2, (0,1) corner 3.
Vector<float> Poly4ConvertToAbsPos(const Poly<4>& quad, const Vector<float>& uv);

// Local (u, v) of a point in the quadrilateral, the inverse of Poly4ConvertToAbsPos.
Vector<float> Poly4ConvertToLocalPos(const Poly<4>& quad, const Vector<float>& point);

// The parameter s at which p lies on the line from a + (b − a)s to c + (d − c)s:
// 0 on the edge a–c, 1 on the edge b–d. Points within 0.1 of a corner snap to it.
float CalcLocalCoord(const Vector<float>& a, const Vector<float>& b, const Vector<float>& c,
                     const Vector<float>& d, const Vector<float>& p);

} // namespace zu::misc
