#pragma once
// A small offscreen window with a renderer on it, one source pixel per
// window pixel, inside a scene and ready to draw; for tests of anything that
// draws through the renderer.
#include "support/GLTestContext.h"
#include "zu/graphics/Renderer.h"

#include <memory>
#include <vector>

namespace zu::test {

class RendererTestContext
{
public:
    explicit RendererTestContext(int width = 32, int height = 32);
    // Ends the scene; the renderer goes before the window, since it releases
    // its textures on a live context.
    ~RendererTestContext();
    RendererTestContext(const RendererTestContext&) = delete;
    RendererTestContext& operator=(const RendererTestContext&) = delete;

    // Check with ASSERT_TRUE before drawing.
    ::testing::AssertionResult IsReady() const;

    zu::graphics::CRenderer& Renderer() { return *m_Renderer; }
    // Draws what is batched and reads the window back, rows from the top.
    std::vector<Rgba> Frame();
    Rgba At(const std::vector<Rgba>& image, int x, int y) const;

private:
    GLTestContext m_Window;
    std::unique_ptr<zu::graphics::CRenderer> m_Renderer;
    bool m_InScene = false;
};

} // namespace zu::test
