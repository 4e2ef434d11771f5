#include "qe/Area.h"

#include "qe/XmlAttributes.h"
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/Geometry.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/ToString.h"
#include "zu/misc/XmlWriter.h"

#include <algorithm>
#include <iterator>

namespace qe {

namespace {

using zu::misc::Vector;

const zu::graphics::Color kContourColour(255, 255, 0, 255);
const zu::graphics::Color kPointColour(255, 255, 255, 255);
// Half the side of the square drawn on each point.
constexpr float kPointHalfSide = 3.0f;
// Half the length of the horizontal ray of the inside test: crossings
// farther than this from the point are not seen.
constexpr float kRayReach = 10000.0f;
// Step between the candidates tried around an edge point that is not inside.
constexpr float kInsideProbeStep = 3.0f;

float Distance(const Vector<float>& a, const Vector<float>& b)
{
    return zu::misc::CalculateFloatVectorModule(a - b);
}

Vector<float> Truncated(const Vector<float>& point)
{
    return Vector<float>(float(zu::misc::TruncateToInt(point.x)), float(zu::misc::TruncateToInt(point.y)));
}

// Calls edge(start, end) for every edge in contour order, the last one
// closing the contour; stops when it returns true. Whether it stopped.
template <typename Edge>
bool ForEachEdge(const CArea::PointList& points, const Edge& edge)
{
    for (auto it = points.begin(); it != points.end(); ++it) {
        auto next = std::next(it);
        if (next == points.end())
            next = points.begin();
        if (edge(**it, **next))
            return true;
    }
    return false;
}

} // namespace

CArea::Vector CArea::GetPos() const
{
    if (m_Points.empty())
        return Vector(0, 0);
    Vector sum(0, 0);
    for (const PointPtr& point : m_Points)
        sum = sum + point->GetPos();
    return sum / float(m_Points.size());
}

void CArea::Draw(zu::graphics::CRenderer* renderer) const
{
    renderer->PushState();
    ForEachEdge(m_Points, [renderer](const CAreaPoint& start, const CAreaPoint& end) {
        renderer->RenderLine(start.GetPos(), end.GetPos(), kContourColour);
        const Vector& p = start.GetPos();
        renderer->RenderFilledPoly4(
            zu::misc::Poly4FromRect(zu::misc::Rect<float>(p.x - kPointHalfSide, p.y - kPointHalfSide,
                                                          2 * kPointHalfSide, 2 * kPointHalfSide)),
            kPointColour);
        return false;
    });
    renderer->PopState();
}

// A horizontal ray through the point; the point is inside when an odd number
// of edge crossings lies on each side of it. A ray through a vertex counts
// once, and only when the vertex's neighbours lie on opposite sides of the
// ray; edges along the ray are left out. A crossing exactly at the point
// means the point is on the contour, which counts as inside.
bool CArea::IsContains(const Vector& point) const
{
    if (m_Points.size() < 3)
        return false;
    const Vector rayStart(point.x - kRayReach, point.y);
    const Vector rayEnd(point.x + kRayReach, point.y);
    int left = 0;
    int right = 0;
    float previousY = m_Points.back()->GetPos().y;
    const bool onContour = ForEachEdge(m_Points, [&](const CAreaPoint& start, const CAreaPoint& end) {
        const Vector& a = start.GetPos();
        const Vector& b = end.GetPos();
        if (a.y == point.y && b.y == point.y)
            return false;
        Vector meeting;
        if (!zu::misc::GetLinesIntersect(rayStart, rayEnd, a, b, meeting))
            return false;
        Vector crossing;
        const bool crosses = zu::misc::GetSegmentsIntersect(rayStart, rayEnd, a, b, crossing);
        const bool counted = meeting.y == a.y ? (previousY - meeting.y) * (b.y - meeting.y) < 0
                                              : crosses && meeting.y != b.y;
        if (counted) {
            if (meeting.x == point.x)
                return true;
            if (meeting.x < point.x)
                ++left;
            else
                ++right;
        }
        previousY = a.y;
        return false;
    });
    return onContour || (left % 2 == 1 && right % 2 == 1);
}

void CArea::Save(zu::misc::CXmlElement& parent, bool stateMode)
{
    zu::misc::CXmlElement element(parent, "area");
    CSceneObject::Save(element, stateMode);
    if (stateMode)
        return;
    for (const PointPtr& point : m_Points) {
        zu::misc::CXmlElement pointElement(element, "point");
        pointElement.Attr("offset", zu::misc::ToString(point->GetPos()));
    }
}

bool CArea::Load(const zu::core::CSettingsGroup* element, bool stateMode)
{
    if (!CSceneObject::Load(element, stateMode))
        return false;
    if (stateMode)
        return true;
    m_Points.clear();
    const zu::core::CSettingsGroup::IdString pointName("point");
    for (const zu::core::CSettingsGroup* child = element->GetFirstChildRef(); child;
         child = child->GetNextSiblingRef()) {
        if (!(child->GetId() == pointName))
            continue;
        Vector pos(0, 0);
        ReadVectorAttribute(*child, "offset", pos);
        m_Points.push_back(PointPtr(new CAreaPoint(pos)));
    }
    return true;
}

CBaseSceneObject* CArea::Clone()
{
    CArea* const copy = new CArea(*this);
    for (PointPtr& point : copy->m_Points)
        point = PointPtr(new CAreaPoint(point->GetPos()));
    return copy;
}

void CArea::InsertPoint(const PointPtr& point, CAreaPoint* after)
{
    const auto found = std::find_if(m_Points.begin(), m_Points.end(),
                                    [after](const PointPtr& held) { return held.get() == after; });
    if (after && found != m_Points.end())
        m_Points.insert(std::next(found), point);
    else
        m_Points.push_front(point);
}

void CArea::RemovePoint(CAreaPoint* point)
{
    const auto found = std::find_if(m_Points.begin(), m_Points.end(),
                                    [point](const PointPtr& held) { return held.get() == point; });
    if (found != m_Points.end())
        m_Points.erase(found);
}

bool CArea::PointIsNearToContour(const Vector& point) const
{
    return std::any_of(m_Points.begin(), m_Points.end(),
                       [&point](const PointPtr& held) { return Distance(point, held->GetPos()) < kNearDistance; });
}

std::pair<bool, CAreaPoint*> CArea::GetNearestPoint(const Vector& point) const
{
    // The start of the edge found near at the previous point: a corner near
    // at the next point still wins over it.
    CAreaPoint* nearEdge = nullptr;
    std::pair<bool, CAreaPoint*> result(false, nullptr);
    const bool found = ForEachEdge(m_Points, [&](CAreaPoint& start, const CAreaPoint& end) {
        if (Distance(point, start.GetPos()) < kNearDistance) {
            result = std::make_pair(false, &start);
            return true;
        }
        if (nearEdge) {
            result = std::make_pair(true, nearEdge);
            return true;
        }
        const Vector foot = zu::misc::GetOrthogonalPos(start.GetPos(), end.GetPos(), point);
        if (zu::misc::PointIsBetween(foot, start.GetPos(), end.GetPos()) && Distance(point, foot) < kNearDistance)
            nearEdge = &start;
        return false;
    });
    if (found)
        return result;
    return std::make_pair(nearEdge != nullptr, nearEdge);
}

bool CArea::GetNearestPointOnBorder(const Vector& point, Vector& out) const
{
    float best = -1;
    bool result = false;
    ForEachEdge(m_Points, [&](const CAreaPoint& start, const CAreaPoint& end) {
        const Vector& a = start.GetPos();
        const Vector& b = end.GetPos();
        if (best < 0 || Distance(point, a) < best) {
            out = a;
            result = true;
            best = Distance(point, a);
        }
        const Vector foot = zu::misc::GetOrthogonalPos(a, b, point);
        const float footDistance = Distance(point, foot);
        if (!zu::misc::PointIsBetween(foot, a, b) || !(footDistance < best))
            return false;
        // An edge point exactly on the contour may test outside: take the
        // whole-number point, or the first neighbour three units away that
        // the area contains.
        const Vector whole = Truncated(foot);
        if (IsContains(whole)) {
            out = whole;
            result = true;
            best = footDistance;
            return false;
        }
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) {
                if (i == 0 && j == 0)
                    continue;
                const Vector candidate = whole + Vector(kInsideProbeStep * float(i), kInsideProbeStep * float(j));
                if (IsContains(candidate)) {
                    out = candidate;
                    result = true;
                    best = footDistance;
                    return false;
                }
            }
        return false;
    });
    return result;
}

bool CArea::GetNearestIntersect(const Vector& a, const Vector& b, const Vector& reference, Vector& out) const
{
    bool found = false;
    float best = 0;
    ForEachEdge(m_Points, [&](const CAreaPoint& start, const CAreaPoint& end) {
        Vector crossing;
        if (!zu::misc::GetSegmentsIntersect(a, b, start.GetPos(), end.GetPos(), crossing))
            return false;
        const float distance = Distance(crossing, reference);
        if (!found || distance < best) {
            out = crossing;
            best = distance;
            found = true;
        }
        return false;
    });
    return found;
}

} // namespace qe
