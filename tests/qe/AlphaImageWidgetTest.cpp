// The alpha-tested image widget: mouse input only over opaque pixels, the
// rest passed on to the widget behind; the frame shown now decides; the
// layout kind.
#include "qe/AlphaImageWidget.h"

#include "QuestTestSupport.h"
#include "support/ManualTimeClock.h"
#include "zu/core/Settings.h"
#include "zu/core/TextureManager.h"
#include "zu/core/TimeManager.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qe {
namespace {

using zu::gui::CBaseWidget;
using zu::misc::Vector;
using zu::test::ProbeWidget;

// Fixture for the whole suite: an owner probe holding the probe behind and the alpha widget under
// test. Members are built before SetUp runs and destroyed in reverse order, so the journal,
// declared first, outlives the widgets.
class AlphaImageWidgetTest : public test::TexturedTest
{
protected:
    // The owner holds a probe behind the widget, both over (0, 0)-(8, 4):
    // "half" is opaque in its left four columns only.
    void SetUp() override
    {
        TexturedTest::SetUp();
        // Only the probe behind writes to this journal, so an empty journal proves that no event
        // reached it. What the owner is told goes to its own actions list instead.
        m_Behind->journal = &m_Journal;
        m_Owner->SetSize(100, 100);
        m_Owner->AddWidget(m_Behind);
        m_Owner->AddWidget(m_Widget);
    }

    std::vector<std::string> m_Journal;
    const boost::intrusive_ptr<ProbeWidget> m_Owner{new ProbeWidget("owner")};
    const zu::test::ProbePtr m_Behind{zu::test::MakeProbe("behind", 0, 0, 8, 4, 1)};
    const boost::intrusive_ptr<CAlphaImageWidget> m_Widget{new CAlphaImageWidget("half", "door", 2)};
};

TEST_F(AlphaImageWidgetTest, TakesInputOnlyOverOpaquePixels)
{
    EXPECT_TRUE(m_Widget->TakesInput()) << "not disabled like a plain picture";
    // No size was set on the widget: 8 by 4 comes from the image.
    EXPECT_EQ(m_Widget->GetSize(), Vector<float>(8, 4));

    struct Row
    {
        Vector<int> point;
        bool opaque;
    };
    // The opaque part ends between columns 3 and 4. Points outside the image count as clear,
    // neither clamped nor wrapped: (-1, 0) clamped to column 0, or (8, 0) wrapped to it, would
    // come out opaque.
    const Row rows[] = {{{0, 0}, true},   {{3, 3}, true},   {{4, 0}, false}, {{7, 3}, false},
                        {{8, 0}, false},  {{0, 4}, false},  {{-1, 0}, false}, {{3, -1}, false},
                        {{100, 2}, false}};
    for (const Row& row : rows)
        EXPECT_EQ(m_Widget->TryAlpha(row.point), row.opaque) << row.point.x << ", " << row.point.y;

    // A click over an opaque pixel stops at the widget; over a clear one it
    // reaches the widget behind.
    EXPECT_TRUE(m_Owner->OnMouseDown(Vector<int>(1, 1), CBaseWidget::LeftButton, 0, false));
    EXPECT_TRUE(m_Owner->OnMouseUp(Vector<int>(1, 1), CBaseWidget::LeftButton, 0, false));
    // The owner returns true whichever child took the click, so only the journal tells the two
    // cases apart.
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_TRUE(m_Owner->OnMouseDown(Vector<int>(6, 1), CBaseWidget::LeftButton, 0, false));
    EXPECT_TRUE(m_Owner->OnMouseUp(Vector<int>(6, 1), CBaseWidget::LeftButton, 0, false));
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"behind:down", "behind:up"}));

    // A move over an opaque pixel is taken and told to the parent; over a
    // clear one it goes on, untold.
    m_Journal.clear();
    EXPECT_TRUE(m_Owner->OnMouseMove(Vector<int>(2, 2), 0, false));
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_EQ(m_Owner->actions, std::vector<std::string>{"mouse_move:door"});
    EXPECT_TRUE(m_Owner->OnMouseMove(Vector<int>(5, 2), 0, false));
    EXPECT_EQ(m_Journal, std::vector<std::string>{"behind:move"});
    // The actions list is not cleared between the two moves, so a count still at one means the
    // second added nothing.
    EXPECT_EQ(m_Owner->actions.size(), 1u);
}

TEST_F(AlphaImageWidgetTest, TheBroadcastPassIsRefusedUnlessAChildTakesIt)
{
    const Vector<int> opaque(1, 1);
    // The last argument, true, marks the broadcast pass. The point lies over an opaque pixel, so
    // the refusal can't come from the alpha test.
    EXPECT_FALSE(m_Widget->OnMouseDown(opaque, CBaseWidget::LeftButton, 0, true));
    EXPECT_FALSE(m_Widget->OnMouseUp(opaque, CBaseWidget::LeftButton, 0, true));
    EXPECT_FALSE(m_Widget->OnMouseMove(opaque, 0, true));
    EXPECT_TRUE(m_Owner->actions.empty());

    // The child covers the full 8 by 4 of the widget, clear half included, and opts in to
    // broadcast moves.
    const zu::test::ProbePtr child = zu::test::MakeProbe("knob", 0, 0, 8, 4, 0, zu::gui::CWidget::BroadcastOnMouseMove);
    m_Widget->AddWidget(child);
    EXPECT_TRUE(m_Widget->OnMouseMove(opaque, 0, true));
    EXPECT_TRUE(m_Widget->OnMouseMove(Vector<int>(6, 1), 0, false)) << "the child takes a move over a clear pixel";
    EXPECT_TRUE(m_Owner->actions.empty()) << "a move a child took is not told";
}

TEST_F(AlphaImageWidgetTest, OnlyTheAlphaOfAPixelCounts)
{
    // One pixel of alpha 1 and colour 0, one white of alpha 0 (bytes B, G, R, A).
    const uint8_t pixels[] = {0, 0, 0, 1, 255, 255, 255, 0};
    // Alpha 1 of 255 already counts as opaque, so the test is for nonzero alpha and not for a
    // halfway threshold. The colours are set against it: black is hit, white is missed.
    zu::graphics::CSurface* const surface = zu::core::g_TextureManager::Instance().CreateSurface(2, 1);
    ASSERT_TRUE(surface->CommitExternalBuffer(pixels));
    // The image refers to this texture by pointer, so the texture is declared before the widget
    // and destroyed after it.
    const zu::graphics::CTexture texture(surface);
    CAlphaImageWidget widget(zu::graphics::CImage(&texture), "faint", 0, 0);
    EXPECT_TRUE(widget.TryAlpha(Vector<int>(0, 0)));
    EXPECT_FALSE(widget.TryAlpha(Vector<int>(1, 0)));

    const CAlphaImageWidget empty;
    EXPECT_FALSE(empty.TryAlpha(Vector<int>(0, 0))) << "no texture: transparent everywhere";
    EXPECT_EQ(empty.GetSize(), Vector<float>(0, 0));
}

TEST_F(AlphaImageWidgetTest, TheFrameShownNowDecides)
{
    zu::test::ManualTimeClock clock;
    zu::test::TimeClockGuard guard(clock);
    // The widget is const and isn't touched between the two checks, so the changed answer for the
    // same point must come from looking up the current frame on each call.
    const CAlphaImageWidget widget("flip", "", 0, 0);
    EXPECT_TRUE(widget.TryAlpha(Vector<int>(1, 1))) << "frame 0 is opaque";
    clock.Advance(100);
    // Moving the manual clock is followed by an update of the time manager, which brings the new
    // time to the animation before the second check.
    zu::core::g_TimeManager::Instance().Update();
    EXPECT_FALSE(widget.TryAlpha(Vector<int>(1, 1))) << "frame 1 is clear";
}

TEST_F(AlphaImageWidgetTest, LayoutsMakeItByItsKind)
{
    zu::core::CSettings settings;
    ASSERT_TRUE(settings.LoadXmlString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><GUITemplates/>"
                                       "<w><alpha_image_widget id='gate' image='half' x='10' y='20'/>"
                                       "<alpha_image_widget id='wide' image='half' width='16'/></w></root>"));
    // The empty GUITemplates element is the first child of root, and its next sibling is the
    // layout "w" that the host loads.
    const zu::core::CSettingsGroup& templates = settings.GetChild("root").GetFirstChild();
    const boost::intrusive_ptr<ProbeWidget> host(new ProbeWidget("host"));
    host->Load(templates.GetNextSibling(), templates);

    // The cast checks the kind made for the tag; a missing widget or another class gives null and
    // ends the test here.
    auto* const gate = dynamic_cast<CAlphaImageWidget*>(host->GetWidget("gate", false).get());
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetSize(), Vector<float>(8, 4)) << "sized to its image";
    EXPECT_EQ(gate->GetOffset(), Vector<float>(10, 20));
    EXPECT_TRUE(gate->TakesInput());
    // The point is relative to the widget: with the offset (10, 20) subtracted, (0, 0) would fall
    // outside the image and be clear.
    EXPECT_TRUE(gate->TryAlpha(Vector<int>(0, 0)));
    EXPECT_FALSE(gate->TryAlpha(Vector<int>(5, 0)));
    auto* const wide = dynamic_cast<CAlphaImageWidget*>(host->GetWidget("wide", false).get());
    ASSERT_NE(wide, nullptr);
    // The width attribute replaces only the width; the height of 4 still comes from the image.
    EXPECT_EQ(wide->GetSize(), Vector<float>(16, 4));
}

TEST_F(AlphaImageWidgetTest, DrawsItsImageOverTheWidget)
{
    m_Widget->SetOffset(2, 3);
    // An opaque black background makes the clear half of the image recognisable, as it must leave
    // these pixels unchanged.
    m_Context.Renderer().ClearRenderTarget(zu::graphics::Color(0, 0, 0, 255));
    m_Owner->Draw(&m_Context.Renderer());
    const std::vector<zu::test::Rgba> frame = m_Context.Frame();
    // With the offset (2, 3), image columns 0 to 3 land on frame columns 2 to 5 in blue, and the
    // clear columns 4 to 7 on 6 to 9, still black.
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 2, 3, 4, 4, zu::test::Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(zu::test::RegionNear(frame, 32, 6, 3, 4, 4, zu::test::Rgba{0, 0, 0, 255}));
}

} // namespace
} // namespace qe
