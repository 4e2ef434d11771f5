/*
 * Holds the matrix, colour, blend mode, shader and clip that draws use, each on a fixed stack with
 * its own top index, and applies matrix and clip to vertex lists. TransformVerts takes positions
 * through the current matrix and then the aspect mapping, so vertices and clip polygons meet in
 * window pixels. ClipVerts settles the simple cases and leaves the rest to ClipLine or
 * ClipTriangles, which rewrite the caller's array and count. SetClipPoly transforms its quad at
 * once, so later matrix or aspect changes do not move an existing clip.
 */
#include "zu/graphics/RendererState.h"

#include <algorithm>
#include <cmath>

namespace zu::graphics {

using zu::misc::FloatMatrix;
using zu::misc::Vector;

namespace {

const Color kWhite(255, 255, 255, 255);

// Two corners closer than this, in x and in y, are the same corner.
constexpr float kSameCorner = 0.5f;

// Pushes a level onto one of the fixed stacks; at the limit the top is
// reused rather than written past the end.
template <typename T>
void PushLevel(T* stack, int& top, int depth)
{
    if (top + 1 < depth) {
        // The new level starts as a copy, so a push alone changes nothing that is drawn.
        stack[top + 1] = stack[top];
        ++top;
    }
}

// Pops a level, keeping the base level.
void PopLevel(int& top)
{
    if (top > 0)
        --top;
}

Vector<float> Position(const RENDERVERTEX& vertex)
{
    return Vector<float>(vertex.x, vertex.y);
}

} // namespace

CRendererState::CRendererState()
{
    for (Color& colour : m_Colors)
        colour = kWhite;
    for (Polygon& clip : m_Clips)
        clip.Clear();
    for (const CPixelShader*& shader : m_Shaders)
        shader = nullptr;
    for (BlendModes& mode : m_BlendModes)
        mode = BlendNormal;
    // Set here and not in Clear, which runs at the start of each frame and must not lose the
    // window mapping.
    m_Aspect = zu::misc::MatrixIdentity();
    Clear();
}

// Resetting the base levels is enough: a higher level is overwritten by the push that reaches it
// before it is read.
void CRendererState::Clear()
{
    m_MatrixTop = 0;
    m_Matrices[0] = zu::misc::MatrixIdentity();
    m_ColorTop = 0;
    m_Colors[0] = kWhite;
    m_BlendTop = 0;
    m_BlendModes[0] = BlendNormal;
    m_ShaderTop = 0;
    m_Shaders[0] = nullptr;
    // −1 means no clip, so everything is drawn. An empty polygon at a valid level means the
    // opposite: everything is clipped away.
    m_ClipTop = -1;
}

void CRendererState::Push()
{
    PushLevel(m_Matrices, m_MatrixTop, kStackDepth);
    PushLevel(m_Colors, m_ColorTop, kStackDepth);
    PushLevel(m_BlendModes, m_BlendTop, kStackDepth);
    PushLevel(m_Shaders, m_ShaderTop, kStackDepth);
    // Without a clip there is no level to copy. The first SetClipPoly after such a push creates
    // level 0, and the matching Pop takes it back to −1.
    if (m_ClipTop != -1)
        PushLevel(m_Clips, m_ClipTop, kStackDepth);
}

void CRendererState::Pop()
{
    PopLevel(m_MatrixTop);
    PopLevel(m_ColorTop);
    PopLevel(m_BlendTop);
    PopLevel(m_ShaderTop);
    // The clip stack has no base level: popping the first clip removes it.
    if (m_ClipTop != -1)
        --m_ClipTop;
}

void CRendererState::PushMatrix()
{
    PushLevel(m_Matrices, m_MatrixTop, kStackDepth);
}

void CRendererState::PopMatrix()
{
    PopLevel(m_MatrixTop);
}

void CRendererState::PushColor()
{
    PushLevel(m_Colors, m_ColorTop, kStackDepth);
}

void CRendererState::PopColor()
{
    PopLevel(m_ColorTop);
}

void CRendererState::PushBlendMode()
{
    PushLevel(m_BlendModes, m_BlendTop, kStackDepth);
}

void CRendererState::PopBlendMode()
{
    PopLevel(m_BlendTop);
}

const CRendererState::Polygon& CRendererState::ClipPolygon() const
{
    // Static, so that the returned reference stays valid when there is no clip.
    static const Polygon kNoClip;
    return m_ClipTop >= 0 ? m_Clips[m_ClipTop] : kNoClip;
}

void CRendererState::SetAspect(const Vector<float>& scale, const Vector<float>& offset)
{
    // Scale first, then offset: with a scale of 1.40625 and an offset of 240, source x = 1024 goes
    // to 1440 + 240 = 1680. In the other order the offset would be scaled too.
    m_Aspect = zu::misc::MatrixScale(scale.x, scale.y) * zu::misc::MatrixTranslation(offset.x, offset.y);
}

FloatMatrix CRendererState::TransformMatrix() const
{
    // The draw's own transform works in source coordinates, so it has to come before the mapping
    // to the window.
    return Matrix() * m_Aspect;
}

void CRendererState::SetClipPoly(const zu::misc::Poly<4>& quad)
{
    const FloatMatrix transform = TransformMatrix();
    Polygon corners;
    for (const Vector<float>& point : quad.Points)
        corners.Add(point * transform);

    if (m_ClipTop == -1) {
        m_ClipTop = 0;
        m_Clips[0] = corners;
        return;
    }
    // Narrowed in place, so only the current level changes and a Pop returns to the wider clip
    // below it.
    Polygon& top = m_Clips[m_ClipTop];
    if (top.IsEmpty())
        return; // everything is clipped away already

    // Corners are compared index by index, so the same rectangle listed from another corner goes
    // through the clipper instead.
    bool same = top.Count() == corners.Count();
    for (int i = 0; same && i < corners.Count(); ++i)
        same = std::fabs(top[i].x - corners[i].x) < kSameCorner && std::fabs(top[i].y - corners[i].y) < kSameCorner;
    if (same) {
        top = corners;
        return;
    }

    Polygon narrowed;
    PolygonClipper(top, corners, narrowed);
    // Fewer than three points enclose no area. The empty polygon makes ClipVerts drop every list
    // and later SetClipPoly calls on this level return early.
    if (narrowed.Count() < 3)
        narrowed.Clear();
    top = narrowed;
}

void CRendererState::TransformVerts(RENDERVERTEX* vertices, unsigned long& count, bool skipClipping) const
{
    const FloatMatrix transform = TransformMatrix();
    for (unsigned long i = 0; i < count; ++i) {
        // Both results are computed before x is overwritten, because each may depend on both old
        // coordinates.
        const Vector<float> moved = Position(vertices[i]) * transform;
        vertices[i].x = moved.x;
        vertices[i].y = moved.y;
    }
    if (!skipClipping)
        ClipVerts(vertices, count);
}

void CRendererState::ClipVerts(RENDERVERTEX* vertices, unsigned long& count) const
{
    if (m_ClipTop == -1)
        return;
    const Polygon& clip = m_Clips[m_ClipTop];
    if (clip.Count() < 3) {
        count = 0;
        return;
    }
    if (count < 2)
        return;

    // A clip rectangle (the common case of a widget) settles most lists
    // without the polygon clipper: wholly inside, or wholly beyond one side.
    if (clip.Count() == 4 && std::fabs(clip[0].y - clip[1].y) < kSameCorner &&
        std::fabs(clip[2].y - clip[3].y) < kSameCorner && std::fabs(clip[0].x - clip[3].x) < kSameCorner &&
        std::fabs(clip[1].x - clip[2].x) < kSameCorner) {
        // A mirroring matrix can put corner 0 on the right or at the bottom, hence the minimum and
        // maximum.
        const float left = std::min(clip[0].x, clip[1].x);
        const float right = std::max(clip[0].x, clip[1].x);
        const float top = std::min(clip[0].y, clip[2].y);
        const float bottom = std::max(clip[0].y, clip[2].y);
        if (std::fabs(right - left) < kSameCorner || std::fabs(bottom - top) < kSameCorner) {
            count = 0;
            return;
        }
        // Each flag falls at the first vertex that breaks it. With a clip from x = 100 to 300, a
        // triangle at x = 20, 60 and 100 keeps allLeft and is dropped; one with a corner at 150
        // goes on to the clipper.
        bool allInside = true, allLeft = true, allRight = true, allAbove = true, allBelow = true;
        for (unsigned long i = 0; i < count; ++i) {
            const float x = vertices[i].x;
            const float y = vertices[i].y;
            allInside = allInside && x >= left && x <= right && y >= top && y <= bottom;
            allLeft = allLeft && x <= left;
            allRight = allRight && x >= right;
            allAbove = allAbove && y <= top;
            allBelow = allBelow && y >= bottom;
        }
        if (allInside)
            return;
        if (allLeft || allRight || allAbove || allBelow) {
            count = 0;
            return;
        }
    }

    // The kind of primitive is not passed in: two vertices are taken for a line, more for a
    // triangle list.
    if (count == 2)
        ClipLine(vertices, count);
    else
        ClipTriangles(vertices, count);
}

void CRendererState::ClipLine(RENDERVERTEX* vertices, unsigned long& count) const
{
    PolygonClipper::PolygonClipperEngine engine;
    engine.SetClipPolygon(m_Clips[m_ClipTop]);
    const Vector<float> a = Position(vertices[0]);
    const Vector<float> b = Position(vertices[1]);

    // The inside part is a + t·(b − a) for t in [enter, leave].
    float enter = 0.0f;
    float leave = 1.0f;
    for (int i = 0; i < engine.EdgeCount(); ++i) {
        const PolygonClipper::PolygonClipperEngine::HalfPlaneEdge edge = engine.Edge(i);
        const float da = edge.Distance(a);
        const float db = edge.Distance(b);
        // The tolerance counts a point lying on an edge, or a hair outside it, as inside, so
        // rounding does not drop lines drawn along the border.
        const bool aInside = da > -PolygonClipper::kTolerance;
        const bool bInside = db > -PolygonClipper::kTolerance;
        // The clip is convex, so a line with both ends beyond one edge has no part inside.
        if (!aInside && !bInside) {
            count = 0;
            return;
        }
        if (aInside == bInside)
            continue;
        // The distances are proportional along the line: da = 30 and db = −10 give t = 0.75. One
        // end is inside and the other not, so da and db differ and the divisor is not 0; the clamp
        // covers an end within the tolerance.
        const float t = std::clamp(da / (da - db), 0.0f, 1.0f);
        if (aInside)
            leave = std::min(leave, t);
        else
            enter = std::max(enter, t);
    }
    // The line passes a corner outside: it leaves through one edge before it enters through
    // another.
    if (enter > leave) {
        count = 0;
        return;
    }
    // Copies, because the second call of the lambda still needs both original ends after
    // vertices[0] has been overwritten.
    const RENDERVERTEX first = vertices[0];
    const RENDERVERTEX second = vertices[1];
    const auto at = [&](float t) {
        RENDERVERTEX vertex = first;
        vertex.x = first.x + t * (second.x - first.x);
        vertex.y = first.y + t * (second.y - first.y);
        vertex.u = first.u + t * (second.u - first.u);
        vertex.v = first.v + t * (second.v - first.v);
        return vertex;
    };
    vertices[0] = at(enter);
    vertices[1] = at(leave);
    count = 2;
}

void CRendererState::ClipTriangles(RENDERVERTEX* vertices, unsigned long& count) const
{
    const Polygon& clip = m_Clips[m_ClipTop];
    // Collected apart from the input because the output can outgrow it: a triangle cut by a
    // four-sided clip can have 7 corners, which makes 5 triangles or 15 vertices and would
    // overwrite triangles not read yet.
    RENDERVERTEX emitted[kMaxClippedVertices];
    unsigned long emittedCount = 0;
    // Supplies the colour and the other fields that are not recomputed, so a list is expected to
    // have one colour throughout.
    const RENDERVERTEX& pattern = vertices[0];

    for (unsigned long first = 0; first + 3 <= count; first += 3) {
        const RENDERVERTEX* const triangle = vertices + first;
        Polygon subject;
        for (int i = 0; i < 3; ++i)
            subject.Add(Position(triangle[i]));
        Polygon piece;
        PolygonClipper(clip, subject, piece);
        if (piece.Count() < 3)
            continue;

        // Texture coordinates of the piece's points by their barycentric
        // weights in the whole triangle, so the picture does not stretch.
        const float x0 = triangle[0].x, y0 = triangle[0].y;
        const float x1 = triangle[1].x, y1 = triangle[1].y;
        const float x2 = triangle[2].x, y2 = triangle[2].y;
        // Twice the signed area of the triangle. The sign cancels out in the weights, so either
        // winding works.
        const float area = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2);
        RENDERVERTEX points[kMaxPolygonPoints];
        for (int i = 0; i < piece.Count(); ++i) {
            RENDERVERTEX& point = points[i];
            point = pattern;
            point.x = piece[i].x;
            point.y = piece[i].y;
            // A triangle without area has no weights to divide out; its points take the first
            // corner's coordinates.
            if (area == 0.0f) {
                point.u = triangle[0].u;
                point.v = triangle[0].v;
                continue;
            }
            // Halfway between corners 0 and 1 the weights are 0.5, 0.5 and 0, so u values of 0 and
            // 1 there give 0.5.
            const float w0 = ((y1 - y2) * (point.x - x2) + (x2 - x1) * (point.y - y2)) / area;
            const float w1 = ((y2 - y0) * (point.x - x2) + (x0 - x2) * (point.y - y2)) / area;
            const float w2 = 1.0f - w0 - w1;
            point.u = std::clamp(w0 * triangle[0].u + w1 * triangle[1].u + w2 * triangle[2].u, 0.0f, 1.0f);
            point.v = std::clamp(w0 * triangle[0].v + w1 * triangle[1].v + w2 * triangle[2].v, 0.0f, 1.0f);
        }
        // The piece is convex: a fan from its first point, as a triangle list.
        for (int i = 1; i + 1 < piece.Count() && emittedCount + 3 <= kMaxClippedVertices; ++i) {
            // Five points give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4). The loop checks
            // room for three vertices at a time, so the list never ends inside a triangle.
            emitted[emittedCount++] = points[0];
            emitted[emittedCount++] = points[i];
            emitted[emittedCount++] = points[i + 1];
        }
    }
    // The caller's array must have room for kMaxClippedVertices, however few vertices it passed
    // in.
    std::copy(emitted, emitted + emittedCount, vertices);
    count = emittedCount;
}

} // namespace zu::graphics
