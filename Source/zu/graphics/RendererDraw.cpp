// The renderer's draws: vertex lists in source coordinates, coloured with the
// state colour, transformed and clipped by the state, submitted to the device.
#include "zu/graphics/Renderer.h"

#include "zu/graphics/PixelShader.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/RendererState.h"
#include "zu/graphics/RendererUV.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/Geometry.h"

namespace zu::graphics {

namespace {

// Room for what clipping may make of a draw's vertices.
constexpr unsigned long kVertexRoom = CRendererState::kMaxClippedVertices;

// Positions stay in source coordinates until Submit transforms them. Untextured draws leave u and
// v at 0.
RENDERVERTEX Vertex(float x, float y, uint32_t colour, float u = 0, float v = 0)
{
    return RENDERVERTEX{x, y, 0, 1, colour, 0, u, v};
}

// Two triangles: (top left, top right, bottom left), (bottom left, top right, bottom right).
unsigned long BuildRect(RENDERVERTEX* vertices, const CRenderer::RectF& dst, const UVRect& uv, uint32_t colour)
{
    const float right = dst.x + dst.width;
    const float bottom = dst.y + dst.height;
    const RENDERVERTEX topLeft = Vertex(dst.x, dst.y, colour, uv.u1, uv.v1);
    const RENDERVERTEX topRight = Vertex(right, dst.y, colour, uv.u2, uv.v1);
    const RENDERVERTEX bottomLeft = Vertex(dst.x, bottom, colour, uv.u1, uv.v2);
    const RENDERVERTEX bottomRight = Vertex(right, bottom, colour, uv.u2, uv.v2);
    // The corners are written out as separate triangles, not as a strip, because clipping reads
    // the list in independent groups of three. Both triangles share the diagonal from bottom left
    // to top right.
    vertices[0] = topLeft;
    vertices[1] = topRight;
    vertices[2] = bottomLeft;
    vertices[3] = bottomLeft;
    vertices[4] = topRight;
    vertices[5] = bottomRight;
    return 6;
}

// Four triangles fanning around the quad's centre: (centre, corner i, corner i − 1).
unsigned long BuildQuad(RENDERVERTEX* vertices, const CRenderer::Quad& quad, const UVRect& uv, uint32_t colour)
{
    // Each triangle maps its texture linearly, so on an uneven quad two triangles would show a
    // crease along one diagonal; meeting at the centre spreads the distortion over four. The
    // centre gets the mean of the texture coordinates.
    const zu::misc::Vector<float> middle = zu::misc::Poly4ConvertToAbsPos(quad, zu::misc::Vector<float>(0.5f, 0.5f));
    const RENDERVERTEX centre = Vertex(middle.x, middle.y, colour, (uv.u1 + uv.u2) / 2, (uv.v1 + uv.v2) / 2);
    // Fixes the corner order of a textured quad: Points[0] takes the picture's top left, then top
    // right, bottom right and bottom left.
    const float us[4] = {uv.u1, uv.u2, uv.u2, uv.u1};
    const float vs[4] = {uv.v1, uv.v1, uv.v2, uv.v2};
    RENDERVERTEX corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = Vertex(quad.Points[i].x, quad.Points[i].y, colour, us[i], vs[i]);
    for (int i = 0; i < 4; ++i) {
        vertices[3 * i] = centre;
        vertices[3 * i + 1] = corners[i];
        // Adding 3 instead of subtracting 1 keeps the index from going negative: corner 0 pairs
        // with corner 3, corner 1 with corner 0.
        vertices[3 * i + 2] = corners[(i + 3) % 4];
    }
    // This is the longest list built here, so the callers' arrays must hold at least 12 vertices
    // before clipping adds more.
    return 12;
}

} // namespace

bool CRenderer::VertexColor(const Color& colour, bool textured, uint32_t& packed) const
{
    const Color& state = m_State->CurrentColor();
    // Tested before any vertex is built, so an invisible draw ends here. The packed value is
    // written only when the result is true.
    if (colour.a == 0 || state.a == 0)
        return false;
    // A full-white textured draw is untinted: the state colour as it is.
    const bool untinted = textured && colour.r >= 255 && colour.g >= 255 && colour.b >= 255 && colour.a >= 255;
    Color result = untinted ? state : colour * state;
    // Narrowing to uint8_t does not saturate, so components outside the byte range have to be
    // brought into it first.
    result.Clamp();
    packed = PackVertexColor(uint8_t(result.r), uint8_t(result.g), uint8_t(result.b), uint8_t(result.a));
    return true;
}

bool CRenderer::TexturedColor(const CTexture* texture, const Color& colour, uint32_t& packed) const
{
    // The tests run left to right, so a null texture is never dereferenced. Submit relies on this
    // check: it uses the texture's surface without testing it again.
    return texture != nullptr && texture->GetSurface() != nullptr && VertexColor(colour, true, packed);
}

void CRenderer::Submit(RenderPrimitives kind, const CTexture* texture, RENDERVERTEX* vertices,
                       unsigned long count) const
{
    // Moves the vertices in place to window pixels and may shrink or enlarge the list; count is
    // this function's own copy and holds the new length from here on.
    m_State->TransformVerts(vertices, count, false);
    // Clipping may have left nothing; a line needs two vertices and a triangle three.
    if (count < (kind == LineList ? 2u : 3u))
        return;
    // An untextured draw keeps the name 0 and goes on; only a textured draw is dropped for having
    // no name.
    unsigned name = 0;
    if (texture != nullptr) {
        // Asking for the name loads an evicted surface and stamps its use; a
        // surface whose picture could not be loaded has none and draws nothing.
        name = texture->GetSurface()->GetSurface();
        if (name == 0)
            return;
    }
    // Shader, blend mode and texture are set before Render, since the device batches draws by
    // these three and has to know them when the vertices arrive.
    const CPixelShader* const shader = m_State->PixelShader();
    m_Device->SetPixelShader(shader != nullptr ? shader->GetProgram() : 0);
    m_Device->SetBlendMode(static_cast<const CRendererState&>(*m_State).BlendMode());
    m_Device->SetTexture(0, name);
    m_Device->Render(kind, vertices, count);
}

void CRenderer::RenderTexture(const CTexture* texture, const RectF& dst, const UVRect& uv, const Color& colour) const
{
    uint32_t packed = 0;
    if (!TexturedColor(texture, colour, packed))
        return;
    RENDERVERTEX vertices[kVertexRoom];
    // BuildRect fills the array while the arguments are evaluated, so the vertices are complete
    // before Submit starts, and its result is the vertex count.
    Submit(TriangleList, texture, vertices, BuildRect(vertices, dst, uv, packed));
}

void CRenderer::RenderTexture(const CTexture* texture, const RectF& dst, unsigned long frame,
                              const Color& colour) const
{
    // The lambda passes a UVRect, which selects the overload above, so this call does not recurse.
    DrawWithFrameUV(texture, frame, [&](const UVRect& uv) { RenderTexture(texture, dst, uv, colour); });
}

void CRenderer::RenderTexture(const CTexture* texture, float x, float y, unsigned long frame,
                              const Color& colour) const
{
    // The null test has to come first here, because the texture's size is read before the other
    // overloads make their own checks.
    if (texture != nullptr)
        RenderTexture(texture, RectF(x, y, float(texture->GetWidth()), float(texture->GetHeight())), frame, colour);
}

void CRenderer::RenderTexture(const CTexture* texture, const RectF& dst, const SourceRect& src,
                              const Color& colour) const
{
    DrawWithSourceUV(texture, src, [&](const UVRect& uv) { RenderTexture(texture, dst, uv, colour); });
}

void CRenderer::RenderTexture(const CTexture* texture, float x, float y, const SourceRect& src,
                              const Color& colour) const
{
    // Draws one source unit per texel: a 32 × 16 source rectangle covers 32 × 16 units at (x, y).
    RenderTexture(texture, RectF(x, y, src.width, src.height), src, colour);
}

void CRenderer::RenderTexture(const CTexture* texture, const Quad& quad, const UVRect& uv, const Color& colour) const
{
    uint32_t packed = 0;
    if (!TexturedColor(texture, colour, packed))
        return;
    RENDERVERTEX vertices[kVertexRoom];
    Submit(TriangleList, texture, vertices, BuildQuad(vertices, quad, uv, packed));
}

void CRenderer::RenderTexture(const CTexture* texture, const Quad& quad, unsigned long frame,
                              const Color& colour) const
{
    DrawWithFrameUV(texture, frame, [&](const UVRect& uv) { RenderTexture(texture, quad, uv, colour); });
}

void CRenderer::RenderTexture(const CTexture* texture, const Quad& quad, const SourceRect& src,
                              const Color& colour) const
{
    DrawWithSourceUV(texture, src, [&](const UVRect& uv) { RenderTexture(texture, quad, uv, colour); });
}

// positions[i] and uvs[i] describe the same corner. The coordinates are used as given, not
// relative to a frame.
void CRenderer::RenderTexturePrimitive(const CTexture* texture, float positions[3][2], float uvs[3][2],
                                       const Color& colour) const
{
    uint32_t packed = 0;
    if (!TexturedColor(texture, colour, packed))
        return;
    RENDERVERTEX vertices[kVertexRoom];
    for (int i = 0; i < 3; ++i)
        vertices[i] = Vertex(positions[i][0], positions[i][1], packed, uvs[i][0], uvs[i][1]);
    Submit(TriangleList, texture, vertices, 3);
}

void CRenderer::RenderFilledPoly4(const Quad& quad, const Color& colour) const
{
    uint32_t packed = 0;
    // Passing false means that even a full-white colour is multiplied by the state colour.
    if (!VertexColor(colour, false, packed))
        return;
    RENDERVERTEX vertices[kVertexRoom];
    const auto corner = [&](int i) { return Vertex(quad.Points[i].x, quad.Points[i].y, packed); };
    // The triangles (0, 1, 2) and (0, 2, 3) share the diagonal from corner 0 to corner 2 and
    // together cover a convex quad. One flat colour needs no centre point.
    vertices[0] = corner(0);
    vertices[1] = corner(1);
    vertices[2] = corner(2);
    vertices[3] = corner(0);
    vertices[4] = corner(2);
    vertices[5] = corner(3);
    Submit(TriangleList, nullptr, vertices, 6);
}

void CRenderer::RenderLine(const VectorF& from, const VectorF& to, const Color& colour) const
{
    uint32_t packed = 0;
    if (!VertexColor(colour, false, packed))
        return;
    RENDERVERTEX vertices[kVertexRoom];
    vertices[0] = Vertex(from.x, from.y, packed);
    vertices[1] = Vertex(to.x, to.y, packed);
    // Two vertices are also what tells the state's clipping that this is a line, so lines have to
    // be submitted one at a time.
    Submit(LineList, nullptr, vertices, 2);
}

void CRenderer::RenderRect(const RectF& rect, const Color& colour) const
{
    const VectorF p0(rect.x, rect.y);
    const VectorF p1(rect.x + rect.width, rect.y);
    const VectorF p2(rect.x + rect.width, rect.y + rect.height);
    const VectorF p3(rect.x, rect.y + rect.height);
    // The four lines run around the outline, each corner starting one line and ending another. GL
    // may leave out a line's last pixel, and the line that starts there then covers it.
    RenderLine(p0, p3, colour);
    RenderLine(p1, p0, colour);
    RenderLine(p2, p1, colour);
    RenderLine(p3, p2, colour);
}

} // namespace zu::graphics
