// The slider's value from presses and drags and the progress bar's fill.
#include "zu/gui/ProgressBarWidget.h"
#include "zu/gui/SliderWidget.h"

#include "KindEvents.h"
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::gui::CProgressBarWidget;
using zu::gui::CSliderWidget;
using zu::misc::Vector;
using zu::test::MouseDown;
using zu::test::MouseMove;
using zu::test::MouseUp;
using zu::test::SendMouse;

namespace {

// The track is the 100 × 50 "wide", the thumb the 12 × 12 "tip"; insets of
// 10 leave the thumb 168 pixels of travel in a slider 200 wide.
const char* const kTemplates =
    "<slider_template id='knob' slider_image='wide' thumb_image='tip' sound='tick'>"
    "<insets left='10' right='10'/></slider_template>";

// Loads a slider 200 wide into a probe host, which passes mouse events to it and records its
// actions, while the sound recorder collects the ticks.
class SliderWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    boost::intrusive_ptr<CSliderWidget> Load(const std::string& attributes)
    {
        const zu::test::Layout layout(kTemplates, "<slider_widget id='slider' slider_template='knob' " + attributes +
                                                      "/>");
        const boost::intrusive_ptr<CSliderWidget> slider(new CSliderWidget());
        slider->Load(layout.Node(), layout.Templates());
        // The height of 0 is not kept: the slider stays at the 50 of its track picture.
        slider->SetSize(200, 0);
        m_Host->AddWidget(slider);
        // Cleared last, so a test sees only the actions it causes itself.
        m_Host->actions.clear();
        return slider;
    }

    zu::test::SoundRecorder m_Sounds;
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 400, 400);
};

// The thumb's x is 10 + value × 168, so 0.5 gives 94 and a value held at 1 gives 178. Its y
// centres it in the height: (50 − 12) ÷ 2 = 19. The second argument of SetValue decides whether
// the change is reported.
TEST_F(SliderWidgetTest, TheValuePlacesTheThumbBetweenTheInsets)
{
    const auto slider = Load("value='0.5'");
    EXPECT_EQ(slider->GetSize(), Vector<float>(200, 50)) << "the height stays the preferred one";
    EXPECT_EQ(slider->GetThumb()->GetOffset(), Vector<float>(94, 19));
    slider->SetValue(1.7f, false);
    EXPECT_EQ(slider->GetValue(), 1);
    EXPECT_EQ(slider->GetThumb()->GetOffset().x, 178);
    EXPECT_TRUE(m_Host->actions.empty());
    slider->SetValue(-3, true);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(m_Host->actions, std::vector<std::string>{"value_changed:slider"});
    slider->SetSize(300, 5);
    EXPECT_EQ(slider->GetSize(), Vector<float>(300, 50));
}

TEST_F(SliderWidgetTest, DraggingTheThumbOrClickingTheTrackSetsTheValue)
{
    const auto slider = Load("");
    // The thumb lies from x 10 to 22 at value 0, so 15 hits it off its centre. The drag does not
    // keep that distance but brings the thumb's centre, 6 from its edge, to the mouse.
    EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(15, 25))) << "on the thumb";
    EXPECT_TRUE(slider->IsDragging());
    SendMouse(*m_Host, MouseMove, Vector<int>(100, 300));
    EXPECT_EQ(slider->GetValue(), 0.5f) << "(100 − 10 − 6) ÷ 168, followed outside the slider";
    // The release sets the value from its own position too, without a move before it: (142 − 16) ÷
    // 168 = 0.75.
    SendMouse(*m_Host, MouseUp, Vector<int>(142, 25));
    EXPECT_EQ(slider->GetValue(), 0.75f);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(m_Sounds.played, (std::vector<std::string>{"tick", "tick"})) << "press and release";

    m_Sounds.played.clear();
    const struct
    {
        // Clicks at 2 and 199 lie beyond the thumb's travel and would give values below 0 and
        // above 1, so they end at the limits.
        int x;
        float value;
    } clicks[] = {{100, 0.5f}, {2, 0}, {199, 1}};
    for (const auto& click : clicks) {
        // At y 5 the press is above the thumb, which covers 19 to 31, so it always lands on the
        // track.
        EXPECT_TRUE(SendMouse(*m_Host, MouseDown, Vector<int>(click.x, 5)));
        SendMouse(*m_Host, MouseUp, Vector<int>(click.x, 5));
        EXPECT_EQ(slider->GetValue(), click.value) << click.x;
    }
    EXPECT_EQ(m_Sounds.played.size(), 3u) << "one sound per click on the track";
    // Called directly, because the point is below the slider's height of 50; the press is refused
    // and makes no sound.
    EXPECT_FALSE(slider->OnMouseDown(Vector<int>(100, 60), CSliderWidget::LeftButton, 0, false)) << "below the track";
    EXPECT_EQ(m_Sounds.played.size(), 3u);
}

// The progress part is as wide as value × bar width, with the value held between 0 and 1: 0.25 ×
// 200 = 50. Its image rectangle keeps the full size of the bar, so a smaller share does not
// squeeze the picture.
TEST(ProgressBarWidgetTest, TheProgressPartCoversTheFilledShare)
{
    zu::test::GuiResourcesFolder();
    const zu::test::Layout layout("", "<progress_bar_widget frame='frame' progress='wide'/>");
    CProgressBarWidget bar;
    bar.Load(layout.Node(), layout.Templates());
    EXPECT_EQ(bar.GetSize(), Vector<float>(100, 50)) << "the progress texture's size";
    EXPECT_EQ(bar.GetProgress()->GetImage().GetFlags(), unsigned(zu::graphics::CImage::FlagBoxImage));

    bar.SetSize(200, 20);
    const struct
    {
        float set;
        float value;
        float width;
    } cases[] = {{0.25f, 0.25f, 50}, {-0.5f, 0, 0}, {3, 1, 200}};
    for (const auto& c : cases) {
        bar.SetValue(c.set);
        EXPECT_EQ(bar.GetValue(), c.value);
        EXPECT_EQ(bar.GetProgress()->GetSize(), Vector<float>(c.width, 20)) << c.set;
        const zu::misc::Rect<float>& image = bar.GetProgress()->GetImage().GetRect();
        EXPECT_EQ(Vector<float>(image.x, image.y), Vector<float>(0, 0));
        EXPECT_EQ(Vector<float>(image.width, image.height), Vector<float>(200, 20)) << "the image spans the bar";
    }
    bar.SetValue(0.5f);
    bar.SetSize(80, 10);
    EXPECT_EQ(bar.GetProgress()->GetSize(), Vector<float>(40, 10)) << "a resize keeps the share";
    EXPECT_EQ(bar.GetFrame()->GetSize(), Vector<float>(80, 10));
}

} // namespace
