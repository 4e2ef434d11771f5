#pragma once
// What zutexdemo draws, in the 1024 × 768 source resolution: every declared
// texture in a grid of cells (animated ones play), each cell outlined; a
// diamond and a cross of lines; and the first texture as a 3×3 tiled box
// across the bottom.
#include "zu/graphics/Image.h"

#include <memory>
#include <vector>

namespace zu::core {
class CTextureManager;
class CTextureDeclarationsLoader;
} // namespace zu::core

namespace zu::graphics {
class CRenderer;
}

namespace texdemo {

class Scene
{
public:
    // The textures of the catalogue, in id order.
    Scene(const zu::core::CTextureDeclarationsLoader& loader, zu::core::CTextureManager& manager);
    size_t TextureCount() const { return m_Images.size(); }
    void Draw(zu::graphics::CRenderer& renderer) const;

    // Where cell i lies, in source pixels.
    static zu::misc::Rect<float> Cell(size_t index);

private:
    std::vector<std::unique_ptr<zu::graphics::CImage>> m_Images;
};

} // namespace texdemo
