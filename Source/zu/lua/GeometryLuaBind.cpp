// The geometry of zu.misc: vectors, rectangles, quadrilaterals, matrices and
// locations, with the functions that build and combine them. The arithmetic
// is the engine's own (zu/misc): scripts see the same truncation rules as the
// engine code. The few places where an argument could reach outside an
// object or end the process (an element or corner index, an integer
// division by zero) are checked and refused as script errors.
#include "zu/lua/LuaBindSupport.h"

#include "zu/lua/mluabind/impl/Class.h"
#include "zu/misc/Geometry.h"
#include "zu/misc/Location.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Poly.h"
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

#include <optional>
#include <utility>

namespace zu::lua {

namespace {

using zu::misc::FloatMatrix;
using zu::misc::Location;
using zu::misc::Rect;
using Poly4 = zu::misc::Poly<4>;
using FloatVector = zu::misc::Vector<float>;
using IntVector = zu::misc::Vector<int>;
using ShortVector = zu::misc::Vector<short>;
using mluabind::other;
using mluabind::self;

// Corners of a quadrilateral, rows and columns of a matrix.
constexpr unsigned int kPolyCorners = 4;
constexpr unsigned int kMatrixSide = 3;

IntVector* IntVectorFromFloat(const FloatVector& v)
{
    return new IntVector(zu::misc::TruncateToInt(v.x), zu::misc::TruncateToInt(v.y));
}

FloatVector* FloatVectorFromInt(const IntVector& v)
{
    return new FloatVector(float(v.x), float(v.y));
}

// Truncating toward zero. The one quotient an int cannot hold, INT_MIN / -1,
// would trap like a division by zero; it wraps to INT_MIN as the other int
// arithmetic does.
int Quotient(int dividend, int divisor)
{
    if (divisor == -1)
        return static_cast<int>(0u - static_cast<unsigned int>(dividend));
    return dividend / divisor;
}

// A division by zero would end the process: it is refused.
std::optional<IntVector> DivideIntVector(const IntVector& v, int divisor)
{
    if (divisor == 0) {
        ReportScriptError("zu.misc.IntVector.__div", "division by zero");
        return std::nullopt;
    }
    return IntVector(Quotient(v.x, divisor), Quotient(v.y, divisor));
}

bool IsCorner(unsigned int index)
{
    if (index < kPolyCorners)
        return true;
    ReportScriptError("zu.misc.Poly4.Point", "corner %u is not one of 0 to %u", index, kPolyCorners - 1);
    return false;
}

// Changing the corner changes the quadrilateral.
FloatVector* PolyPoint(Poly4& quad, unsigned int index)
{
    return IsCorner(index) ? &quad.Point(static_cast<int>(index)) : nullptr;
}

const FloatVector* PolyPointConst(const Poly4& quad, unsigned int index)
{
    return IsCorner(index) ? &quad.Point(static_cast<int>(index)) : nullptr;
}

// The element of the row and column, in row order; scripts only read them.
std::optional<float> MatrixGetElementConst(const FloatMatrix& matrix, unsigned int row, unsigned int column)
{
    static constexpr float FloatMatrix::*kElements[kMatrixSide * kMatrixSide] = {
        &FloatMatrix::m0, &FloatMatrix::m1, &FloatMatrix::m2, &FloatMatrix::m3, &FloatMatrix::m4,
        &FloatMatrix::m5, &FloatMatrix::m6, &FloatMatrix::m7, &FloatMatrix::m8};
    if (row >= kMatrixSide || column >= kMatrixSide) {
        ReportScriptError("zu.misc.FloatMatrix.Elem", "element (%u, %u) is outside the 3 x 3 matrix", row, column);
        return std::nullopt;
    }
    return matrix.*kElements[row * kMatrixSide + column];
}

// The three rectangle classes share their methods, members and equality.
template <class T>
mluabind::i::CCl<Rect<T>>& BindRect(const char* name)
{
    using R = Rect<T>;
    return mluabind::Class<R>(name)
        .template Constructor<T, T, T, T>()
        .Member("X", &R::x)
        .Member("Y", &R::y)
        .Member("Width", &R::width)
        .Member("Height", &R::height)
        .Method("IsIntersects", &R::IsIntersects)
        .Method("GetIntersection", &R::GetIntersection)
        .Method("GetUnion", &R::GetUnion)
        .Method("IsContains", static_cast<bool (R::*)(const R&) const>(&R::IsContains))
        .Method("IsContains", static_cast<bool (R::*)(T, T) const>(&R::IsContains))
        .Operator(self == self);
}

// What IntVector and FloatVector share; Other is the other vector type.
template <class T, class Other>
mluabind::i::CCl<zu::misc::Vector<T>>& BindVector(const char* name)
{
    using V = zu::misc::Vector<T>;
    return mluabind::Class<V>(name)
        .template Constructor<T, T>()
        .template Constructor<const V&>()
        .Member("X", &V::x)
        .Member("Y", &V::y)
        .Operator(-self)
        .Operator(self + self)
        .Operator(self - self)
        .Operator(self + other<const Other&>())
        .Operator(self - other<const Other&>())
        .Operator(self == self)
        .Operator(self == other<const Other&>())
        .Operator(self * other<const FloatMatrix&>())
        .Operator(self * other<T>())
        .Method("ModSqr", &V::ModSqr)
        .Method("Dot", static_cast<T (V::*)(const V&) const>(&V::Dot))
        .Method("Dot", static_cast<T (V::*)(const Other&) const>(&V::Dot));
}

mluabind::i::DeclaratorClass& DeclareVectors()
{
    return *mluabind::Declare("") +
           BindVector<int, FloatVector>("IntVector")
               .ConstructorWith<&IntVectorFromFloat>()
               .Operator(mluabind::i::OperatorDiv, &DivideIntVector) +
           BindVector<float, IntVector>("FloatVector")
               .ConstructorWith<&FloatVectorFromInt>()
               .Operator(self / other<float>());
}

mluabind::i::DeclaratorClass& DeclareRectangles()
{
    // ShortRect has no copy constructor for scripts; its two-vector form
    // takes short vectors, which scripts cannot build.
    return *mluabind::Declare("") +
           BindRect<short>("ShortRect")
               .Constructor<const Rect<float>&>()
               .Constructor<const Rect<int>&>()
               .Constructor<const ShortVector&, const ShortVector&>() +
           BindRect<int>("IntRect")
               .Constructor<const Rect<float>&>()
               .Constructor<const Rect<int>&>()
               .Constructor<const IntVector&, const IntVector&>() +
           BindRect<float>("FloatRect")
               .Constructor<const Rect<float>&>()
               .Constructor<const Rect<int>&>()
               .Constructor<const FloatVector&, const FloatVector&>();
}

mluabind::i::DeclaratorClass& DeclareShapes()
{
    return *mluabind::Declare("") +
           mluabind::Class<Poly4>("Poly4")
               .Constructor<>()
               .Constructor<const Poly4&>()
               .Method("IsContains", &Poly4::IsContains)
               .Method("Point", &PolyPoint)
               .Method("Point", &PolyPointConst)
               .Method("GetBoundingRect", &Poly4::GetBoundingRect)
               .Method("IsIntersects", &Poly4::IsIntersects)
               .Method("Scale", &Poly4::Scale)
               .Operator(self + other<const FloatVector&>())
               .Operator(self + other<const IntVector&>())
               .Operator(self - other<const FloatVector&>())
               .Operator(self - other<const IntVector&>())
               .Operator(self * other<const FloatMatrix&>())
               .Operator(self * other<float>())
               .Operator(self == self) +
           mluabind::Class<FloatMatrix>("FloatMatrix")
               .Constructor<>()
               .Constructor<float, float, float, float, float, float, float, float, float>()
               .Constructor<const FloatMatrix&>()
               .Method("Elem", &MatrixGetElementConst)
               .Operator(-self)
               .Operator(self + self)
               .Operator(self - self)
               .Operator(self * self)
               .Operator(self * other<float>())
               .Operator(self / other<float>()) +
           mluabind::Class<Location>("Location")
               .Constructor<>()
               .Constructor<const FloatVector&, const Poly4&, float>()
               .Constructor<const Location&>()
               .Constructor<const Poly4&>()
               .Member("Pos", &Location::Pos)
               .Member("Contour", &Location::Contour)
               .Member("Angle", &Location::Angle)
               .Method("IsContains", &Location::IsContains)
               .Method("Scale", &Location::Scale)
               .Method("GetPolyPos", &Location::GetPolyPos)
               .Method("GetAbsPos", &Location::GetAbsPos)
               .Method("GetPoly", &Location::GetPoly);
}

mluabind::i::DeclaratorClass& DeclareGeometryFunctions()
{
    using mluabind::Function;
    namespace m = zu::misc;
    return *mluabind::Declare("") + Function("GetAngle", &m::GetAngle) + Function("GetBezierPos", &m::GetBezierPos) +
           Function("GetLinesIntersect", &m::GetLinesIntersect) +
           Function("GetOrthogonalPos", &m::GetOrthogonalPos) + Function("MatrixIdentity", &m::MatrixIdentity) +
           Function("MatrixTranslation", &m::MatrixTranslation) +
           Function("MatrixScale", static_cast<FloatMatrix (*)(float, float)>(&m::MatrixScale)) +
           Function("MatrixScale", static_cast<FloatMatrix (*)(float, float, float, float)>(&m::MatrixScale)) +
           Function("MatrixRotation", static_cast<FloatMatrix (*)(float)>(&m::MatrixRotation)) +
           Function("MatrixRotation", static_cast<FloatMatrix (*)(float, float, float)>(&m::MatrixRotation)) +
           Function("MatrixInvert", &m::MatrixInvert) + Function("Poly4FromPoints", &m::Poly4FromPoints) +
           Function("Poly4FromRect", &m::Poly4FromRect) +
           Function("Poly4ConvertToAbsPos", &m::Poly4ConvertToAbsPos) +
           Function("Poly4ConvertToLocalPos", &m::Poly4ConvertToLocalPos) +
           Function("CalculateFloatVectorModule", &m::CalculateFloatVectorModule);
}

} // namespace

mluabind::i::DeclaratorClass& DeclareGeometry()
{
    return *mluabind::Declare("") + DeclareVectors() + DeclareRectangles() + DeclareShapes() +
           DeclareGeometryFunctions();
}

} // namespace zu::lua
