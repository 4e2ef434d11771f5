#include "zu/misc/animation/Path.h"

#include "zu/graphics/Renderer.h"
#include "zu/misc/Geometry.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Poly.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zu::misc::anim {

namespace {

// Parameter step between two samples of a segment (1/16).
constexpr float kStepFraction = 0.0625f;
// Slack when looking for the sample piece that holds a length, so that a
// target a hair past a piece's end does not spill into the next one.
constexpr float kLengthSlack = 0.001f;
// Bounds thinner than this in either direction cannot carry a location: the
// points would have to be divided by the thickness.
constexpr float kMinContourSize = 0.001f;

// Half the side of the square drawn on each anchor.
constexpr float kAnchorMarkHalf = 2;

// Returned where a path has no position to give.
const Vector<float> kNoPosition(-1, -1);

float Distance(const Vector<float>& a, const Vector<float>& b)
{
    return CalculateFloatVectorModule(a - b);
}

bool IsFinite(const Vector<float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool IsFinite(const CPath::Point& point)
{
    return IsFinite(point.a) && IsFinite(point.p1) && IsFinite(point.p2);
}

// Written so that a coordinate that is not a number is outside too.
bool IsInUnitSquare(const Vector<float>& v)
{
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

// Position of the element in the list by address; -1 when it is not there.
template <typename T>
int IndexOf(const std::list<T>& list, const T* element)
{
    int index = 0;
    for (const T& candidate : list)
    {
        if (&candidate == element)
            return index;
        ++index;
    }
    return -1;
}

// A segment's curve in absolute coordinates, in the order GetBezierPos takes.
struct AbsoluteCurve
{
    AbsoluteCurve(const CPath::Segment& segment, const Poly<4>& quad)
        : start(Poly4ConvertToAbsPos(quad, segment.from->a)),
          end(Poly4ConvertToAbsPos(quad, segment.to->a)),
          control1(Poly4ConvertToAbsPos(quad, segment.from->p1)),
          control2(Poly4ConvertToAbsPos(quad, segment.to->p2))
    {
    }

    Vector<float> At(float t) const { return GetBezierPos(start, end, control1, control2, t); }

    Vector<float> start;
    Vector<float> end;
    Vector<float> control1;
    Vector<float> control2;
};

} // namespace

void CPath::Segment::Update(const CPath& path)
{
    const Poly<4> quad = path.m_Location.GetPoly();
    const AbsoluteCurve curve(*this, quad);
    // Lengths are measured along the stored samples, so they agree with what
    // the queries later read back from them.
    Vector<float> previous = curve.start;
    float sum = 0;
    for (int i = 0; i < kSamples; ++i)
    {
        const Vector<float> sample = curve.At(float(i + 1) * kStepFraction);
        sum += Distance(previous, sample);
        samples[i] = Poly4ConvertToLocalPos(quad, sample);
        lengths[i] = sum;
        previous = Poly4ConvertToAbsPos(quad, samples[i]);
    }
    lengths[kSteps - 1] = sum + Distance(previous, curve.end);
}

CPath::CPath()
{
    m_Location.Contour = Poly4FromRect(Rect<float>(0, 0, 1, 1));
}

// The points are taken as they are: the source may hold anchors outside the
// unit square (added in absolute coordinates while the curve was too flat to
// re-base its location), which a check of local points would drop.
CPath::CPath(const CPath& other) : m_Closed(other.m_Closed), m_Length(other.m_Length), m_Location(other.m_Location)
{
    for (const Point& point : other.m_Points)
    {
        m_Points.push_back(point);
        UpdateSegments();
    }
    if (m_Points.size() >= 2)
        UpdateLength();
}

CPath& CPath::operator=(const CPath& other)
{
    if (this == &other)
        return *this;
    // Swapping lists keeps their nodes, so the segments keep pointing at the copied points.
    CPath copy(other);
    m_Points.swap(copy.m_Points);
    m_Segments.swap(copy.m_Segments);
    m_Closed = copy.m_Closed;
    m_Length = copy.m_Length;
    m_Location = copy.m_Location;
    return *this;
}

void CPath::SetClosed(bool closed)
{
    if (m_Closed && !closed && !m_Segments.empty())
    {
        m_Segments.pop_back();
        UpdateLength();
        UpdateContour();
    }
    else if (!m_Closed && closed && m_Points.size() >= 2)
    {
        AppendSegment(&m_Points.back(), &m_Points.front());
        UpdateLength();
        UpdateContour();
    }
    m_Closed = closed;
}

const CPath::Point* CPath::GetPoint(int index) const
{
    if (index < 0 || index >= EnumPoints())
        return nullptr;
    return &*std::next(m_Points.begin(), index);
}

const CPath::Segment* CPath::GetSegment(int index) const
{
    if (index < 0 || index >= EnumSegments())
        return nullptr;
    return &*std::next(m_Segments.begin(), index);
}

int CPath::GetPointNum(const Point* point) const
{
    return IndexOf(m_Points, point);
}

int CPath::GetSegmentNum(const Segment* segment) const
{
    return IndexOf(m_Segments, segment);
}

CPath::ConstSegmentIterator CPath::FindSegmentAt(float target, float& before) const
{
    before = 0;
    for (auto segment = m_Segments.begin(); segment != m_Segments.end(); ++segment)
    {
        const float end = before + segment->GetLength();
        if (end >= target)
            return segment;
        before = end;
    }
    return m_Segments.end();
}

Vector<float> CPath::GetPosByCoef(float coef) const
{
    if (m_Segments.empty())
        return kNoPosition;
    // A coefficient that is not a number stays one here and finds no segment.
    const float target = std::clamp(coef, 0.0f, 1.0f) * m_Length;
    float before = 0;
    const auto segment = FindSegmentAt(target, before);
    if (segment == m_Segments.end())
        return kNoPosition;

    const float within = target - before;
    int piece = 0;
    while (piece < kSteps - 1 && !(segment->lengths[piece] + kLengthSlack >= within))
        ++piece;
    const float pieceStart = piece == 0 ? 0 : segment->lengths[piece - 1];
    const float pieceLength = segment->lengths[piece] - pieceStart;
    // Only the first piece can be empty here (its sample on the anchor); the
    // target then lies at its start.
    const float fraction = pieceLength > 0 ? (within - pieceStart) / pieceLength : 0;
    const float t = std::clamp((float(piece) + fraction) * kStepFraction, 0.0f, 1.0f);
    return AbsoluteCurve(*segment, m_Location.GetPoly()).At(t);
}

float CPath::GetCoefByPos(const Vector<float>& pos, Vector<float>& offset) const
{
    if (m_Segments.empty())
        return 0;
    const Poly<4> quad = m_Location.GetPoly();
    const Vector<float> start = Poly4ConvertToAbsPos(quad, m_Segments.front().from->a);
    float bestDistance = Distance(start, pos);
    offset = start - pos;
    float coef = 0;

    float before = 0;
    for (const Segment& segment : m_Segments)
    {
        Vector<float> pieceStart = Poly4ConvertToAbsPos(quad, segment.from->a);
        for (int piece = 0; piece < kSteps; ++piece)
        {
            const Vector<float> pieceEnd = Poly4ConvertToAbsPos(
                quad, piece == kSteps - 1 ? segment.to->a : segment.samples[piece]);
            const Vector<float> nearest = GetNearestPos(pieceStart, pieceEnd, pos);
            const float distance = Distance(nearest, pos);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                offset = nearest - pos;
                // A path whose points all coincide has no length to divide by: it is all start.
                coef = m_Length > 0 ? (Distance(nearest, pieceStart) +
                                       (piece == 0 ? 0 : segment.lengths[piece - 1]) + before) /
                                          m_Length
                                    : 0;
            }
            pieceStart = pieceEnd;
        }
        before += segment.GetLength();
    }
    return coef;
}

const CPath::Segment* CPath::GetSegmentByCoef(float coef) const
{
    float before = 0;
    const auto segment = FindSegmentAt(coef * m_Length, before);
    return segment == m_Segments.end() ? nullptr : &*segment;
}

const CPath::Segment* CPath::GetSegmentByPos(const Vector<float>& pos, Vector<float>& offset) const
{
    return GetSegmentByCoef(GetCoefByPos(pos, offset));
}

const CPath::Point* CPath::GetPointByPos(const Vector<float>& pos, Vector<float>& offset) const
{
    if (m_Points.empty())
        return nullptr;
    const Segment* segment = GetSegmentByPos(pos, offset);
    if (segment == nullptr)
        return &m_Points.front();
    const Poly<4> quad = m_Location.GetPoly();
    const Vector<float> from = Poly4ConvertToAbsPos(quad, segment->from->a);
    const Vector<float> to = Poly4ConvertToAbsPos(quad, segment->to->a);
    if (Distance(from, pos) < Distance(to, pos))
    {
        offset = pos - from;
        return segment->from;
    }
    offset = pos - to;
    return segment->to;
}

Rect<float> CPath::GetBoundRect() const
{
    if (m_Points.empty())
        return Rect<float>();
    const Poly<4> quad = m_Location.GetPoly();
    const Vector<float> first = Poly4ConvertToAbsPos(quad, m_Points.front().a);
    float left = first.x;
    float right = first.x;
    float top = first.y;
    float bottom = first.y;
    const auto include = [&](const Vector<float>& local) {
        const Vector<float> point = Poly4ConvertToAbsPos(quad, local);
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    };
    for (const Segment& segment : m_Segments)
    {
        include(segment.from->a);
        include(segment.to->a);
        for (const Vector<float>& sample : segment.samples)
            include(sample);
    }
    return Rect<float>(left, top, right - left, bottom - top);
}

void CPath::AddLocalPoint(const Point& point)
{
    // A control that is not a finite number would poison every sample and
    // length of its segments, so such a point goes the way of a stray anchor.
    if (!IsInUnitSquare(point.a) || !IsFinite(point))
        return;
    m_Points.push_back(point);
    if (m_Points.size() >= 2)
    {
        UpdateSegments();
        UpdateLength();
    }
}

CPath::Point* CPath::AddAbsPoint(const Vector<float>& anchor, const Vector<float>& p1, const Vector<float>& p2)
{
    const Poly<4> quad = m_Location.GetPoly();
    const Point point(Poly4ConvertToLocalPos(quad, anchor), Poly4ConvertToLocalPos(quad, p1),
                      Poly4ConvertToLocalPos(quad, p2));
    // Re-basing the location divides every point by the bounds, so one
    // position that is not a number would spoil the whole path.
    if (!IsFinite(anchor) || !IsFinite(p1) || !IsFinite(p2) || !IsFinite(point))
        return nullptr;
    m_Points.push_back(point);
    if (m_Points.size() >= 2)
    {
        UpdateSegments();
        UpdateLength();
        UpdateContour();
    }
    return &m_Points.back();
}

CPath::PointIterator CPath::FindPoint(const Point* point)
{
    return std::find_if(m_Points.begin(), m_Points.end(),
                        [point](const Point& candidate) { return &candidate == point; });
}

void CPath::UpdateSegmentsAt(const Point* point)
{
    for (Segment& segment : m_Segments)
        if (segment.from == point || segment.to == point)
            segment.Update(*this);
}

void CPath::SetPoint(const Point& which, const Point& value)
{
    if (!IsFinite(value))
        return;
    const auto point = FindPoint(&which);
    if (point == m_Points.end())
        return;
    *point = value;
    // Both segments that meet at the point bend with it; re-basing the
    // location below does not run for a path on one line.
    UpdateSegmentsAt(&*point);
    UpdateLength();
    UpdateContour();
}

CPath::Point* CPath::InsertPoint(float coef)
{
    Point* const first = m_Points.empty() ? nullptr : &m_Points.front();
    // Outside 0..1 the split would turn the controls around or lengthen
    // them; beyond the end there is nothing to split anyway.
    if (!(coef >= 0 && coef <= 1))
        return first;
    const Vector<float> pos = GetPosByCoef(coef);
    const float target = coef * m_Length;
    float before = 0;
    const auto split = FindSegmentAt(target, before);
    if (split == m_Segments.end())
        return first;

    Point* const from = split->from;
    Point* const to = split->to;
    const float segmentLength = split->GetLength();
    const float share = segmentLength > 0 ? (target - before) / segmentLength : 0;

    // The outer controls shrink to the parts of the curve they now span.
    const Poly<4> quad = m_Location.GetPoly();
    const Vector<float> fromAnchor = Poly4ConvertToAbsPos(quad, from->a);
    from->p1 = Poly4ConvertToLocalPos(
        quad, fromAnchor + (Poly4ConvertToAbsPos(quad, from->p1) - fromAnchor) * share);
    const Vector<float> toAnchor = Poly4ConvertToAbsPos(quad, to->a);
    to->p2 = Poly4ConvertToLocalPos(
        quad, toAnchor + (Poly4ConvertToAbsPos(quad, to->p2) - toAnchor) * (1 - share));

    const Vector<float> local = Poly4ConvertToLocalPos(quad, pos);
    Point* const inserted = &*m_Points.insert(std::next(FindPoint(from)), Point(local, local, local));

    const auto after = m_Segments.erase(split);
    const auto second = m_Segments.emplace(after, inserted, to);
    const auto firstHalf = m_Segments.emplace(second, from, inserted);
    firstHalf->Update(*this);
    second->Update(*this);
    UpdateLength();
    UpdateContour();
    return inserted;
}

void CPath::DeletePoint(const Point* point)
{
    const auto removed = FindPoint(point);
    if (removed == m_Points.end())
        return;

    if (m_Segments.empty())
    {
        m_Points.erase(removed);
    }
    else if (!m_Closed && std::next(removed) == m_Points.end())
    {
        m_Segments.pop_back();
        m_Points.erase(removed);
    }
    else
    {
        const auto starting = std::find_if(m_Segments.begin(), m_Segments.end(),
                                           [point](const Segment& segment) { return segment.from == point; });
        if (starting == m_Segments.end())
            return;
        // The segment that ended at the point now ends where the removed one
        // did. On a closed path that is the closing segment when the first
        // point goes: no segment may keep pointing at the removed point.
        const bool hasPrevious = starting != m_Segments.begin();
        if (hasPrevious || m_Closed)
        {
            Segment& previous = hasPrevious ? *std::prev(starting) : m_Segments.back();
            previous.to = starting->to;
            previous.Update(*this);
        }
        const auto following = std::next(starting);
        if (following != m_Segments.end())
            following->Update(*this);
        m_Segments.erase(starting);
        m_Points.erase(removed);
        // A closed path of two points leaves a segment from the survivor to itself.
        if (m_Points.size() < 2)
            m_Segments.clear();
    }
    UpdateLength();
    UpdateContour();
}

void CPath::Clear()
{
    while (!m_Points.empty())
        DeletePoint(&m_Points.back());
}

void CPath::UpdateLength()
{
    m_Length = 0;
    for (const Segment& segment : m_Segments)
        m_Length += segment.GetLength();
}

void CPath::AppendSegment(Point* from, Point* to)
{
    m_Segments.emplace_back(from, to);
    m_Segments.back().Update(*this);
}

void CPath::UpdateSegments()
{
    if (m_Points.size() < 2)
        return;
    if (m_Closed && !m_Segments.empty())
        m_Segments.pop_back();
    Point* const last = &m_Points.back();
    AppendSegment(&*std::prev(m_Points.end(), 2), last);
    if (m_Closed)
        AppendSegment(last, &m_Points.front());
}

void CPath::UpdateContour()
{
    const Rect<float> bounds = GetBoundRect();
    // Written so that bounds that are not a number count as too thin as well.
    if (!(std::fabs(bounds.width) >= kMinContourSize && std::fabs(bounds.height) >= kMinContourSize))
        return;

    const Poly<4> quad = m_Location.GetPoly();
    const auto rebase = [&](Vector<float>& local) {
        const Vector<float> point = Poly4ConvertToAbsPos(quad, local);
        local = Vector<float>((point.x - bounds.x) / bounds.width, (point.y - bounds.y) / bounds.height);
    };
    for (Point& point : m_Points)
    {
        rebase(point.a);
        rebase(point.p1);
        rebase(point.p2);
    }

    const float centreX = bounds.x + bounds.width / 2;
    const float centreY = bounds.y + bounds.height / 2;
    const float left = bounds.x - centreX;
    const float right = bounds.x + bounds.width - centreX;
    const float top = bounds.y - centreY;
    const float bottom = bounds.y + bounds.height - centreY;
    m_Location.Pos = Vector<float>(centreX, centreY);
    m_Location.Contour = Poly4FromPoints(Vector<float>(left, top), Vector<float>(right, top),
                                         Vector<float>(right, bottom), Vector<float>(left, bottom));
    m_Location.Angle = 0;

    for (Segment& segment : m_Segments)
        segment.Update(*this);
    UpdateLength();
}

void CPath::Draw(zu::graphics::CRenderer* renderer, const zu::graphics::Color& color) const
{
    const Poly<4> quad = m_Location.GetPoly();
    for (const Segment& segment : m_Segments)
    {
        Vector<float> from = Poly4ConvertToAbsPos(quad, segment.from->a);
        for (int piece = 0; piece < kSteps; ++piece)
        {
            const Vector<float> to =
                Poly4ConvertToAbsPos(quad, piece == kSteps - 1 ? segment.to->a : segment.samples[piece]);
            renderer->RenderLine(from, to, color);
            from = to;
        }
    }
    for (const Point& point : m_Points)
    {
        const Vector<float> anchor = Poly4ConvertToAbsPos(quad, point.a);
        renderer->RenderRect(Rect<float>(anchor.x - kAnchorMarkHalf, anchor.y - kAnchorMarkHalf, 2 * kAnchorMarkHalf,
                                         2 * kAnchorMarkHalf),
                             color);
    }
}

} // namespace zu::misc::anim
