// Drawing particle systems, read back from a real GL context: blend modes,
// the colour over a life, the state colour, sizes, scale and spin, texture
// frames by age, and the renderer's transform and clip.
#include "ParticleTestSupport.h"

#include "support/RendererTestContext.h"
#include "support/TextureFixtures.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/Matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace zu::test;
using zu::core::g_TextureManager;
using zu::graphics::Color;
using zu::graphics::CSurface;
using zu::graphics::CTexture;

// The textures particles draw with, in the one texture manager of the
// process: "spark", one white 8 × 8 frame, and "flicker", two 8 × 8 frames
// (red, then green) of 100 ms each. The catalogue is made once; each test
// gives the textures fresh surfaces in its own GL context.
void DeclareParticleTextures()
{
    // A static local runs its initialiser once per process, however many tests call this. The
    // loader is not deleted, so the records the textures were created from last as long as the
    // process.
    static const zu::core::CTextureDeclarationsLoader* const catalogue = [] {
        const TempDir folder;
        // The paths in the catalogue are relative, so the loading below has to happen while this
        // directory is current.
        const WorkingDirectory here(folder.Path());
        // The catalogue reads the pictures' sizes; the pixels come later.
        WritePng(folder, "tex/spark.png", 8, 8, 0u);
        WritePng(folder, "tex/flicker.png", 16, 8, 0u);
        folder.Write("properties/resources.xml",
                     ResourcesXml("<surfaces><surface path='tex/spark.png' width='8' height='8'/>"
                                  "<surface path='tex/flicker.png' width='16' height='8'/></surfaces>"
                                  "<group id='particles'><image id='spark' path='tex/spark.png'/>"
                                  "<image id='flicker' path='tex/flicker.png' cols='2' rows='1' anim_type='loop'"
                                  " frame_delay='100'/></group>"));
        auto* loader = new zu::core::CTextureDeclarationsLoader;
        // The pictures and the XML must be on disk by now, and the catalogue must be loaded before
        // textures are created from it.
        loader->LoadData();
        g_TextureManager::Instance().CreateTextures(*loader);
        return loader;
    }();
    (void)catalogue;
}

// A surface of width × height pixels: the left half in one colour, the right
// half in another (bytes B, G, R, A).
CSurface* MakeSurface(unsigned width, unsigned height, const std::array<uint8_t, 4>& left,
                      const std::array<uint8_t, 4>& right)
{
    std::vector<uint8_t> pixels;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            // For a width of 16, columns 0 to 7 are left and 8 to 15 right, which matches the two
            // frames of "flicker".
            const std::array<uint8_t, 4>& colour = x < width / 2 ? left : right;
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    CSurface* surface = g_TextureManager::Instance().CreateSurface(width, height);
    surface->CommitExternalBuffer(pixels.data());
    return surface;
}

// The corners run round the rectangle from the top left: right, down, left. Another order would
// make the edges cross.
zu::misc::Poly<4> Rectangle(float left, float top, float right, float bottom)
{
    zu::misc::Poly<4> quad;
    quad.Points[0] = zu::misc::Vector<float>(left, top);
    quad.Points[1] = zu::misc::Vector<float>(right, top);
    quad.Points[2] = zu::misc::Vector<float>(right, bottom);
    quad.Points[3] = zu::misc::Vector<float>(left, bottom);
    return quad;
}

// What a frame holds where nothing was drawn.
const Rgba kBackground{0, 0, 0, 255};

// Draws particles into a 32 × 32 window. SetUp needs the GL context before it can make surfaces,
// and the textures must be declared before they are looked up.
class ParticleRenderTest : public ParticleFixture
{
protected:
    void SetUp() override
    {
        ParticleFixture::SetUp();
        ASSERT_TRUE(m_Context.IsReady());
        DeclareParticleTextures();
        CTexture* spark = g_TextureManager::Instance().GetItem("spark");
        CTexture* flicker = g_TextureManager::Instance().GetItem("flicker");
        // The lookup fails if the process already holds a catalogue without these textures.
        ASSERT_NE(spark, nullptr) << "another test of this process made the texture catalogue first";
        ASSERT_NE(flicker, nullptr);
        const std::array<uint8_t, 4> white = {255, 255, 255, 255};
        // The bytes are in the order B, G, R, A, so the 255 in third place is red.
        const std::array<uint8_t, 4> red = {0, 0, 255, 255};
        const std::array<uint8_t, 4> green = {0, 255, 0, 255};
        spark->SetSurface(MakeSurface(8, 8, white, white));
        flicker->SetSurface(MakeSurface(16, 8, red, green));
    }
    void TearDown() override
    {
        // The particle side is torn down first; the pool then releases unused surfaces while
        // m_Context is still alive.
        ParticleFixture::TearDown();
        g_TextureManager::Instance().CollectUnusedResources();
    }

    zu::graphics::CRenderer& Renderer() { return m_Context.Renderer(); }

    // A system of one particle standing still at (16, 16), with these attributes added.
    std::unique_ptr<CParticleSystem> One(const std::string& attributes)
    {
        // The caller's attributes come last so that they can replace these defaults. Flag 4096
        // gives a burst, here of one particle. The two zero variations keep random offsets out of
        // the colours, and a size of 1 draws the 8 × 8 frame from 12 to 20 on both axes.
        return Make("tex_id='spark' pos='16 16' emission='1' flags='4096' max_life_particles='4'"
                    " life_time_min='1000' life_time_max='1000' size='1 1 1 0 0' var_color='0' base_var_color='0' " +
                    attributes);
    }

    Rgba Pixel(const std::vector<Rgba>& image, int x, int y) { return m_Context.At(image, x, y); }

    RendererTestContext m_Context{32, 32};
};

TEST_F(ParticleRenderTest, AnAdditiveBurstBrightensThePixelsUnderIt)
{
    // Opaque (50, 0, 0).
    const std::string colours = "start_color='-13500416' mid_color='-13500416' end_color='-13500416'";
    // 4608 is the burst flag 4096 plus 512, which selects additive blending.
    auto additive = One("emission='2' flags='4608' " + colours);
    auto normal = One("emission='2' " + colours);
    // Moved to (8, 8), this quad spans 4 to 12 and does not overlap the additive one, which spans
    // 12 to 20.
    normal->SetLocation(8, 8);
    additive->DoUpdate(1);
    normal->DoUpdate(1);
    ASSERT_EQ(additive->GetLifeParticlesCount(), 2u);

    // The grey goes down first, because both systems blend with what is already there.
    Renderer().RenderFilledPoly4(Rectangle(0, 0, 32, 32), Color(60, 60, 60, 255));
    additive->Render(&Renderer());
    normal->Render(&Renderer());
    const auto image = m_Context.Frame();
    // Red is 60 + 50 + 50 = 160, one addition for each of the two particles; green and blue gain
    // nothing.
    EXPECT_TRUE(ColorNear(Pixel(image, 18, 18), Rgba{160, 60, 60, 255})) << "both particles added to the grey";
    EXPECT_TRUE(ColorNear(Pixel(image, 6, 6), Rgba{50, 0, 0, 255})) << "normal blending covers it";
    EXPECT_TRUE(ColorNear(Pixel(image, 28, 28), Rgba{60, 60, 60, 255})) << "outside the quads";
}

TEST_F(ParticleRenderTest, TheColourFollowsTheLifeAndTheStateColour)
{
    // Black at birth, white at the middle, blue at the end of 1000 ms.
    auto system = One("start_color='-16777216' mid_color='-1' end_color='-16776961'");
    // The first update only gives birth, at age 0. The second brings the age to 250 ms, half of
    // the 500 ms from the birth colour to the middle one.
    system->DoUpdate(1);
    system->DoUpdate(250);
    system->Render(&Renderer());
    auto image = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(image, 16, 16), Rgba{127, 127, 127, 255})) << "halfway to the middle";

    // The age is now 750 ms, halfway from white to blue: red and green fall to 127 and blue stays
    // 255.
    system->DoUpdate(500);
    Renderer().BeginScene();
    system->Render(&Renderer());
    image = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(image, 16, 16), Rgba{127, 127, 255, 255})) << "halfway to the end";

    Renderer().BeginScene();
    Renderer().SetColor(Color(255, 0, 255, 255));
    system->Render(&Renderer());
    image = m_Context.Frame();
    // The state colour multiplies each channel: green is 127 × 0 = 0, while red and blue are kept.
    EXPECT_TRUE(ColorNear(Pixel(image, 16, 16), Rgba{127, 0, 255, 255})) << "times the state colour";

    Renderer().BeginScene();
    Renderer().SetColor(Color(255, 255, 255, 0));
    system->Render(&Renderer());
    image = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(image, 16, 16), kBackground)) << "a transparent state draws nothing";
}

TEST_F(ParticleRenderTest, SizeScaleAndSpinShapeTheQuad)
{
    // Below a tenth of the frame a particle is not drawn, but it goes on living.
    auto tiny = One("size='0.05 0.05 0.05 0 0' start_speed_min='100' start_speed_max='100'");
    tiny->DoUpdate(1);
    tiny->DoUpdate(100);
    tiny->Render(&Renderer());
    auto image = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(image, 16, 6), kBackground));
    ASSERT_EQ(tiny->GetLifeParticlesCount(), 1u);
    EXPECT_FLOAT_EQ(tiny->GetParticles()[0].position.y, 6);

    // Twice as wide: 16 × 8 around the particle.
    auto wide = One("");
    // The quad now covers x from 8 to 24 and y from 12 to 20, so (22, 16) is inside and (16, 22)
    // outside.
    wide->SetParticleScale(2, 1);
    wide->DoUpdate(1);
    Renderer().BeginScene();
    wide->Render(&Renderer());
    image = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(image, 22, 16), Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(ColorNear(Pixel(image, 16, 22), kBackground));

    // A quarter turn stands it up.
    auto turned = One("spin='1.5707964 1.5707964 1.5707964 0 0'");
    turned->SetParticleScale(2, 1);
    turned->DoUpdate(1);
    Renderer().BeginScene();
    turned->Render(&Renderer());
    image = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(image, 22, 16), kBackground));
    EXPECT_TRUE(ColorNear(Pixel(image, 16, 22), Rgba{255, 255, 255, 255}));
}

TEST_F(ParticleRenderTest, AnAnimatedTextureShowsTheFrameOfTheParticlesAge)
{
    auto system = One("");
    ASSERT_TRUE(system->SetTextureById(CParticleSystem::Id("flicker")));
    EXPECT_STREQ(system->GetParams().textureId.c_str(), "flicker");
    // An unknown id is refused, and the texture id already set remains.
    EXPECT_FALSE(system->SetTextureById(CParticleSystem::Id("none")));
    EXPECT_STREQ(system->GetParams().textureId.c_str(), "flicker");
    system->DoUpdate(1);
    system->Render(&Renderer());
    auto image = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(image, 16, 16), Rgba{255, 0, 0, 255})) << "frame 0";

    // At an age of 150 ms the particle is in the second 100 ms frame, the green half of the
    // surface.
    system->DoUpdate(150);
    Renderer().BeginScene();
    system->Render(&Renderer());
    image = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(image, 16, 16), Rgba{0, 255, 0, 255})) << "frame 1";
}

TEST_F(ParticleRenderTest, TheRenderersMatrixAndClipApply)
{
    auto system = One("");
    system->DoUpdate(1);
    // The matrix counts at the time of Render: it is popped before the frame is read, and the quad
    // is still shifted by 8.
    Renderer().PushMatrix();
    Renderer().ApplyMatrix(zu::misc::MatrixTranslation(8, 0));
    system->Render(&Renderer());
    Renderer().PopMatrix();
    const auto moved = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(moved, 26, 16), Rgba{255, 255, 255, 255})) << "the quad spans 20 to 28";
    // This pixel is inside the unshifted quad, so background here shows that the quad was moved
    // and not drawn twice.
    EXPECT_TRUE(ColorNear(Pixel(moved, 14, 16), kBackground));

    Renderer().BeginScene();
    // With the matrix popped the quad is back at 12 to 20. The clip ends at x = 16, so its left
    // half remains.
    Renderer().SetClipPoly(Rectangle(0, 0, 16, 32));
    system->Render(&Renderer());
    const auto clipped = m_Context.Frame();
    EXPECT_TRUE(ColorNear(Pixel(clipped, 14, 16), Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(ColorNear(Pixel(clipped, 18, 16), kBackground)) << "clipped away";
}

} // namespace
