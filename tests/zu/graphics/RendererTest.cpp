// The renderer: the letterbox mapping and what it reports to the widget
// manager (a table over window and source sizes), and the pixels of its
// draws read back from a real context: black bars, textured quads by frame,
// tinting, the 3×3 tiled box, filled polygons, lines, the state stacks,
// clipping, images, and draws that must draw nothing.
#include "GraphicsTestSupport.h"
#include "platform/gl/GLFunctions.h"
#include "support/LogCapture.h"
#include "support/TextureFixtures.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Image.h"
#include "zu/graphics/RenderDevice.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/RendererState.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/ViewHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::misc::FloatMatrix;
using zu::misc::Rect;
using zu::misc::Vector;
using zu::test::ColorNear;
using zu::test::RegionNear;
using zu::test::Rgba;

// What the renderer told the widget manager.
class RecordingViewHook : public CViewHook
{
public:
    // Registers itself for its own lifetime, so it must be constructed before the renderer whose
    // reports it is to catch.
    RecordingViewHook() { SetViewHook(this); }
    ~RecordingViewHook() override { SetViewHook(nullptr); }
    void UpdateView(const Rect<float>& view, const Vector<float>& scale) override
    {
        // Both lists grow in the same call, so the same index in views and scales belongs to one
        // report.
        views.push_back(view);
        scales.push_back(scale);
    }
    std::vector<Rect<float>> views;
    std::vector<Vector<float>> scales;
};

// A window of a given client size without a context: enough for the mapping.
class SizedView : public zu::platform::gl::CView
{
public:
    // Becomes the current view on construction. The destructor sets null and does not bring back
    // an earlier view, so two of these must not overlap.
    SizedView(int width, int height) : m_Width(width), m_Height(height) { zu::platform::gl::SetCurrentView(this); }
    ~SizedView() override { zu::platform::gl::SetCurrentView(nullptr); }
    void GetClientSize(int& width, int& height) const override
    {
        width = m_Width;
        height = m_Height;
    }
    // Refusing the context is deliberate: InitWindow still has to return true and compute the
    // mapping, which the table test below relies on.
    bool MakeContextCurrent() override { return false; }
    void SwapBuffers() override {}

private:
    int m_Width;
    int m_Height;
};

// One row of the mapping table: the window size, the source size and the letterbox switch go in,
// and active and scale are what must come out.
struct AspectCase
{
    std::string name;
    int width, height;
    int sourceWidth, sourceHeight;
    bool letterbox;
    // Expected result in window pixels, with the origin at the top left of the window.
    Rect<float> active;
    Vector<float> scale;
};

TEST(RendererAspectTest, TheLetterboxFollowsWindowAndSourceSizes)
{
    // The first row by hand: 800 × 1024 / 768 is 1066.67, cut to 1066, and the bars get (1280 −
    // 1066) / 2 = 107 each. The scale is taken from the cut width, so x is 1066 / 1024 and differs
    // slightly from y. The tall window gives 768 × 768 / 1024 = 576 and (1024 − 576) / 2 = 224.
    // For the last row, 1365 / 1024 is about 1.3330 against 1.3333, inside the 0.001 limit.
    const std::vector<AspectCase> cases = {
        {"wide window, bars left and right", 1280, 800, 1024, 768, true, {107, 0, 1066, 800}, {1066.0f / 1024, 800.0f / 768}},
        {"wide window without letterbox", 1280, 800, 1024, 768, false, {0, 0, 1280, 800}, {1.25f, 800.0f / 768}},
        {"square window, bars above and below", 1024, 1024, 1024, 768, true, {0, 128, 1024, 768}, {1, 1}},
        {"tall window", 768, 1024, 1024, 768, true, {0, 224, 768, 576}, {0.75f, 0.75f}},
        {"window of the source size", 1024, 768, 1024, 768, true, {0, 0, 1024, 768}, {1, 1}},
        {"no source size", 800, 600, 0, 0, true, {0, 0, 800, 600}, {1, 1}},
        {"aspects within 0.001: no bars", 1365, 1024, 1024, 768, true, {0, 0, 1365, 1024}, {1365.0f / 1024, 1024.0f / 768}},
    };
    for (const AspectCase& row : cases) {
        SCOPED_TRACE(row.name);
        // View, hook and renderer are constructed in this order so that they are destroyed in
        // reverse: the renderer goes while the hook and the view are still registered.
        SizedView view(row.width, row.height);
        RecordingViewHook hook;
        CRenderer renderer;
        renderer.SetSourceResolution(row.sourceWidth, row.sourceHeight);
        renderer.PreserveAspectRatio(row.letterbox);
        // Drops anything the two setters reported, so that the count below belongs to InitWindow
        // alone.
        hook.views.clear();
        hook.scales.clear();
        EXPECT_TRUE(renderer.InitWindow(false, true, unsigned(row.width), unsigned(row.height)));
        EXPECT_EQ(renderer.GetWidth(), unsigned(row.width));
        const Rect<float> active = renderer.GetActiveRect();
        EXPECT_FLOAT_EQ(active.x, row.active.x);
        EXPECT_FLOAT_EQ(active.y, row.active.y);
        EXPECT_FLOAT_EQ(active.width, row.active.width);
        EXPECT_FLOAT_EQ(active.height, row.active.height);
        EXPECT_FLOAT_EQ(renderer.GetScale().x, row.scale.x);
        EXPECT_FLOAT_EQ(renderer.GetScale().y, row.scale.y);
        // A fatal check, because the lines below index element 0 of both lists.
        ASSERT_EQ(hook.views.size(), 1u) << "each recomputation is reported once";
        EXPECT_FLOAT_EQ(hook.views[0].x, row.active.x);
        EXPECT_FLOAT_EQ(hook.views[0].y, row.active.y);
        EXPECT_FLOAT_EQ(hook.views[0].width, row.active.width);
        EXPECT_FLOAT_EQ(hook.views[0].height, row.active.height);
        EXPECT_FLOAT_EQ(hook.scales[0].x, row.scale.x);
        EXPECT_FLOAT_EQ(hook.scales[0].y, row.scale.y);
        // The aspect matrix maps the source's corners onto the active rectangle.
        const Vector<float> corner =
            Vector<float>(float(row.sourceWidth), float(row.sourceHeight)) * renderer.GetState().AspectMatrix();
        // Without a source size the corner is (0, 0) and says nothing about the far edge, so the
        // check is skipped. In the first row the corner (1024, 768) lands on x = 1024 × 1066 /
        // 1024 + 107 = 1173 and y = 800.
        if (row.sourceWidth != 0) {
            EXPECT_NEAR(corner.x, row.active.x + row.active.width, 0.01);
            EXPECT_NEAR(corner.y, row.active.y + row.active.height, 0.01);
        }
    }
}

// Counts the hook's reports to tell whether InitWindow recomputed the mapping. The view stays at
// 1280 × 800 throughout, whatever size is requested.
TEST(RendererAspectTest, InitWindowReinitialisesOnlyOnChange)
{
    zu::test::LogCapture log;
    SizedView view(1280, 800);
    RecordingViewHook hook;
    CRenderer renderer;
    EXPECT_FALSE(renderer.BeginScene()) << "no context before the first InitGraphics";
    renderer.SetSourceResolution(1024, 768);
    renderer.InitWindow(false, true, 1280, 800);
    // A baseline and not a fixed number, since SetSourceResolution may have reported as well.
    const size_t reports = hook.views.size();
    renderer.InitWindow(false, true, 1280, 800);
    EXPECT_EQ(hook.views.size(), reports) << "same values: nothing";
    // Only the first argument, fullscreen, differs from the last call, and that alone must trigger
    // one new report.
    renderer.InitWindow(true, true, 1280, 800);
    EXPECT_EQ(hook.views.size(), reports + 1);
    EXPECT_TRUE(renderer.IsFullscreen());
    EXPECT_TRUE(renderer.Is32BPP());
    // The size stored is the window's actual one, so a request for another
    // size runs again every time.
    renderer.InitWindow(true, true, 1000, 700);
    renderer.InitWindow(true, true, 1000, 700);
    // Three more than the baseline: one for the change to fullscreen and one for each of the two
    // 1000 × 700 requests.
    EXPECT_EQ(hook.views.size(), reports + 3);
    // The width comes from SizedView::GetClientSize and not from the 1000 that was asked for.
    EXPECT_EQ(renderer.GetWidth(), 1280u);
    EXPECT_TRUE(log.Contains("CRenderer::InitGraphics called with m_SourceWidth=1024 m_SourceHeight=768 m_Width=1280 "
                             "m_Height=800 m_IsFullscreen=1"))
        << log.Text();
    // The factors are the ones from the table: 1066 / 1024 = 1.041016 across and 800 / 768 =
    // 1.041667 down, with 107 pixels of bar on the left.
    EXPECT_TRUE(log.Contains("CRenderer::InitGraphics calculated aspect: m_AspectK.X=1.041016 m_AspectK.Y=1.041667 "
                             "m_AspectOffset.Y=0.000000 m_AspectOffset.X=107.000000"))
        << log.Text();
}

// Multiplication treats 255 as one, while the other operators work on plain component values.
// Results outside 0 to 255 are cut to the nearest end and never wrap.
TEST(RendererColorTest, ArithmeticClampsEachComponent)
{
    const Color tinted = Color(255, 255, 255, 255) * Color(255, 0, 0, 128);
    EXPECT_EQ(tinted.r, 255);
    EXPECT_EQ(tinted.g, 0);
    EXPECT_EQ(tinted.a, 128);
    // Multiplying by white must leave a colour unchanged: 128 × 255 / 255 is 128, whereas a
    // division by 256 would give 127.
    const Color half = Color(128, 128, 128, 255) * Color(255, 255, 255, 255);
    EXPECT_EQ(half.r, 128);
    EXPECT_EQ(half.a, 255);
    // Red reaches 300 and alpha 256. Both must stop at 255, where a byte would have wrapped to 44
    // and 0.
    const Color sum = Color(200, 10, 0, 255) + Color(100, 10, 0, 1);
    EXPECT_EQ(sum.r, 255);
    EXPECT_EQ(sum.g, 20);
    EXPECT_EQ(sum.a, 255);
    // Red would be −10 and is held at 0, while green is a plain 10 − 5.
    const Color difference = Color(10, 10, 10, 10) - Color(20, 5, 0, 0);
    EXPECT_EQ(difference.r, 0);
    EXPECT_EQ(difference.g, 5);
    // Green becomes 300 and is cut to 255, and the other two stay in range at 150 and 75.
    const Color scaled = Color(100, 200, 50, 255) * 1.5f;
    EXPECT_EQ(scaled.r, 150);
    EXPECT_EQ(scaled.g, 255);
    EXPECT_EQ(scaled.b, 75);
    // The constructor keeps out-of-range values as given, so the components must be wider than a
    // byte. They come into range only through Clamp.
    Color wild(-5, 300, 7, 256);
    wild.Clamp();
    EXPECT_EQ(wild.r, 0);
    EXPECT_EQ(wild.g, 255);
    EXPECT_EQ(wild.b, 7);
    EXPECT_EQ(wild.a, 255);
}

// The Rgba constants are expected window pixels. Their alpha is 255 because the window reads back
// that way even after a translucent draw.
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};
// A Color, the type the draw calls take, unlike the Rgba values above. As a tint it multiplies by
// one and changes nothing.
const Color kOpaque(255, 255, 255, 255);

// 0xAARRGGBB words, as surfaces take them.
constexpr uint32_t kRedWord = 0xFFFF0000;
// On a little-endian machine this word lies in memory as 00 FF 00 FF, the B, G, R, A byte order
// that SurfaceFormatBGRA8888 expects.
constexpr uint32_t kGreenWord = 0xFF00FF00;
constexpr uint32_t kBlueWord = 0xFF0000FF;
constexpr uint32_t kWhiteWord = 0xFFFFFFFF;

// A window with a renderer initialised on it, the source resolution given.
class RendererDrawTest : public testing::Test
{
protected:
    // Brings everything up in the order the renderer needs: a window with a live context, then the
    // source resolution, then InitWindow, and the scene last. A test calls this before it creates
    // any texture.
    void Open(int width, int height, int sourceWidth, int sourceHeight)
    {
        m_Window.reset(new zu::test::GLTestContext(width, height));
        ASSERT_TRUE(m_Window->IsReady());
        m_Renderer.reset(new CRenderer());
        m_Renderer->SetSourceResolution(sourceWidth, sourceHeight);
        m_Renderer->InitWindow(false, true, unsigned(width), unsigned(height));
        ASSERT_TRUE(m_Renderer->BeginScene());
    }
    // With equal source and window sizes the scale is 1 and there are no bars, so the coordinates
    // in such a test are window pixels.
    void Open(int width, int height) { Open(width, height, width, height); }
    void TearDown() override
    {
        // Textures local to the test body are already destroyed at this point. The renderer has to
        // go next, before the window takes the context with it.
        m_Renderer.reset();
        m_Window.reset();
    }
    // Draws what is batched and reads the window back.
    std::vector<Rgba> Frame()
    {
        // Draws are only batched until now, so reading without the flush would miss the latest
        // ones.
        m_Renderer->Flush();
        glFinish();
        return m_Window->ReadPixels();
    }
    // Row 0 is the top of the window. With a width of 32, the point (4, 12) is element 12 × 32 + 4
    // = 388.
    Rgba At(const std::vector<Rgba>& image, int x, int y) const { return image[size_t(y) * m_Window->Width() + x]; }

    // A surface of the pool holding the pixels (row by row from the top).
    static CSurface* Surface(unsigned width, unsigned height, const std::vector<uint32_t>& pixels)
    {
        // The tests never delete the returned pointer, because the surface belongs to the pool.
        CSurface* const surface = zu::test::MakePoolSurface(width, height, SurfaceFormatBGRA8888);
        // No size is passed along, so the vector must hold at least width × height words. The
        // check is non-fatal because fatal ones need a function that returns void.
        EXPECT_TRUE(surface->CommitExternalBuffer(pixels.data()));
        return surface;
    }

    // Declared before the renderer: the renderer releases textures on a live context.
    std::unique_ptr<zu::test::GLTestContext> m_Window;
    std::unique_ptr<CRenderer> m_Renderer;
};

TEST_F(RendererDrawTest, A1280x800WindowShowsBarsAndTheSourceOriginAtTheLetterbox)
{
    Open(1280, 800, 1024, 768);
    CTexture red(Surface(1, 1, {kRedWord}));
    // The whole source area in white, then a 96 × 96 red texture at its origin.
    m_Renderer->RenderFilledPoly4(zu::misc::Poly4FromRect(Rect<float>(0, 0, 1024, 768)), kOpaque);
    // Drawn after the white area, so it covers the white where the two overlap.
    m_Renderer->RenderTexture(&red, Rect<float>(0, 0, 96, 96), 0ul, kOpaque);
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(RegionNear(image, 1280, 0, 0, 107, 800, kBlack, 0)) << "left bar";
    // The picture ends at 107 + 1066 = 1173, which leaves 107 columns for the right bar.
    EXPECT_TRUE(RegionNear(image, 1280, 1173, 0, 107, 800, kBlack, 0)) << "right bar";
    // 96 source pixels are 99.9 window pixels wide and 100 high.
    EXPECT_TRUE(RegionNear(image, 1280, 107, 0, 99, 100, kRed, 0)) << "the texture at the letterbox origin";
    // The red square ends at about 206.9, so column 206 is a doubtful edge. Probing from 208 stays
    // clear of it, and 1173 − 208 leaves 965 columns.
    EXPECT_TRUE(RegionNear(image, 1280, 208, 0, 965, 800, kWhite, 0));
    EXPECT_TRUE(RegionNear(image, 1280, 107, 101, 1066, 699, kWhite, 0));
    m_Renderer->EndScene();
}

TEST_F(RendererDrawTest, TexturedQuadsDrawTheirFrame)
{
    Open(32, 32);
    // Four frames of 4 × 4 side by side: red, green, blue, white.
    std::vector<uint32_t> pixels;
    // Each of the four identical rows gets four pixels of each word, which makes 16 × 4 pixels
    // with one frame per colour.
    for (int row = 0; row < 4; ++row)
        for (uint32_t word : {kRedWord, kGreenWord, kBlueWord, kWhiteWord})
            pixels.insert(pixels.end(), 4, word);
    // Declared before the texture that is given its pointer, so it is destroyed after that
    // texture.
    zu::test::TestDescriptor frames(4, 4, 4, {0, 0, 0, 0}, {0, 1, 2, 3}, 2);
    CTexture texture(Surface(16, 4, pixels), frames.Get());

    // The ul suffix selects the overload that takes a frame number. Frame 1 starts at source
    // column 4 and is green.
    m_Renderer->RenderTexture(&texture, Rect<float>(0, 0, 8, 8), 1ul, kOpaque);
    m_Renderer->RenderTexture(&texture, 8.0f, 0.0f, 2ul, kOpaque); // at the frame's size
    m_Renderer->RenderTexture(&texture, Rect<float>(16, 0, 8, 8), 9ul, kOpaque); // past the frames: frame 0
    // A source rectangle in pixels instead of a frame number: column 12 is where the white frame
    // begins.
    m_Renderer->RenderTexture(&texture, Rect<float>(0, 8, 8, 8), Rect<short>(12, 0, 4, 4), kOpaque);
    m_Renderer->RenderTexture(&texture, 8.0f, 8.0f, Rect<short>(0, 0, 0, 0), kOpaque); // empty: frame 0, at 0 × 0
    // A quadrilateral and a single triangle.
    m_Renderer->RenderTexture(&texture, zu::misc::Poly4FromRect(Rect<float>(16, 16, 8, 8)), 2ul, kOpaque);
    // A right triangle with its corner at (0, 16). A point is inside while x + (y − 16) is below
    // 16: (3, 19) gives 6 and is green, (12, 28) gives 24 and stays black.
    float positions[3][2] = {{0, 16}, {16, 16}, {0, 32}};
    // In a texture 16 wide, u from 0.25 to 0.5 covers columns 4 to 8, which is the green frame.
    float uvs[3][2] = {{0.25f, 0}, {0.5f, 0}, {0.25f, 1}};
    m_Renderer->RenderTexturePrimitive(&texture, positions, uvs, kOpaque);
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(ColorNear(At(image, 4, 4), kGreen));
    EXPECT_TRUE(ColorNear(At(image, 10, 2), kBlue));
    EXPECT_TRUE(ColorNear(At(image, 20, 4), kRed));
    EXPECT_TRUE(ColorNear(At(image, 4, 12), kWhite));
    EXPECT_TRUE(ColorNear(At(image, 10, 10), kBlack)) << "a zero-sized source rectangle draws 0 × 0";
    EXPECT_TRUE(ColorNear(At(image, 20, 20), kBlue));
    EXPECT_TRUE(ColorNear(At(image, 3, 19), kGreen));
    EXPECT_TRUE(ColorNear(At(image, 12, 28), kBlack)) << "outside the triangle";
}

TEST_F(RendererDrawTest, TheStateColourTintsAndTransparentDrawsDrawNothing)
{
    Open(16, 16);
    CTexture white(Surface(1, 1, {kWhiteWord}));
    m_Renderer->PushColor();
    // White times this colour is (255, 0, 0, 128). Blended over black, the red becomes 255 × 128 /
    // 255 = 128, the value probed below.
    m_Renderer->SetColor(Color(255, 0, 0, 128));
    m_Renderer->RenderTexture(&white, Rect<float>(0, 0, 4, 4), 0ul, kOpaque); // untinted: the state colour
    m_Renderer->PopColor();
    m_Renderer->RenderTexture(&white, Rect<float>(4, 0, 4, 4), 0ul, Color(128, 128, 128, 255));
    m_Renderer->RenderTexture(&white, Rect<float>(8, 0, 4, 4), 0ul, Color(255, 255, 255, 0));
    m_Renderer->RenderTexture(nullptr, Rect<float>(12, 0, 4, 4), 0ul, kOpaque);
    // A texture without any surface. Like the null pointer above, it must be skipped without a
    // crash.
    CTexture bare;
    m_Renderer->RenderTexture(&bare, Rect<float>(12, 0, 4, 4), 0ul, kOpaque);
    m_Renderer->PushColor();
    // The polygon's own colour is opaque, so only the product with the state colour makes it
    // transparent. The skip must look at that product.
    m_Renderer->SetColor(Color(255, 255, 255, 0));
    m_Renderer->RenderFilledPoly4(zu::misc::Poly4FromRect(Rect<float>(0, 8, 16, 8)), kOpaque);
    m_Renderer->PopColor();
    EXPECT_EQ(m_Renderer->GetColor().a, 255) << "the pop restores the colour";
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(ColorNear(At(image, 2, 2), Rgba{128, 0, 0, 255}));
    EXPECT_TRUE(ColorNear(At(image, 6, 2), Rgba{128, 128, 128, 255}));
    // One region spans the targets of the three draws that must leave no trace: alpha 0 at x = 8,
    // and the null and bare textures at x = 12.
    EXPECT_TRUE(RegionNear(image, 16, 8, 0, 8, 4, kBlack, 0)) << "transparent, null or bare textures";
    EXPECT_TRUE(RegionNear(image, 16, 0, 8, 16, 8, kBlack, 0)) << "transparent state colour";
}

// A 30 × 30 frame of nine 10 × 10 cells of their own colours; the top edge
// cell is two colours, left and right half.
class RendererBoxTest : public RendererDrawTest
{
protected:
    // Indexed by row, then column. The zero in the top middle is a placeholder, since SetUp fills
    // that cell from the two half colours below.
    static constexpr uint32_t kCells[3][3] = {{0xFF100000, 0, 0xFF300000},
                                              {0xFF400000, 0xFF500000, 0xFF600000},
                                              {0xFF700000, 0xFF800000, 0xFF900000}};
    static constexpr uint32_t kTopLeftHalf = 0xFF200000;
    static constexpr uint32_t kTopRightHalf = 0xFF00FF00;

    void SetUp() override
    {
        m_Pixels.resize(900);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                uint32_t word = kCells[y / 10][x / 10];
                // Splits the top edge cell at its middle: x = 14 still gets the left colour and x
                // = 15 the right one. The halves show whether a tile was cut or squeezed.
                if (y < 10 && x >= 10 && x < 20)
                    word = x < 15 ? kTopLeftHalf : kTopRightHalf;
                m_Pixels[size_t(y) * 30 + x] = word;
            }
    }
    // Converts all three colour channels in spite of its name, so kTopRightHalf becomes (0, 255,
    // 0). Alpha is set to 255 to match window pixels.
    static Rgba Red(uint32_t word) { return Rgba{uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), 255}; }

    std::vector<uint32_t> m_Pixels;
};

TEST_F(RendererBoxTest, TheTiledBoxKeepsCornersAndRepeatsEdgesAndCentre)
{
    Open(100, 50);
    CTexture box(Surface(30, 30, m_Pixels));
    // Only the difference counts, and it is taken after Frame because the flush is what issues the
    // batched draw.
    const unsigned long drawCalls = m_Renderer->GetDevice().GetStatistics().drawCalls;
    m_Renderer->RenderTextureBox(&box, Rect<float>(0, 0, 100, 50), 0ul, kOpaque);
    const std::vector<Rgba> image = Frame();
    EXPECT_EQ(m_Renderer->GetDevice().GetStatistics().drawCalls, drawCalls + 1) << "the cells batch into one draw";
    struct Probe
    {
        int x, y;
        uint32_t word;
    };
    // Tiles of 10: 8 repeated columns and 3 repeated rows, no partial ones.
    for (const Probe& probe : std::vector<Probe>{{5, 5, kCells[0][0]},     {12, 5, kTopLeftHalf},
                                                 {87, 5, kTopRightHalf},   {95, 5, kCells[0][2]},
                                                 {5, 25, kCells[1][0]},    {50, 25, kCells[1][1]},
                                                 {95, 35, kCells[1][2]},   {5, 45, kCells[2][0]},
                                                 {50, 45, kCells[2][1]},   {95, 45, kCells[2][2]}}) {
        // The two top edge probes depend on the tiling. The first tile covers 10 to 19, so x = 12
        // is in its left half, and the last covers 80 to 89, so x = 87 is in its right half.
        EXPECT_TRUE(ColorNear(At(image, probe.x, probe.y), Red(probe.word), 3)) << probe.x << ", " << probe.y;
    }
}

TEST_F(RendererBoxTest, APartialColumnShowsTheStartOfTheEdgeCell)
{
    // The corners take 20 of the 105 pixels. The remaining 85 hold eight whole tiles and a rest of
    // 5, from x = 90 to 95, and the right cell follows.
    Open(105, 50);
    CTexture box(Surface(30, 30, m_Pixels));
    m_Renderer->RenderTextureBox(&box, Rect<float>(0, 0, 105, 50), Rect<short>(0, 0, 30, 30), kOpaque);
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(ColorNear(At(image, 87, 5), Red(kTopRightHalf), 3)) << "end of the last whole tile";
    // Had the cell been squeezed into the 5 pixels, green would appear in its right part. The
    // probed area keeps at least a pixel away from the borders.
    EXPECT_TRUE(RegionNear(image, 105, 91, 2, 3, 6, Red(kTopLeftHalf), 3)) << "the 5-pixel partial column";
    EXPECT_TRUE(ColorNear(At(image, 100, 5), Red(kCells[0][2]), 3)) << "the right cell after it";
}

TEST_F(RendererBoxTest, ABoxSmallerThanItsFrameDrawsTheFrameOnce)
{
    Open(20, 20);
    CTexture box(Surface(30, 30, m_Pixels));
    // 15 pixels cannot hold the frame's 30, so nothing is tiled and the frame shrinks to half
    // size. Window pixel (7, 7) then shows source pixels near (15, 15), in the centre cell.
    m_Renderer->RenderTextureBox(&box, Rect<float>(0, 0, 15, 15), 0ul, kOpaque);
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(ColorNear(At(image, 1, 1), Red(kCells[0][0]), 3));
    EXPECT_TRUE(ColorNear(At(image, 7, 7), Red(kCells[1][1]), 3)) << "the centre cell, scaled";
    EXPECT_TRUE(ColorNear(At(image, 17, 7), kBlack, 0));
}

TEST_F(RendererDrawTest, FilledPolygonsAndLines)
{
    Open(32, 32);
    const Color yellow(255, 255, 0, 255);
    // A diamond around (16, 16).
    m_Renderer->RenderFilledPoly4(zu::misc::Poly4FromPoints({16, 4}, {28, 16}, {16, 28}, {4, 16}), yellow);
    // Half coordinates run through pixel centres, so the line clearly belongs to row 1 and leaves
    // row 3 black.
    m_Renderer->RenderLine({0, 1.5f}, {32, 1.5f}, Color(0, 0, 255, 255));
    // The edges pass through the centres of rows and columns 20 and 28, which is where the outline
    // is probed.
    m_Renderer->RenderRect(Rect<float>(20.5f, 20.5f, 8, 8), Color(0, 255, 0, 255));
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(ColorNear(At(image, 16, 16), Rgba{255, 255, 0, 255}));
    // The diamond holds the points whose distances from 16 in x and y add up to at most 12. Here
    // the sum is 20.
    EXPECT_TRUE(ColorNear(At(image, 6, 6), kBlack, 0)) << "outside the diamond";
    EXPECT_TRUE(ColorNear(At(image, 10, 1), kBlue));
    EXPECT_TRUE(ColorNear(At(image, 10, 3), kBlack, 0));
    EXPECT_TRUE(ColorNear(At(image, 24, 20), kGreen)) << "top edge of the outline";
    EXPECT_TRUE(ColorNear(At(image, 28, 24), kGreen)) << "right edge of the outline";
    EXPECT_TRUE(ColorNear(At(image, 24, 25), kBlack, 0)) << "inside the outline";
}

TEST_F(RendererDrawTest, MatricesBlendModesAndClipsGoThroughTheStacks)
{
    Open(32, 32);
    CTexture red(Surface(1, 1, {kRedWord}));
    CTexture green(Surface(1, 1, {kGreenWord}));
    m_Renderer->PushState();
    m_Renderer->ApplyMatrix(zu::misc::MatrixTranslation(16, 0));
    // The corner (4, 4) first becomes (8, 8) and then (24, 8). In the other order the move would
    // be doubled too, and the quad would start at x = 32, outside the window.
    m_Renderer->ApplyMatrix(zu::misc::MatrixScale(2, 2)); // applies first: scale, then move
    m_Renderer->RenderTexture(&red, Rect<float>(0, 0, 4, 4), 0ul, kOpaque);
    m_Renderer->SetBlendMode(BlendAdditive);
    m_Renderer->RenderTexture(&green, Rect<float>(0, 0, 2, 2), 0ul, kOpaque);
    // One pop undoes both matrices and the blend mode. The draws that follow rely on plain window
    // coordinates again.
    m_Renderer->PopState();
    EXPECT_EQ(m_Renderer->GetBlendMode(), BlendNormal);
    // Clipped to the quad (0, 16)–(8, 24): only that part of a larger draw shows.
    m_Renderer->PushState();
    m_Renderer->SetClipPoly(zu::misc::Poly4FromRect(Rect<float>(0, 16, 8, 8)));
    // Covers x from 0 to 16 and y from 12 to 28, so it sticks out of the clip above, below and on
    // the right. The black probes lie inside this quad.
    m_Renderer->RenderTexture(&red, Rect<float>(0, 12, 16, 16), 0ul, kOpaque);
    m_Renderer->PopState();
    m_Renderer->RenderTexture(&green, Rect<float>(12, 16, 4, 4), 0ul, kOpaque); // no clip after the pop
    const std::vector<Rgba> image = Frame();
    // Probes the quarter that the smaller green quad does not touch, since that one grows only to
    // 4 × 4 pixels.
    EXPECT_TRUE(RegionNear(image, 32, 20, 4, 4, 4, kRed, 2)) << "scaled to 8 × 8 and moved by 16";
    EXPECT_TRUE(RegionNear(image, 32, 16, 0, 4, 4, Rgba{255, 255, 0, 255}, 2)) << "green added onto red";
    EXPECT_TRUE(ColorNear(At(image, 2, 2), kBlack, 0));
    EXPECT_TRUE(RegionNear(image, 32, 0, 16, 8, 8, kRed, 2));
    EXPECT_TRUE(ColorNear(At(image, 4, 13), kBlack, 0)) << "above the clip";
    EXPECT_TRUE(ColorNear(At(image, 10, 20), kBlack, 0)) << "right of the clip";
    EXPECT_TRUE(ColorNear(At(image, 14, 18), kGreen));
}

TEST_F(RendererDrawTest, ImagesDrawThroughTheRenderer)
{
    Open(32, 32);
    std::vector<uint32_t> pixels(64, kBlueWord);
    for (int i = 0; i < 32; ++i)
        pixels[size_t(i)] = kRedWord; // top half red
    CTexture texture(Surface(8, 8, pixels));
    CImage image(&texture);
    // Cuts the destination to whole pixels, so 10.7 becomes 10: column 10 is red and column 9
    // stays black.
    image.SetFlags(CImage::FlagIntDest);
    image.Draw(m_Renderer.get(), 10.7f, 0.0f); // drawn from x = 10
    // Clears the flag so that the second draw is shaped by the scale and the source rectangle
    // alone.
    image.SetFlags(0);
    image.SetScale(2);
    image.SetSourceRect(Rect<int>(0, 4, 8, 4)); // the bottom (blue) half
    image.Draw(m_Renderer.get(), Rect<float>(0, 16, 8, 4)); // 16 × 8 after the scale
    // A new image, so the scale and source rectangle set above do not carry over and all 8 × 8
    // pixels are drawn.
    CImage moved(&texture);
    moved.DrawTransformed(m_Renderer.get(), zu::misc::MatrixTranslation(24, 24));
    // The cast tells the compiler which pointer type the null is meant to be. Drawing the image
    // must then do nothing.
    CImage none(static_cast<const CTexture*>(nullptr));
    none.Draw(m_Renderer.get());
    const std::vector<Rgba> frame = Frame();
    EXPECT_TRUE(ColorNear(At(frame, 10, 1), kRed));
    EXPECT_TRUE(ColorNear(At(frame, 9, 1), kBlack, 0));
    EXPECT_TRUE(ColorNear(At(frame, 17, 6), kBlue));
    EXPECT_TRUE(RegionNear(frame, 32, 1, 17, 14, 6, kBlue, 2));
    EXPECT_TRUE(ColorNear(At(frame, 25, 25), kRed));
    EXPECT_TRUE(ColorNear(At(frame, 25, 30), kBlue));
}

TEST_F(RendererDrawTest, RenderTargetsTakeEffectAtTheNextDraw)
{
    Open(16, 16);
    CTexture green(Surface(1, 1, {kGreenWord}));
    CSurface* const plain = Surface(16, 16, std::vector<uint32_t>(256, 0));
    m_Renderer->SetRenderTarget(plain); // not a render target: ignored
    m_Renderer->RenderTexture(&green, Rect<float>(0, 0, 4, 4), 0ul, kOpaque);
    EXPECT_TRUE(ColorNear(At(Frame(), 2, 2), kGreen)) << "drawn into the window";

    CSurface* const target = zu::test::MakePoolSurface(16, 16, SurfaceFormatBGRA8888, CSurface::FlagRenderTarget);
    // Only remembers the target. The switch happens when something is drawn, and the clear on the
    // next line shows it.
    m_Renderer->SetRenderTarget(target);
    m_Renderer->ClearRenderTarget(Color(0, 0, 0, 0)); // nothing drawn since: still the window
    // This draw makes the pending switch happen, so the green quad lands in the target and (10,
    // 10) of the window stays black.
    m_Renderer->RenderTexture(&green, Rect<float>(8, 8, 4, 4), 0ul, kOpaque);
    // Sends the batched quad while the target is still the selected one.
    m_Renderer->Flush();
    m_Renderer->SetRenderTarget(nullptr);
    m_Renderer->RenderTexture(&green, Rect<float>(12, 0, 4, 4), 0ul, kOpaque);
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(ColorNear(At(image, 2, 2), kBlack, 0)) << "the clear reached the window";
    EXPECT_TRUE(ColorNear(At(image, 10, 10), kBlack, 0)) << "drawn into the target instead";
    EXPECT_TRUE(ColorNear(At(image, 14, 2), kGreen));
}

TEST_F(RendererDrawTest, DeclaredTexturesLoadAtTheirFirstDraw)
{
    Open(16, 16);
    zu::test::TempDir folder;
    // The loader and the surfaces use relative paths, so the folder must be the working directory
    // until the first draw has read the pictures.
    zu::test::WorkingDirectory here(folder.Path());
    // Two frames of 2 × 2: red, then blue.
    zu::test::WritePng(folder, "t.png", 4, 2, {kRedWord, kRedWord, kBlueWord, kBlueWord,
                                               kRedWord, kRedWord, kBlueWord, kBlueWord});
    folder.Write("bad.png", "not a picture");
    folder.Write("properties/resources.xml",
                 zu::test::ResourcesXml("<surfaces><surface path='t.png' width='4' height='2'/>"
                                        "<surface path='bad.png' width='2' height='2'/></surfaces><group id='g'>"
                                        "<image id='pair' path='t.png' cols='2' rows='1' anim_type='loop'/>"
                                        "<image id='bad' path='bad.png'/></group>"));
    zu::core::CTextureDeclarationsLoader loader;
    ASSERT_TRUE(loader.LoadData());
    zu::core::CTextureManager manager;
    manager.CreateTextures(loader);
    const CTexture* const pair = manager.GetItem("pair");
    // Fatal, because the pointer is dereferenced on the next line.
    ASSERT_NE(pair, nullptr);
    EXPECT_FALSE(pair->GetSurface()->IsValid()) << "nothing is read before the first draw";

    // This draw reads the file. Two columns in a picture 4 wide make frames of 2 × 2, and frame 1
    // is the blue one.
    m_Renderer->RenderTexture(pair, 0.0f, 0.0f, 1ul, kOpaque);
    m_Renderer->RenderTexture(manager.GetItem("bad"), Rect<float>(8, 8, 8, 8), 0ul, kOpaque);
    const std::vector<Rgba> image = Frame();
    EXPECT_TRUE(pair->GetSurface()->IsValid());
    EXPECT_TRUE(RegionNear(image, 16, 0, 0, 2, 2, kBlue, 0)) << "frame 1 at the frame's size";
    EXPECT_TRUE(RegionNear(image, 16, 8, 8, 8, 8, kBlack, 0)) << "a picture that cannot load draws nothing";
}

} // namespace
} // namespace zu::graphics
