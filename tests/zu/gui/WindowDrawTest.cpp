/*
 * Draws a small window tree through the widget manager and reads pixels back to see which windows
 * appeared, then checks how the renderer's letterbox shifts and scales positions. Each test makes
 * its own renderer context and manager, sets the main window and calls Update once before it draws
 * or maps anything. Drawing goes from the manager to the main window and from there to its child
 * window.
 */
#include "zu/gui/BaseWindow.h"
#include "zu/gui/WidgetManager.h"

#include "WindowTestSupport.h"
#include "support/RendererTestContext.h"

#include <gtest/gtest.h>

using zu::graphics::Color;
using zu::gui::CBaseWidget;
using zu::misc::Vector;
using zu::test::MakeProbe;
using zu::test::MakeWindow;
using zu::test::ProbePtr;
using zu::test::ProbeWindowPtr;
using zu::test::Rgba;

namespace {

const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};

// The parent window holds the widget after this returns. Position and size count from that
// window's corner, so moving the window moves the square.
void Paint(const char* id, float x, float y, float size, const Color& colour, CBaseWidget& parent)
{
    const ProbePtr widget = MakeProbe(id, x, y, size, size);
    widget->paint = colour;
    parent.AddWidget(widget);
}

TEST(WindowDrawTest, AChildWindowIsDrawnOverItsParentWhichMayBeHidden)
{
    zu::test::RendererTestContext context(32, 32);
    ASSERT_TRUE(context.IsReady());
    zu::gui::CWidgetManager manager;
    const ProbeWindowPtr main = MakeWindow("main");
    const ProbeWindowPtr dialog = MakeWindow("dialog");
    Paint("red", 0, 0, 32, Color(255, 0, 0, 255), *main);
    Paint("green", 0, 0, 8, Color(0, 255, 0, 255), *dialog);
    dialog->SetOffset(8, 8);
    main->AddChildWindow(dialog);
    manager.SetMainWindow(main);
    manager.Update();

    // Black over the last frame, then the manager's drawing.
    const auto Redraw = [&] {
        context.Renderer().RenderFilledPoly4(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, 32, 32)),
                                             Color(0, 0, 0, 255));
        manager.Draw(&context.Renderer());
        return context.Frame();
    };
    std::vector<Rgba> frame = Redraw();
    // Pixel (2, 2) lies in the red square alone. Pixel (10, 10) lies in both, as the dialog's
    // offset puts the green square at 8 to 16, so its colour tells which window was drawn last.
    EXPECT_EQ(context.At(frame, 2, 2), kRed);
    EXPECT_EQ(context.At(frame, 10, 10), kGreen);

    main->AddFlags(CBaseWidget::FlagHidden);
    frame = Redraw();
    EXPECT_EQ(context.At(frame, 2, 2), kBlack) << "the hidden window's own content is not drawn";
    EXPECT_EQ(context.At(frame, 10, 10), kGreen) << "its child window is";

    main->RemFlags(CBaseWidget::FlagHidden);
    main->AddFlags(CBaseWidget::FlagDisabled);
    frame = Redraw();
    EXPECT_EQ(context.At(frame, 10, 10), kBlack) << "the manager draws no disabled main window";
}

TEST(WindowDrawTest, TheRendererReportsItsLetterboxToTheManager)
{
    zu::test::RendererTestContext context(32, 32);
    ASSERT_TRUE(context.IsReady());
    zu::gui::CWidgetManager manager;
    zu::graphics::SetViewHook(&manager);
    manager.SetMainWindow(MakeWindow("main"));
    manager.Update();

    // A source twice as wide as the window: bars of 8 pixels above and below, scale 0.5.
    context.Renderer().SetSourceResolution(64, 32);
    // The bar is taken off before scaling: x is 16 / 0.5 = 32 and y is (16 - 8) / 0.5 = 16. On the
    // bar y turns negative, (2 - 8) / 0.5 = -12, and is not clamped.
    EXPECT_EQ(manager.AdaptPos(Vector<int>(16, 16)), Vector<int>(32, 16));
    EXPECT_EQ(manager.AdaptPos(Vector<int>(0, 2)), Vector<int>(0, -12)) << "a point on the upper bar";
    // The hook points at the local manager, so it has to be cleared before the manager goes out of
    // scope.
    zu::graphics::SetViewHook(nullptr);
}

} // namespace
