#pragma once
// The clip object that carries a Bezier path of a clip (record type 1).
// Clips keep their path objects apart from the other objects, create them
// first and never draw or update them; other objects of the clip refer to
// one by id and move along it. Its own Draw shows the path for inspection.
// The path's location is the object's position, polygon and angle.
#include "zu/misc/animation/ClipObject.h"
#include "zu/misc/animation/Path.h"

namespace zu::misc::anim {

class CPathObject : public CClipObject
{
public:
    // A default path: closed, on the unit square.
    CPathObject();
    explicit CPathObject(const CPath& path);
    CPathObject(const CPathObject& other) = default;
    CPathObject& operator=(const CPathObject& other) = default;

    static const char* GetClassType();

    CPath* GetPathData() { return &m_PathData; }
    const CPath* GetPathData() const { return &m_PathData; }
    void SetClosed(bool closed) { m_PathData.SetClosed(closed); }
    bool IsClosed() const { return m_PathData.IsClosed(); }

    // Opaque yellow, when visible.
    void Draw(zu::graphics::CRenderer* renderer) const override;
    Vector<float> GetPos() const override { return m_PathData.GetLocation().Pos; }
    void SetPoly(const Poly<4>& poly) override;
    Poly<4> GetPoly() const override { return m_PathData.GetLocation().Contour; }
    void ResetPoly() override {}
    void SetAngle(float angle) override;
    float GetAngle() const override { return m_PathData.GetLocation().Angle; }
    void SetColor(const zu::graphics::Color&) override {}
    zu::graphics::Color GetColor() const override { return zu::graphics::Color(255, 255, 255, 255); }
    void SetAdditiveBlend(bool) override {}
    bool IsAdditiveBlend() const override { return false; }
    int GetFlipFlags() const override { return 0; }
    void SetFlipFlags(int) override {}
    int GetCustomFlags() const override { return 0; }
    void SetCustomFlags(int) override {}
    Location GetLocation() const override { return m_PathData.GetLocation(); }
    // Within 3 units of the curve; a path without segments contains every point.
    bool IsContains(const Vector<float>& point) const override;
    // The base's Load (placing the path), then the record's closed flag and
    // points; points whose anchor lies outside the unit square are dropped.
    void Load(const ClipObjectBase* record, const LoadPathHelper& finder) override;
    const char* GetType() const override { return GetClassType(); }
    CClipObject* Clone() const override { return new CPathObject(*this); }
    void DoSetPos(const Vector<float>& position) override;

private:
    CPath m_PathData;
};

} // namespace zu::misc::anim
