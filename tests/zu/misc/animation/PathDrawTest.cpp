// A path draws its sampled curve and a square on each anchor through the
// renderer, read back from a real context.
#include "PathTestSupport.h"
#include "support/RendererTestContext.h"
#include "zu/graphics/Color.h"
#include "zu/misc/Matrix.h"

#include <vector>

namespace zu::test::path {
namespace {

using zu::graphics::Color;

// The window is square, and every probe below lies far enough inside it for the one pixel margin
// of LitNear.
constexpr int kSize = 32;
const Color kYellow(255, 255, 0, 255);
const Rgba kYellowPixel{255, 255, 0, 255};
const Rgba kBlackPixel{0, 0, 0, 255};

// Rasterisers differ by a pixel on where a slanted line lands.
bool LitNear(const RendererTestContext& context, const std::vector<Rgba>& image, int x, int y)
{
    // Looks at the 3 × 3 pixels around the point. Checks for darkness use ColorNear on a single
    // pixel with tolerance 0 instead.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (ColorNear(context.At(image, x + dx, y + dy), kYellowPixel))
                return true;
    return false;
}

// An arch from (4.5, 4.5) to (27.5, 4.5) down to (16, 22.5).
CPath WindowArch()
{
    // The controls at y = 28.5 pull the cubic curve down to (4.5 + 3 × 28.5 + 3 × 28.5 + 4.5) / 8
    // = 22.5 at its middle. The path is left open so that nothing joins the last anchor back to
    // the first.
    CPath path;
    path.SetClosed(false);
    path.AddAbsPoint(V(4.5f, 4.5f), V(4.5f, 28.5f), V(4.5f, 4.5f));
    path.AddAbsPoint(V(27.5f, 4.5f), V(27.5f, 4.5f), V(27.5f, 28.5f));
    return path;
}

TEST(PathDrawTest, DrawsTheCurveAndTheAnchors)
{
    RendererTestContext context(kSize, kSize);
    ASSERT_TRUE(context.IsReady());
    WindowArch().Draw(&context.Renderer(), kYellow);
    const std::vector<Rgba> image = context.Frame();
    EXPECT_TRUE(LitNear(context, image, 16, 22)) << "the bottom of the arch";
    EXPECT_TRUE(LitNear(context, image, 7, 14)) << "the left flank";
    EXPECT_TRUE(LitNear(context, image, 24, 14)) << "the right flank";
    EXPECT_TRUE(ColorNear(context.At(image, 16, 12), kBlackPixel, 0)) << "inside the arch";
    EXPECT_TRUE(ColorNear(context.At(image, 16, 27), kBlackPixel, 0)) << "below the arch: controls are not drawn";
    // The squares' top edges at y = 2.5, above where the curve starts.
    EXPECT_TRUE(LitNear(context, image, 4, 2)) << "square on the first anchor";
    // The squares reach 2 units from their anchors, 4.5 - 2 = 2.5, so this row can only be lit by
    // them and not by the curve.
    EXPECT_TRUE(LitNear(context, image, 27, 2)) << "square on the last anchor";
    EXPECT_TRUE(ColorNear(context.At(image, 16, 2), kBlackPixel, 0)) << "between the squares";
}

TEST(PathDrawTest, TheRenderersTransformApplies)
{
    RendererTestContext context(kSize, kSize);
    ASSERT_TRUE(context.IsReady());
    context.Renderer().PushMatrix();
    // Moves the lowest point from 22.5 to 27.5. The old place must be black too, or an arch drawn
    // twice would pass.
    context.Renderer().ApplyMatrix(zu::misc::MatrixTranslation(0, 5));
    WindowArch().Draw(&context.Renderer(), kYellow);
    context.Renderer().PopMatrix();
    const std::vector<Rgba> image = context.Frame();
    EXPECT_TRUE(LitNear(context, image, 16, 27)) << "the bottom of the arch, moved down";
    EXPECT_TRUE(ColorNear(context.At(image, 16, 22), kBlackPixel, 0)) << "where the arch was";
}

TEST(PathDrawTest, AnEmptyPathDrawsNothing)
{
    RendererTestContext context(kSize, kSize);
    ASSERT_TRUE(context.IsReady());
    CPath().Draw(&context.Renderer(), kYellow);
    const std::vector<Rgba> image = context.Frame();
    // The whole window is compared at tolerance 0. Nothing is cleared here, so the check also
    // relies on a new context starting out black.
    EXPECT_TRUE(RegionNear(image, kSize, 0, 0, kSize, kSize, kBlackPixel, 0));
}

} // namespace
} // namespace zu::test::path
