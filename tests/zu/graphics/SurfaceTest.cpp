// Surfaces: the use list, uploads of every pixel format (read back through
// drawing), pixel copies, render targets, and reloading after eviction.
#include "GraphicsTestSupport.h"
#include "support/LogCapture.h"
#include "PVRFixtures.h"
#include "platform/gl/GLFunctions.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::core::g_TextureManager;
using zu::test::DeviceTestContext;
using zu::test::Quad;
using zu::test::RegionNear;
using zu::test::Rgba;

// The window keeps no alpha: it reads back as 255.
constexpr uint8_t kWindowAlpha = 255;

// The tests set the global clock by hand. The fixture puts it back so that later tests do not see
// their invented times.
class SurfaceUseListTest : public testing::Test
{
protected:
    void SetUp() override { m_SavedTime = zu::core::CTimeManager::m_CurrentTime; }
    void TearDown() override { zu::core::CTimeManager::m_CurrentTime = m_SavedTime; }
    uint32_t m_SavedTime = 0;
};

TEST_F(SurfaceUseListTest, UseMovesASurfaceToTheFrontOncePerFrame)
{
    // No GL context exists here: GetSurface is called only for its side effect on the use list.
    CSurface a(4, 4, 0), b(4, 4, 0), c(4, 4, 0);
    zu::core::CTimeManager::m_CurrentTime = 1000;
    // Each use puts the surface in front, so using a, b and c in turn gives the list c, b, a.
    a.GetSurface();
    b.GetSurface();
    c.GetSurface();
    EXPECT_EQ(CSurface::MRUListFront, &c);
    EXPECT_EQ(c.GetNext(), &b);
    EXPECT_EQ(b.GetNext(), &a);
    // The stamp already equals the current time of 1000, which is what keeps the list as it is.
    a.GetSurface(); // same frame: already stamped, stays
    EXPECT_EQ(CSurface::MRUListFront, &c);
    // A new frame time makes the old stamps stale, so the next use of a surface moves it again.
    // Using b gives b, c, a, and then a gives a, b, c.
    zu::core::CTimeManager::m_CurrentTime = 1001;
    b.GetSurface(); // from the middle
    EXPECT_EQ(CSurface::MRUListFront, &b);
    EXPECT_EQ(b.GetNext(), &c);
    EXPECT_EQ(c.GetNext(), &a);
    EXPECT_EQ(c.GetPrevious(), &b);
    a.GetSurface(); // from the rear end of these three
    EXPECT_EQ(CSurface::MRUListFront, &a);
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_EQ(a.GetLastUseTime(), 1001u);
    // The list is shared by all surfaces and may go on after these three, so the successor is
    // remembered instead of assuming null.
    const CSurface* const afterC = c.GetNext();
    // Removal has to join the neighbours on both sides and clear the surface's own links.
    c.RemoveFromMRUList();
    EXPECT_EQ(b.GetNext(), afterC);
    EXPECT_EQ(c.GetPrevious(), nullptr);
    c.RemoveFromMRUList(); // not listed: nothing
    EXPECT_EQ(a.GetNext(), &b);
}

TEST_F(SurfaceUseListTest, ASurfaceLeavesTheListWhenDestroyed)
{
    CSurface kept(4, 4, 0);
    zu::core::CTimeManager::m_CurrentTime = 2000;
    kept.GetSurface();
    {
        CSurface temporary(4, 4, 0);
        temporary.GetSurface(); // listed without a GL texture
        EXPECT_EQ(CSurface::MRUListFront, &temporary);
    }
    // The destructor must unlink the surface, or the front would point at a dead object. The
    // surface behind it becomes the front and has no predecessor.
    EXPECT_EQ(CSurface::MRUListFront, &kept);
    EXPECT_EQ(kept.GetPrevious(), nullptr);
}

TEST(SurfaceTest, ReleasingASurfaceWithoutTextureKeepsItsPixelCopy)
{
    CSurface surface(4, 4, 0);
    surface.CreateBuffer();
    ASSERT_NE(surface.GetBuffer(), nullptr);
    // With no GL texture to free, the release has to leave the buffer alone. Unload then still
    // sets the flag, even though there was nothing to evict.
    surface.ReleaseSurface();
    EXPECT_NE(surface.GetBuffer(), nullptr);
    surface.Unload();
    EXPECT_NE(surface.GetFlags() & CSurface::FlagUnloaded, 0);
}

// 8 bits from an n-bit channel value, as OpenGL widens it.
uint8_t Widen(unsigned value, unsigned bits)
{
    // The largest n-bit value maps to exactly 255 and the rest are rounded: 17 in 5 bits is 17 ×
    // 255 / 31 = 139.8, so 140, and 8 in 4 bits is 136.
    return uint8_t(std::lround(value * 255.0 / ((1u << bits) - 1)));
}

// The bytes to upload and the pixels they must produce, both row by row, so element 2 is the first
// texel of the second row.
struct FormatCase
{
    std::string name;
    SurfaceInternalFormat format;
    std::vector<uint8_t> texels; // 2 × 2 texels, row by row
    std::vector<Rgba> expected;  // the four pixels drawn from them
};

std::vector<uint8_t> Words(std::initializer_list<uint16_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint16_t word : words) {
        // Low byte first, the way a little-endian machine stores the word: 0xF840 becomes 40 F8.
        bytes.push_back(uint8_t(word & 0xFF));
        bytes.push_back(uint8_t(word >> 8));
    }
    return bytes;
}

class SurfaceDrawTest : public testing::Test
{
protected:
    // The tests leave their surfaces in the shared pool, so it is asked to collect them after each
    // test.
    void TearDown() override { g_TextureManager::Instance().CollectUnusedResources(); }

    // Draws the surface 1:1 at the top left of the window, opaque.
    std::vector<Rgba> DrawAndRead(DeviceTestContext& context, const CSurface& surface)
    {
        CRenderDevice& device = context.Device();
        // Without blending the texel replaces the window pixel, so the colours come back unmixed
        // whatever their alpha is.
        device.SetBlendMode(BlendNone);
        // GetSurface is also what counts as a use: it stamps the surface and loads an unloaded
        // one, which the eviction test depends on.
        device.SetTexture(0, surface.GetSurface());
        const auto quad = Quad(0, 0, float(surface.GetWidth()), float(surface.GetHeight()), 0xFFFFFFFF);
        device.Render(TriangleList, quad.data(), quad.size());
        return context.FlushAndRead();
    }
};

TEST_F(SurfaceDrawTest, EveryUploadFormatDrawsItsTexels)
{
    DeviceTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    const uint8_t a = kWindowAlpha;
    // The last texel of the packed formats mixes its channels so that a swapped or shifted field
    // shows. 0x8A51 in 565 splits into 10001, 010010 and 10001, that is 17, 18 and 17. The first
    // two rows upload the same bytes and differ only in which end is red.
    const std::vector<FormatCase> cases = {
        {"BGRA 8888", SurfaceFormatBGRA8888,
         {0x10, 0x20, 0x30, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF},
         {{0x30, 0x20, 0x10, a}, {0, 0, 0xFF, a}, {0, 0xFF, 0, a}, {0xFF, 0, 0, a}}},
        {"RGBA 8888", SurfaceFormatRGBA8888,
         {0x10, 0x20, 0x30, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF},
         {{0x10, 0x20, 0x30, a}, {0xFF, 0, 0, a}, {0, 0xFF, 0, a}, {0, 0, 0xFF, a}}},
        // 0xARGB
        {"ARGB 4444", SurfaceFormatARGB4444, Words({0xF840, 0xF00F, 0xF1E2, 0xFFFF}),
         {{Widen(8, 4), Widen(4, 4), 0, a}, {0, 0, 0xFF, a}, {Widen(1, 4), Widen(14, 4), Widen(2, 4), a},
          {0xFF, 0xFF, 0xFF, a}}},
        // 0xRGBA
        {"RGBA 4444", SurfaceFormatRGBA4444, Words({0x840F, 0x00FF, 0x1E2F, 0xFFFF}),
         {{Widen(8, 4), Widen(4, 4), 0, a}, {0, 0, 0xFF, a}, {Widen(1, 4), Widen(14, 4), Widen(2, 4), a},
          {0xFF, 0xFF, 0xFF, a}}},
        // R 15-11, G 10-5, B 4-0
        {"RGB 565", SurfaceFormatRGB565, Words({0xF800, 0x07E0, 0x001F, 0x8A51}),
         {{0xFF, 0, 0, a}, {0, 0xFF, 0, a}, {0, 0, 0xFF, a}, {Widen(17, 5), Widen(18, 6), Widen(17, 5), a}}},
        // A 15, R 14-10, G 9-5, B 4-0
        {"ARGB 1555", SurfaceFormatARGB1555, Words({0xFC00, 0x83E0, 0x801F, 0xC631}),
         {{0xFF, 0, 0, a}, {0, 0xFF, 0, a}, {0, 0, 0xFF, a}, {Widen(17, 5), Widen(17, 5), Widen(17, 5), a}}},
        // R 15-11, G 10-6, B 5-1, A 0
        {"RGBA 5551", SurfaceFormatRGBA5551, Words({0xF801, 0x07C1, 0x003F, 0x8C63}),
         {{0xFF, 0, 0, a}, {0, 0xFF, 0, a}, {0, 0, 0xFF, a}, {Widen(17, 5), Widen(17, 5), Widen(17, 5), a}}},
    };
    for (const FormatCase& test : cases) {
        SCOPED_TRACE(test.name);
        CSurface* const surface = zu::test::MakePoolSurface(2, 2, test.format);
        ASSERT_TRUE(surface->CommitExternalBufferFlex(test.texels.data(), unsigned(test.texels.size()), 2, 2,
                                                      test.format));
        const std::vector<Rgba> pixels = DrawAndRead(context, *surface);
        // Bit-exact: the sampled texel centres are the texels themselves.
        EXPECT_TRUE(RegionNear(pixels, 8, 0, 0, 1, 1, test.expected[0], 0));
        EXPECT_TRUE(RegionNear(pixels, 8, 1, 0, 1, 1, test.expected[1], 0));
        // Element 2 is expected at (0, 1), so this also proves that the first uploaded row is
        // drawn at the top.
        EXPECT_TRUE(RegionNear(pixels, 8, 0, 1, 1, 1, test.expected[2], 0));
        EXPECT_TRUE(RegionNear(pixels, 8, 1, 1, 1, 1, test.expected[3], 0));
    }
}

TEST_F(SurfaceDrawTest, CompressedFormatsUpload)
{
    DeviceTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    // One 4 × 4 block: colour 0 red, colour 1 blue, every index 0 (colour 0).
    const std::vector<uint8_t> colourBlock = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    std::vector<uint8_t> dxt5 = {0xFF, 0x00, 0, 0, 0, 0, 0, 0}; // alpha 0 = 255, every index 0
    // A DXT5 block is 16 bytes, the alpha half first and then a colour half laid out as in DXT1.
    dxt5.insert(dxt5.end(), colourBlock.begin(), colourBlock.end());
    const std::vector<std::pair<SurfaceInternalFormat, std::vector<uint8_t>>> cases = {
        {SurfaceFormatDXT1, colourBlock}, {SurfaceFormatDXT5, dxt5}};
    for (const auto& [format, block] : cases) {
        SCOPED_TRACE(int(format));
        CSurface* const surface = zu::test::MakePoolSurface(4, 4, format);
        ASSERT_TRUE(surface->CommitExternalBufferFlex(block.data(), unsigned(block.size()), 4, 4, format));
        EXPECT_TRUE(RegionNear(DrawAndRead(context, *surface), 8, 0, 0, 4, 4, Rgba{255, 0, 0, kWindowAlpha}, 0));
    }
}

TEST_F(SurfaceDrawTest, UploadsOfTheWrongSizeOrFormatAreRefused)
{
    DeviceTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    CSurface* const surface = zu::test::MakePoolSurface(2, 2, SurfaceFormatBGRA8888);
    const std::vector<uint8_t> blue = {0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF};
    // A good upload comes first, so that the draw below can show that the refused ones left it
    // untouched.
    ASSERT_TRUE(surface->CommitExternalBuffer(blue.data()));
    // In spite of its name this is white, with every byte at 0xFF. An upload that slipped through
    // would turn the blue pixels white.
    const std::vector<uint8_t> red(2 * 2 * 4, 0xFF);
    // The byte count fits the surface, but the width of 1 does not match its 2.
    EXPECT_FALSE(surface->CommitExternalBufferFlex(red.data(), 4 * 4, 1, 2, SurfaceFormatBGRA8888));
    // Three bytes are too few for 2 × 2 pixels of four bytes each.
    EXPECT_FALSE(surface->CommitExternalBufferFlex(red.data(), 3, 2, 2, SurfaceFormatBGRA8888));
    zu::test::LogCapture log;
    EXPECT_FALSE(surface->CommitExternalBufferFlex(red.data(), 32, 2, 2, SurfaceFormatPVRTC4));
    EXPECT_TRUE(log.Contains("unknown surface format for mac platform: 8"));
    EXPECT_TRUE(RegionNear(DrawAndRead(context, *surface), 8, 0, 0, 2, 2, Rgba{0, 0, 255, kWindowAlpha}, 0));

    // The pixel copy reads the texture back unchanged.
    surface->CreateBuffer();
    // CreateBuffer provides the memory and LoadBuffer fills it from the texture, so the order
    // matters. The result is 2 × 2 × 4 = 16 bytes, in the B, G, R, A order of the upload.
    surface->LoadBuffer();
    EXPECT_EQ(std::vector<uint8_t>(surface->GetBuffer(), surface->GetBuffer() + 16), blue);
}

TEST_F(SurfaceDrawTest, DrawsIntoARenderTargetAndThenFromIt)
{
    DeviceTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    CSurface* const target = g_TextureManager::Instance().CreateRenderTargetSurface(8, 8);
    // Zero would mean that there is no texture, and SetRenderTarget takes 0 as the window, so the
    // draws below would miss the target.
    ASSERT_NE(target->GetSurface(), 0u);
    CRenderDevice& device = context.Device();
    device.SetRenderTarget(target->GetSurface());
    // Stores the alpha of 128 as it is, which the first read-back checks.
    device.SetBlendMode(BlendNone);
    const auto left = Quad(0, 0, 4, 8, PackVertexColor(255, 0, 0, 128));
    const auto right = Quad(4, 0, 8, 8, PackVertexColor(0, 255, 0, 255));
    device.Render(TriangleList, left.data(), left.size());
    device.Render(TriangleList, right.data(), right.size());
    // The pixels are read directly here and not through FlushAndRead, so the batch must be sent
    // first, while the target is still bound.
    device.Flush();
    // The target keeps alpha, unlike the window.
    const std::vector<Rgba> drawn = zu::test::ReadPixelsTopDown(0, 0, 8, 8, 8);
    EXPECT_TRUE(RegionNear(drawn, 8, 0, 0, 4, 8, Rgba{255, 0, 0, 128}));
    EXPECT_TRUE(RegionNear(drawn, 8, 4, 0, 4, 8, Rgba{0, 255, 0, 255}));

    device.SetRenderTarget(0);
    // Now the target is used as a texture. Red comes out at full strength despite its alpha of
    // 128, because DrawAndRead turns blending off.
    const std::vector<Rgba> window = DrawAndRead(context, *target);
    EXPECT_TRUE(RegionNear(window, 8, 0, 0, 4, 8, Rgba{255, 0, 0, kWindowAlpha}));
    EXPECT_TRUE(RegionNear(window, 8, 4, 0, 4, 8, Rgba{0, 255, 0, kWindowAlpha}));
}

TEST_F(SurfaceDrawTest, AnEvictedRestorableSurfaceReloadsAtItsFirstUse)
{
    DeviceTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    zu::test::TempDir folder;
    zu::test::WorkingDirectory here(folder.Path());
    // A 2 × 2 picture of green pixels, bytes B, G, R, A.
    const std::vector<uint8_t> green = {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};
    folder.Write("green.pvr", zu::test::MakePVR(2, 2, 0x05, green));
    const zu::String<char, 120> path("green.pvr");

    // Starts out flagged as unloaded, as if it had been evicted before. Its pixels can then only
    // come from the file set as its path.
    CSurface* const surface =
        g_TextureManager::Instance().GetSurfacesPool().Allocate(2, 2, CSurface::FlagRestorable | CSurface::FlagUnloaded);
    surface->SetPath(&path);
    EXPECT_FALSE(surface->IsValid());
    const uint32_t savedTime = zu::core::CTimeManager::m_CurrentTime;
    // Moves to a new frame time, so that the draw counts as a fresh use and brings the surface to
    // the front of the list.
    zu::core::CTimeManager::m_CurrentTime = savedTime + 1;
    const unsigned long memory = g_TextureManager::Instance().GetVideoMemoryInUse();
    EXPECT_TRUE(RegionNear(DrawAndRead(context, *surface), 8, 0, 0, 2, 2, Rgba{0, 255, 0, kWindowAlpha}, 0));
    EXPECT_TRUE(surface->IsValid());
    EXPECT_EQ(surface->GetFlags() & CSurface::FlagUnloaded, 0);
    EXPECT_EQ(CSurface::MRUListFront, surface);
    // The reload is charged at 2 × 2 pixels × 4 bytes = 16, and Unload below has to give exactly
    // that back.
    EXPECT_EQ(g_TextureManager::Instance().GetVideoMemoryInUse(), memory + 16);

    surface->Unload();
    EXPECT_FALSE(surface->IsValid());
    EXPECT_NE(surface->GetFlags() & CSurface::FlagUnloaded, 0);
    EXPECT_EQ(g_TextureManager::Instance().GetVideoMemoryInUse(), memory);
    // This fixture does not save the clock, so the test restores it itself.
    zu::core::CTimeManager::m_CurrentTime = savedTime;
}

} // namespace
} // namespace zu::graphics
