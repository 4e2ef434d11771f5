// What the window system is asked and told of the pointer, where SDL has no
// window system of its own to ask (the offscreen driver, as elsewhere than
// X11): SDL's own account stands. On X11 it is played as a box closes
// (tests/platform/window/SystemMessageBoxTest.cpp).
#include "platform/gl/WindowSystem.h"

#include "platform/gl/Video.h"
#include "platform/gl/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace zu::platform::gl {
namespace {

// SDL follows the pointer itself there: a report of a place changes nothing
// of what SDL has, reports no move, and moves nothing.
TEST(WindowSystemTest, OutsideX11TheReportOfAPlaceLeavesSDLsPointerAsItWas)
{
    CWindow* const window = CWindow::Open("pointer", 64, 48, false);
    ASSERT_NE(window, nullptr) << LastError();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    int x = -1;
    int y = -1;
    const uint32_t buttons = SDL_GetMouseState(&x, &y);
    ASSERT_FALSE(x == 30 && y == 10) << "SDL has the reported place already";

    ReportPointerPlace(window->GetSDLWindow(), 30, 10);
    SDL_PumpEvents();
    EXPECT_EQ(SDL_HasEvent(SDL_MOUSEMOTION), SDL_FALSE);
    int afterX = -1;
    int afterY = -1;
    EXPECT_EQ(SDL_GetMouseState(&afterX, &afterY), buttons);
    EXPECT_EQ(afterX, x);
    EXPECT_EQ(afterY, y);
    CWindow::Close();
}

} // namespace
} // namespace zu::platform::gl
