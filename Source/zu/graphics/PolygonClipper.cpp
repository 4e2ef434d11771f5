// The convex polygon clipper of the renderer state: Sutherland-Hodgman over
// the half-planes of the clip polygon's edges, with a tolerance band so that
// points on an edge (within 0.1 pixel) count as inside.
#include "zu/graphics/RendererState.h"

#include <cmath>

namespace zu::graphics {

using zu::misc::Vector;
typedef CRendererState::PolygonClipper PolygonClipper;
typedef PolygonClipper::PolygonClipperEngine Engine;

// The edges are taken from clip before result is cleared, so those two may be one object. subject
// is read after the clear and must be a different one.
PolygonClipper::PolygonClipper(const Polygon& clip, const Polygon& subject, Polygon& result)
{
    Engine engine;
    engine.SetClipPolygon(clip);
    result.Clear();
    engine.Clip(subject, result);
}

// Sign of the cross product of b - a and c - a, with a dead band of 0.1 either way. For (0,0),
// (10,0), (10,10) it is 10 * 10 - 10 * 0 = 100, giving 1.
int PolygonClipper::GetOrientation(const Vector<float>& a, const Vector<float>& b, const Vector<float>& c)
{
    const float cross = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (double(cross) > 0.1)
        return 1;
    if (double(cross) < -0.1)
        return -1;
    return 0;
}

// a * x + b * y + c is zero at both from and to. c is computed from a and b, so the class must
// declare those two before it.
Engine::HalfPlaneEdge::HalfPlaneEdge(const Vector<float>& from, const Vector<float>& to)
    : a(to.y - from.y)
    , b(from.x - to.x)
    , c(-a * from.x - b * from.y)
{
}

Vector<float> Engine::HalfPlaneEdge::Intersection(const Vector<float>& s, const Vector<float>& p) const
{
    // s and p lie on opposite sides beyond the band, so the distances differ.
    const float ds = Distance(s);
    const float t = ds / (ds - Distance(p));
    return Vector<float>(s.x + t * (p.x - s.x), s.y + t * (p.y - s.y));
}

void Engine::AddEdge(const Vector<float>& from, const Vector<float>& to)
{
    if (m_EdgeCount >= kMaxEdges)
        return;
    m_Edges[m_EdgeCount][0] = from;
    m_Edges[m_EdgeCount][1] = to;
    ++m_EdgeCount;
}

void Engine::SetClipPolygon(const Polygon& clip)
{
    m_EdgeCount = 0;
    const int n = clip.Count();
    if (n == 0)
        return;
    // ClipAgainstEdge keeps the positive side of an edge, so a polygon of orientation 1 is walked
    // in reverse to put its interior there. The first three points decide for the whole polygon,
    // which relies on it being convex.
    const bool backwards = n >= 3 && GetOrientation(clip[0], clip[1], clip[2]) == 1;
    for (int k = 0; k < n; ++k) {
        if (backwards)
            AddEdge(clip[(n - k) % n], clip[n - 1 - k]);
        else
            AddEdge(clip[(k + n - 1) % n], clip[k]);
    }
}

void Engine::Clip(const Polygon& subject, Polygon& result) const
{
    Polygon a = subject;
    Polygon b;
    for (int k = 0; k < m_EdgeCount; ++k) {
        if (k % 2 == 0)
            ClipAgainstEdge(Edge(k), a, b);
        else
            ClipAgainstEdge(Edge(k), b, a);
    }
    // Even passes write b and odd ones write a: with 4 edges the last pass is k = 3, so the answer
    // is in a. Without edges, a still holds the unclipped subject.
    const Polygon& last = (m_EdgeCount == 0 || (m_EdgeCount - 1) % 2 == 1) ? a : b;
    for (int i = 0; i < last.Count(); ++i)
        result.Add(last[i]);
}

void Engine::ClipAgainstEdge(const HalfPlaneEdge& edge, Polygon& in, Polygon& out)
{
    out.Clear();
    if (in.Count() < 2) {
        in.Clear();
        return;
    }
    const float tolerance = PolygonClipper::kTolerance;
    Vector<float> s = in[in.last];
    float ds = edge.Distance(s);
    for (int i = 0; i < in.Count(); ++i) {
        const Vector<float> p = in[i];
        const float dp = edge.Distance(p);
        if (std::fabs(dp) < tolerance) {
            out.Add(p);
        } else if (dp >= tolerance) {
            // A crossing is added only when s lies beyond the band on the other side. An s inside
            // the band is kept as a point itself, so a crossing there would nearly duplicate it.
            if (ds <= -tolerance)
                out.Add(edge.Intersection(s, p));
            out.Add(p);
        } else if (ds >= tolerance) {
            out.Add(edge.Intersection(s, p));
        }
        s = p;
        ds = dp;
    }
    in.Clear();
}

} // namespace zu::graphics
