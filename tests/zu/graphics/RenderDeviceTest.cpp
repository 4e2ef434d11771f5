// The render device: how vertex lists are batched into draw calls, how
// requested state reaches OpenGL, and the pixels blending and clipping give.
#include "GraphicsTestSupport.h"
#include "platform/gl/DisplayModes.h"
#include "platform/gl/GLFunctions.h"
#include "zu/graphics/Color.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/RendererState.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace zu::graphics {
namespace {

using zu::test::ColorNear;
using zu::test::DeviceTestContext;
using zu::test::GLTestContext;
using zu::test::Quad;
using zu::test::RegionNear;
using zu::test::Rgba;

// The window's cleared colour: it keeps no alpha.
const Rgba kBlack{0, 0, 0, 255};

// Each vertex sits at the origin, so triangles made from them have no area. That is enough for the
// batching test, which looks at draw call and vertex counts and not at pixels.
std::vector<RENDERVERTEX> Vertices(unsigned long count)
{
    std::vector<RENDERVERTEX> vertices(count, RENDERVERTEX{0, 0, 0, 1, 0, 0, 0, 0});
    return vertices;
}

// The vertex list is destroyed when this returns, while the draw call may come only at a later
// flush. The batching cases therefore rely on Render taking what it needs before it returns. A
// count of 0 is passed on as it is, with the data pointer of an empty vector.
void Submit(CRenderDevice& device, RenderPrimitives kind, unsigned long count)
{
    const std::vector<RENDERVERTEX> vertices = Vertices(count);
    device.Render(kind, vertices.data(), count);
}

// The expected counts are differences from the statistics taken just before submit runs.
// drawCallsAfterFlush is cumulative: it includes the calls already counted in
// drawCallsBeforeFlush.
struct BatchCase
{
    std::string name;
    std::function<void(CRenderDevice&)> submit;
    unsigned long drawCallsBeforeFlush;
    unsigned long verticesBeforeFlush;
    unsigned long drawCallsAfterFlush;
};

// Each case is measured twice: once after its submissions, to see what the device had to draw on
// its own, and once after an explicit flush, to see what was still waiting. One device serves the
// whole table, so every case must start from the same state.
TEST(RenderDeviceTest, BatchesVertexListsIntoFewDrawCalls)
{
    DeviceTestContext context;
    ASSERT_TRUE(context.IsReady());
    CRenderDevice& device = context.Device();
    const std::vector<BatchCase> cases = {
        {"two quads of one texture", [](CRenderDevice& d) {
             // Both quads share texture and primitive kind, so 12 vertices wait together and the
             // flush draws them in one call.
             d.SetTexture(0, 7);
             Submit(d, TriangleList, 6);
             Submit(d, TriangleList, 6);
         }, 0, 0, 1},
        {"1,100 vertices: 333 whole triangles, then the rest", [](CRenderDevice& d) {
             // A batch has room for 1,000 vertices, but triangles must not be split: 333 · 3 = 999
             // go out at once. The other 101 wait for the flush, which makes the second call.
             Submit(d, TriangleList, 1100);
         }, 1, 999, 2},
        {"998 + 6: no whole triangle fits the room of 2", [](CRenderDevice& d) {
             // 998 vertices leave room for 2, less than one triangle. The second list is not
             // started in that gap: the 998 are drawn first and the 6 open a new batch.
             Submit(d, TriangleList, 998);
             Submit(d, TriangleList, 6);
         }, 1, 998, 2},
        {"exactly a full batch", [](CRenderDevice& d) {
             // 999 vertices leave room for one more, too little for a triangle. The empty line
             // list that follows adds neither vertices nor a draw call of its own, so the total
             // stays at 1 after the flush.
             Submit(d, TriangleList, 999);
             Submit(d, LineList, 0);
         }, 1, 999, 1},
        {"lines, then triangles", [](CRenderDevice& d) {
             // One OpenGL draw call takes a single primitive kind, so the 2 line vertices must be
             // drawn before the triangles can be batched.
             Submit(d, LineList, 2);
             Submit(d, TriangleList, 6);
         }, 1, 2, 2},
        {"another texture between two quads", [](CRenderDevice& d) {
             // The first quad has to be drawn with texture 7 still in effect, so its 6 vertices go
             // out before texture 8 is used for the second.
             d.SetTexture(0, 7);
             Submit(d, TriangleList, 6);
             d.SetTexture(0, 8);
             Submit(d, TriangleList, 6);
         }, 1, 6, 2},
        {"a texture requested and taken back", [](CRenderDevice& d) {
             // A texture request alone does not end the batch. What counts is the state wanted
             // when the next vertices arrive, and by then it is texture 7 again, so both quads
             // share one call.
             d.SetTexture(0, 7);
             Submit(d, TriangleList, 6);
             d.SetTexture(0, 8);
             d.SetTexture(0, 7);
             Submit(d, TriangleList, 6);
         }, 0, 0, 1},
        {"a blend mode change", [](CRenderDevice& d) {
             // Only the first quad is drawn before the flush, because the second needs another
             // blend mode. The closing request for normal blending puts the mode back for the next
             // case and draws nothing by itself: the count stays at 1.
             Submit(d, TriangleList, 6);
             d.SetBlendMode(BlendAdditive);
             Submit(d, TriangleList, 6);
             d.SetBlendMode(BlendNormal);
         }, 1, 6, 2},
        {"a line strip split at the batch end", [](CRenderDevice& d) {
             // A strip is not rounded down to whole triangles, so the first call takes the full
             // 1,000 vertices where a triangle list stops at 999. The rest follows in a second
             // call.
             Submit(d, LineStrip, 1500);
         }, 1, 1000, 2},
    };
    for (const BatchCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The first flush empties whatever the previous case left. Drawing one triangle with
        // texture 7 and flushing again makes that texture and primitive kind the current state, so
        // a case beginning with them causes no extra draw call.
        device.Flush();
        device.SetTexture(0, 7);
        Submit(device, TriangleList, 3);
        device.Flush();
        // Taken after the preparing flush, so that its draw call is not counted, and held as a
        // copy, because the device goes on counting while the case runs.
        const CRenderDevice::Statistics start = device.GetStatistics();
        test.submit(device);
        EXPECT_EQ(device.GetStatistics().drawCalls - start.drawCalls, test.drawCallsBeforeFlush);
        EXPECT_EQ(device.GetStatistics().vertices - start.vertices, test.verticesBeforeFlush);
        device.Flush();
        EXPECT_EQ(device.GetStatistics().drawCalls - start.drawCalls, test.drawCallsAfterFlush);
    }
}

// The window has a working context but the device was not initialised on it. Green is painted
// first because a scene that began anyway would clear it to black, which the pixel check would
// catch.
TEST(RenderDeviceTest, BeginSceneBeforeInitReturnsFalseAndClearsNothing)
{
    GLTestContext window(8, 8);
    ASSERT_TRUE(window.IsReady());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CRenderDevice device;
    EXPECT_FALSE(device.BeginScene());
    EXPECT_TRUE(ColorNear(window.ReadPixel(3, 3), Rgba{0, 255, 0, 255}));
}

TEST(RenderDeviceTest, InitWithoutAViewFails)
{
    // No window or context is created in this test, so Init has nothing to draw into. BeginScene
    // must then refuse as well.
    CRenderDevice device;
    EXPECT_FALSE(device.Init(8, 8, false));
    EXPECT_FALSE(device.BeginScene());
}

// Expected result of blending a source colour over a destination colour in
// the window, which keeps no alpha (it reads back as 255).
Rgba Blend(const Rgba& source, const Rgba& destination, BlendModes mode)
{
    // Computes one channel in 0..255. Adding 0.5 before the cast rounds to nearest, and the limit
    // of 255 comes before narrowing to 8 bits, where a larger sum would not fit. With alpha 128,
    // or 0.502, a source of 0 over 200 gives 99.6 in normal mode, stored as 100; additive mode
    // keeps 200.
    const auto mix = [&](int s, int d) {
        const float alpha = source.a / 255.0f;
        float value = 0;
        switch (mode) {
        case BlendNone: value = s; break;
        case BlendNormal: value = s * alpha + d * (1 - alpha); break;
        case BlendAdditive: value = s * alpha + d; break;
        }
        return std::uint8_t(std::min(255.0f, value + 0.5f));
    };
    return Rgba{mix(source.r, destination.r), mix(source.g, destination.g), mix(source.b, destination.b), 255};
}

TEST(RenderDeviceTest, BlendModesOverAKnownBackground)
{
    DeviceTestContext context;
    ASSERT_TRUE(context.IsReady());
    CRenderDevice& device = context.Device();
    // These colours separate the three modes. Blending source over background gives (255, 100, 0)
    // with none, (128, 70, 100) with normal and (128, 90, 200) with additive, so a mode mistaken
    // for another shows in green and blue.
    const Rgba background{0, 40, 200, 255};
    const Rgba source{255, 100, 0, 128};
    const BlendModes modes[] = {BlendNone, BlendNormal, BlendAdditive};
    for (BlendModes mode : modes) {
        SCOPED_TRACE(int(mode));
        // The background is drawn without blending so that it replaces the previous mode's result
        // instead of mixing with it.
        device.SetBlendMode(BlendNone);
        const auto fill = Quad(0, 0, 16, 16, PackVertexColor(background.r, background.g, background.b, background.a));
        device.Render(TriangleList, fill.data(), fill.size());
        device.SetBlendMode(mode);
        const auto quad = Quad(4, 4, 12, 12, PackVertexColor(source.r, source.g, source.b, source.a));
        device.Render(TriangleList, quad.data(), quad.size());
        const std::vector<Rgba> pixels = context.FlushAndRead();
        // Quad takes left, top, right and bottom, while RegionNear takes a position and a size:
        // the quad from 4 to 12 is checked as 8 by 8 pixels. The second check covers the four rows
        // above it, which must still show the plain background.
        EXPECT_TRUE(RegionNear(pixels, 16, 4, 4, 8, 8, Blend(source, background, mode)));
        EXPECT_TRUE(RegionNear(pixels, 16, 0, 0, 16, 4, background));
    }
}

// A device remembers which state it last applied, so that it need not repeat it. After Init on
// another context that memory no longer holds, and the state must be sent again. The test moves
// one device between two contexts and looks for the blending that would go missing.
TEST(RenderDeviceTest, InitOnANewContextSetsEveryStateAfresh)
{
    // Declared outside the inner block so that the device outlives the first context and carries
    // its state over to the second.
    CRenderDevice device;
    const Rgba background{0, 0, 100, 255};
    const Rgba source{200, 0, 0, 255};
    const auto draw = [&]() {
        device.SetBlendMode(BlendNone);
        const auto fill = Quad(0, 0, 8, 8, PackVertexColor(background.r, background.g, background.b, background.a));
        device.Render(TriangleList, fill.data(), fill.size());
        device.SetBlendMode(BlendAdditive);
        const auto quad = Quad(0, 0, 8, 8, PackVertexColor(source.r, source.g, source.b, source.a));
        device.Render(TriangleList, quad.data(), quad.size());
        // The flush makes the additive mode take effect in the first context before the block ends
        // and that context is destroyed.
        device.Flush();
    };
    {
        GLTestContext first(8, 8);
        ASSERT_TRUE(first.IsReady());
        ASSERT_TRUE(device.Init(8, 8, false));
        draw();
    }
    // The new context starts with the normal blend function; the device
    // last applied additive blending to the old one.
    GLTestContext second(8, 8);
    ASSERT_TRUE(second.IsReady());
    ASSERT_TRUE(device.Init(8, 8, false));
    device.SetBlendMode(BlendAdditive);
    const auto quad = Quad(0, 0, 8, 8, PackVertexColor(source.r, source.g, source.b, source.a));
    device.SetBlendMode(BlendNone);
    const auto fill = Quad(0, 0, 8, 8, PackVertexColor(background.r, background.g, background.b, background.a));
    device.Render(TriangleList, fill.data(), fill.size());
    // Opaque red added to the blue background gives (200, 0, 100). Had the context kept its normal
    // blend function, the opaque source would have replaced the blue and left (200, 0, 0).
    device.SetBlendMode(BlendAdditive);
    device.Render(TriangleList, quad.data(), quad.size());
    device.Flush();
    EXPECT_TRUE(ColorNear(second.ReadPixel(4, 4), Rgba{200, 0, 100, 255}));
}

TEST(RenderDeviceTest, ClearAndSceneBrackets)
{
    DeviceTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    CRenderDevice& device = context.Device();
    EXPECT_TRUE(device.ClearRenderTarget(Color(255, 0, 0, 255)));
    // Read without a flush, so the clear must act at once and not wait with the batched vertices.
    // The red also gives BeginScene something visible to clear away.
    EXPECT_TRUE(ColorNear(context.Window().ReadPixel(1, 1), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(device.BeginScene());
    EXPECT_TRUE(ColorNear(context.Window().ReadPixel(1, 1), Rgba{0, 0, 0, 255}));
    const auto quad = Quad(0, 0, 8, 8, PackVertexColor(0, 255, 0, 255));
    device.Render(TriangleList, quad.data(), quad.size());
    // The quad is still waiting in the batch at this point. EndScene must draw it, which adds
    // exactly one call to this count.
    const unsigned long drawCalls = device.GetStatistics().drawCalls;
    EXPECT_TRUE(device.EndScene());
    EXPECT_EQ(device.GetStatistics().drawCalls, drawCalls + 1);
}

// Checking a texture as a render target may need another framebuffer bound for a moment. The test
// asks in the middle of a batch: the green quad is waiting before the questions, and the red one
// follows them.
TEST(RenderDeviceTest, AskingWhetherATextureCanBeDrawnIntoLeavesDrawingWhereItWas)
{
    DeviceTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    CRenderDevice& device = context.Device();
    const CSurface* const target = zu::test::MakePoolSurface(8, 8, SurfaceFormatBGRA8888, CSurface::FlagRenderTarget);
    // A surface of 0 by 0 pixels stands for a texture that cannot be drawn into, although it
    // carries the same render target flag as the usable one.
    const CSurface* const empty = zu::test::MakePoolSurface(0, 0, SurfaceFormatBGRA8888, CSurface::FlagRenderTarget);

    device.SetBlendMode(BlendNone);
    const auto green = Quad(0, 0, 8, 8, PackVertexColor(0, 255, 0, 255));
    device.Render(TriangleList, green.data(), green.size());
    EXPECT_TRUE(device.IsRenderTargetComplete(target->GetSurface()));
    EXPECT_FALSE(device.IsRenderTargetComplete(empty->GetSurface())) << "a texture without pixels";
    EXPECT_FALSE(device.IsRenderTargetComplete(0));
    // Red covers only the left half, so one read shows both things: red reached the window after
    // the questions, and the green batched before them is still there on the right.
    const auto red = Quad(0, 0, 4, 8, PackVertexColor(255, 0, 0, 255));
    device.Render(TriangleList, red.data(), red.size());
    const std::vector<Rgba> pixels = context.FlushAndRead();
    EXPECT_TRUE(RegionNear(pixels, 8, 0, 0, 4, 8, Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(RegionNear(pixels, 8, 4, 0, 4, 8, Rgba{0, 255, 0, 255})) << "what was batched before the question";
}

TEST(RenderDeviceTest, DrawsClippedToAConvexPolygon)
{
    DeviceTestContext context(16, 16);
    ASSERT_TRUE(context.IsReady());
    CRendererState state;
    // The diamond joins the midpoints of the window's edges and leaves out all four corners. It is
    // not an upright rectangle, so the general clipper has to do the cutting.
    state.SetClipPoly(zu::misc::Poly4FromPoints({8, 0}, {16, 8}, {8, 16}, {0, 8}));
    std::vector<RENDERVERTEX> vertices = Quad(0, 0, 16, 16, PackVertexColor(255, 255, 255, 255));
    // Clipping writes its result back into the same array and can produce more than the 6 vertices
    // put in, so the array needs room for the maximum. count goes in as 6 and comes back as the
    // number to draw.
    vertices.resize(CRendererState::kMaxClippedVertices);
    unsigned long count = 6;
    state.TransformVerts(vertices.data(), count, false);
    context.Device().SetBlendMode(BlendNone);
    context.Device().Render(TriangleList, vertices.data(), count);
    const std::vector<Rgba> pixels = context.FlushAndRead();
    // The pixels tested are well away from the slanted edges. The middle block is at most 2 + 2 =
    // 4 from the centre, inside the limit of 8, and the corner at 13, 13 is at least 5 + 5 = 10
    // away, outside it.
    EXPECT_TRUE(RegionNear(pixels, 16, 6, 6, 4, 4, Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(RegionNear(pixels, 16, 0, 0, 3, 3, kBlack));
    EXPECT_TRUE(RegionNear(pixels, 16, 13, 13, 3, 3, kBlack));
    EXPECT_TRUE(RegionNear(pixels, 16, 13, 0, 3, 3, kBlack));
}

// Expected and actual lists are compared as whole vectors, so a missing, repeated or reordered
// mode fails the test. The starting entry {1, 2} is in both and must stay at the front.
TEST(RenderDeviceTest, ListsTheThirtyTwoBitModesInTheSystemsOrder)
{
    std::vector<zu::platform::gl::DisplayMode> system;
    ASSERT_TRUE(zu::platform::gl::ListDisplayModes(system));
    std::vector<std::pair<int, int>> expected = {{1, 2}};
    for (const zu::platform::gl::DisplayMode& mode : system)
        if (mode.bitsPerPixel == 32)
            expected.emplace_back(mode.width, mode.height);
    // The device is not initialised and no window is open: listing the modes must work without
    // either.
    CRenderDevice device;
    // Appended after what the list already holds.
    std::list<Resolution> modes = {Resolution{1, 2, true}};
    EXPECT_TRUE(device.GetAvailableResolutions(modes));
    std::vector<std::pair<int, int>> listed;
    for (const Resolution& mode : modes) {
        EXPECT_TRUE(mode.Bpp32);
        listed.emplace_back(mode.Width, mode.Height);
    }
    EXPECT_EQ(listed, expected);
}

TEST(RenderDeviceTest, PrimitiveKindsMapToOpenGL)
{
    EXPECT_EQ(ZUPrimitiveToGLPrimitive(TriangleList), unsigned(GL_TRIANGLES));
    EXPECT_EQ(ZUPrimitiveToGLPrimitive(LineList), unsigned(GL_LINES));
    EXPECT_EQ(ZUPrimitiveToGLPrimitive(TriangleFan), unsigned(GL_TRIANGLE_FAN));
    // A value of 0, outside the kinds tested above, must still give a valid OpenGL kind; it comes
    // out as points.
    EXPECT_EQ(ZUPrimitiveToGLPrimitive(RenderPrimitives(0)), unsigned(GL_POINTS));
}

} // namespace
} // namespace zu::graphics
