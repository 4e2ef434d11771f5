#pragma once
// A chain of cubic Bezier segments through a list of points, optionally
// closed from the last point back to the first. Clip objects move along a
// path by a coefficient from 0 (start) to 1 (end of the whole length) and
// snap to its nearest point.
//
// Every stored position is local: (u, v) in the quadrilateral of the path's
// location, so moving, scaling or turning the location carries the curve
// along. Lengths, bounds and every position handed out are absolute. Each
// segment is sampled once, in 16 steps, when it changes; all queries work on
// those samples and their cumulative lengths.
#include "zu/misc/Location.h"
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

#include <list>

namespace zu::graphics {
class CRenderer;
struct Color;
} // namespace zu::graphics

namespace zu::misc::anim {

class CPath
{
public:
    // Also the point layout of the clip declarations, hence plain and 24 bytes.
    struct Point
    {
        Point() = default;
        Point(const Vector<float>& anchor, const Vector<float>& control1, const Vector<float>& control2)
            : p1(control1), p2(control2), a(anchor)
        {
        }

        Vector<float> p1; // first control of the segment that starts here
        Vector<float> p2; // second control of the segment that ends here
        Vector<float> a;  // anchor: the curve passes through it
    };

    // Steps each segment is sampled in; the samples lie between the anchors.
    static constexpr int kSteps = 16;
    static constexpr int kSamples = kSteps - 1;

    struct Segment
    {
        Segment(Point* from_, Point* to_) : from(from_), to(to_) {}

        // Re-samples the curve between the two points through the path's location.
        void Update(const CPath& path);

        float GetLength() const { return lengths[kSteps - 1]; }

        Point* from;
        Point* to;
        // The curve at t = 1/16 … 15/16, local.
        Vector<float> samples[kSamples] = {};
        // Absolute polyline length from the from-anchor through samples 0..i;
        // the last entry reaches the to-anchor and is the segment's length.
        float lengths[kSteps] = {};
    };

    CPath();
    CPath(const CPath& other);
    CPath& operator=(const CPath& other);

    bool IsClosed() const { return m_Closed; }
    void SetClosed(bool closed);

    float GetLength() const { return m_Length; }

    const Location& GetLocation() const { return m_Location; }
    // The samples follow since they are local; lengths stay as they were.
    void SetLocation(const Location& location) { m_Location = location; }

    const std::list<Point>& GetPoints() const { return m_Points; }
    const std::list<Segment>& GetSegments() const { return m_Segments; }
    int EnumPoints() const { return int(m_Points.size()); }
    int EnumSegments() const { return int(m_Segments.size()); }
    // Null outside 0..size-1.
    const Point* GetPoint(int index) const;
    const Segment* GetSegment(int index) const;
    // -1 when not in this path.
    int GetPointNum(const Point* point) const;
    int GetSegmentNum(const Segment* segment) const;

    // Absolute position at the coefficient (clamped to 0..1); (-1, -1)
    // without segments.
    Vector<float> GetPosByCoef(float coef) const;
    // Coefficient of the path's point nearest to `pos`; offset = that point - pos.
    float GetCoefByPos(const Vector<float>& pos, Vector<float>& offset) const;
    // The first segment whose end lies at or beyond coef × length; null when none.
    const Segment* GetSegmentByCoef(float coef) const;
    const Segment* GetSegmentByPos(const Vector<float>& pos, Vector<float>& offset) const;
    // Of the segment nearest to `pos`, the end whose anchor is nearer (the
    // to point on a tie), with offset = pos - that anchor. The first point
    // when no segment is found (offset as GetCoefByPos left it), null for an
    // empty path.
    const Point* GetPointByPos(const Vector<float>& pos, Vector<float>& offset) const;

    // Absolute bounds of the anchors and samples; control points do not count.
    Rect<float> GetBoundRect() const;

    // Appends a point given in local coordinates; a point whose anchor is
    // outside the unit square, or with a position that is not a finite
    // number, is ignored. The location stays as it is.
    void AddLocalPoint(const Point& point);
    // Appends a point given in absolute coordinates and re-bases the location
    // on the curve; null when a position is not a finite number.
    Point* AddAbsPoint(const Vector<float>& anchor, const Vector<float>& p1, const Vector<float>& p2);
    // Replaces the data (local) of one of this path's points; a point of
    // another path or a value that is not finite changes nothing.
    void SetPoint(const Point& which, const Point& value);
    // Splits the segment at the coefficient with a new point that keeps the
    // curve's shape as far as the controls allow. Outside 0..1 nothing is
    // inserted and the first point (null for an empty path) is returned.
    Point* InsertPoint(float coef);
    // The segment that ended at the point then ends where the point's own
    // segment did; a path left with one point has no segments.
    void DeletePoint(const Point* point);
    void Clear();

    void UpdateLength();
    // Appends the segment that ends at the newly appended last point (and,
    // when closed, moves the closing segment behind it).
    void UpdateSegments();
    // Re-bases the location on the curve's bounding rectangle, keeping the
    // curve's absolute shape.
    void UpdateContour();

    // Draws the sampled curve and a 4 × 4 square outline on each anchor,
    // under the renderer's current transform.
    void Draw(zu::graphics::CRenderer* renderer, const zu::graphics::Color& color) const;

private:
    typedef std::list<Point>::iterator PointIterator;
    typedef std::list<Segment>::const_iterator ConstSegmentIterator;

    // The segment whose span holds `target` (absolute length along the path),
    // with the length before it; end() when none.
    ConstSegmentIterator FindSegmentAt(float target, float& before) const;
    PointIterator FindPoint(const Point* point);
    void AppendSegment(Point* from, Point* to);
    // Every segment that starts or ends at the point.
    void UpdateSegmentsAt(const Point* point);

    std::list<Point> m_Points;
    // For a closed path the last one runs from the last point to the first.
    std::list<Segment> m_Segments;
    bool m_Closed = true;
    float m_Length = 0;
    Location m_Location;
};

static_assert(sizeof(CPath::Point) == 24, "a path point mirrors the 24-byte point of the clip declarations");

} // namespace zu::misc::anim
