#pragma once
// Placement of a clip object or a scene area: a quadrilateral contour given
// relative to a position, turned by an angle (radians) about that position.
#include "zu/misc/Geometry.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Poly.h"
#include "zu/misc/Vector.h"

namespace zu::misc {

struct Location
{
    Vector<float> Pos;
    Poly<4> Contour;
    float Angle = 0;

    Location() = default;
    Location(const Vector<float>& pos, const Poly<4>& contour, float angle) : Pos(pos), Contour(contour), Angle(angle)
    {
    }
    // The placement of a quadrilateral given in world coordinates: the
    // position is the crossing of its diagonals (the origin when they are
    // parallel), the contour the corners relative to it, the angle 0.
    explicit Location(const Poly<4>& placed)
    {
        GetLinesIntersect(placed.Points[0], placed.Points[2], placed.Points[1], placed.Points[3], Pos);
        for (int i = 0; i < 4; ++i)
            Contour.Points[i] = placed.Points[i] - Pos;
    }

    // The contour placed in the world: each corner rotated by Angle, then moved by Pos.
    Poly<4> GetPoly() const
    {
        const FloatMatrix rotation = MatrixRotation(Angle);
        Poly<4> placed;
        for (int i = 0; i < 4; ++i)
            placed.Points[i] = Contour.Points[i] * rotation + Pos;
        return placed;
    }

    bool IsContains(const Vector<float>& point) const { return GetPoly().IsContains(point.x, point.y); }

    // World point at local coordinates (u, v) of the placed quadrilateral.
    Vector<float> GetAbsPos(const Vector<float>& uv) const { return Poly4ConvertToAbsPos(GetPoly(), uv); }

    // Local (u, v) of a world point.
    Vector<float> GetPolyPos(const Vector<float>& point) const
    {
        return Poly4ConvertToLocalPos(GetPoly(), point);
    }

    // Scales the contour only; the position and the angle stay.
    void Scale(float sx, float sy) { Contour.Scale(sx, sy); }
};

} // namespace zu::misc
