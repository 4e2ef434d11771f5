// A press of the mouse that a box of the game's own cut off (the player let
// go while the box was up) ends without acting when the box closes, through
// the system's event queue, the real event pump and the shell: each widget
// keeps what the press had come to when the box came up, nothing fires or
// sounds, and the next press acts at once.
#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "platform/window/SystemMessageBox.h"
#include "support/ApplicationFixture.h"
#include "support/SdlEvents.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/ButtonWidget.h"
#include "zu/gui/EditWidget.h"
#include "zu/gui/SliderWidget.h"
#include "zu/gui/ToolbarWidget.h"
#include "zu/gui/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using zu::gui::CBaseWidget;
using zu::misc::Vector;
using zu::test::ButtonEvent;
using zu::test::MotionEvent;

const char* const kTemplates =
    "<label_template id='plain' font='small'/>"
    "<button_template id='push' image='states' label_template='plain' sound_on_press='click'/>"
    "<slider_template id='knob' slider_image='wide' thumb_image='tip' sound='tick'>"
    "<insets left='10' right='10'/></slider_template>"
    "<edit_template id='field' font='small' back_image='frame'/>";

template <typename Widget>
boost::intrusive_ptr<Widget> LoadWidget(const std::string& node)
{
    const zu::test::Layout layout(kTemplates, node);
    const boost::intrusive_ptr<Widget> widget(new Widget());
    widget->Load(layout.Node(), layout.Templates());
    return widget;
}

std::string Text(const Vector<float>& offset)
{
    return std::to_string(int(offset.x)) + "," + std::to_string(int(offset.y));
}

// A dialog over the main window, 300 × 250 at the origin of a 400 × 300
// picture (window pixels are GUI units): its widgets in a host that takes
// the presses on it, and below the host the dialog's own place to drag it
// by. The dialog is hidden: its pictures lie in the toolkit's test folder.
class PressCutOffTest : public zu::test::ApplicationFixture
{
protected:
    void SetUp() override
    {
        zu::test::GuiResourcesFolder();
        WriteSettings("company='Zu' product='Cut'");
        zu::test::TestApplication& app = Make(&m_Shell);
        ASSERT_TRUE(app.Init());
        app.GetRenderer()->SetSourceResolution(400, 300);
        ASSERT_TRUE(app.ChangeScreenMode(false, true, 400, 300));
        m_Main->SetSize(400, 300);
        m_Dialog->SetSize(300, 250);
        m_Dialog->AddFlags(CBaseWidget::FlagHidden);
        m_Main->AddChildWindow(m_Dialog);
        m_Dialog->AddWidget(m_Host);
        m_Button = LoadWidget<zu::gui::CButtonWidget>("<button_widget id='push' button_template='push'/>");
        m_Button->SetOffset(10, 10);
        m_Slider = LoadWidget<zu::gui::CSliderWidget>("<slider_widget id='slider' slider_template='knob'/>");
        m_Slider->SetOffset(10, 40);
        m_Slider->SetSize(200, 0);
        m_Toolbar = LoadWidget<zu::gui::CToolbarWidget>("<toolbar_widget back_image='wide'/>");
        m_Toolbar->SetOffset(10, 100);
        m_Edit = LoadWidget<zu::gui::CEditWidget>("<edit_widget id='edit' edit_template='field' text='hello world'/>");
        m_Edit->SetOffset(10, 160);
        m_Edit->SetSize(200, 20);
        for (const CBaseWidget::WidgetPtr& widget :
             std::vector<CBaseWidget::WidgetPtr>{m_Button, m_Slider, m_Toolbar, m_Edit})
            m_Host->AddWidget(widget);
        app.SetMainWindow(m_Main);
        Turn();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { application.reset(); }

    // One loop turn: the queued events, a frame and a redraw.
    void Turn()
    {
        m_Shell.StopModal();
        application->Run();
    }
    void Deliver(const std::vector<SDL_Event>& events)
    {
        for (SDL_Event event : events)
            SDL_PushEvent(&event);
        Turn();
    }
    bool Pressed() const
    {
        return std::count(m_Host->actions.begin(), m_Host->actions.end(), "pressed:push") != 0;
    }

    zu::core::CStandaloneApplicationMacOSX m_Shell;
    zu::test::SoundRecorder m_Sounds;
    const boost::intrusive_ptr<zu::gui::CBaseWindow> m_Main{new zu::gui::CBaseWindow("main")};
    const boost::intrusive_ptr<zu::gui::CWindow> m_Dialog{new zu::gui::CWindow()};
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 300, 200);
    boost::intrusive_ptr<zu::gui::CButtonWidget> m_Button;
    boost::intrusive_ptr<zu::gui::CSliderWidget> m_Slider;
    boost::intrusive_ptr<zu::gui::CToolbarWidget> m_Toolbar;
    boost::intrusive_ptr<zu::gui::CEditWidget> m_Edit;
};

std::vector<SDL_Event> Drag(const Vector<int>& from, const Vector<int>& to)
{
    return {ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, from.x, from.y), MotionEvent(to.x, to.y, SDL_BUTTON_LMASK),
            ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, to.x, to.y)};
}

std::vector<SDL_Event> Click(const Vector<int>& at)
{
    return Drag(at, at);
}

TEST_F(PressCutOffTest, EachWidgetKeepsWhatThePressCameToAndTheNextPressActs)
{
    const struct
    {
        const char* what;
        // The press and where it was dragged to when the box came up; while
        // the box is up the player lets go at after, and moves on from there
        // once it has closed.
        Vector<int> from, to, after;
        // What the press has come to, in its widget.
        std::function<std::string()> state;
        // The next press, and what it comes to.
        std::vector<SDL_Event> next;
        std::string nextState;
    } rows[] = {
        // The thumb's middle at x is the value (x - 26) / 168.
        {"the slider's thumb dragged to the middle", {26, 65}, {110, 65}, {194, 70},
         [&] { return std::to_string(m_Slider->GetValue()); }, Click({152, 65}), "0.750000"},
        {"the button held down", {12, 12}, {13, 13}, {14, 14}, [&] { return std::string(Pressed() ? "pressed" : "-"); },
         Click({12, 12}), "pressed"},
        {"the toolbar dragged", {50, 120}, {60, 125}, {100, 150}, [&] { return Text(m_Toolbar->GetOffset()); },
         Drag({50, 120}, {55, 120}), "25,105"},
        {"a selection dragged in the edit field", {17, 170}, {41, 170}, {200, 170},
         [&] {
             return std::to_string(m_Edit->GetSelectionStart()) + "-" + std::to_string(m_Edit->GetSelectionEnd());
         },
         Click({17, 170}), "1-1"},
        // Last: the widgets above move with the dialog.
        {"the dialog dragged by its empty place", {150, 225}, {170, 235}, {250, 280},
         [&] { return Text(m_Dialog->GetOffset()); }, Drag({200, 240}, {210, 245}), "30,15"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_Host->actions.clear();
        m_Sounds.played.clear();
        Deliver({ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, row.from.x, row.from.y),
                 MotionEvent(row.to.x, row.to.y, SDL_BUTTON_LMASK)});
        const std::string cameTo = row.state();
        const std::vector<std::string> sounds = m_Sounds.played;
        ASSERT_TRUE(zu::platform::window::ShowAsPartOfTheGame([&] {
            for (SDL_Event event : {ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, row.after.x, row.after.y),
                                    MotionEvent(row.after.x, row.after.y, 0)})
                SDL_PushEvent(&event);
            return true;
        }));
        Turn();
        Deliver({MotionEvent(row.after.x, row.after.y, 0), MotionEvent(row.after.x + 7, row.after.y + 3, 0)});
        EXPECT_EQ(row.state(), cameTo) << "the press went on, or acted, after the box";
        EXPECT_EQ(m_Sounds.played, sounds) << "a sound of a release";
        EXPECT_FALSE(m_Slider->IsDragging());
        EXPECT_FALSE(m_Toolbar->IsDragging());
        EXPECT_NE(m_Button->GetButtonState(), zu::gui::CButtonWidget::StatePressed);
        Deliver(row.next);
        EXPECT_EQ(row.state(), row.nextState) << "the next press";
        Deliver({MotionEvent(390, 295, 0)});
    }
}

} // namespace
