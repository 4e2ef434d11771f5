// The renderer's 3×3 tiled box: a frame cut into thirds whose corner cells
// keep their size, whose edge cells repeat along their edge and whose centre
// cell repeats both ways, so a panel of any size keeps crisp borders. Each
// cell is one textured quad of the same texture: they batch together.
#include "zu/graphics/Renderer.h"

#include "zu/graphics/RendererUV.h"
#include "zu/graphics/Texture.h"

#include <cmath>

namespace zu::graphics {

namespace {

// How one axis of the box is cut: the tile size, the number of repeated
// middle tiles and the size of a partial one after them (0 for none).
struct Axis
{
    float tile;
    int repeats;
    float rest;
};

Axis CutAxis(float length, float cell)
{
    Axis axis;
    axis.tile = cell / 3;
    axis.repeats = zu::misc::TruncateToInt(std::floor((length - 2 * axis.tile) / axis.tile));
    if (axis.repeats < 0)
        axis.repeats = 0;
    axis.rest = length - float(axis.repeats + 2) * axis.tile;
    // Less than a pixel left is not drawn.
    if (axis.rest < 1)
        axis.rest = 0;
    return axis;
}

// One row or column of cells in order: first, repeats, partial, last. Calls
// cell(position, size, textureFrom, textureTo) for each.
template <typename Cell>
void WalkAxis(const Axis& axis, float start, float t0, float t1, float t2, float t3, Cell cell)
{
    float position = start;
    cell(position, axis.tile, t0, t1);
    position += axis.tile;
    for (int i = 0; i < axis.repeats; ++i) {
        cell(position, axis.tile, t1, t2);
        position += axis.tile;
    }
    if (axis.rest > 0) {
        cell(position, axis.rest, t1, t1 + axis.rest / axis.tile * (t2 - t1));
        position += axis.rest;
    }
    cell(position, axis.tile, t2, t3);
}

} // namespace

void CRenderer::RenderTextureBox(const CTexture* texture, const RectF& dst, unsigned long frame,
                                 const Color& colour) const
{
    DrawWithFrameUV(texture, frame, [&](const UVRect& uv) { RenderTextureBoxRectByUVs(texture, dst, uv, colour); });
}

void CRenderer::RenderTextureBox(const CTexture* texture, const RectF& dst, const SourceRect& src,
                                 const Color& colour) const
{
    DrawWithSourceUV(texture, src, [&](const UVRect& uv) { RenderTextureBoxRectByUVs(texture, dst, uv, colour); });
}

void CRenderer::RenderTextureBoxRectByUVs(const CTexture* texture, const RectF& dst, const UVRect& uv,
                                          const Color& colour) const
{
    if (texture == nullptr)
        return;
    // The pixel size of uv, measured against frame 0.
    const UVRect& frame = texture->GetSurfaceRect();
    if (frame.u2 == frame.u1 || frame.v2 == frame.v1)
        return;
    const float cellWidth = float(texture->GetWidth()) * (uv.u2 - uv.u1) / (frame.u2 - frame.u1);
    const float cellHeight = float(texture->GetHeight()) * (uv.v2 - uv.v1) / (frame.v2 - frame.v1);
    if (cellWidth == 0 || cellHeight == 0 || std::isnan(cellWidth) || std::isnan(cellHeight))
        return;
    if (cellWidth > dst.width || cellHeight > dst.height || (cellWidth == dst.width && cellHeight == dst.height)) {
        RenderTexture(texture, dst, uv, colour);
        return;
    }

    const Axis columns = CutAxis(dst.width, cellWidth);
    const Axis rows = CutAxis(dst.height, cellHeight);
    const float a = uv.u1 + (uv.u2 - uv.u1) / 3;
    const float b = uv.u1 + 2 * (uv.u2 - uv.u1) / 3;
    const float c = uv.v1 + (uv.v2 - uv.v1) / 3;
    const float d = c + (uv.v2 - c) * 0.5f;
    WalkAxis(rows, dst.y, uv.v1, c, d, uv.v2, [&](float y, float height, float top, float bottom) {
        WalkAxis(columns, dst.x, uv.u1, a, b, uv.u2, [&](float x, float width, float left, float right) {
            RenderTexture(texture, RectF(x, y, width, height), UVRect{left, top, right, bottom}, colour);
        });
    });
}

} // namespace zu::graphics
