/*
 * Draws a tree of probe widgets into a 32 × 32 frame and compares single pixels with the expected
 * colours. The cases are widgets under one root, and a single Draw call on that root paints them
 * all through their parents' transforms and clipping. The frame is read back after that call, and
 * the pixels checked lie where a wrong offset, turn, order or clip would show another colour.
 */
#include "zu/gui/BaseWidget.h"
#include "zu/gui/Widget.h"

#include "WidgetTestSupport.h"
#include "support/RendererTestContext.h"

#include <gtest/gtest.h>

#include <cmath>

using zu::graphics::Color;
using zu::gui::CBaseWidget;
using zu::test::ColorNear;
using zu::test::MakeProbe;
using zu::test::ProbePtr;
using zu::test::Rgba;

namespace {

const Color kPaintWhite(255, 255, 255, 255);
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kYellow{255, 255, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

// Adds the painted probe to its parent at once. The order of the calls matters: of two overlapping
// siblings the later one is drawn in front.
ProbePtr Painted(const char* id, float x, float y, float width, float height, const Color& paint,
                 CBaseWidget& parent)
{
    const ProbePtr widget = MakeProbe(id, x, y, width, height);
    widget->paint = paint;
    parent.AddWidget(widget);
    return widget;
}

TEST(WidgetDrawTest, ATreeOfColouredTurnedWidgetsDrawsWhereItsTransformsPutIt)
{
    zu::test::RendererTestContext context(32, 32);
    ASSERT_TRUE(context.IsReady());
    const ProbePtr root = MakeProbe("root", 0, 0, 32, 32);

    // Drawn at whole pixels: (2.9, 2.9) draws at (2, 2).
    Painted("red", 2.9f, 2.9f, 8, 8, Color(255, 0, 0, 255), *root);
    // Added later, so in front of the red square where they overlap.
    Painted("yellow", 6, 6, 6, 6, Color(255, 255, 0, 255), *root);

    // A quarter turn about its origin: x 16..20, y 4..12.
    const ProbePtr turned = Painted("green", 20, 4, 8, 4, Color(0, 255, 0, 255), *root);
    turned->SetRotation(zu::misc::MatrixRotation(float(M_PI / 2)));
    // White paint tinted blue by its own colour, inside the turned parent: x 17..19, y 6..8.
    const ProbePtr tinted = Painted("blue", 2, 1, 2, 2, kPaintWhite, *turned);
    tinted->SetColor(Color(0, 0, 255, 255));

    Painted("hidden", 24, 24, 4, 4, kPaintWhite, *root)->AddFlags(CBaseWidget::FlagHidden);

    // A clipping parent cuts its child to its own rectangle: x 24..28, y 14..18.
    const ProbePtr clip = Painted("clip", 24, 14, 4, 4, Color(0, 0, 0, 0), *root);
    // The clipping widget paints with alpha 0, so the white seen inside it comes from the child
    // alone.
    clip->AddFlags(CBaseWidget::FlagClipDraw);
    Painted("clipped", 0, 0, 8, 8, kPaintWhite, *clip);

    root->Draw(&context.Renderer());
    const std::vector<Rgba> image = context.Frame();
    EXPECT_TRUE(ColorNear(context.At(image, 2, 2), kRed));
    EXPECT_TRUE(ColorNear(context.At(image, 4, 9), kRed));
    // Truncated to 2, the red square ends before x 10; rounded to 3, it would still cover this
    // pixel.
    EXPECT_TRUE(ColorNear(context.At(image, 10, 4), kBlack)) << "the offset is truncated, not rounded";
    EXPECT_TRUE(ColorNear(context.At(image, 8, 8), kYellow));
    EXPECT_TRUE(ColorNear(context.At(image, 18, 10), kGreen));
    EXPECT_TRUE(ColorNear(context.At(image, 22, 6), kBlack)) << "where the green one lies unturned";
    EXPECT_TRUE(ColorNear(context.At(image, 18, 7), kBlue));
    EXPECT_TRUE(ColorNear(context.At(image, 26, 26), kBlack)) << "hidden";
    EXPECT_TRUE(ColorNear(context.At(image, 25, 15), kWhite));
    // The child alone would reach x 32 and y 22, so without clipping both this pixel and the next
    // would be white.
    EXPECT_TRUE(ColorNear(context.At(image, 29, 17), kBlack)) << "clipped away";
    EXPECT_TRUE(ColorNear(context.At(image, 25, 20), kBlack)) << "clipped away";
}

} // namespace
