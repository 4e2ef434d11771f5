#pragma once
// A polygon area: an invisible hit region of a scene, a closed contour
// through an ordered list of shared points (each joined to the next, the
// last to the first). Scenes test their areas after their objects, so an
// area catches the clicks no object took; its scripts and hint work as for
// any object. Areas are drawn only as outlines, for debugging and editing,
// and offer the geometry an editing script needs to pick, insert and move
// points. In the quest file:
//
//     <area object_flags="0" id="door" ... ><point offset="0 0" />...</area>
//
// A saved game keeps only the shared attributes; the points come from the
// quest description.
#include "qe/SceneObject.h"
#include "zu/misc/GenericIterator.h"
#include "zu/misc/RefCountedObj.h"

#include <boost/intrusive_ptr.hpp>

#include <list>
#include <utility>

namespace qe {

class CAreaPoint : public zu::misc::CRefCountedObj
{
public:
    explicit CAreaPoint(const zu::misc::Vector<float>& pos) : m_Pos(pos) {}

    const zu::misc::Vector<float>& GetPos() const { return m_Pos; }
    void SetPos(const zu::misc::Vector<float>& pos) { m_Pos = pos; }

private:
    zu::misc::Vector<float> m_Pos; // scene coordinates
};

class CArea : public CSceneObject
{
public:
    typedef boost::intrusive_ptr<CAreaPoint> PointPtr;
    typedef std::list<PointPtr> PointList;
    typedef zu::misc::CGenericIterator<PointList> PointIterator;
    typedef zu::misc::CConstGenericIterator<PointList> ConstPointIterator;

    // Points, edges and the pointer closer than this are near (scene units).
    static constexpr float kNearDistance = 6.0f;

    CArea() = default;
    // Shares the points; Clone copies them.
    CArea(const CArea& other) = default;

    // The mean of the points; (0, 0) without points.
    Vector GetPos() const override;
    // An area's place is its points: these change nothing.
    void SetPos(const Vector& pos) override {}
    void SetSize(const Vector& size) override {}
    void SetAngle(float angle) override {}
    // The contour in yellow and a white square on each point, at the
    // points' own coordinates (scene coordinates).
    void Draw(zu::graphics::CRenderer* renderer) const override;
    // Inside the contour; a point on a vertical edge is inside, one on a
    // horizontal edge or a corner outside; nothing with fewer than three points.
    bool IsContains(const Vector& point) const override;
    // An "area" element under the given one; in full mode with its points.
    void Save(zu::misc::CXmlElement& parent, bool stateMode) override;
    bool Load(const zu::core::CSettingsGroup* element, bool stateMode) override;
    // A new area with new points at the same places.
    CBaseSceneObject* Clone() override;

    unsigned long EnumPoints() const { return static_cast<unsigned long>(m_Points.size()); }
    PointIterator GetPoints() { return PointIterator(m_Points); }
    ConstPointIterator GetPoints() const { return ConstPointIterator(m_Points); }
    // Right after `after` when that is a point of this area, else first.
    void InsertPoint(const PointPtr& point, CAreaPoint* after);
    // Nothing when the point is not one of this area's.
    void RemovePoint(CAreaPoint* point);
    void UpdatePosition() {}

    // Some point lies nearer than kNearDistance (edges are not tested).
    bool PointIsNearToContour(const Vector& point) const;
    // (false, p) for a point p nearer than kNearDistance; (true, p) for the
    // edge starting at p when it passes that near; (false, null) when
    // nothing is near. The first in contour order wins, and a near corner
    // beats the edge that ends at it.
    std::pair<bool, CAreaPoint*> GetNearestPoint(const Vector& point) const;
    // The nearest corner, or the nearest point on an edge pulled inside the
    // area (whole coordinates). False, out untouched, without points.
    bool GetNearestPointOnBorder(const Vector& point, Vector& out) const;
    // Among the crossings of the segment a–b with the edges, the nearest to
    // reference. False, out untouched, when there is none.
    bool GetNearestIntersect(const Vector& a, const Vector& b, const Vector& reference, Vector& out) const;

private:
    PointList m_Points;
};

} // namespace qe
