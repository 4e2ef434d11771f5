// The full-screen shader pass: the frame drawn through a shader, its uniform,
// the pass's states, the target's size following the screen mode, and the
// fall-backs to the plain screen when the shader or the target fails.
#include "qe/ShaderDraw.h"

#include "platform/gl/GLFunctions.h"
#include "platform/gl/View.h"
#include "support/LogCapture.h"
#include "support/RendererTestContext.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Surface.h"
#include "zu/misc/Poly.h"
#include "zu/misc/Rect.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace qe {
namespace {

using zu::graphics::Color;
using zu::test::RegionNear;
using zu::test::Rgba;

constexpr int kSide = 16;

// Mixes the target's colour with its inverse by "amount" (0: as drawn, 1: inverted).
const char* const kInvertShader = "uniform sampler2D frame;\n"
                                  "uniform float amount;\n"
                                  "void main() {\n"
                                  "  vec3 c = texture2D(frame, gl_TexCoord[0].xy).rgb;\n"
                                  "  gl_FragColor = vec4(mix(c, vec3(1.0) - c, amount), 1.0);\n"
                                  "}\n";

// The window's view with another client size: the renderer then believes
// the screen mode has that size, while drawing stays in the test window.
class ResizedView : public zu::platform::gl::CView
{
public:
    // m_Real must take the current view before this one replaces it. The renderer learns of the
    // new size at its next UpdateWindowInfo, so tests call that after making the view.
    ResizedView(int width, int height) : m_Real(zu::platform::gl::GetCurrentView()), m_Width(width), m_Height(height)
    {
        zu::platform::gl::SetCurrentView(this);
    }
    // Puts the view back but leaves the renderer with the size it last read; another
    // UpdateWindowInfo is needed after this.
    ~ResizedView() override { zu::platform::gl::SetCurrentView(m_Real); }

    void GetClientSize(int& width, int& height) const override
    {
        width = m_Width;
        height = m_Height;
    }
    bool MakeContextCurrent() override { return m_Real->MakeContextCurrent(); }
    void SwapBuffers() override { m_Real->SwapBuffers(); }

private:
    zu::platform::gl::CView* const m_Real;
    const int m_Width;
    const int m_Height;
};

// Gives each test a 16 by 16 renderer and a working directory holding the two shader files, which
// LoadShader is given by name without the extension. m_Here uses the path of m_Folder, so it must
// stay declared after it.
class ShaderDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Context.IsReady());
        m_Folder.Write("invert.glsl_fs", kInvertShader);
        // The missing expression after the equals sign makes this a GLSL syntax error, so the file
        // exists but cannot compile.
        m_Folder.Write("broken.glsl_fs", "void main() { gl_FragColor = ; }");
    }

    zu::graphics::CRenderer& Renderer() { return m_Context.Renderer(); }

    // The top half red, the bottom half green: shows orientation as well as colour.
    void DrawScene()
    {
        // The rectangle is x, y, width, height: 0, 0, 16, 8 here and 0, 8, 16, 8 for the lower
        // half.
        Renderer().RenderFilledPoly4(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, kSide, kSide / 2)),
                                     Color(255, 0, 0, 255));
        Renderer().RenderFilledPoly4(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, kSide / 2, kSide, kSide / 2)),
                                     Color(0, 255, 0, 255));
    }
    void FillScreen(const Color& colour)
    {
        Renderer().RenderFilledPoly4(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, kSide, kSide)), colour);
    }

    ::testing::AssertionResult Halves(const Rgba& top, const Rgba& bottom)
    {
        // One read serves both halves, so they are compared within the same frame.
        const std::vector<Rgba> frame = m_Context.Frame();
        ::testing::AssertionResult upper = RegionNear(frame, kSide, 0, 0, kSide, kSide / 2, top);
        if (!upper)
            return upper << " (top half)";
        ::testing::AssertionResult lower = RegionNear(frame, kSide, 0, kSide / 2, kSide, kSide / 2, bottom);
        if (!lower)
            return lower << " (bottom half)";
        return ::testing::AssertionSuccess();
    }

    zu::test::RendererTestContext m_Context{kSide, kSide};
    zu::test::TempDir m_Folder;
    zu::test::WorkingDirectory m_Here{m_Folder.Path()};
};

TEST_F(ShaderDrawTest, AnInvertingShaderInvertsTheFrameAsItsUniformSays)
{
    CShaderDraw pass;
    ASSERT_TRUE(pass.LoadShader("invert"));

    // With amount 1 the mix yields 1 - c: red (1,0,0) becomes cyan (0,1,1) and green (0,1,0)
    // becomes magenta (1,0,1).
    pass.SetShaderValue("amount", 1.0f);
    pass.StartSurface(&Renderer());
    ASSERT_TRUE(pass.IsStarted());
    DrawScene();
    pass.FlushSurface(&Renderer());
    EXPECT_FALSE(pass.IsStarted());
    EXPECT_TRUE(Halves(Rgba{0, 255, 255, 255}, Rgba{255, 0, 255, 255}));

    pass.SetShaderValue("amount", 0.0f);
    pass.StartSurface(&Renderer());
    DrawScene();
    pass.FlushSurface(&Renderer());
    EXPECT_TRUE(Halves(Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255})) << "the frame as drawn, the right way up";

    // Drawing after the pass goes to the screen again, with the renderer's blending.
    Renderer().RenderFilledPoly4(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, kSide, kSide / 2)),
                                 Color(0, 0, 255, 128));
    // Alpha 128 is about 0.502, so blue over red gives 255 * 0.498 = 127 red and 255 * 0.502 = 128
    // blue. The lower half was not drawn over and stays green.
    EXPECT_TRUE(Halves(Rgba{127, 0, 128, 255}, Rgba{0, 255, 0, 255}));
}

TEST_F(ShaderDrawTest, CallsInTheWrongStateChangeNothing)
{
    CShaderDraw pass;
    ASSERT_TRUE(pass.LoadShader("invert"));
    pass.SetShaderValue("amount", 0.0f);

    FillScreen(Color(0, 0, 255, 255));
    // No start came before this flush, so the blue fill must survive it.
    pass.FlushSurface(&Renderer());
    EXPECT_TRUE(Halves(Rgba{0, 0, 255, 255}, Rgba{0, 0, 255, 255})) << "a flush that was not started draws nothing";
    pass.StartSurface(nullptr);
    EXPECT_FALSE(pass.IsStarted());

    pass.StartSurface(&Renderer());
    DrawScene();
    // The scene is already in the target here; a clear by this second start would turn both halves
    // black after the flush.
    pass.StartSurface(&Renderer());
    pass.FlushSurface(&Renderer());
    EXPECT_TRUE(Halves(Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255})) << "a second start does not clear the target";

    // Something draws to the screen meanwhile; keeping the current target
    // leaves it there, and asking for the pass's target brings it back.
    pass.StartSurface(&Renderer());
    // Moves drawing to the screen while the pass is still started, so the next two target calls
    // can be told apart by where their fills land.
    Renderer().SetRenderTarget(nullptr);
    pass.SetTargetShaderSurface(&Renderer(), true);
    FillScreen(Color(255, 255, 255, 255));
    EXPECT_TRUE(Halves(Rgba{255, 255, 255, 255}, Rgba{255, 255, 255, 255}));
    pass.SetTargetShaderSurface(&Renderer(), false);
    Renderer().RenderFilledPoly4(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, kSide, kSide / 2)),
                                 Color(255, 0, 0, 255));
    // The target holds red above and its cleared colour below. A black lower half, not white,
    // shows that the white fill never reached the target and that the pass covers the screen.
    pass.FlushSurface(&Renderer());
    EXPECT_TRUE(Halves(Rgba{255, 0, 0, 255}, Rgba{0, 0, 0, 255})) << "the target was cleared to opaque black";
    // The pass ended with the flush, so asking for its target must not redirect the blue fill that
    // follows.
    pass.SetTargetShaderSurface(&Renderer(), false);
    FillScreen(Color(0, 0, 255, 255));
    EXPECT_TRUE(Halves(Rgba{0, 0, 255, 255}, Rgba{0, 0, 255, 255})) << "not started: the target stays the screen";
}

TEST_F(ShaderDrawTest, TheTargetFollowsTheScreenModeSize)
{
    CShaderDraw pass;
    ASSERT_TRUE(pass.LoadShader("invert"));
    EXPECT_EQ(pass.GetTargetSurface(), nullptr) << "made by the first start";

    // The two sizes differ in width and height, so the second round needs surfaces of a new size
    // from the same pass.
    for (const auto& [width, height] : {std::pair{24, 16}, std::pair{32, 20}}) {
        ResizedView view(width, height);
        // Has to come between making the view and starting the pass, because the start takes its
        // target size from the renderer.
        Renderer().UpdateWindowInfo();
        pass.StartSurface(&Renderer());
        pass.FlushSurface(&Renderer());
        ASSERT_NE(pass.GetTargetSurface(), nullptr);
        ASSERT_NE(pass.GetSpareSurface(), nullptr);
        EXPECT_EQ(pass.GetTargetSurface()->GetWidth(), unsigned(width));
        EXPECT_EQ(pass.GetTargetSurface()->GetHeight(), unsigned(height));
        EXPECT_EQ(pass.GetSpareSurface()->GetWidth(), unsigned(width));
        // A count of one after the flush means the pass is the sole holder; a reference left
        // elsewhere would keep an outdated target alive.
        EXPECT_EQ(pass.GetTargetSurface()->GetReferenceCount(), 1u);
        // The vertices are static, shared by every pass, and follow the latest size: at 24 by 16,
        // vertex 5 lies at (24, 0).
        EXPECT_EQ(CShaderDraw::m_Verts[0].y, height);
        EXPECT_EQ(CShaderDraw::m_Verts[2].x, width);
        EXPECT_EQ(CShaderDraw::m_Verts[3].y, height);
        EXPECT_EQ(CShaderDraw::m_Verts[5].x, width);
        EXPECT_EQ(CShaderDraw::m_Verts[5].y, 0);
        EXPECT_EQ(CShaderDraw::m_Verts[1].v, 1) << "v runs opposite to y";
    }

    // The same size keeps the surfaces; a target that lost its texture is made again.
    Renderer().UpdateWindowInfo();
    pass.StartSurface(&Renderer());
    pass.FlushSurface(&Renderer());
    // Taken after a start at the real window's size, so the next start sees no change and must
    // return the same pointer.
    const zu::graphics::CSurface* const kept = pass.GetTargetSurface();
    pass.StartSurface(&Renderer());
    pass.FlushSurface(&Renderer());
    EXPECT_EQ(pass.GetTargetSurface(), kept);
    // Drops the textures while the pass still has its surface objects. The check below is
    // therefore on the texture name, where 0 means none, and not on the pointer.
    Renderer().ReleaseGraphics(true);
    pass.StartSurface(&Renderer());
    ASSERT_TRUE(pass.IsStarted());
    EXPECT_NE(pass.GetTargetSurface()->GetSurface(), 0u);
    pass.FlushSurface(&Renderer());

    pass.ReleaseSurfaces();
    EXPECT_EQ(pass.GetTargetSurface(), nullptr);
    EXPECT_EQ(pass.GetSpareSurface(), nullptr);
}

TEST_F(ShaderDrawTest, AShaderThatDoesNotLoadLeavesTheFrameOnTheScreen)
{
    zu::test::LogCapture log;
    CShaderDraw pass;
    EXPECT_FALSE(pass.LoadShader("broken"));
    EXPECT_TRUE(log.Contains("shader pass: shader \"broken\" did not load"));

    // Without a shader the start is refused before a target is made, so the scene goes straight to
    // the screen and the flush has nothing to do.
    pass.StartSurface(&Renderer());
    EXPECT_FALSE(pass.IsStarted());
    EXPECT_EQ(pass.GetTargetSurface(), nullptr);
    DrawScene();
    pass.FlushSurface(&Renderer());
    EXPECT_TRUE(Halves(Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255}));

    // A good shader replaced by one that is missing leaves none behind.
    ASSERT_TRUE(pass.LoadShader("invert"));
    // The failed load must also drop the earlier program, which is why the program name is 0
    // afterwards.
    EXPECT_FALSE(pass.LoadShader("absent"));
    EXPECT_EQ(pass.GetPixelShader().GetProgram(), 0u);
    EXPECT_TRUE(log.Contains("shader pass: shader \"absent\" did not load"));
}

TEST_F(ShaderDrawTest, ATargetThatCannotBeMadeLeavesTheFrameOnTheScreen)
{
    GLint largest = 0;
    // The limit depends on the driver, so it is asked for at run time; one more than it is a width
    // no texture can have.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    CShaderDraw pass;
    ASSERT_TRUE(pass.LoadShader("invert"));
    pass.SetShaderValue("amount", 1.0f);

    for (const int width : {0, int(largest) + 1, 70000}) {
        // A fresh capture per width, so the count of one below covers the two starts at this width
        // alone.
        zu::test::LogCapture log;
        {
            ResizedView view(width, kSide);
            Renderer().UpdateWindowInfo();
            pass.StartSurface(&Renderer());
            EXPECT_FALSE(pass.IsStarted()) << width;
            EXPECT_EQ(pass.GetTargetSurface(), nullptr) << width;
            pass.StartSurface(&Renderer());
            EXPECT_EQ(log.Count("shader pass: no render target of"), 1u) << "reported once per size: " << width;
            DrawScene();
            pass.FlushSurface(&Renderer());
        }
        // The resized view is gone by now; this returns the renderer to the real window size
        // before the frame is compared.
        Renderer().UpdateWindowInfo();
        // The amount is 1, so a pass that had run would show cyan and magenta; plain red and green
        // prove that the scene was drawn directly.
        EXPECT_TRUE(Halves(Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255})) << width;
    }

    // Back at a size that works, the pass works again.
    pass.StartSurface(&Renderer());
    EXPECT_TRUE(pass.IsStarted());
    DrawScene();
    pass.FlushSurface(&Renderer());
    EXPECT_TRUE(Halves(Rgba{0, 255, 255, 255}, Rgba{255, 0, 255, 255}));
}

TEST_F(ShaderDrawTest, ReleasingAStartedPassSendsDrawingBackToTheScreen)
{
    auto pass = std::make_unique<CShaderDraw>();
    ASSERT_TRUE(pass->LoadShader("invert"));
    pass->StartSurface(&Renderer());
    ASSERT_TRUE(pass->IsStarted());
    // Destroyed between start and flush, while its target is the one being drawn to. The
    // destructor has to hand drawing back to the screen, or the scene below would not appear
    // there.
    pass.reset();
    DrawScene();
    EXPECT_TRUE(Halves(Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255}));
}

} // namespace
} // namespace qe
