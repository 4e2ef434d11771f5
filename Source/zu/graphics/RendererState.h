#pragma once
// What a draw of the renderer takes from its surroundings rather than from
// its arguments: the transform, the colour multiplied into every draw, the
// blend mode, the pixel shader and the convex clip polygon, each a stack so
// that widgets, clips and scene objects push a level, change it and pop back.
// Also the aspect matrix that maps the source resolution into the
// letterboxed window, and the two steps every vertex list goes through
// before the device: TransformVerts (to window pixels) and ClipVerts (to
// the clip polygon). Clipping works on fixed arrays on the stack.
#include "zu/graphics/Color.h"
#include "zu/graphics/RenderTypes.h"
#include "zu/misc/Array.h"
#include "zu/misc/Matrix.h"
#include "zu/misc/Poly.h"
#include "zu/misc/Vector.h"

namespace zu::graphics {

class CPixelShader;

class CRendererState
{
public:
    // Levels per stack, the base level included; callers balance pushes and pops.
    static constexpr int kStackDepth = 32;
    // Points of a polygon on the clipping path.
    static constexpr int kMaxPolygonPoints = 12;
    // Vertices ClipVerts may write: the array it is given must have this room.
    static constexpr unsigned long kMaxClippedVertices = 64;

    typedef zu::misc::Array<zu::misc::Vector<float>, kMaxPolygonPoints> Polygon;

    // Sutherland-Hodgman clipping of a polygon to a convex one, with a band
    // of 0.1 pixel around each edge that counts as inside. The result may
    // carry repeated points; points beyond a polygon's capacity are dropped.
    class PolygonClipper
    {
    public:
        // Distance from an edge within which a point counts as on it.
        static constexpr float kTolerance = 0.1f;

        // result = subject clipped to the convex polygon clip (either winding).
        PolygonClipper(const Polygon& clip, const Polygon& subject, Polygon& result);

        // 1 when a→b→c turns one way by more than the tolerance, -1 the
        // other way, 0 when the three are (nearly) on one line.
        static int GetOrientation(const zu::misc::Vector<float>& a, const zu::misc::Vector<float>& b,
                                  const zu::misc::Vector<float>& c);

        class PolygonClipperEngine
        {
        public:
            static constexpr int kMaxEdges = 30;

            // a·x + b·y + c: positive inside.
            struct HalfPlaneEdge
            {
                float a;
                float b;
                float c;

                HalfPlaneEdge(const zu::misc::Vector<float>& from, const zu::misc::Vector<float>& to);
                float Distance(const zu::misc::Vector<float>& point) const { return a * point.x + b * point.y + c; }
                // Where the edge's line meets the line through s and p.
                zu::misc::Vector<float> Intersection(const zu::misc::Vector<float>& s,
                                                     const zu::misc::Vector<float>& p) const;
            };

            // The edges of a convex polygon, directed so that its inside lies
            // on the positive side of each: backwards when it turns the
            // positive way, forwards otherwise. Edges beyond kMaxEdges are not kept.
            void SetClipPolygon(const Polygon& clip);
            int EdgeCount() const { return m_EdgeCount; }
            HalfPlaneEdge Edge(int index) const { return HalfPlaneEdge(m_Edges[index][0], m_Edges[index][1]); }

            void Clip(const Polygon& subject, Polygon& result) const;
            static void ClipAgainstEdge(const HalfPlaneEdge& edge, Polygon& in, Polygon& out);

        private:
            void AddEdge(const zu::misc::Vector<float>& from, const zu::misc::Vector<float>& to);

            zu::misc::Vector<float> m_Edges[kMaxEdges][2];
            int m_EdgeCount = 0;
        };
    };

    CRendererState();
    CRendererState(const CRendererState&) = delete;
    CRendererState& operator=(const CRendererState&) = delete;

    // One level on each stack: identity, white, BlendNormal, no shader; no clip.
    void Clear();
    // Duplicates the top of every stack (the clip stack only when a clip is set).
    void Push();
    void Pop();

    // Narrows the clip to the quad, taken through the current matrix and the
    // aspect matrix. Replaces the top clip level; never pushes one.
    void SetClipPoly(const zu::misc::Poly<4>& quad);
    // Scale first, then translate.
    void SetAspect(const zu::misc::Vector<float>& scale, const zu::misc::Vector<float>& offset);

    // Maps x and y to window pixels, then clips unless told not to.
    void TransformVerts(RENDERVERTEX* vertices, unsigned long& count, bool skipClipping) const;
    // Clips the list in place (lines as lines, the rest as triangles); count
    // becomes the new number of vertices. Room for kMaxClippedVertices needed.
    void ClipVerts(RENDERVERTEX* vertices, unsigned long& count) const;

    // The tops of the stacks, read and written by the renderer.
    zu::misc::FloatMatrix& Matrix() { return m_Matrices[m_MatrixTop]; }
    const zu::misc::FloatMatrix& Matrix() const { return m_Matrices[m_MatrixTop]; }
    Color& CurrentColor() { return m_Colors[m_ColorTop]; }
    const Color& CurrentColor() const { return m_Colors[m_ColorTop]; }
    BlendModes& BlendMode() { return m_BlendModes[m_BlendTop]; }
    BlendModes BlendMode() const { return m_BlendModes[m_BlendTop]; }
    const CPixelShader*& PixelShader() { return m_Shaders[m_ShaderTop]; }
    const CPixelShader* PixelShader() const { return m_Shaders[m_ShaderTop]; }

    // Single-stack pushes and pops for the renderer's PushMatrix, PushColor...
    void PushMatrix();
    void PopMatrix();
    void PushColor();
    void PopColor();
    void PushBlendMode();
    void PopBlendMode();

    bool HasClip() const { return m_ClipTop >= 0; }
    // The top clip polygon, in window pixels; empty when no clip is set.
    const Polygon& ClipPolygon() const;
    const zu::misc::FloatMatrix& AspectMatrix() const { return m_Aspect; }

private:
    zu::misc::FloatMatrix TransformMatrix() const;
    void ClipLine(RENDERVERTEX* vertices, unsigned long& count) const;
    void ClipTriangles(RENDERVERTEX* vertices, unsigned long& count) const;

    zu::misc::FloatMatrix m_Matrices[kStackDepth];
    int m_MatrixTop = -1;
    Color m_Colors[kStackDepth];
    int m_ColorTop = -1;
    Polygon m_Clips[kStackDepth];
    int m_ClipTop = -1;
    BlendModes m_BlendModes[kStackDepth];
    int m_BlendTop = -1;
    const CPixelShader* m_Shaders[kStackDepth];
    int m_ShaderTop = -1;
    zu::misc::FloatMatrix m_Aspect;
};

} // namespace zu::graphics
