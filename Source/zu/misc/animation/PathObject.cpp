/*
 * Lets a Bezier path act as a clip object, with the path's own location as the one store for
 * position, polygon and angle. The placement setters copy that location, change one field and
 * store it back, which carries the curve along but leaves its lengths as last measured. Loading
 * places the path before its points arrive.
 */
#include "zu/misc/animation/PathObject.h"

namespace zu::misc::anim {

namespace {

const char kClassType[] = "path";
// Squared distance from the curve within which a point is on the path.
constexpr float kHitDistanceSquared = 9.0f;

} // namespace

CPathObject::CPathObject() : CClipObject(nullptr) {}

CPathObject::CPathObject(const CPath& path) : CClipObject(nullptr), m_PathData(path) {}

const char* CPathObject::GetClassType()
{
    return kClassType;
}

void CPathObject::Draw(zu::graphics::CRenderer* renderer) const
{
    if (IsVisible())
        m_PathData.Draw(renderer, zu::graphics::Color(255, 255, 0, 255));
}

void CPathObject::SetPoly(const Poly<4>& poly)
{
    Location location = m_PathData.GetLocation();
    location.Contour = poly;
    m_PathData.SetLocation(location);
}

void CPathObject::SetAngle(float angle)
{
    Location location = m_PathData.GetLocation();
    location.Angle = angle;
    m_PathData.SetLocation(location);
}

void CPathObject::DoSetPos(const Vector<float>& position)
{
    Location location = m_PathData.GetLocation();
    location.Pos = position;
    m_PathData.SetLocation(location);
}

bool CPathObject::IsContains(const Vector<float>& point) const
{
    // Stays zero when the path has no segments, since GetCoefByPos then returns before writing it.
    Vector<float> offset(0, 0);
    m_PathData.GetCoefByPos(point, offset);
    // An offset of (2, 2) gives 8 and hits; (3, 1) gives 10 and misses.
    return offset.x * offset.x + offset.y * offset.y <= kHitDistanceSquared;
}

void CPathObject::Load(const ClipObjectBase* record, const LoadPathHelper& finder)
{
    // The base goes first because AddLocalPoint measures lengths through the location, and a later
    // SetLocation would not measure them again.
    CClipObject::Load(record, finder);
    if (!record || record->type != CClipsLoader::ObjectTypePath)
        return;
    const auto* const payload = static_cast<const CClipsLoader::PathObject*>(record->GetPayload());
    m_PathData.SetClosed(payload->closed != 0);
    const CClipsLoader::PathPoint* const points = payload->GetPoints();
    for (int i = 0; i < payload->pointCount; ++i)
        m_PathData.AddLocalPoint(CPath::Point(points[i].a, points[i].p1, points[i].p2));
}

} // namespace zu::misc::anim
