// The render snapshot: the report of a recorded frame in its exact format,
// the report's file name, and a frame recorded through the render device.
#include "zu/diag/RenderSnapshot.h"

#include "support/GLTestContext.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Surface.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zu::diag {
namespace {

using zu::graphics::CSurface;
using zu::graphics::RENDERVERTEX;

// Kept outside the fixture because the snapshot code is given a plain function as its folder
// source, and such a function has no access to a fixture's members.
std::wstring g_ReportFolder;

std::wstring ReportFolder()
{
    return g_ReportFolder;
}

// Reports go to a folder of the test's own while it lives.
class RenderSnapshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Everything below needs a GL context. A fatal failure in SetUp keeps the test body from
        // running, though TearDown still runs.
        ASSERT_TRUE(m_Window.IsReady());
        // Widens the path one char at a time, which gives the right name as long as the path is
        // ASCII.
        g_ReportFolder.assign(m_Folder.Path().begin(), m_Folder.Path().end());
        SetRenderSnapshotFolderSource(&ReportFolder);
    }
    void TearDown() override
    {
        SetRenderSnapshotFolderSource(nullptr);
        // TearDown runs before the fixture's members are destroyed, so the GL context still exists
        // while textures are collected.
        zu::core::g_TextureManager::Instance().CollectUnusedResources();
    }

    // A surface of the pool with its GL texture, 32-bit pixels, named by path.
    CSurface* Surface(unsigned width, unsigned height, const zu::String<char, 120>& path)
    {
        // SetPath is handed a pointer, and the tests pass static strings, so the path outlives the
        // test whatever the surface does with it. The GL texture made by CreateSurface needs the
        // fixture's context.
        zu::core::CSurfacesPool& pool = zu::core::g_TextureManager::Instance().GetSurfacesPool();
        CSurface* const surface = pool.Allocate(width, height, 0);
        pool.CreateSurface(*surface);
        surface->SetPath(&path);
        return surface;
    }

    // The reports written so far.
    std::vector<std::string> Reports() const
    {
        // Directory iteration has no fixed order, so callers check that there is exactly one
        // report before they read element 0. The rfind from position 0 is a starts-with test that
        // skips other files.
        std::vector<std::string> reports;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            if (entry.path().filename().string().rfind("render_snapshot_at_", 0) == 0)
                reports.push_back(zu::test::ReadFile(entry.path().string()));
        return reports;
    }

    // Declared before the folder, so the context is created first and destroyed last.
    zu::test::GLTestContext m_Window{8, 8};
    zu::test::TempDir m_Folder;
};

// Holds the third, fourth and sixth fields at 0, 1 and 0, since the tests vary only position,
// texture coordinates and colour.
RENDERVERTEX Vertex(float x, float y, float u, float v, uint32_t colour)
{
    return RENDERVERTEX{x, y, 0, 1, colour, 0, u, v};
}

// Calls the recording hooks directly, without a device, so each line of the report can be traced
// to one call here.
TEST_F(RenderSnapshotTest, TheReportOfARecordedFrame)
{
    static const zu::String<char, 120> atlasPath("textures/atlas.png");
    CSurface* const atlas = Surface(64, 32, atlasPath);
    // These 8192 bytes come back in the report as the vmem column, as the divisor of bf/vmem, and
    // as the total, where the atlas counts once although it is set twice.
    ASSERT_EQ(atlas->GetVideoMemory(), 64u * 32 * 4);
    const uint32_t white = zu::graphics::PackVertexColor(255, 255, 255, 255);
    // The arguments are red, green, blue, alpha: this colour is logged as a=128 r=255 g=0 b=0.
    const uint32_t red = zu::graphics::PackVertexColor(255, 0, 0, 128);
    // Sides 6, 8, 10: 24 pixels; over the 64 × 32 atlas 12, 16, 20 texels: 96.
    RENDERVERTEX triangle[] = {Vertex(0, 0, 0, 0, white), Vertex(6, 0, 0.1875f, 0, white),
                               Vertex(0, 8, 0, 0.5f, white)};
    // 3.25 is exact in binary and lies halfway between two one-decimal values; the expected text
    // has 3.2, the even neighbour. A line adds vertices to its surface's row but no pixels, texels
    // or triangles.
    RENDERVERTEX line[] = {Vertex(1, 2, 0, 0, red), Vertex(3.25f, 4, 0, 0, red)};

    // Creates the context that the hooks write to; FinishRenderDeviceSnapshot writes the report
    // and sets g_Context back to null.
    BeginRenderDeviceSnapshot();
    ASSERT_NE(g_Context, nullptr);
    // Drawn before any texture change: the texture left bound by the last frame.
    StateVertexRenderForRenderDevice(zu::graphics::TriangleList, triangle, 3);
    StateTextureChangeForRenderDevice(atlas);
    StateBlendModeChangeForRenderDevice(zu::graphics::BlendNormal);
    StateVertexRenderForRenderDevice(zu::graphics::TriangleList, triangle, 3);
    // A null texture gets a row of its own, "zero texture", apart from the "no texture" row that
    // collects what was drawn before the first change.
    StateTextureChangeForRenderDevice(nullptr);
    StateVertexRenderForRenderDevice(zu::graphics::LineList, line, 2);
    // Going back to a texture already used earlier in the frame is the one sub-optimal change. It
    // counts at the change itself, as nothing is drawn afterwards.
    StateTextureChangeForRenderDevice(atlas);
    StateBlendModeChangeForRenderDevice(zu::graphics::BlendAdditive);
    // A mode without a known name still counts, giving three blend changes in the statistics, but
    // it adds no line to the render log, which shows two.
    StateBlendModeChangeForRenderDevice(zu::graphics::BlendModes(7));
    FinishRenderDeviceSnapshot();
    EXPECT_EQ(g_Context, nullptr);

    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    // The atlas row follows from the triangle: 96 texels of 4 bytes are 384 bytes fetched, and 384
    // / 8192 = 0.047, printed as 0.05. The 48 pixels in total are 24 for each of the two
    // triangles.
    const std::string expected =
        "General statistics:\n"
        "Total video memory used to draw this frame: 8192 bytes\n"
        "Total texture state changes occurs: 3\n"
        "Total texture blend state changes occurs: 3\n"
        "Total triangles drawn: 2\n"
        "Total sub-optimal texture changes (non-batching): 1\n"
        "Total pixels rasterized: 48\n"
        "Total texels fetched: 96\n"
        "\n"
        "Used surfaces list:\n"
        "# - order of appearance\n"
        "sx - texture dimension, width\n"
        "sy - texture dimension, height\n"
        "vmem - texture size in video memory\n"
        "tc - amount of texture state changes to this texture\n"
        "vp - amount of vertices pushed with this texture\n"
        "pr - total pixels rendered with this texture\n"
        "tf - total texels fetched from this texture\n"
        "bf - total bytes fetched from this texture\n"
        "  #,   sx,   sy,    vmem, tc,     vp,     pr,     tf,      bf, bf/vmem, filename\n"
        "  1,    0,    0,       0,  0,      3,     24,      0,       0,    0.00, no texture\n"
        "  2,   64,   32,    8192,  2,      3,     24,     96,     384,    0.05, textures/atlas.png\n"
        "  3,    0,    0,       0,  1,      2,      0,      0,       0,    0.00, zero texture\n"
        "\n"
        "Render log:\n"
        "push a TriangleList with 3 vertices:\n"
        "    >x=   0.0 y=   0.0 u=0.00 v=0.00 a=255 r=255 g=255 b=255\n"
        "     x=   6.0 y=   0.0 u=0.19 v=0.00 a=255 r=255 g=255 b=255\n"
        "     x=   0.0 y=   8.0 u=0.00 v=0.50 a=255 r=255 g=255 b=255\n"
        "texture change: #2(64x32): textures/atlas.png\n"
        "blend mode change: BlendNormal\n"
        "push a TriangleList with 3 vertices:\n"
        "    >x=   0.0 y=   0.0 u=0.00 v=0.00 a=255 r=255 g=255 b=255\n"
        "     x=   6.0 y=   0.0 u=0.19 v=0.00 a=255 r=255 g=255 b=255\n"
        "     x=   0.0 y=   8.0 u=0.00 v=0.50 a=255 r=255 g=255 b=255\n"
        "texture change: #3(0x0): zero texture\n"
        "push a LineList with 2 vertices:\n"
        "    >x=   1.0 y=   2.0 u=0.00 v=0.00 a=128 r=255 g=  0 b=  0\n"
        "     x=   3.2 y=   4.0 u=0.00 v=0.00 a=128 r=255 g=  0 b=  0\n"
        "texture change: #2(64x32): textures/atlas.png\n"
        "blend mode change: BlendAdditive\n"
        "End of render log.\n";
    EXPECT_EQ(reports[0], expected);

    // Hooks outside a snapshot record nothing and do no harm.
    StateTextureChangeForRenderDevice(atlas);
    StateVertexRenderForRenderDevice(zu::graphics::TriangleList, triangle, 3);
    // Finishing with no snapshot open must not add a second report.
    FinishRenderDeviceSnapshot();
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(RenderSnapshotTest, TheFileIsNamedAfterTheLocalTime)
{
    zu::test::ScopedEnvironment environment;
    environment.Set("TZ", "UTC");
    // The C library rereads TZ here. With UTC as the local zone, the time built by timegm comes
    // back with the same hour on any machine.
    tzset();
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is December. The weekday is left at
    // zero because timegm works it out from the date.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 13;
    when.tm_hour = 11;
    when.tm_min = 28;
    when.tm_sec = 2;
    EXPECT_EQ(RenderSnapshotFileName(timegm(&when)), "render_snapshot_at_Sun_Dec_13_11_28_02_2026");
    when.tm_mday = 3;
    // Each blank and colon of the ctime text becomes an underscore, so the padded day 3 gives two
    // underscores in a row.
    EXPECT_EQ(RenderSnapshotFileName(timegm(&when)), "render_snapshot_at_Thu_Dec__3_11_28_02_2026")
        << "ctime pads the day with a blank";
}

TEST_F(RenderSnapshotTest, AFrameRecordedThroughTheDevice)
{
    static const zu::String<char, 120> pathA("a.png");
    static const zu::String<char, 120> pathB("b.png");
    // At 4 bytes a pixel, a takes 64 bytes and b 256, the vmem values in the rows checked below.
    CSurface* const a = Surface(4, 4, pathA);
    CSurface* const b = Surface(8, 8, pathB);
    auto device = std::make_unique<zu::graphics::CRenderDevice>();
    ASSERT_TRUE(device->Init(8, 8, false));
    const uint32_t white = zu::graphics::PackVertexColor(255, 255, 255, 255);
    // Two triangles cover a 2 × 2 square, 4 pixels, while the texture coordinates span the whole
    // surface: 16 texels of a or 64 of b per draw.
    const RENDERVERTEX quad[] = {Vertex(0, 0, 0, 0, white), Vertex(2, 0, 1, 0, white), Vertex(0, 2, 0, 1, white),
                                 Vertex(0, 2, 0, 1, white), Vertex(2, 0, 1, 0, white), Vertex(2, 2, 1, 1, white)};
    const auto draw = [&](const CSurface* surface) {
        device->SetTexture(0, surface->GetSurface());
        device->Render(zu::graphics::TriangleList, quad, 6);
    };

    // A frame first, as in the game: the device's first draw after Init
    // binds both texture stages.
    ASSERT_TRUE(device->BeginScene());
    // Drawing b here means that the recorded frame starts with a different texture, so its first
    // draw(a) is a real change.
    draw(b);
    device->EndScene();

    // Arms the snapshot; the next BeginScene and EndScene then open and finish it.
    device->ToggleHeavyRenderProfile();
    ASSERT_TRUE(device->BeginScene());
    // The order a, b, a gives three texture changes, the last of them a return to a used texture
    // and so the non-batching one.
    draw(a);
    draw(b);
    draw(a);
    device->EndScene();
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& report = reports[0];
    EXPECT_NE(report.find("Total texture state changes occurs: 3\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total sub-optimal texture changes (non-batching): 1\n"), std::string::npos);
    EXPECT_NE(report.find("Total triangles drawn: 6\n"), std::string::npos);
    EXPECT_NE(report.find("Total pixels rasterized: 12\n"), std::string::npos);
    // Two draws with a: 12 vertices, 8 pixels, 32 texels and 128 bytes, twice its 64 bytes of
    // video memory. Its number is 1 because nothing was drawn before the first texture change.
    EXPECT_NE(report.find("  1,    4,    4,      64,  2,     12,      8,     32,     128,    2.00, a.png\n"),
              std::string::npos);
    EXPECT_NE(report.find("  2,    8,    8,     256,  1,      6,      4,     64,     256,    1.00, b.png\n"),
              std::string::npos);

    // One snapshot per arming: the next frame writes nothing.
    ASSERT_TRUE(device->BeginScene());
    draw(b);
    device->EndScene();
    EXPECT_EQ(Reports().size(), 1u);
}

} // namespace
} // namespace zu::diag
