// The drawn cursor and the system cursor: which one shows, and where the
// custom image lands, read back from a real context.
#include "zu/gui/Cursor.h"

#include "KindsTestSupport.h"
#include "support/FakeApplication.h"
#include "support/TextureFixtures.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/Texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace zu::test {
namespace {

using zu::gui::CCursor;
using SysCursor = zu::core::CSystemIntegration::SysCursor;

const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};

class CursorTest : public ::testing::Test
{
protected:
    CursorTest()
    {
        cursor.EnableCustomCursors(false);
        cursor.HideCursor(false);
        cursor.SetCursor(CCursor::CursorPointer);
    }
    ~CursorTest() override { cursor.EnableCustomCursors(false); }

    // The cursor drawn over a black frame with the mouse at a window point.
    std::vector<Rgba> DrawAt(int x, int y)
    {
        app.platform.SetMouseCursorPos(zu::misc::Vector<int>(x, y));
        context.Renderer().ClearRenderTarget(zu::graphics::Color(0, 0, 0, 0));
        cursor.Draw(&context.Renderer());
        return context.Frame();
    }

    FakeApplication app;
    // In the toolkit's test resources: "custom48", a 48 x 32 red picture for
    // SetCustomCursor, and the 4 x 4 green pointer "gui_cursors_pointer".
    GuiDrawingContext context{64, 48};
    CCursor& cursor = *zu::gui::g_Cursor::Instance();
};

TEST_F(CursorTest, WithoutCustomCursorsTheSystemCursorOfTheKindShows)
{
    const struct
    {
        CCursor::Cursors kind;
        SysCursor system;
    } cases[] = {
        {CCursor::CursorPointer, SysCursor::SysCursorPointer},
        {CCursor::CursorHand, SysCursor::SysCursorHand},
        {CCursor::CursorText, SysCursor::SysCursorText},
        {CCursor::CursorHourglass, SysCursor::SysCursorHourglass},
        {CCursor::CursorCustom, SysCursor::SysCursorPointer},
        {CCursor::CursorNone, SysCursor::SysCursorPointer},
    };
    for (const auto& entry : cases) {
        app.platform.ShowSysCursor(false);
        app.platform.SetSysCursor(SysCursor::SysCursorText, false);
        cursor.SetCursor(entry.kind);
        cursor.HideCursor(true);
        cursor.ApplyCursor();
        EXPECT_EQ(app.platform.GetSysCursor(), entry.system) << entry.kind;
        EXPECT_TRUE(app.platform.IsSysCursorShown()) << "hiding the drawn cursor leaves the system's";
    }
}

TEST_F(CursorTest, CustomCursorsWithoutTexturesShowNoCursorAtAll)
{
    ASSERT_TRUE(context.IsReady());
    cursor.EnableCustomCursors(true);
    for (const CCursor::Cursors kind : {CCursor::CursorHand, CCursor::CursorNone, CCursor::CursorCustom}) {
        cursor.SetCursor(kind);
        cursor.ApplyCursor();
        EXPECT_FALSE(app.platform.IsSysCursorShown()) << kind;
        EXPECT_TRUE(RegionNear(DrawAt(30, 20), 64, 0, 0, 64, 48, kBlack)) << kind;
    }

    // An inactive application keeps the system cursor it shows.
    app.platform.ShowSysCursor(true);
    app.active = false;
    cursor.ApplyCursor();
    EXPECT_TRUE(app.platform.IsSysCursorShown());
}

TEST_F(CursorTest, ACustomTextureIsDrawnCentredOnTheMouse)
{
    ASSERT_TRUE(context.IsReady());
    cursor.EnableCustomCursors(true);
    cursor.SetCustomCursor(zu::core::g_TextureManager::Instance().GetItem("custom48"));
    cursor.ApplyCursor();
    // 48 x 32 around (30, 20): 24 pixels to each side, 16 above and below.
    const std::vector<Rgba> frame = DrawAt(30, 20);
    EXPECT_TRUE(RegionNear(frame, 64, 6, 4, 48, 32, kRed));
    EXPECT_TRUE(RegionNear(frame, 64, 5, 4, 1, 32, kBlack));
    EXPECT_TRUE(RegionNear(frame, 64, 54, 4, 1, 32, kBlack));
    EXPECT_TRUE(RegionNear(frame, 64, 6, 36, 48, 1, kBlack));

    cursor.HideCursor(true);
    EXPECT_TRUE(RegionNear(DrawAt(30, 20), 64, 0, 0, 64, 48, kBlack)) << "hidden";
}

// A script's texture may end while the cursor still names it: the cursor
// then shows nothing and never reads the texture's memory.
TEST_F(CursorTest, ACustomTextureThatEndedShowsNothing)
{
    ASSERT_TRUE(context.IsReady());
    cursor.EnableCustomCursors(true);
    const zu::graphics::CTexture& custom = *zu::core::g_TextureManager::Instance().GetItem("custom48");
    auto texture = std::make_unique<zu::graphics::CTexture>(custom);
    cursor.SetCustomCursor(texture.get());
    texture.reset();
    cursor.ApplyCursor();
    EXPECT_TRUE(RegionNear(DrawAt(30, 20), 64, 0, 0, 64, 48, kBlack));
}

TEST_F(CursorTest, OverALetterboxBarTheCursorStaysAtThePicturesEdge)
{
    ASSERT_TRUE(context.IsReady());
    // A 32 x 48 picture between bars of 16 pixels.
    context.Renderer().SetSourceResolution(32, 48);
    cursor.EnableCustomCursors(true);
    cursor.InitCustomCursors();
    cursor.SetCursor(CCursor::CursorPointer);
    cursor.ApplyCursor();
    const std::vector<Rgba> frame = DrawAt(3, 20);
    EXPECT_TRUE(RegionNear(frame, 64, 16, 18, 2, 4, kGreen)) << "centred on the picture's left edge";
    EXPECT_TRUE(RegionNear(frame, 64, 18, 18, 4, 4, kBlack));
}

} // namespace
} // namespace zu::test
