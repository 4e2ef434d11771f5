// The texture manager over a catalogue: textures by id, surfaces that load
// on first use, localized pictures, failed loads, least-recently-used
// eviction with the memory count, preloading within the frame budget,
// collecting unused surfaces, and surface and texture copies.
#include "zu/core/TextureManager.h"

#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/ManualTimeClock.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/TextureFixtures.h"
#include "support/WorkingDirectory.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TimeManager.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/imagelib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zu::core {
namespace {

using zu::graphics::CSurface;
using zu::graphics::CTexture;

// A working folder with a catalogue, a GL window for the textures, and the
// log. Catalogue tests use a manager of their own; its surfaces still report
// their memory to the global manager, as every surface does.
class TextureManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from this function alone, so a fixture built on this one has to ask
        // IsSkipped() after calling it, and TearDown still runs after a skip.
        if (zu::g_GamePack::Instance().IsGamePackPresent())
            GTEST_SKIP() << "a game pack was mapped by an earlier test of this process";
        ASSERT_TRUE(m_Window.IsReady());
        // The frame time is a static that outlives the test. It is saved here and put back in
        // TearDown so that the steps made by NextFrame do not reach later tests.
        m_SavedTime = CTimeManager::m_CurrentTime;
    }
    void TearDown() override { CTimeManager::m_CurrentTime = m_SavedTime; }

    // Builds the catalogue from the body and creates the manager's textures.
    void Create(const std::string& body, bool allOnDemand = true)
    {
        // The order matters: the loader finds the catalogue through the working folder, so the
        // file is written first. The on-demand setting comes before CreateTextures because the
        // surfaces get their flags when they are made.
        m_Dir.Write("properties/resources.xml", zu::test::ResourcesXml(body));
        ASSERT_TRUE(m_Loader.LoadData());
        m_Manager.SetAllOnDemand(allOnDemand);
        m_Manager.CreateTextures(m_Loader);
    }
    // Moves the frame on, so that the next use of a surface stamps it.
    void NextFrame() { ++CTimeManager::m_CurrentTime; }

    // Members are destroyed in reverse order, and this order relies on it. The manager goes before
    // the loader, whose data its textures point into, and both go while the GL window still
    // exists. The working folder is left before the temporary folder is destroyed.
    zu::test::LogCapture m_Log;
    zu::test::TempDir m_Dir;
    zu::test::WorkingDirectory m_Here{m_Dir.Path()};
    zu::test::GLTestContext m_Window{4, 4};
    CTextureDeclarationsLoader m_Loader;
    CTextureManager m_Manager;
    uint32_t m_SavedTime = 0;
};

// Two surfaces serve three images: walk cuts the 8 x 4 picture into four columns, while icon and
// icon2 are one-pixel parts of the same 2 x 2 picture and so share its surface. Tests below depend
// on these counts.
const char* const kCatalogue = "<surfaces><surface path='tex/b.png' width='8' height='4'/>"
                               "<surface path='tex/a.png' width='2' height='2'/></surfaces>"
                               "<group id='g'>"
                               "<image id='walk' path='tex/b.png' cols='4' rows='1' anim_type='loop'/>"
                               "<image id='icon' path='tex/a.png'><part rect_x='0' rect_y='0' rect_w='1' rect_h='1'/></image>"
                               "<image id='icon2' path='tex/a.png'><part rect_x='1' rect_y='0' rect_w='1' rect_h='1'/></image>"
                               "</group>";

TEST_F(TextureManagerTest, GetItemAnswersNullUntilTheTexturesExist)
{
    EXPECT_EQ(m_Manager.GetItem("walk"), nullptr);
    CTextureDeclarationsLoader empty;
    m_Manager.CreateTextures(empty); // no block: nothing, and no harm to a later call
    EXPECT_EQ(m_Manager.GetItem("walk"), nullptr);

    zu::test::WritePng(m_Dir, "tex/b.png", 8, 4, 0xFF00FF00u);
    Create(kCatalogue);
    // The ids that must miss are null, the empty string, a prefix of walk, walk with a letter
    // added, and one that sorts after every id in the catalogue. A lookup that compared only the
    // shorter length would wrongly accept some of them.
    for (const char* id : {static_cast<const char*>(nullptr), "", "wal", "walks", "zzz"})
        EXPECT_EQ(m_Manager.GetItem(id), nullptr) << (id ? id : "null");
    // 100 characters exceed the 88 of the String type used as the key for FindTextureById, so an
    // overlong id has to miss as well.
    EXPECT_EQ(m_Manager.GetItem(std::string(100, 'w').c_str()), nullptr);
    EXPECT_NE(m_Manager.GetItem("walk"), nullptr);
}

TEST_F(TextureManagerTest, OneSurfacePerPictureAndOneTexturePerId)
{
    // Only b.png is written. The icons' surface is counted and compared but not used for drawing,
    // so a.png need not exist.
    zu::test::WritePng(m_Dir, "tex/b.png", 8, 4, 0xFF00FF00u);
    // The starting amount is taken from the global manager because surfaces of m_Manager are
    // counted there too, and it need not be zero when other tests ran before.
    const unsigned long memory = g_TextureManager::Instance().GetVideoMemoryInUse();
    Create(kCatalogue);
    EXPECT_EQ(m_Manager.GetSurfacesCount(), 2u);
    EXPECT_EQ(m_Manager.GetTexturesCount(), 3u);

    CTexture* const walk = m_Manager.GetItem("walk");
    CTexture* const icon = m_Manager.GetItem("icon");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(m_Manager.GetItemId(*walk), "walk");
    // This compares addresses, not contents: the texture points into the loader's data block, so
    // the loader must outlive the manager's textures.
    EXPECT_EQ(walk->GetDescriptor(), m_Loader.GetData()->At<CTexture::TextureDesc>(
                                         m_Loader.GetData()->FindTextureById(zu::String<char, 88>("walk"))->descOffset))
        << "catalogue textures read their descriptor in place";
    EXPECT_EQ(walk->EnumFrames(), 4u);
    ASSERT_NE(walk->GetSurface(), nullptr);
    EXPECT_STREQ(m_Manager.GetSurfacePath(*walk->GetSurface()), "tex/b.png");
    EXPECT_EQ(icon->GetSurface(), m_Manager.GetItem("icon2")->GetSurface());
    // Each of the two icon textures holds one reference. This count is what later decides whether
    // a surface may be collected.
    EXPECT_EQ(icon->GetSurface()->GetReferenceCount(), 2u);

    // On demand: nothing is read before the first use.
    CSurface* const surface = walk->GetSurface();
    EXPECT_EQ(surface->GetFlags(), CSurface::FlagRestorable | CSurface::FlagUnloaded);
    EXPECT_FALSE(surface->IsValid());
    EXPECT_EQ(g_TextureManager::Instance().GetVideoMemoryInUse(), memory);
    NextFrame();
    // Asking for the GL texture is what triggers the load. It clears FlagUnloaded and keeps
    // FlagRestorable, so the surface can be dropped and read again later.
    EXPECT_NE(surface->GetSurface(), 0u);
    EXPECT_EQ(surface->GetFlags(), CSurface::FlagRestorable);
    // The picture has 8 x 4 = 32 pixels of four bytes each, so the count grows by 128.
    EXPECT_EQ(g_TextureManager::Instance().GetVideoMemoryInUse(), memory + 8 * 4 * 4);

    m_Manager.CreateTextures(m_Loader);
    EXPECT_EQ(m_Manager.GetSurfacesCount(), 2u) << "textures are created once";
}

TEST_F(TextureManagerTest, WithoutOnDemandSurfacesLoadAtFirstUseAndStay)
{
    zu::test::WritePng(m_Dir, "tex/b.png", 8, 4, 0xFF00FF00u);
    Create(kCatalogue, false);
    CSurface* const surface = m_Manager.GetItem("walk")->GetSurface();
    // With on-demand off the surface starts without FlagRestorable. Loading still waits for the
    // first use, and after it no flag is left, which is why the unload call below passes the
    // surface over.
    EXPECT_EQ(surface->GetFlags(), CSurface::FlagUnloaded);
    NextFrame();
    EXPECT_NE(surface->GetSurface(), 0u);
    EXPECT_EQ(surface->GetFlags(), 0);
    m_Manager.UnloadAllOnDemandSurfaces();
    EXPECT_TRUE(surface->IsValid()) << "not restorable: not unloaded";
}

TEST_F(TextureManagerTest, APictureThatCannotBeLoadedLeavesNoTextureAndIsReadOnce)
{
    // The file exists but its bytes are no image, so the failure comes from decoding and not from
    // a missing file.
    m_Dir.Write("tex/b.png", "not a picture");
    Create(kCatalogue);
    CSurface* const surface = m_Manager.GetItem("walk")->GetSurface();
    const unsigned long memory = g_TextureManager::Instance().GetVideoMemoryInUse();
    NextFrame();
    EXPECT_EQ(surface->GetSurface(), 0u);
    // The second use falls in a new frame. The single log line checked below shows that the file
    // is not tried again.
    NextFrame();
    EXPECT_EQ(surface->GetSurface(), 0u);
    EXPECT_FALSE(surface->IsValid());
    EXPECT_EQ(g_TextureManager::Instance().GetVideoMemoryInUse(), memory);
    EXPECT_EQ(m_Log.Count("Cannot load surface data with imagelib: \"tex/b.png\""), 1u) << m_Log.Text();
    // A failed load clears both flags: without FlagUnloaded the next use does not start another
    // load, and without FlagRestorable the surface is not treated as one that can be brought back.
    EXPECT_EQ(surface->GetFlags() & (CSurface::FlagRestorable | CSurface::FlagUnloaded), 0);
}

// With no GL context current no texture can be made: a surface of a picture
// is then left without one, and asked again later, rather than restoring
// itself through its own upload without end.
TEST(TextureManagerWithoutGL, ASurfaceThatGetsNoTextureStaysToBeRestoredLater)
{
    if (zu::g_GamePack::Instance().IsGamePackPresent())
        GTEST_SKIP() << "a game pack was mapped by an earlier test of this process";
    // This test does not use the fixture, since that would create a GL context. The folder and
    // working folder are set up by hand in the same order.
    zu::test::TempDir dir;
    zu::test::WorkingDirectory here{dir.Path()};
    zu::test::WritePng(dir, "tex/b.png", 8, 4, 0xFF00FF00u);
    dir.Write("properties/resources.xml", zu::test::ResourcesXml(kCatalogue));
    CTextureDeclarationsLoader loader;
    ASSERT_TRUE(loader.LoadData());
    CTextureManager manager;
    manager.SetAllOnDemand(false);
    manager.CreateTextures(loader);
    CSurface* const surface = manager.GetItem("walk")->GetSurface();
    ASSERT_EQ(surface->GetFlags(), CSurface::FlagUnloaded);

    // The picture itself is good here, only the texture is missing. FlagUnloaded therefore stays
    // set, unlike after an unreadable picture, where it is cleared for good.
    EXPECT_EQ(surface->GetSurface(), 0u);
    EXPECT_EQ(surface->GetFlags(), CSurface::FlagUnloaded) << "tried again at its next use";
}

TEST(TextureManagerLocalized, ALocalizedPictureGivesOneFrameHalvedFor2xPictures)
{
    zu::test::ScopedEnvironment environment;
    // The language and the localized picture must be in place before the pack is first asked for,
    // because it keeps the language it was made with. If an earlier test of the process already
    // made it, the IsLocalized check skips this test.
    environment.Set("LANGUAGE", "de");
    zu::test::TempDir dir;
    zu::test::WorkingDirectory here(dir.Path());
    zu::test::WritePng(dir, "!langs/de/tex/hud_2!.png", 512, 256, 0xFF0000FFu);
    if (zu::g_GamePack::Instance().IsGamePackPresent() || !zu::g_GamePack::Instance().IsLocalized("tex/hud_2!.png"))
        GTEST_SKIP() << "the game pack of this process was made with another language or a pack";
    // The plain picture matches the declared 100 x 100, so a size of 512 x 256 further down can
    // only come from the localized file.
    zu::test::WritePng(dir, "tex/hud_2!.png", 100, 100, 0xFF0000FFu);
    zu::test::WritePng(dir, "tex/plain.png", 16, 16, 0xFF0000FFu);
    dir.Write("!langs/de/tex/bad.png", "not a picture");
    // bad.png has a surface but no image, so it has to be found by path in the pool instead of
    // through GetItem.
    dir.Write("properties/resources.xml",
              zu::test::ResourcesXml("<surfaces><surface path='tex/hud_2!.png' width='100' height='100'/>"
                                     "<surface path='tex/bad.png' width='8' height='8'/>"
                                     "<surface path='tex/plain.png' width='16' height='16'/></surfaces><group id='g'>"
                                     "<image id='hud' path='tex/hud_2!.png' cols='2' rows='1' anim_type='loop'/>"
                                     "<image id='plain' path='tex/plain.png'/></group>"));
    CTextureDeclarationsLoader loader;
    ASSERT_TRUE(loader.LoadData());
    CTextureManager manager;
    manager.CreateTextures(loader);
    const CTexture* const hud = manager.GetItem("hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetSurface()->GetWidth(), 512u);
    EXPECT_EQ(hud->GetSurface()->GetHeight(), 256u);
    // The surface keeps the picture's real 512 x 256, while the texture reports half of it, 256 x
    // 128. The two columns in the catalogue are ignored and a single frame remains.
    EXPECT_EQ(hud->GetWidth(), 256u);
    EXPECT_EQ(hud->GetHeight(), 128u);
    EXPECT_EQ(hud->EnumFrames(), 1u);
    // The localized texture is still found under its id, but asking for the id of the texture
    // gives an empty string. The plain one keeps its id.
    EXPECT_STREQ(manager.GetItemId(*hud), "");
    EXPECT_STREQ(manager.GetItemId(*manager.GetItem("plain")), "plain");
    // An unreadable localized picture that is not PVR is 0 × 0 but keeps format 1.
    const CSurface* const bad = manager.GetSurfacesPool().FindSurfaceByPath("tex/bad.png");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetWidth(), 0u);
    EXPECT_EQ(bad->GetFormat(), zu::graphics::SurfaceFormatBGRA8888);
}

// Restorable 4 × 4 pictures in the global pool (64 bytes of video memory
// each), removed again at the end.
class EvictionTest : public TextureManagerTest
{
protected:
    void SetUp() override
    {
        TextureManagerTest::SetUp();
        // A skip in the base SetUp only ends that call, so without this check the setup here would
        // go on.
        if (IsSkipped())
            return;
        m_Global.SetVideoMemSweepThresholdMax(CTextureManager::kDefaultSweepMax);
        // SetPath is given the address of an element of m_Paths. The reserve keeps those addresses
        // valid while the vector grows, so a test may create at most eight pictures unless this
        // number is raised.
        m_Paths.reserve(8);
    }
    void TearDown() override
    {
        // The global pool outlives the fixture, so the surfaces are removed here, while the GL
        // window and the paths they refer to still exist. After a skip the list is empty and the
        // loop does nothing.
        for (CSurface* surface : m_Surfaces)
            m_Global.GetSurfacesPool().Remove(surface);
        m_Global.SetVideoMemSweepThresholdMax(CTextureManager::kDefaultSweepMax);
        m_Global.SetVideoMemSweepThresholdMin(CTextureManager::kDefaultSweepMin);
        TextureManagerTest::TearDown();
    }
    CSurface* Picture(const std::string& name)
    {
        zu::test::WritePng(m_Dir, name, 4, 4, 0xFFFF0000u);
        m_Paths.emplace_back(name);
        // Both flags together mean that the picture is read at its first use and may be evicted
        // afterwards. Nothing is counted as video memory yet.
        CSurface* const surface =
            m_Global.GetSurfacesPool().Allocate(4, 4, CSurface::FlagRestorable | CSurface::FlagUnloaded);
        surface->SetPath(&m_Paths.back());
        m_Surfaces.push_back(surface);
        return surface;
    }
    // Registers a surface made by another call for removal in TearDown. Surfaces from Picture are
    // already registered and must not be passed here, or they would be removed twice.
    CSurface* Track(CSurface* surface)
    {
        m_Surfaces.push_back(surface);
        return surface;
    }
    void Use(CSurface* surface)
    {
        // The frame moves on before the use so that each surface gets a time stamp of its own,
        // which makes the eviction order unambiguous.
        NextFrame();
        surface->GetSurface();
        EXPECT_EQ(m_Global.GetVideoMemoryInUse(), m_Global.GetSurfacesPool().GetVideoMemoryOfSurfaces())
            << "the count is the sum of the surfaces' memory";
    }

    // Eviction is tested on the global manager because that is where surfaces report their memory,
    // so its count is the one the thresholds are set against.
    CTextureManager& m_Global = g_TextureManager::Instance();
    std::vector<zu::String<char, 120>> m_Paths;
    std::vector<CSurface*> m_Surfaces;
};

TEST_F(EvictionTest, LeastRecentlyUsedRestorableSurfacesGoFirst)
{
    const unsigned long base = m_Global.GetVideoMemoryInUse();
    CSurface* const plain = Track(m_Global.CreateSurface(4, 4));
    CSurface* const target = Track(m_Global.CreateRenderTargetSurface(4, 4));
    CSurface* const a = Picture("a.png");
    CSurface* const b = Picture("b.png");
    CSurface* const c = Picture("c.png");
    CSurface* const d = Picture("d.png");
    // With 64 bytes per surface the maximum lies at base + 352: five surfaces take 320 and fit, a
    // sixth makes 384 and starts the sweep. The minimum is base + 208: removing a leaves 320, b
    // 256 and c 192, which is the first value below it.
    m_Global.SetVideoMemSweepThresholdMax(base + 5 * 64 + 32);
    m_Global.SetVideoMemSweepThresholdMin(base + 3 * 64 + 16);

    // Oldest use first: the two that are not restorable, then a, b, c.
    for (CSurface* surface : {plain, target, a, b, c})
        Use(surface);
    EXPECT_EQ(m_Global.GetVideoMemoryInUse(), base + 5 * 64);
    // d passes the maximum: a, b and c go, oldest first, until the minimum
    // holds; the others are passed over and d, being loaded, stays.
    Use(d);
    EXPECT_FALSE(a->IsValid());
    EXPECT_FALSE(b->IsValid());
    EXPECT_FALSE(c->IsValid());
    EXPECT_NE(a->GetFlags() & CSurface::FlagUnloaded, 0);
    for (CSurface* surface : {plain, target, d})
        EXPECT_TRUE(surface->IsValid());
    EXPECT_EQ(m_Global.GetVideoMemoryInUse(), base + 3 * 64);

    // An evicted surface comes back at its next use.
    Use(a);
    EXPECT_TRUE(a->IsValid());
    EXPECT_EQ(CSurface::MRUListFront, a);

    m_Global.UnloadAllOnDemandSurfaces();
    EXPECT_FALSE(a->IsValid());
    EXPECT_FALSE(d->IsValid());
    EXPECT_TRUE(plain->IsValid());
    EXPECT_TRUE(target->IsValid());
    EXPECT_EQ(m_Global.GetVideoMemoryInUse(), m_Global.GetSurfacesPool().GetVideoMemoryOfSurfaces());
}

TEST_F(EvictionTest, RestoringAllReadsLostPicturesAgain)
{
    CSurface* const a = Picture("a.png");
    CSurface* const never = Picture("never.png");
    Use(a);
    // Invalidating takes the texture away but differs from unloading: a was in use, so
    // RestoreAllSurfaces reads it again, while the surface that was never used stays as it is.
    m_Global.InvalidateSurfaces();
    EXPECT_FALSE(a->IsValid());
    m_Global.RestoreAllSurfaces();
    ASSERT_TRUE(a->IsValid());
    EXPECT_FALSE(never->IsValid()) << "an unloaded surface waits for its use";
    a->CreateBuffer();
    a->LoadBuffer();
    ASSERT_NE(a->GetBuffer(), nullptr);
    // Pixels lie in memory as B, G, R, A, so index 2 is the red byte of 0xFFFF0000. A texture that
    // was recreated but not filled from the file would not be sure to have it.
    EXPECT_EQ(a->GetBuffer()[2], 0xFF) << "the picture's red, not an empty texture";
    a->DropBuffer();
    EXPECT_EQ(m_Global.GetVideoMemoryInUse(), m_Global.GetSurfacesPool().GetVideoMemoryOfSurfaces());
}

TEST_F(TextureManagerTest, PreloadingWorksOffThreeFourMillisecondLoadsPerFrame)
{
    std::string surfaces;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "pre/" + std::to_string(i) + ".png";
        m_Dir.Write(name, ""); // listed from the folder; the bytes come from the map hook
        surfaces += "<surface path='" + name + "' width='2' height='2'/>";
    }
    m_Dir.Write("other/x.png", "");
    Create("<surfaces>" + surfaces + "<surface path='other/x.png' width='2' height='2'/></surfaces>");

    // Every picture read costs 4 ms of the test's clock.
    static zu::test::ManualTimeClock clock;
    static std::string picture;
    zu::test::WritePng(m_Dir, "p.png", 2, 2, 0xFFFFFFFFu);
    // The bytes are read before the map hook is replaced, and they stay in this string for as long
    // as the hook hands out pointers to them.
    picture = zu::test::ReadFile(m_Dir.File("p.png"));
    zu::test::TimeClockGuard guard(clock);
    // The hooks are global to the process, so the previous ones are kept and put back at the end
    // of the test.
    const auto savedMap = zu::misc::imagelib::g_MapFile;
    const auto savedUnmap = zu::misc::imagelib::g_UnmapFile;
    zu::misc::imagelib::g_MapFile = [](const char*, unsigned long* size) -> const void* {
        // Advancing the clock inside the hook makes time pass during the load, where the
        // preloader's budget check can notice it.
        clock.Advance(4);
        *size = picture.size();
        return picture.data();
    };
    // Nothing is released, since the mapped bytes belong to the static string.
    zu::misc::imagelib::g_UnmapFile = [](const void*) {};

    m_Manager.PreloadSurfacesByPrefix("pre");
    ASSERT_NE(m_Manager.GetPreloadContext(), nullptr);
    EXPECT_EQ(m_Manager.GetPreloadContext()->surfaces.size(), 100u);
    int frames = 0;
    // The context disappears when the list is worked off. The limit of 200 frames ends the loop if
    // preloading ever stops making progress.
    while (m_Manager.GetPreloadContext() != nullptr && frames < 200) {
        const uint32_t before = m_Manager.GetPreloadContext()->next;
        m_Manager.Update();
        if (m_Manager.GetPreloadContext() != nullptr) {
            // Three loads take 12 ms of the test's clock, after which no further one is started in
            // that frame. The last frame is not checked here because its context is already gone.
            EXPECT_EQ(m_Manager.GetPreloadContext()->next - before, 3u);
        }
        ++frames;
    }
    // 33 frames load 99 pictures and the 34th loads the remaining one.
    EXPECT_EQ(frames, 34) << "33 frames of three, then the last one";
    EXPECT_TRUE(m_Manager.GetSurfacesPool().FindSurfaceByPath("pre/99.png")->IsValid());
    EXPECT_FALSE(m_Manager.GetSurfacesPool().FindSurfaceByPath("other/x.png")->IsValid());

    // A single slow load still makes progress.
    m_Manager.PreloadSurfacesByPrefix("other");
    m_Manager.Update();
    EXPECT_EQ(m_Manager.GetPreloadContext(), nullptr);
    // A prefix that matches no surface creates no context, so there is nothing for Update to do.
    m_Manager.PreloadSurfacesByPrefix("nothing");
    EXPECT_EQ(m_Manager.GetPreloadContext(), nullptr);

    zu::misc::imagelib::g_MapFile = savedMap;
    zu::misc::imagelib::g_UnmapFile = savedUnmap;
}

TEST_F(TextureManagerTest, CollectingUnusedSurfacesKeepsReferencedOnesAndThePreloadListSafe)
{
    zu::test::WritePng(m_Dir, "pre/used.png", 2, 2, 0xFFFFFFFFu);
    zu::test::WritePng(m_Dir, "pre/unused.png", 2, 2, 0xFFFFFFFFu);
    Create("<surfaces><surface path='pre/used.png' width='2' height='2'/>"
           "<surface path='pre/unused.png' width='2' height='2'/></surfaces>"
           "<group id='g'><image id='t' path='pre/used.png'/></group>");
    // Both surfaces are listed for preloading but not loaded yet, so the collection below happens
    // while the list is still waiting.
    m_Manager.PreloadSurfacesByPrefix("pre");
    ASSERT_NE(m_Manager.GetPreloadContext(), nullptr);
    ASSERT_EQ(m_Manager.GetPreloadContext()->surfaces.size(), 2u);

    // No texture refers to unused.png, so its surface is removed from the pool. It must leave the
    // preload list at the same moment, or the next Update would use a surface that no longer
    // exists.
    m_Manager.CollectUnusedResources();
    EXPECT_EQ(m_Manager.GetSurfacesCount(), 1u);
    EXPECT_EQ(m_Manager.GetSurfacesPool().FindSurfaceByPath("pre/unused.png"), nullptr);
    ASSERT_NE(m_Manager.GetPreloadContext(), nullptr);
    EXPECT_EQ(m_Manager.GetPreloadContext()->surfaces.size(), 1u);
    m_Manager.Update(); // touches only the surface that is left
    EXPECT_TRUE(m_Manager.GetItem("t")->GetSurface()->IsValid());
}

// The 32-bit pixels of a surface read back from its texture.
std::vector<uint32_t> PixelsOf(const CSurface& surface)
{
    // The buffer has to exist before the texture can be read into it. The pixels are copied into
    // the vector before DropBuffer, since the pointer from GetBuffer is not valid after that.
    surface.CreateBuffer();
    surface.LoadBuffer();
    const auto* const words = reinterpret_cast<const uint32_t*>(surface.GetBuffer());
    std::vector<uint32_t> pixels(words, words + surface.GetWidth() * surface.GetHeight());
    surface.DropBuffer();
    return pixels;
}

TEST_F(TextureManagerTest, CopiesHoldTheSourcePixels)
{
    CSurface* const source = m_Manager.CreateSurface(4, 2);
    // Bytes B, G, R, A: a left half of 0x10, a right half of 0x30, in every channel.
    std::vector<uint32_t> pixels = {0x10101010, 0x10101010, 0x30303030, 0x30303030,
                                    0x10101010, 0x10101010, 0x30303030, 0x30303030};
    ASSERT_TRUE(source->CommitExternalBuffer(pixels.data()));

    CSurface* const copy = m_Manager.CreateSurfaceCopy(*source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 4u);
    EXPECT_EQ(PixelsOf(*copy), pixels);
    EXPECT_EQ(copy->GetBuffer(), nullptr) << "the copy's own pixel copy is dropped";

    // Reduced to 2 × 1: each pixel averages a 2 × 2 block.
    CSurface* const small = m_Manager.GetSurfacesPool().Allocate(1, 1, 0);
    ASSERT_TRUE(m_Manager.GetSurfacesPool().CreateSurfaceCopy(*source, *small, 2, 1));
    // The left 2 x 2 block holds four times 0x10 and the right one four times 0x30, so the
    // averages are exact and rounding plays no part.
    EXPECT_EQ(PixelsOf(*small), (std::vector<uint32_t>{0x10101010, 0x30303030}));
    // Enlarged: pixels repeat.
    ASSERT_TRUE(m_Manager.GetSurfacesPool().CreateSurfaceCopy(*source, *small, 8, 2));
    // Going from 4 to 8 columns repeats each source column twice: columns 0 to 3 come from the
    // left half and 4 to 7 from the right, so indexes 2 and 4 lie on either side of the edge.
    EXPECT_EQ(PixelsOf(*small)[2], 0x10101010u);
    EXPECT_EQ(PixelsOf(*small)[4], 0x30303030u);
    // A width of zero is refused with false instead of giving an empty surface.
    EXPECT_FALSE(m_Manager.GetSurfacesPool().CreateSurfaceCopy(*source, *small, 0, 2));

    CTexture original(source);
    CTexture duplicate;
    ASSERT_TRUE(m_Manager.CreateTextureCopy(original, duplicate));
    ASSERT_NE(duplicate.GetSurface(), nullptr);
    // The duplicate gets a surface of its own with the same pixels and does not share the
    // source's. A texture without a surface, as below, cannot be copied.
    EXPECT_NE(duplicate.GetSurface(), source);
    EXPECT_EQ(duplicate.GetWidth(), 4u);
    EXPECT_EQ(PixelsOf(*duplicate.GetSurface()), pixels);
    CTexture bare;
    EXPECT_FALSE(m_Manager.CreateTextureCopy(bare, duplicate));

    // A surface with neither pixels nor texture cannot be copied.
    CSurface* const empty = m_Manager.GetSurfacesPool().Allocate(2, 2, 0);
    // The count is taken after the empty surface was allocated, so the last check shows that a
    // failed copy leaves no half-made surface in the pool.
    const unsigned long surfaces = m_Manager.GetSurfacesCount();
    EXPECT_EQ(m_Manager.CreateSurfaceCopy(*empty), nullptr);
    EXPECT_EQ(m_Manager.GetSurfacesCount(), surfaces);
}

// A surface declared 4 × 4 whose picture has another size: one line names
// the file and both sizes, once however often the picture is met. A grid
// image takes the picture's own size; images with parts keep the declared
// one and find the picture at its top left, cut or filled out with
// transparent pixels.
TEST_F(TextureManagerTest, APictureOfAnotherSizeThanDeclaredIsLoggedOnce)
{
    constexpr uint32_t kGrey = 0xFF808080u;
    const char* const part = "<part rect_x='0' rect_y='0' rect_w='2' rect_h='2'/>";
    const struct
    {
        const char* name;
        const char* path;
        std::string images; // on the path, which is declared 4 x 4
        uint32_t width, height; // of the picture
        uint32_t surfaceWidth, surfaceHeight;
    } rows[] = {
        {"grid images of a taller picture", "tex/taller.png",
         "<image id='p' path='tex/taller.png'/><image id='q' path='tex/taller.png'/>", 4, 8, 4, 8},
        {"an image with parts of a smaller picture", "tex/smaller.png",
         std::string("<image id='p' path='tex/smaller.png'>") + part + "</image>", 2, 2, 4, 4},
        {"an image with parts of a larger picture", "tex/larger.png",
         std::string("<image id='p' path='tex/larger.png'>") + part + "</image>", 8, 8, 4, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zu::test::WritePng(m_Dir, row.path, row.width, row.height, kGrey);
        m_Dir.Write("properties/resources.xml",
                    zu::test::ResourcesXml(std::string("<surfaces><surface path='") + row.path +
                                           "' width='4' height='4'/></surfaces><group id='g'>" + row.images +
                                           "</group>"));
        CTextureDeclarationsLoader loader;
        ASSERT_TRUE(loader.LoadData());
        CTextureManager manager;
        manager.CreateTextures(loader);
        CSurface* const surface = manager.GetItem("p")->GetSurface();
        // With the use after the loop the surface is used three times, with an unload after each
        // of the first two, before the log is counted.
        for (int use = 0; use < 2; ++use) {
            NextFrame();
            EXPECT_NE(surface->GetSurface(), 0u);
            manager.UnloadAllOnDemandSurfaces();
        }
        NextFrame();
        ASSERT_NE(surface->GetSurface(), 0u);
        EXPECT_EQ(surface->GetWidth(), row.surfaceWidth);
        EXPECT_EQ(surface->GetHeight(), row.surfaceHeight);
        const std::vector<uint32_t> pixels = PixelsOf(*surface);
        for (size_t y = 0; y < row.surfaceHeight; ++y)
            for (size_t x = 0; x < row.surfaceWidth; ++x) {
                // For the 2 x 2 picture in a 4 x 4 surface, the four pixels at the top left are
                // grey and the other twelve are 0. The 8 x 8 picture is cut and covers all
                // sixteen, and the taller one fills its own 4 x 8 surface.
                const bool covered = y < row.height && x < row.width;
                EXPECT_EQ(pixels[y * row.surfaceWidth + x], covered ? kGrey : 0u) << x << ", " << y;
            }
        const std::string line = std::string("Surface \"") + row.path + "\" is declared 4 x 4, but its picture is " +
                                 std::to_string(row.width) + " x " + std::to_string(row.height);
        // The log is shared by all rows, but each row has its own path, so lines of earlier rows
        // do not add to this count.
        EXPECT_EQ(m_Log.Count(line), 1u) << m_Log.Text();
    }
}

} // namespace
} // namespace zu::core
