/*
 * Exercises the program's one window, from its first opening through resizing and full-screen
 * switches to closing and opening again, along with the GL context and the view that go with it.
 * The window and the current view are shared by the whole process, so a test has to leave none
 * behind for the next. Most tests get this from GLTestContext, whose going closes the window; the
 * one that opens a window by hand closes it by hand. Drawing is checked by clearing to a colour
 * and reading a pixel back.
 */
#include "platform/gl/DisplayModes.h"
#include "platform/gl/GLFunctions.h"
#include "platform/gl/GLLoader.h"
#include "platform/gl/Video.h"
#include "platform/gl/View.h"
#include "platform/gl/Window.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace zu::platform::gl {
namespace {

using zu::test::ColorNear;
using zu::test::GLTestContext;
using zu::test::Rgba;

// Shows that the current context really draws: the bytes are scaled to 0..1 for the clear and
// should come back as they went in. One pixel is enough, as a clear fills the whole surface.
Rgba ClearAndReadBack(const GLTestContext& context, const Rgba& colour)
{
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return context.ReadPixel(0, 0);
}

TEST(WindowTest, NothingIsCreatedBeforeTheFirstRequest)
{
    // Holds only if whatever ran earlier in this process has closed its window.
    ASSERT_EQ(CWindow::Current(), nullptr);
    EXPECT_EQ(GetCurrentView(), nullptr);

    // Listing the modes starts the video system but opens no window.
    std::vector<DisplayMode> modes;
    EXPECT_TRUE(ListDisplayModes(modes)) << LastError();
    EXPECT_EQ(CWindow::Current(), nullptr);

    CWindow* const window = CWindow::Open("lazy", 16, 12, false);
    ASSERT_NE(window, nullptr) << LastError();
    EXPECT_EQ(CWindow::Current(), window);
    int width = 0;
    int height = 0;
    window->GetDrawableSize(width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 12);

    // A second request gets the same window, unchanged.
    EXPECT_EQ(CWindow::Open("again", 40, 40, false), window);
    // Still 16, not the 40 the second request asked for.
    window->GetDrawableSize(width, height);
    EXPECT_EQ(width, 16);

    // No GLTestContext owns this window, and one left open would be handed to the next request,
    // whatever size that asked for.
    CWindow::Close();
    EXPECT_EQ(CWindow::Current(), nullptr);
}

TEST(WindowTest, ContextIsOpenGL21CompatibilityWithEveryEntryPoint)
{
    GLTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());

    int major = 0;
    int minor = 0;
    ASSERT_TRUE(ParseGLVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)), major, minor));
    // Any 3.x or later passes on its major number alone; 2.1 passes and 2.0 does not.
    EXPECT_TRUE(major > 2 || (major == 2 && minor >= 1)) << major << "." << minor;

    // The fixed-function matrix stack is what a core profile would refuse.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 8, 8, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    // GL keeps an error until it is asked for, so one query covers all the matrix calls above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    int redBits = 0;
    glGetIntegerv(GL_RED_BITS, &redBits);
    EXPECT_EQ(redBits, 8);

    const GLFunctions& functions = Gl();
// The list applies this macro to each of its entries, giving one expectation apiece with the
// entry's name in the message. An entry added to the list is checked without a change here.
#define ZU_EXPECT_LOADED(type, name, group) EXPECT_NE(functions.name, nullptr) << #name;
    ZU_GL_ENTRY_POINTS(ZU_EXPECT_LOADED)
#undef ZU_EXPECT_LOADED
}

TEST(WindowTest, RefusesASizeThatIsNotPositive)
{
    const struct
    {
        int width;
        int height;
    } rows[] = {{0, 10}, {10, 0}, {-5, 10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.width << "x" << row.height);
        EXPECT_EQ(CWindow::Open("bad", row.width, row.height, false), nullptr);
        // The message has to speak of the size, so that an open failing for some other reason does
        // not pass for a refusal.
        EXPECT_NE(LastError().find("pixels"), std::string::npos) << LastError();
        EXPECT_EQ(CWindow::Current(), nullptr);
    }
}

// The size checked is the one the window reports, which the renderer takes for
// its viewport. (The offscreen driver of the tests leaves its GL surface at the
// first size, so no pixels are read here.)
TEST(WindowTest, ResizeChangesTheDrawableSize)
{
    GLTestContext context(16, 16);
    ASSERT_TRUE(context.IsReady());
    CWindow* const window = CWindow::Current();
    ASSERT_NE(window, nullptr);

    // The rows build on each other: a refused size leaves the one last accepted, so 0x20 and 20x-1
    // both still report 7x31. Reordering them changes what is expected.
    const struct
    {
        int width;
        int height;
        bool accepted;
        int expectedWidth;
        int expectedHeight;
    } rows[] = {
        {24, 10, true, 24, 10},
        {7, 31, true, 7, 31},
        {0, 20, false, 7, 31},
        {20, -1, false, 7, 31},
        {16, 16, true, 16, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.width << "x" << row.height);
        EXPECT_EQ(window->Resize(row.width, row.height), row.accepted);
        int width = 0;
        int height = 0;
        window->GetDrawableSize(width, height);
        EXPECT_EQ(width, row.expectedWidth);
        EXPECT_EQ(height, row.expectedHeight);
        // The view reports the same size as the window.
        int viewWidth = 0;
        int viewHeight = 0;
        context.GetClientSize(viewWidth, viewHeight);
        EXPECT_EQ(viewWidth, row.expectedWidth);
        EXPECT_EQ(viewHeight, row.expectedHeight);
    }
}

TEST(WindowTest, FullScreenSwitchKeepsTheContextAndItsTextures)
{
    GLTestContext context(8, 8);
    ASSERT_TRUE(context.IsReady());
    CWindow* const window = CWindow::Current();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A generated name becomes a texture only when first bound; without this glIsTexture would be
    // false from the start.
    glBindTexture(GL_TEXTURE_2D, texture);

    // Goes there and back twice, so that a switch is also tried after an earlier return to the
    // window.
    for (const bool fullscreen : {true, false, true, false}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
        ASSERT_TRUE(window->SetFullscreen(fullscreen)) << LastError();
        EXPECT_EQ(window->IsFullscreen(), fullscreen);
        EXPECT_TRUE(context.MakeContextCurrent());
        // A context made anew would not know this name, so this tells a kept context from a
        // replaced one.
        EXPECT_TRUE(glIsTexture(texture));
        EXPECT_TRUE(ColorNear(ClearAndReadBack(context, {10, 120, 250, 255}), {10, 120, 250, 255}));
    }
    glDeleteTextures(1, &texture);
}

TEST(WindowTest, TestContextIsTheCurrentViewWhileItLives)
{
    {
        GLTestContext context(12, 6);
        ASSERT_TRUE(context.IsReady());
        // The test context is itself the view that is registered, not a wrapper around another.
        ASSERT_EQ(GetCurrentView(), &context);
        int width = 0;
        int height = 0;
        GetCurrentView()->GetClientSize(width, height);
        EXPECT_EQ(width, 12);
        EXPECT_EQ(height, 6);
        EXPECT_TRUE(GetCurrentView()->MakeContextCurrent());
        GetCurrentView()->SwapBuffers();
    }
    // The inner scope has ended, and the context's destruction alone must have cleared both the
    // view and the window.
    EXPECT_EQ(GetCurrentView(), nullptr);
    EXPECT_EQ(CWindow::Current(), nullptr);
}

TEST(WindowTest, AWindowOpenedAgainAfterCloseDrawsWithTheSameEntryPoints)
{
    // The context goes at the end of each round, so the second round has a new window and calls
    // through Gl() again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GLTestContext context(8, 8);
        ASSERT_TRUE(context.IsReady());
        const GLuint program = Gl().CreateProgram();
        EXPECT_NE(program, 0u);
        Gl().DeleteProgram(program);
        EXPECT_TRUE(ColorNear(ClearAndReadBack(context, {0, 255, 0, 255}), {0, 255, 0, 255}));
    }
}

} // namespace
} // namespace zu::platform::gl
