// A path draws its sampled curve and a square on each anchor through the
// renderer, read back from a real context.
#include "PathTestSupport.h"
#include "platform/gl/GLFunctions.h"
#include "support/GLTestContext.h"
#include "zu/graphics/Color.h"
#include "zu/graphics/Renderer.h"
#include "zu/misc/Matrix.h"

#include <memory>
#include <vector>

namespace zu::test::path {
namespace {

using zu::graphics::Color;
using zu::graphics::CRenderer;

constexpr int kSize = 32;
const Color kYellow(255, 255, 0, 255);
const Rgba kYellowPixel{255, 255, 0, 255};
const Rgba kBlackPixel{0, 0, 0, 255};

class PathDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Window.reset(new GLTestContext(kSize, kSize));
        ASSERT_TRUE(m_Window->IsReady());
        m_Renderer.reset(new CRenderer());
        m_Renderer->SetSourceResolution(kSize, kSize);
        m_Renderer->InitWindow(false, true, kSize, kSize);
        ASSERT_TRUE(m_Renderer->BeginScene());
    }
    void TearDown() override
    {
        m_Renderer.reset();
        m_Window.reset();
    }
    std::vector<Rgba> Frame()
    {
        m_Renderer->Flush();
        glFinish();
        return m_Window->ReadPixels();
    }
    static Rgba At(const std::vector<Rgba>& image, int x, int y) { return image[size_t(y) * kSize + x]; }
    // Rasterisers differ by a pixel on where a slanted line lands.
    static bool LitNear(const std::vector<Rgba>& image, int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ColorNear(At(image, x + dx, y + dy), kYellowPixel))
                    return true;
        return false;
    }

    // Declared before the renderer: the renderer releases textures on a live context.
    std::unique_ptr<GLTestContext> m_Window;
    std::unique_ptr<CRenderer> m_Renderer;
};

// An arch from (4.5, 4.5) to (27.5, 4.5) down to (16, 22.5).
CPath WindowArch()
{
    CPath path;
    path.SetClosed(false);
    path.AddAbsPoint(V(4.5f, 4.5f), V(4.5f, 28.5f), V(4.5f, 4.5f));
    path.AddAbsPoint(V(27.5f, 4.5f), V(27.5f, 4.5f), V(27.5f, 28.5f));
    return path;
}

TEST_F(PathDrawTest, DrawsTheCurveAndTheAnchors)
{
    WindowArch().Draw(m_Renderer.get(), kYellow);
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(LitNear(image, 16, 22)) << "the bottom of the arch";
    EXPECT_TRUE(LitNear(image, 7, 14)) << "the left flank";
    EXPECT_TRUE(LitNear(image, 24, 14)) << "the right flank";
    EXPECT_TRUE(ColorNear(At(image, 16, 12), kBlackPixel, 0)) << "inside the arch";
    EXPECT_TRUE(ColorNear(At(image, 16, 27), kBlackPixel, 0)) << "below the arch: controls are not drawn";
    // The squares' top edges at y = 2.5, above where the curve starts.
    EXPECT_TRUE(LitNear(image, 4, 2)) << "square on the first anchor";
    EXPECT_TRUE(LitNear(image, 27, 2)) << "square on the last anchor";
    EXPECT_TRUE(ColorNear(At(image, 16, 2), kBlackPixel, 0)) << "between the squares";
    m_Renderer->EndScene();
}

TEST_F(PathDrawTest, TheRenderersTransformApplies)
{
    m_Renderer->PushMatrix();
    m_Renderer->ApplyMatrix(zu::misc::MatrixTranslation(0, 5));
    WindowArch().Draw(m_Renderer.get(), kYellow);
    m_Renderer->PopMatrix();
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(LitNear(image, 16, 27)) << "the bottom of the arch, moved down";
    EXPECT_TRUE(ColorNear(At(image, 16, 22), kBlackPixel, 0)) << "where the arch was";
    m_Renderer->EndScene();
}

TEST_F(PathDrawTest, AnEmptyPathDrawsNothing)
{
    CPath().Draw(m_Renderer.get(), kYellow);
    const std::vector<Rgba> image = Frame();
    for (int y = 0; y < kSize; y += 3)
        for (int x = 0; x < kSize; x += 3)
            ASSERT_TRUE(ColorNear(At(image, x, y), kBlackPixel, 0)) << x << ", " << y;
    m_Renderer->EndScene();
}

} // namespace
} // namespace zu::test::path
