/*
 * Plays the splash logos of CBranch from JPEG files written by each test, on a hand-stepped clock
 * and a real GL context. The widget picks its logos when it is constructed, so the files must be
 * written first. Each update then advances the fade of the front logo, drops it when its time is
 * over and shows the next. Finishing takes a further update after the list has become empty, and
 * several tests check that gap.
 */
#include "game/Branch.h"

#include "support/ApplicationFixture.h"
#include "support/GLTestContext.h"
#include "support/ImageFixtures.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/BaseWindow.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

using zu::test::Rgba;

class BranchTest : public zu::test::ApplicationFixture
{
protected:
    BranchTest()
    {
        WriteSettings("");
        // Logos are centred in this area, so the expected offsets follow from it: 3 × 3 gives (64
        // - 3) / 2 = 30.5 and (32 - 3) / 2 = 14.5.
        Make().GetRenderer()->SetSourceResolution(64, 32);
    }

    // A logo of one colour, as a JPEG of the given size.
    void WriteLogo(int number, uint32_t width, uint32_t height, uint32_t colour = 0xFFFF0000)
    {
        const zu::test::Pixels pixels(size_t(width) * height, colour);
        resources.Write("branch/logo" + std::to_string(number) + ".jpg",
                        zu::test::EncodeJPEG(pixels, width, height, zu::test::JPEGKind::Colour));
    }

    // Moves the clock by the span and updates the timer tree, then the widget.
    void Step(CBranch& branch, int milliseconds)
    {
        // A step of 0 runs no frame and only updates the widget, which is how the tests reach the
        // update that finishes the splash.
        if (milliseconds > 0)
            zu::test::RunFrames(clock, milliseconds);
        branch.Update();
    }

    int Alpha(const CBranch& branch) const { return branch.GetImageWidget()->GetColor().a; }

    // As a member the context exists before the constructor body calls Make().
    zu::test::GLTestContext window{64, 32};
};

TEST_F(BranchTest, LogosPlayInFileOrderAndUnusablePicturesAreSkipped)
{
    ASSERT_TRUE(window.IsReady());
    WriteLogo(1, 3, 3);
    // A picture with a side of 2 is left out whichever side it is, while 3 × 3 is kept. With logo4
    // unreadable, only logos 1 and 5 remain.
    WriteLogo(2, 2, 100);
    WriteLogo(3, 100, 2);
    WriteLogo(5, 8, 6);
    resources.Write("branch/logo4.jpg", "not a picture");

    const boost::intrusive_ptr<CBranch> branch(new CBranch());
    ASSERT_EQ(branch->GetSplashes().size(), 2u);
    const zu::gui::CImageWidget& image = *branch->GetImageWidget();
    EXPECT_EQ(image.GetSize(), zu::misc::Vector<float>(3, 3));
    EXPECT_EQ(image.GetOffset(), zu::misc::Vector<float>(30.5f, 14.5f)) << "centred in the source area";

    // One update at the end of the duration both drops the first logo and lays out the next, so
    // size and offset already belong to logo5: (64 - 8) / 2 = 28 and (32 - 6) / 2 = 13.
    Step(*branch, CBranch::kDuration);
    ASSERT_EQ(branch->GetSplashes().size(), 1u);
    EXPECT_EQ(image.GetSize(), zu::misc::Vector<float>(8, 6));
    EXPECT_EQ(image.GetOffset(), zu::misc::Vector<float>(28, 13));
    EXPECT_FALSE(branch->SplashFinished());

    Step(*branch, CBranch::kDuration);
    EXPECT_TRUE(branch->GetSplashes().empty());
    EXPECT_FALSE(branch->SplashFinished()) << "the update after the last logo finishes";
    Step(*branch, 0);
    EXPECT_TRUE(branch->SplashFinished());
    const zu::graphics::Color& hidden = image.GetColor();
    EXPECT_TRUE(hidden.r == 0 && hidden.g == 0 && hidden.b == 0 && hidden.a == 0);
}

TEST_F(BranchTest, EachLogoFadesInHoldsAndFadesOut)
{
    ASSERT_TRUE(window.IsReady());
    WriteLogo(2, 4, 4);
    const boost::intrusive_ptr<CBranch> branch(new CBranch());
    EXPECT_EQ(Alpha(*branch), 0) << "transparent until the first update";

    const struct
    {
        int at;
        // The alpha rises for 1000 ms, holds for 2000 and falls for 1000, with fractions cut off.
        // At 500 ms it is 127.5, so 127, and at 3980 ms 20 of the last 1000 ms remain: 255 * 0.02
        // = 5.1, so 5.
        int alpha;
    } steps[] = {{0, 0}, {500, 127}, {1000, 255}, {2000, 255}, {3000, 255}, {3500, 127}, {3980, 5}};
    int now = 0;
    for (const auto& step : steps) {
        // The table holds times since the start, so the clock moves only by the difference from
        // the previous row.
        Step(*branch, step.at - now);
        now = step.at;
        EXPECT_EQ(Alpha(*branch), step.alpha) << step.at << " ms";
    }
    Step(*branch, 20);
    EXPECT_TRUE(branch->GetSplashes().empty()) << "gone after its 4000 ms";
}

TEST_F(BranchTest, WithoutLogosTheSplashEndsAtTheFirstUpdate)
{
    const boost::intrusive_ptr<CBranch> branch(new CBranch());
    EXPECT_FALSE(branch->SplashFinished());
    branch->Update();
    EXPECT_TRUE(branch->SplashFinished());
}

TEST_F(BranchTest, AClickSkipsOneLogoThoughTheManagerOffersItTwice)
{
    ASSERT_TRUE(window.IsReady());
    WriteLogo(1, 4, 4);
    WriteLogo(2, 4, 4);
    WriteLogo(3, 4, 4);
    const boost::intrusive_ptr<zu::gui::CBaseWindow> parent(new zu::gui::CBaseWindow("parent"));
    parent->SetSize(64, 32);
    const boost::intrusive_ptr<CBranch> branch(new CBranch());
    parent->AddWidget(branch);
    EXPECT_EQ(branch->GetSize(), zu::misc::Vector<float>(64, 32)) << "it covers its parent";

    // As the widget manager offers a click: the hit-test pass, then the broadcast pass.
    const auto click = [&] {
        EXPECT_TRUE(parent->OnMouseDown(zu::misc::Vector<int>(2, 2), zu::gui::CBaseWidget::LeftButton, 0, false));
        // The second pass reaches the widget again with another button and the broadcast flag set.
        // It must not skip a second logo, or one click would take the count from 3 to 1.
        parent->OnMouseDown(zu::misc::Vector<int>(2, 2), zu::gui::CBaseWidget::RightButton, 0, true);
    };
    click();
    EXPECT_EQ(branch->GetSplashes().size(), 2u);
    click();
    click();
    // Clicks can empty the list but do not finish the splash themselves. That is left to the next
    // update, and a click after the end changes nothing.
    EXPECT_TRUE(branch->GetSplashes().empty());
    EXPECT_FALSE(branch->SplashFinished());
    Step(*branch, 0);
    EXPECT_TRUE(branch->SplashFinished());
    click();
    EXPECT_TRUE(branch->SplashFinished());
}

TEST_F(BranchTest, LogoShowsOverATransparentParent)
{
    ASSERT_TRUE(window.IsReady());
    WriteLogo(1, 8, 8, 0xFFFF0000);
    const boost::intrusive_ptr<zu::gui::CBaseWindow> parent(new zu::gui::CBaseWindow("parent"));
    parent->SetSize(64, 32);
    // The parent's alpha of 0 must not carry over to its child, or the logo would not be seen.
    parent->SetColor(zu::graphics::Color(0, 0, 0, 0));
    const boost::intrusive_ptr<CBranch> branch(new CBranch());
    parent->AddWidget(branch);
    // At 2000 ms the logo is in its hold, at full alpha, so its colour can be compared directly.
    Step(*branch, 2000);

    zu::graphics::CRenderer& renderer = *application->GetRenderer();
    platform.m_ClientRect = zu::misc::Rect<int>(0, 0, 64, 32);
    application->ChangeScreenMode(false, true, 64, 32);
    ASSERT_TRUE(renderer.BeginScene());
    parent->Draw(&renderer);
    // Drawing is batched, so it has to be flushed before the pixels are read back.
    renderer.Flush();
    const std::vector<Rgba> pixels = window.ReadPixels();
    // The 8 × 8 logo covers x 28 to 35 and y 12 to 19. The region checked stays one pixel inside
    // that, and the tolerance of 8 allows for JPEG rounding.
    EXPECT_TRUE(zu::test::RegionNear(pixels, 64, 29, 13, 6, 6, Rgba{255, 0, 0, 255}, 8));
    EXPECT_TRUE(zu::test::RegionNear(pixels, 64, 0, 0, 16, 8, Rgba{0, 0, 0, 255}));
    renderer.EndScene();
}

} // namespace
} // namespace game::test
