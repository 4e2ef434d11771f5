#pragma once
// A small offscreen window with the renderer on it, one source pixel per
// window pixel, for benchmarks that draw through the renderer.
#include "platform/gl/WindowView.h"
#include "zu/graphics/Renderer.h"

#include <memory>

namespace zu::bench {

class OffscreenRenderer
{
public:
    // Opens a size × size window (offscreen unless SDL_VIDEODRIVER says
    // otherwise) and makes the renderer; false without an OpenGL context.
    bool Open(int size);
    zu::graphics::CRenderer& Renderer() { return *m_Renderer; }

private:
    zu::platform::gl::CWindowView m_View;
    std::unique_ptr<zu::graphics::CRenderer> m_Renderer;
};

} // namespace zu::bench
