// Image objects: textures by id, the pixel-exact hit test through the
// texture's pixels and through the alpha masks, animation, drawing, and the
// "object" element in both modes.
#include "QuestTestSupport.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"
#include "support/TempDir.h"
#include "qe/ImageObject.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TexturesAlphaMask.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace qe {
namespace {

using qe::test::ParsedXml;
using qe::test::SavedText;
using zu::misc::Vector;
using zu::test::Rgba;

// Checks image objects against small textures whose opaque pixels are known, so that a hit, a
// drawn region or a saved attribute can be worked out by hand. Most tests reuse the fixture's one
// image, which Image() sets up again at a fixed centre before its points are tested through
// IsContains. The opacity function beneath it is also called directly with texture coordinates.
// The texture manager, the time manager and the alpha masks are shared by the whole run, so a test
// that swaps the clock or loads a mask has to put the old state back.
constexpr float kHalfPi = 1.5707963f;
constexpr float kPi = 3.1415927f;

class ImageObjectTest : public qe::test::TexturedTest
{
protected:
    // Returns the member itself, so calls can be chained and m_Image keeps the setup afterwards.
    // The centre is fixed at (100, 100), which lets the tests read their points as offsets from
    // it. Only texture, position, size and angle are set; id and colour carry over from earlier
    // calls.
    CImageObject& Image(const char* textureId, Vector<float> size, float angle = 0)
    {
        m_Image.SetTextureId(textureId);
        m_Image.SetPos(Vector<float>(100, 100));
        m_Image.SetSize(size);
        m_Image.SetAngle(angle);
        return m_Image;
    }

    CImageObject m_Image;
};

TEST_F(ImageObjectTest, ATextureIdSetsTheTextureAndTheSourceSize)
{
    zu::test::LogCapture log;
    m_Image.SetTextureId("half");
    EXPECT_EQ(m_Image.GetSourceSize(), Vector<float>(8, 4));
    EXPECT_STREQ(m_Image.GetSourceId().c_str(), "half");
    EXPECT_STREQ(m_Image.GetTextureId().c_str(), "half");
    m_Image.SetTextureId("flip");
    EXPECT_EQ(m_Image.GetSourceSize(), Vector<float>(4, 4));
    // The two frames share these 200 ms, which is why the animation test below reaches frame 1
    // after 100 ms.
    EXPECT_EQ(m_Image.GetTotalTime(), 200.0f);
    EXPECT_FALSE(log.Contains("Error using texture"));

    m_Image.SetTextureId("nope");
    // A failed lookup must clear what "flip" left behind; the old texture, size and id may not
    // linger under the new id.
    EXPECT_EQ(m_Image.GetTexture(), nullptr);
    EXPECT_EQ(m_Image.GetSourceSize(), Vector<float>(0, 0));
    EXPECT_TRUE(m_Image.GetSourceId().empty());
    EXPECT_TRUE(log.Contains("[quest][2]: Error using texture tex_id=nope\n"));

    // A texture set by pointer leaves the source size alone.
    m_Image.SetTexture(zu::core::g_TextureManager::Instance().GetItem("red"));
    // The texture id follows the pointer, while the source size is still the zero left by the
    // failed lookup above.
    EXPECT_STREQ(m_Image.GetTextureId().c_str(), "red");
    EXPECT_EQ(m_Image.GetSourceSize(), Vector<float>(0, 0));
}

TEST_F(ImageObjectTest, WithoutATextureNothingIsShownOrHit)
{
    CImageObject image;
    image.SetSize(Vector<float>(10, 10));
    EXPECT_TRUE(image.GetSourceId().empty());
    EXPECT_EQ(image.GetTotalTime(), 0.0f);
    // A size alone does not make the object hittable.
    EXPECT_FALSE(image.IsContains(Vector<float>(0, 0)));
    image.DrawGame(&m_Context.Renderer());
    const std::vector<Rgba> frame = m_Context.Frame();
    // The whole 32 × 32 target must keep its opaque black background.
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 0, 0, 32, 32, Rgba{0, 0, 0, 255}));
}

// "half" is opaque in its left four columns only.
TEST_F(ImageObjectTest, HitsOnlyOpaquePixelsWhereverTheImageIsTurnedAndScaled)
{
    // A point is taken relative to the centre, turned back by the angle, divided by the scale and
    // moved by half the source size. For x = 99.5 that gives -0.5 + 4 = 3.5, column 3, the last
    // opaque one; 100.5 gives 4.5, column 4, clear. Doubled and half turned, x = 105 becomes -5,
    // then -2.5, then 1.5, which is column 1 and opaque. A negative width gives a negative scale
    // and so swaps the sides.
    const qe::test::HitCase cases[] = {
        {"opaque column", {8, 4}, 0, {97, 100}, true},
        {"last opaque column", {8, 4}, 0, {99.5f, 100}, true},
        {"first clear column", {8, 4}, 0, {100.5f, 100}, false},
        {"outside the rectangle", {8, 4}, 0, {95, 100}, false},
        // Twice the size: two scene units to a texture pixel.
        {"doubled, opaque", {16, 8}, 0, {93, 103}, true},
        {"doubled, clear", {16, 8}, 0, {101, 100}, false},
        {"doubled, beyond the source size", {16, 8}, 0, {106, 100}, false},
        // A quarter turn takes the texture's left half to the top.
        {"quarter turn, top", {8, 4}, kHalfPi, {100, 97}, true},
        {"quarter turn, bottom", {8, 4}, kHalfPi, {100, 103}, false},
        {"half turn, doubled: the opaque half is on the right", {16, 8}, kPi, {105, 100}, true},
        {"half turn, doubled: the clear half is on the left", {16, 8}, kPi, {95, 100}, false},
        {"mirrored by a negative width", {-8, 4}, 0, {103, 100}, true},
        {"mirrored, clear", {-8, 4}, 0, {97, 100}, false},
    };
    for (const qe::test::HitCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Image() sets size and angle for each row, so no row depends on the one before it.
        EXPECT_EQ(Image("half", row.size, row.angle).IsContains(row.point), row.hit);
    }
}

TEST_F(ImageObjectTest, APixelOutsideTheTextureIsNeverOpaque)
{
    zu::graphics::CTexture& texture = *zu::core::g_TextureManager::Instance().GetItem("half");
    EXPECT_TRUE(IsTexturePixelOpaque(texture, 0, 0, 0));
    // -0.5 becomes column 0 and 3.9 becomes row 3, so both still fall inside the texture.
    EXPECT_TRUE(IsTexturePixelOpaque(texture, 0, -0.5, 3.9)) << "truncated toward zero";
    // Truncation makes -1 the first whole coordinate that is outside, and 8 and 4 are one past the
    // last column and row. 1e30 and NaN have no integer value, and converting them would be
    // undefined behaviour, so they have to be rejected before the conversion.
    for (const auto& point : {std::make_pair(-1.5, 0.0), std::make_pair(0.0, -1.0), std::make_pair(8.0, 0.0),
                              std::make_pair(0.0, 4.0), std::make_pair(1e30, 0.0),
                              std::make_pair(std::numeric_limits<double>::quiet_NaN(), 0.0)})
        EXPECT_FALSE(IsTexturePixelOpaque(texture, 0, point.first, point.second))
            << point.first << ", " << point.second;
}

// A dump in which every pixel of "half" within width × height is opaque.
std::string UniformOpaqueMask(const char* id, uint16_t width, uint16_t height)
{
    zu::graphics::TexturesAlphaHeader header{zu::graphics::kTexturesAlphaMagic, 1};
    zu::graphics::TexturesAlphaEntry entry{};
    entry.id = id;
    entry.id.Hash(1);
    entry.width = width;
    entry.height = height;
    // The offset points just past the single entry, at the end of the dump: a uniform mask needs
    // no runs.
    entry.runsOffset = uint32_t(sizeof(header) + sizeof(entry));
    entry.uniform = 1;
    entry.uniformValue = 1;
    entry.rowByRow = 1;
    // The structs are written as raw bytes, so the dump follows their layout in memory.
    return std::string(reinterpret_cast<const char*>(&header), sizeof(header)) +
           std::string(reinterpret_cast<const char*>(&entry), sizeof(entry));
}

TEST_F(ImageObjectTest, LoadedAlphaMasksDecideInsteadOfThePixels)
{
    zu::test::TempDir masks;
    masks.Write("properties/texturesalpha.bindump", UniformOpaqueMask("half", 100, 100));
    {
        // The dump is found relative to the working folder, so the folder is changed for the load
        // only.
        zu::test::WorkingDirectory there(masks.Path());
        ASSERT_TRUE(zu::graphics::g_TexturesAlphaMask::Instance().LoadData());
    }
    Image("half", Vector<float>(8, 4));
    // One unit right of the centre is column 5, clear in the pixels but inside the 100 × 100 mask.
    EXPECT_TRUE(m_Image.IsContains(Vector<float>(101, 100))) << "a clear pixel the mask calls opaque";
    zu::graphics::CTexture& texture = *m_Image.GetTexture();
    // The mask is larger than the 8 × 4 texture on purpose: the texture's own bounds must still be
    // applied when a mask answers.
    EXPECT_FALSE(IsTexturePixelOpaque(texture, 0, 9, 1)) << "inside the mask, outside the texture";
    EXPECT_FALSE(IsTexturePixelOpaque(texture, 0, -2, 1));
    // Back to the pixels: the working folder holds no dump.
    EXPECT_FALSE(zu::graphics::g_TexturesAlphaMask::Instance().LoadData());
}

TEST_F(ImageObjectTest, AnAnimatedTextureHitsAndAdvancesByTheFramesStep)
{
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard(clock);
    Image("flip", Vector<float>(4, 4)).PlayFromStart();
    EXPECT_TRUE(m_Image.IsContains(Vector<float>(100, 100))) << "frame 0 is opaque";
    clock.Advance(100);
    // The order matters: the time manager first takes over the clock's new time, then the image's
    // Update advances by that step.
    zu::core::g_TimeManager::Instance().Update();
    m_Image.Update();
    EXPECT_EQ(m_Image.GetAnimationTime(), 100);
    EXPECT_FALSE(m_Image.IsContains(Vector<float>(100, 100))) << "frame 1 is clear";

    // The smart pointer takes over the raw pointer that Clone returns. The copy continues at the
    // same animation time and shares the texture.
    const boost::intrusive_ptr<CBaseSceneObject> copy(m_Image.Clone());
    EXPECT_EQ(static_cast<CImageObject&>(*copy).GetAnimationTime(), 100);
    EXPECT_EQ(static_cast<CImageObject&>(*copy).GetTexture(), m_Image.GetTexture());

    Image("half", Vector<float>(8, 4)).PlayFromStart();
    clock.Advance(40);
    zu::core::g_TimeManager::Instance().Update();
    m_Image.Update();
    EXPECT_EQ(m_Image.GetAnimationTime(), 0) << "a still texture keeps its time";
}

TEST_F(ImageObjectTest, DrawsTheTextureTurnedAndScaledAboutItsCentre)
{
    // 8 × 4 at twice its size, a quarter turn: 8 wide, 16 tall about (16, 16),
    // the opaque half at the top.
    m_Image.SetTextureId("half");
    m_Image.SetPos(Vector<float>(16, 16));
    m_Image.SetSize(Vector<float>(16, 8));
    m_Image.SetAngle(kHalfPi);
    m_Image.DrawGame(&m_Context.Renderer());
    const std::vector<Rgba> frame = m_Context.Frame();
    const Rgba blue{0, 0, 255, 255};
    const Rgba black{0, 0, 0, 255};
    // The image covers x 12 to 20 and y 8 to 24, with its halves meeting at y = 16. Each region
    // stays one pixel away from those edges, so blending along them cannot fail the test.
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 13, 9, 6, 6, blue));
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 13, 17, 6, 6, black)) << "clear half";
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 0, 0, 11, 32, black)) << "left of the image";
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 0, 0, 32, 7, black)) << "above the image";
}

TEST_F(ImageObjectTest, TheObjectElementInBothModes)
{
    Image("half", Vector<float>(16, 8), 0.5f).SetId("vase");
    // Colour -1 is opaque white, 0xFFFFFFFF read as a signed 32-bit number.
    EXPECT_EQ(SavedText(m_Image, false),
              "<root >\n<object object_flags=\"0\" id=\"vase\" hint=\"\" ud=\"\" editor_flags=\"0\" s1=\"\" s2=\"\" "
              "s3=\"\" s4=\"\" offset=\"100 100\" angle=\"0.500\" size=\"16 8\" type=\"image\" color=\"-1\" "
              "image_id=\"half\" />\n</root>\n");
    EXPECT_EQ(SavedText(m_Image, true), "<root >\n<object id=\"vase\" type=\"image\" />\n</root>\n");
    m_Image.SetColor(zu::graphics::Color(255, 0, 0, 128));
    // State mode writes a colour only once it differs from white. Alpha 128 with full red is
    // 0x80FF0000, which is -2130771968 as a signed number.
    EXPECT_EQ(SavedText(m_Image, true),
              "<root >\n<object id=\"vase\" type=\"image\" color=\"-2130771968\" />\n</root>\n");

    const ParsedXml state("<object id='vase' type='image'/>");
    // The image is still half-transparent red here, so the missing attribute has to reset the
    // colour, not keep it.
    ASSERT_TRUE(m_Image.Load(state.Element(), true));
    EXPECT_EQ(m_Image.GetColor().g, 255) << "no colour is opaque white";
    EXPECT_EQ(m_Image.GetColor().a, 255);
    EXPECT_STREQ(m_Image.GetTextureId().c_str(), "half") << "the texture is a full-mode attribute";

    zu::test::LogCapture log;
    const ParsedXml full("<object id='vase' type='image'/>");
    // The same element in full mode reads the absent image_id as an empty id. The texture is lost
    // and the error logged, yet Load still succeeds.
    ASSERT_TRUE(m_Image.Load(full.Element(), false));
    EXPECT_EQ(m_Image.GetTexture(), nullptr);
    EXPECT_TRUE(log.Contains("Error using texture tex_id=\n"));
}

TEST_F(ImageObjectTest, LoadThenSaveIsAFixedPoint)
{
    std::string saved;
    EXPECT_TRUE(qe::test::LoadSaveIsFixedPoint(
        [] { return new CImageObject(); },
        "<object object_flags='34' id='vase' hint='Vase' ud='u' editor_flags='2' s1='a()' s2='' s3='' s4='' "
        "offset='10.5 20' angle='0.250' size='16 8' type='image' color='-16776961' image_id='flip'/>",
        &saved));
    // An attribute dropped on both passes would also give equal texts, so the values themselves
    // are looked for.
    EXPECT_NE(saved.find("color=\"-16776961\""), std::string::npos);
    EXPECT_NE(saved.find("image_id=\"flip\""), std::string::npos);
}

} // namespace
} // namespace qe
