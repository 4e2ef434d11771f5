/*
 * Collects an image for each declared texture it can get, up to a limit, and paints them as one
 * picture. The constructor looks the textures up by id in the manager, so they have to be created
 * before it runs; Draw only reads the resulting list. An image's cell follows from its place in
 * that list, not in the declarations. Later drawing covers earlier drawing, so the background
 * comes first.
 */
#include "Scene.h"

#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"

#include <algorithm>

namespace texdemo {

using zu::graphics::Color;
using zu::misc::Rect;
using zu::misc::Vector;

namespace {

constexpr float kSourceWidth = 1024;
constexpr float kSourceHeight = 768;
// Cells of 128 × 128 on a 144-pixel pitch, 7 to a row, from (16, 16).
constexpr float kCellSize = 128;
constexpr float kCellPitch = 144;
constexpr size_t kCellsPerRow = 7;
// Two rows of cells; what does not fit is not drawn.
constexpr size_t kMaxCells = 2 * kCellsPerRow;

const Color kBackground(24, 24, 32, 255);
const Color kOutline(90, 90, 110, 255);
const Color kWhite(255, 255, 255, 255);

} // namespace

Scene::Scene(const zu::core::CTextureDeclarationsLoader& loader, zu::core::CTextureManager& manager)
{
    const auto* const head = loader.GetData();
    if (head == nullptr)
        return;
    // The limit counts images made, not declarations read: an id without a texture is skipped and
    // leaves no empty cell.
    for (uint32_t i = 0; i < head->textureCount && m_Images.size() < kMaxCells; ++i) {
        const zu::graphics::CTexture* const texture = manager.GetItem(head->Tags()[i].id.c_str());
        if (texture != nullptr)
            m_Images.emplace_back(new zu::graphics::CImage(texture));
    }
}

Rect<float> Scene::Cell(size_t index)
{
    // The index is divided as an integer before the cast, which gives whole rows. Index 9 is
    // column 2 of row 1, so its cell starts at (304, 160).
    return Rect<float>(16 + float(index % kCellsPerRow) * kCellPitch, 16 + float(index / kCellsPerRow) * kCellPitch,
                       kCellSize, kCellSize);
}

void Scene::Draw(zu::graphics::CRenderer& renderer) const
{
    renderer.RenderFilledPoly4(zu::misc::Poly4FromRect(Rect<float>(0, 0, kSourceWidth, kSourceHeight)), kBackground);

    for (size_t i = 0; i < m_Images.size(); ++i) {
        const Rect<float> cell = Cell(i);
        renderer.RenderRect(cell, kOutline);
        // The frame scaled to fit the cell, its aspect kept, centred.
        const zu::graphics::CImage& image = *m_Images[i];
        // An image without a positive size keeps its outlined cell but is not drawn, as the scale
        // below divides by both sides.
        const Vector<int> size = image.GetTextureSize();
        if (size.x <= 0 || size.y <= 0)
            continue;
        // The smaller ratio keeps both sides inside the cell. A 256 × 64 frame gets min(0.5, 2) =
        // 0.5, becomes 128 × 32 and starts 48 pixels below the cell's top; frames smaller than the
        // cell are enlarged.
        const float scale = std::min(kCellSize / float(size.x), kCellSize / float(size.y));
        const float width = float(size.x) * scale;
        const float height = float(size.y) * scale;
        image.Draw(&renderer, Rect<float>(cell.x + (kCellSize - width) / 2, cell.y + (kCellSize - height) / 2, width,
                                          height));
    }

    // A diamond and a cross between the cells and the box.
    const Vector<float> centre(512, 440);
    renderer.RenderFilledPoly4(zu::misc::Poly4FromPoints({centre.x, centre.y - 90}, {centre.x + 90, centre.y},
                                                         {centre.x, centre.y + 90}, {centre.x - 90, centre.y}),
                               Color(240, 150, 40, 255));
    renderer.RenderLine({centre.x - 200, centre.y}, {centre.x + 200, centre.y}, kWhite);
    renderer.RenderLine({centre.x, centre.y - 120}, {centre.x, centre.y + 120}, kWhite);

    if (!m_Images.empty())
        renderer.RenderTextureBox(m_Images.front()->GetTexture(), Rect<float>(16, 560, 992, 192), 0ul, kWhite);
}

} // namespace texdemo
