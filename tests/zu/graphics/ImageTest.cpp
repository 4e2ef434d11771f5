// Images: their rectangles, source rectangles and destination, and the
// animation timer an image of an animated texture owns in the timer tree.
#include "GraphicsTestSupport.h"
#include "support/ManualTimeClock.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Image.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace zu::graphics {
namespace {

using zu::misc::Rect;
using zu::test::ManualTimeClock;
using zu::test::RunFrames;
using zu::test::TestDescriptor;
using zu::test::TimeClockGuard;
typedef CTexture::TextureDesc TextureDesc;

// The textures are built from pointers to the surface and the descriptors, so they are declared
// last and destroyed first. The clock and its guard come before them all.
class ImageTest : public testing::Test
{
protected:
    ManualTimeClock m_Clock;
    TimeClockGuard m_Guard{m_Clock};
    CSurface m_Surface{128, 32, 0};
    // The frame size (64) differs from the surface width (128) on purpose: a test can tell which
    // of the two a result came from.
    TestDescriptor m_Still{1, 64, 32, {0}, {0}, TextureDesc::AnimNone};
    // Three frames of 100 ms side by side, 300 ms for one loop.
    TestDescriptor m_Loop{3, 32, 32, {100, 100, 100}, {0, 1, 2}, TextureDesc::AnimLoop};
    CTexture m_StillTexture{&m_Surface, m_Still.Get()};
    CTexture m_AnimatedTexture{&m_Surface, m_Loop.Get()};
};

TEST_F(ImageTest, StartsAtTheTexturesSizeInWhite)
{
    const CImage image(&m_StillTexture);
    EXPECT_EQ(image.GetRect().width, 64);
    EXPECT_EQ(image.GetRect().height, 32);
    EXPECT_EQ(image.GetColor().a, 255);
    EXPECT_EQ(image.GetScale(), 1.0f);
    EXPECT_FALSE(image.IsAnimated());
    EXPECT_EQ(image.GetAnimationK(), 1.0f); // no timer
    EXPECT_EQ(CImage(nullptr).GetTextureSize().x, 0);
}

// Each dimension is replaced on its own: a rectangle of 5 × 0 keeps its width of 5.
TEST_F(ImageTest, AZeroWidthOrHeightTakesTheFrameSize)
{
    CImage image(&m_StillTexture);
    image.SetRect(Rect<float>(10, 20, 0, 0));
    EXPECT_EQ(image.GetRect().x, 10);
    EXPECT_EQ(image.GetRect().width, 64);
    EXPECT_EQ(image.GetRect().height, 32);
    image.SetRect(Rect<float>(0, 0, 5, 0));
    EXPECT_EQ(image.GetRect().width, 5);
}

TEST_F(ImageTest, SourceRectangles)
{
    CImage still(&m_StillTexture);
    // Without one: frame 0's pixels on the surface (the first of one frame).
    EXPECT_EQ(still.GetSourceRect().width, 128);
    still.SetSourceRect(Rect<int>(1, 2, 3, 4));
    EXPECT_EQ(still.GetSourceRect().x, 1);
    EXPECT_EQ(still.GetSourceRect().height, 4);
    // A negative width removes the source rectangle set above.
    still.SetSourceRect(Rect<int>(0, 0, -1, 10));
    EXPECT_FALSE(still.HasSourceRect());

    CImage animated(&m_AnimatedTexture);
    // An animated image ignores a source rectangle, because its source is the current frame.
    animated.SetSourceRect(Rect<int>(1, 2, 3, 4));
    EXPECT_FALSE(animated.HasSourceRect());
    EXPECT_EQ(animated.GetSourceRect().width, 42); // a third of 128, truncated
}

TEST_F(ImageTest, WholeNumberDestinationTruncatesTowardZero)
{
    CImage image(&m_StillTexture);
    image.SetScale(2);
    // The scale applies to the size: 3.3 × 2 = 6.6.
    EXPECT_FLOAT_EQ(image.GetDestination(Rect<float>(10.7f, -0.5f, 3.3f, 1)).width, 6.6f);
    image.SetFlags(CImage::FlagIntDest);
    // With the flag, 10.7 becomes 10 and the scaled 6.6 becomes 6. The y of -0.5 becomes 0, where
    // rounding down would give -1.
    const Rect<float> destination = image.GetDestination(Rect<float>(10.7f, -0.5f, 3.3f, 1));
    EXPECT_EQ(destination.x, 10);
    EXPECT_EQ(destination.y, 0);
    EXPECT_EQ(destination.width, 6);
}

TEST_F(ImageTest, TheFrameFollowsTheImagesTimer)
{
    CImage image(&m_AnimatedTexture);
    ASSERT_TRUE(image.IsAnimated());
    EXPECT_FLOAT_EQ(image.GetCurrentSurfaceRect().u1, 0.0f);
    // 150 ms lies in the second frame (100 to 200 ms), whose UV rectangle starts at 1/3.
    RunFrames(m_Clock, 150);
    EXPECT_EQ(image.GetTime(), 150);
    EXPECT_FLOAT_EQ(image.GetCurrentSurfaceRect().u1, 1.0f / 3);
    // Choosing a frame moves the timer to that frame's start: the two delays before it add up to
    // 200 ms.
    image.SetFrame(2);
    EXPECT_EQ(image.GetTime(), 200);
    EXPECT_FLOAT_EQ(image.GetCurrentSurfaceRect().u1, 2.0f / 3);
}

TEST_F(ImageTest, SpeedFactorIsTruncated)
{
    CImage image(&m_AnimatedTexture);
    // 0.5 truncates to 0, which stops the timer; the 100 ms that follow add nothing. At factor 2
    // the next 100 ms count as 200.
    image.SetAnimationK(0.5f);
    EXPECT_EQ(image.GetAnimationK(), 0.0f);
    RunFrames(m_Clock, 100);
    EXPECT_EQ(image.GetTime(), 0);
    image.SetAnimationK(2);
    RunFrames(m_Clock, 100);
    EXPECT_EQ(image.GetTime(), 200);
}

TEST_F(ImageTest, ACopyHasItsOwnTimerAtTheSameTimeAndPause)
{
    auto original = std::make_unique<CImage>(&m_AnimatedTexture);
    RunFrames(m_Clock, 40);
    original->PauseAnimation(true);
    const CImage copy(*original);
    EXPECT_EQ(copy.GetTime(), 40);
    // Counted while the original and the copy both own a timer. Destroying the original takes one
    // away, and the assignment below adds one again, so the last check expects this same number.
    const size_t timers = zu::core::g_TimeManager::Instance().GetTimersCount();
    original.reset();
    EXPECT_EQ(zu::core::g_TimeManager::Instance().GetTimersCount(), timers - 1);
    RunFrames(m_Clock, 40);
    EXPECT_EQ(copy.GetTime(), 40); // still paused

    CImage assigned(&m_StillTexture);
    // The target had no timer, since its texture is still; assignment gives it one set to the
    // copy's time.
    assigned = copy;
    EXPECT_EQ(assigned.GetTime(), 40);
    EXPECT_EQ(zu::core::g_TimeManager::Instance().GetTimersCount(), timers);
}

TEST_F(ImageTest, ChangingTextureKeepsOrDropsTheTimer)
{
    CImage image(&m_StillTexture);
    const size_t timers = zu::core::g_TimeManager::Instance().GetTimersCount();
    // An animated texture attaches a timer even when the second argument is false.
    image.SetTexture(&m_AnimatedTexture, false);
    EXPECT_EQ(zu::core::g_TimeManager::Instance().GetTimersCount(), timers + 1);
    RunFrames(m_Clock, 60);
    image.SetTexture(&m_StillTexture, false);
    EXPECT_EQ(image.GetTime(), 60); // the timer stays until Init
    // Passing true drops the timer that a still texture has no use for, and the time reads 0
    // again.
    image.SetTexture(&m_StillTexture, true);
    EXPECT_EQ(zu::core::g_TimeManager::Instance().GetTimersCount(), timers);
    EXPECT_EQ(image.GetTime(), 0);
}

} // namespace
} // namespace zu::graphics
