/*
 * Opens a window and a renderer for a test and keeps one scene open from constructor to
 * destructor. Tests check IsReady before drawing, then read the picture through Frame.
 */
#include "support/RendererTestContext.h"

#include "platform/gl/GLFunctions.h"

namespace zu::test {

RendererTestContext::RendererTestContext(int width, int height)
    : m_Window(width, height)
    , m_Renderer(new zu::graphics::CRenderer())
{
    if (!m_Window.IsReady())
        return;
    m_Renderer->SetSourceResolution(width, height);
    m_Renderer->InitWindow(false, true, unsigned(width), unsigned(height));
    m_InScene = m_Renderer->BeginScene();
}

RendererTestContext::~RendererTestContext()
{
    if (m_InScene)
        m_Renderer->EndScene();
    // Released here by hand so that the renderer goes while the window still exists.
    m_Renderer.reset();
}

::testing::AssertionResult RendererTestContext::IsReady() const
{
    const ::testing::AssertionResult window = m_Window.IsReady();
    if (!window)
        return window;
    if (!m_InScene)
        return ::testing::AssertionFailure() << "the renderer did not begin a scene";
    return ::testing::AssertionSuccess();
}

std::vector<Rgba> RendererTestContext::Frame()
{
    // Flush and glFinish come first so that the pixels read include everything drawn so far.
    m_Renderer->Flush();
    glFinish();
    return m_Window.ReadPixels();
}

Rgba RendererTestContext::At(const std::vector<Rgba>& image, int x, int y) const
{
    // Rows follow one another: at width 4, x 1 and y 2 give index 9. Coordinates are not checked
    // against the image.
    return image[size_t(y) * size_t(m_Window.Width()) + size_t(x)];
}

} // namespace zu::test
