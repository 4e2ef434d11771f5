// The button widget: its states under the mouse's two passes, the actions
// and sounds they give, the label colours and the cross-fade on a stepped
// clock, its size and its tile steps.
#include "zu/gui/ButtonWidget.h"

#include "KindsTestSupport.h"
#include "WidgetTestSupport.h"
#include "WindowTestSupport.h"
#include "support/ManualTimeClock.h"
#include "zu/gui/Cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::graphics::Color;
using zu::gui::CBaseWidget;
using zu::gui::CButtonWidget;
using zu::misc::Vector;

namespace {

// The expected numbers in the tests come from these templates. A colour attribute gives its alpha
// first, so '#255 200 0 0' is what Channels prints as "200 0 0 255". "push" sets no fade time, so
// its colours are reached in one update; "slow" takes 200 ms. "tiled" steps in x alone.
const char* const kTemplates =
    "<label_template id='plain' font='small'/>"
    "<button_template id='push' image='states' label_template='plain' sound_on_press='click' "
    "sound_on_over='hover' sound_on_disabled_press='denied' color_normal='#255 200 0 0' color_over='#255 0 200 0' "
    "color_pressed='#255 0 0 200' color_disabled='#255 9 9 9'/>"
    "<button_template id='slow' image='states' label_template='plain' image_fade_time='200' "
    "color_normal='#255 200 0 0' color_over='#255 0 200 0'/>"
    "<button_template id='tiled' image='strip24' tile_step_x='8'/>";

// A colour as "r g b a", for comparing and printing.
std::string Channels(const Color& colour)
{
    return std::to_string(colour.r) + " " + std::to_string(colour.g) + " " + std::to_string(colour.b) + " " +
           std::to_string(colour.a);
}

// The loaded "OK" button is 12 × 8 at the origin, so (5, 4) hits it, while (50, 4) misses it and
// still lies on the 200 × 200 host.
const Vector<int> kInside(5, 4);
const Vector<int> kOutside(50, 4);

class ButtonWidgetTest : public testing::Test
{
protected:
    void SetUp() override { zu::test::GuiResourcesFolder(); }

    // A button loaded from the node, as the only child of the host (at the origin).
    boost::intrusive_ptr<CButtonWidget> Load(const std::string& node)
    {
        // The layout dies when this function returns and the button lives on, so Load has to take
        // over what it needs from the node and the templates.
        const zu::test::Layout layout(kTemplates, node);
        const boost::intrusive_ptr<CButtonWidget> button(new CButtonWidget());
        button->Load(layout.Node(), layout.Templates());
        m_Host->AddWidget(button);
        return button;
    }

    // One mouse event as the widget manager gives it: the hit-test pass,
    // then the broadcast pass; the actions the host heard in each.
    enum Event
    {
        Down,
        Up,
        Move,
    };
    // The actions come back in the order heard, those of the broadcast pass marked with "/b". A
    // test can thus tell the passes apart: "pressed:ok" came from the hit-test, "lost_over:ok/b"
    // from the broadcast.
    std::vector<std::string> Send(Event event, const Vector<int>& position,
                                  CBaseWidget::MouseButtons button = CBaseWidget::LeftButton)
    {
        std::vector<std::string> heard;
        for (const bool broadcast : {false, true}) {
            // Cleared before each pass, so that no action is counted twice. Afterwards the host
            // still holds what the broadcast pass gave, and nothing older.
            m_Host->actions.clear();
            switch (event) {
            case Down: m_Host->ChildsMouseDown(position, button, 0, broadcast); break;
            case Up: m_Host->ChildsMouseUp(position, button, 0, broadcast); break;
            case Move: m_Host->ChildsMouseMove(position, 0, broadcast); break;
            }
            for (const std::string& action : m_Host->actions)
                heard.push_back(action + (broadcast ? "/b" : ""));
        }
        return heard;
    }

    // The button must have its state pictures: one constructed without an image returns null here,
    // as the last test shows.
    static int Alpha(const CButtonWidget& button, CButtonWidget::States state)
    {
        return button.GetStateImage(state)->GetColor().a;
    }
    // Reads the hidden flag alone. A picture faded down to alpha 0 still counts as shown, so the
    // fade test looks at Alpha instead.
    static bool Shown(const CButtonWidget& button, CButtonWidget::States state)
    {
        return !(button.GetStateImage(state)->GetFlags() & CBaseWidget::FlagHidden);
    }

    zu::test::ManualTimeClock m_Clock;
    // The guard is built from the clock and so must be declared after it; members are destroyed in
    // reverse order, which ends the guard while the clock still exists.
    zu::test::TimeClockGuard m_ClockGuard{m_Clock};
    zu::test::SoundRecorder m_Sounds;
    const zu::test::ProbePtr m_Host = zu::test::MakeProbe("host", 0, 0, 200, 200);
};

TEST_F(ButtonWidgetTest, PressAndReleaseInsideGiveOnePressedInTheHitPass)
{
    const auto button = Load("<button_widget id='ok' button_template='push' text='OK'/>");
    EXPECT_EQ(button->GetSize(), Vector<float>(12, 8)) << "the label's size, at least one state picture";
    typedef std::vector<std::string> Heard;
    // All rows run on the same button, one after the other. The expected actions carry no "/b",
    // which pins the press to the hit-test pass; a release elsewhere gives no action and leaves
    // the button normal.
    const struct
    {
        const char* what;
        Event press;
        Vector<int> pressAt;
        Event release;
        Vector<int> releaseAt;
        CBaseWidget::MouseButtons button;
        Heard heard;
        CButtonWidget::States after;
    } cases[] = {
        {"inside, inside", Down, kInside, Up, kInside, CBaseWidget::LeftButton, Heard{"pressed:ok"},
         CButtonWidget::StateOver},
        {"inside, outside", Down, kInside, Up, kOutside, CBaseWidget::LeftButton, Heard{},
         CButtonWidget::StateNormal},
        {"right button", Down, kInside, Up, kInside, CBaseWidget::RightButton, Heard{"pressed:ok"},
         CButtonWidget::StateOver},
        {"middle button", Down, kInside, Up, kInside, CBaseWidget::MiddleButton, Heard{"pressed:ok"},
         CButtonWidget::StateOver},
        {"outside, inside", Down, kOutside, Up, kInside, CBaseWidget::LeftButton, Heard{},
         CButtonWidget::StateOver},
    };
    for (const auto& c : cases) {
        // What the host hears during the press is dropped; only the actions of the release are
        // compared.
        Send(c.press, c.pressAt, c.button);
        EXPECT_EQ(Send(c.release, c.releaseAt, c.button), c.heard) << c.what;
        EXPECT_EQ(button->GetButtonState(), c.after) << c.what;
        // Takes the mouse off the button, so that the next row starts from the normal state and
        // not from the over state the last release left.
        Send(Move, kOutside);
    }
    // The presses in the table have played sounds of their own, which would spoil the exact
    // comparison below.
    m_Sounds.played.clear();
    // Called on the button itself, as Send knows no double click. It names no mouse button, and
    // the release of the right one completes the press.
    button->OnDoubleClick(kInside, 0, false);
    EXPECT_EQ(Send(Up, kInside, CBaseWidget::RightButton), Heard{"pressed:ok"}) << "a double click presses too";
    EXPECT_EQ(m_Sounds.played, std::vector<std::string>{"click"});
}

TEST_F(ButtonWidgetTest, HoveringSendsOveredOnceAndLeavingLostOver)
{
    const auto button = Load("<button_widget id='ok' button_template='push' text='OK'/>");
    // The cursor is a shared singleton, so it is given a known shape first; the hand seen below
    // can then only come from the hover.
    zu::gui::g_Cursor::Instance()->SetCursor(zu::gui::CCursor::CursorPointer);
    EXPECT_EQ(Send(Move, kInside), std::vector<std::string>{"overed:ok"});
    EXPECT_EQ(zu::gui::g_Cursor::Instance()->GetCursor(), zu::gui::CCursor::CursorHand);
    EXPECT_TRUE(Send(Move, kInside).empty());
    // The hit-test at (50, 4) does not reach the button, so it learns that the mouse has left from
    // the broadcast pass.
    EXPECT_EQ(Send(Move, kOutside), std::vector<std::string>{"lost_over:ok/b"});
    EXPECT_EQ(button->GetButtonState(), CButtonWidget::StateNormal);

    // Pressed, the button keeps its state when the mouse leaves.
    Send(Down, kInside);
    EXPECT_TRUE(Send(Move, kOutside).empty());
    EXPECT_EQ(button->GetButtonState(), CButtonWidget::StatePressed);
    // One hover sound for the whole test, and no "click" although the button was pressed: that
    // sound belongs to the release, which never comes here.
    EXPECT_EQ(m_Sounds.played, std::vector<std::string>{"hover"});
}

// A dialog over a window takes every mouse move, so the window's buttons
// hear none while it is shown; once it has gone, they learn where the mouse
// rests, at the window's next update.
TEST_F(ButtonWidgetTest, AfterADialogClosesTheButtonShowsWhereTheMouseRests)
{
    struct Case
    {
        const char* what;
        Vector<int> whenOpened, whenClosed;
        CButtonWidget::States state;
    };
    const Case cases[] = {
        {"the mouse left the button for the dialog", kInside, kOutside, CButtonWidget::StateNormal},
        {"the dialog closed under the mouse on the button", kOutside, kInside, CButtonWidget::StateOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded by hand and not through the fixture's Load, because this button has to stand in a
        // window that can open a dialog, not in the host.
        const zu::test::Layout layout(kTemplates, "<button_widget id='new' button_template='push' text='New'/>");
        const boost::intrusive_ptr<CButtonWidget> button(new CButtonWidget());
        button->Load(layout.Node(), layout.Templates());
        const zu::test::ProbeWindowPtr menu = zu::test::MakeWindow("menu");
        menu->AddWidget(button);
        // The cursor is moved along with the window's two passes, so it knows where the mouse
        // rests even while the dialog keeps the moves from the button.
        const auto move = [&](const Vector<int>& position) {
            zu::gui::g_Cursor::Instance()->OnMouseMove(position);
            menu->OnMouseMove(position, 0, false);
            menu->OnMouseMove(position, 0, true);
        };
        move(c.whenOpened);
        // In the first row the button is over at this point, in the second normal. In both that is
        // the opposite of what it must show in the end, so a button that never caught up would
        // fail.
        const CButtonWidget::States before = button->GetButtonState();
        menu->AddChildWindow(zu::test::MakeWindow("dialog"));
        move(c.whenClosed);
        menu->RemoveChildWindow();
        EXPECT_EQ(button->GetButtonState(), before) << "nothing changes before the update";
        menu->Update();
        EXPECT_EQ(button->GetButtonState(), c.state);
        // A second update with the mouse at rest must not upset the state the first one settled.
        menu->Update();
        EXPECT_EQ(button->GetButtonState(), c.state);
    }
}

// Dimmed, a button under the mouse also leaves the pointer as it is.
TEST_F(ButtonWidgetTest, ADisabledButtonPlaysItsSoundOnReleaseAndAnswersFalse)
{
    const auto button = Load("<button_widget id='ok' button_template='push' text='OK' disabled='true'/>");
    EXPECT_EQ(button->GetButtonState(), CButtonWidget::StateDisabled);
    EXPECT_TRUE(Shown(*button, CButtonWidget::StateDisabled));
    EXPECT_FALSE(Shown(*button, CButtonWidget::StateNormal));
    zu::gui::g_Cursor::Instance()->SetCursor(zu::gui::CCursor::CursorPointer);
    EXPECT_TRUE(Send(Move, kInside).empty());
    EXPECT_EQ(zu::gui::g_Cursor::Instance()->GetCursor(), zu::gui::CCursor::CursorPointer);
    // Called directly, since Send drops the return values. The three calls together play "denied"
    // once: the broadcast release outside adds no second sound.
    EXPECT_FALSE(button->OnMouseDown(kInside, CBaseWidget::LeftButton, 0, false));
    EXPECT_FALSE(button->OnMouseUp(kInside, CBaseWidget::LeftButton, 0, false));
    EXPECT_FALSE(button->OnMouseUp(kOutside, CBaseWidget::LeftButton, 0, true));
    EXPECT_EQ(m_Sounds.played, std::vector<std::string>{"denied"});
    // Send cleared the list before its last pass, so this covers the broadcast move and the three
    // direct calls.
    EXPECT_TRUE(m_Host->actions.empty());
}

TEST_F(ButtonWidgetTest, ReEnabledItShowsTheNormalPictureUntilTheNextPress)
{
    const auto button = Load("<button_widget id='ok' button_template='push' text='OK'/>");
    button->DisableButton(true);
    // Switching off and on again sets up the case: the next hover still sends its action, but the
    // picture does not follow until a press.
    button->DisableButton(false);
    EXPECT_EQ(Send(Move, kInside), std::vector<std::string>{"overed:ok"});
    m_Host->Update();
    EXPECT_TRUE(Shown(*button, CButtonWidget::StateNormal));
    EXPECT_FALSE(Shown(*button, CButtonWidget::StateOver));
    Send(Down, kInside);
    // After the press two pictures are shown together, the over one and the pressed one.
    EXPECT_TRUE(Shown(*button, CButtonWidget::StateOver));
    EXPECT_TRUE(Shown(*button, CButtonWidget::StatePressed));
}

TEST_F(ButtonWidgetTest, TheLabelTakesTheColourOfEachState)
{
    const auto button = Load("<button_widget id='ok' button_template='push' text='OK'/>");
    // Updates the host before reading, so each colour is the one the label has after a widget
    // pass.
    const auto LabelColour = [&] {
        m_Host->Update();
        return button->GetLabel()->GetColor();
    };
    EXPECT_EQ(Channels(LabelColour()), "200 0 0 255") << "normal";
    Send(Move, kInside);
    EXPECT_EQ(Channels(LabelColour()), "0 200 0 255") << "over";
    Send(Down, kInside);
    EXPECT_EQ(Channels(LabelColour()), "0 0 200 255") << "pressed";
    Send(Up, kInside);
    EXPECT_EQ(Channels(LabelColour()), "0 200 0 255") << "over again";
    button->DisableButton(true);
    EXPECT_EQ(Channels(LabelColour()), "9 9 9 255") << "disabled";
}

TEST_F(ButtonWidgetTest, HoveringCrossFadesOverTheFadeTime)
{
    const auto button = Load("<button_widget id='ok' button_template='slow' text='OK'/>");
    // The host is updated once per step, however long the step is, so the fade has to follow the
    // elapsed time and not the number of updates.
    const auto Step = [&](int milliseconds) {
        zu::test::RunFrames(m_Clock, milliseconds, 10);
        m_Host->Update();
    };
    Step(0);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 0) << "a new button's timer starts at 0 and runs up";
    Step(200);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 255) << "at rest the normal picture shows";
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateOver), 0);

    // Hovering runs the timer back from 200 towards 0, and the normal picture's alpha is 255 ×
    // time / 200, cut to a whole number. After 50 ms the time is 150: 191.25 gives 191. The label
    // mixes in the same ratio: red 200 × 0.75 = 150, green 200 × 0.25 = 50.
    Send(Move, kInside);
    Step(50);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 191) << "a quarter of the way: 255 × 0.75";
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateOver), 255) << "the over picture stands behind";
    EXPECT_EQ(Channels(button->GetLabel()->GetColor()), "150 50 0 255");
    Step(150);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 0);
    EXPECT_EQ(Channels(button->GetLabel()->GetColor()), "0 200 0 255");
    Step(500);
    EXPECT_EQ(button->GetFadeTimer()->GetTime(), 0) << "the timer is held at the end";

    // Leaving half-way through fades back from where it was.
    Send(Move, kOutside);
    // The timer climbs from 0 to 100, and 127.5 is cut to 127. Turning back now, 60 ms lead from
    // 100 to 40, not from 200 to 140: a change of direction keeps the time reached.
    Step(100);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 127);
    Send(Move, kInside);
    Step(60);
    EXPECT_EQ(Alpha(*button, CButtonWidget::StateNormal), 51) << "40 of 200 ms";
}

TEST_F(ButtonWidgetTest, SizeSnapsToTheTileSteps)
{
    // The width is the border plus a multiple of 8, rounded up: 30 becomes 16 + 16 = 32, while 40
    // is 16 + 24 already. The height has no step and comes back as given.
    const auto button = Load("<button_widget button_template='tiled'/>");
    // Texture width 24: border 16; 30 leaves 14, rounded up to 16.
    button->SetSize(30, 8);
    EXPECT_EQ(button->GetSize(), Vector<float>(32, 8));
    button->SetSize(40, 8);
    EXPECT_EQ(button->GetSize(), Vector<float>(40, 8)) << "24 is a multiple of 8";
}

TEST_F(ButtonWidgetTest, AConstructedButtonIsAsLargeAsItsLabelAndOneStatePicture)
{
    const boost::intrusive_ptr<zu::gui::CLabelWidget> label(new zu::gui::CLabelWidget());
    // The label needs its size before the button is constructed, because the constructor takes the
    // button's own size from it.
    label->SetSize(120, 30);
    const boost::intrusive_ptr<CButtonWidget> button(
        new CButtonWidget(zu::graphics::CImage(zu::String<char, 88>("wide")), label, "b", 0, 0));
    // The quarter width 25 is smaller than the label's 120; the height 50 larger than its 30.
    EXPECT_EQ(button->GetSize(), Vector<float>(120, 50));
    // Both broadcasts are needed: a move elsewhere tells the button that the mouse has left, and a
    // release elsewhere ends a press begun on it.
    EXPECT_EQ(button->GetBroadcastMask(), zu::gui::CWidget::BroadcastOnMouseMove | zu::gui::CWidget::BroadcastOnMouseUp);
    // The state pictures lie side by side in the texture, each a quarter wide, so the over picture
    // is the second and starts at 25.
    EXPECT_EQ(button->GetStateImage(CButtonWidget::StateOver)->GetImage().GetSourceRect().x, 25);

    const boost::intrusive_ptr<CButtonWidget> bare(new CButtonWidget());
    EXPECT_EQ(bare->GetSize(), Vector<float>(0, 0));
    EXPECT_EQ(bare->GetStateImage(CButtonWidget::StateNormal), nullptr);
    // There is nothing to compare here: the update passes if it copes with a button that has
    // neither pictures nor a label given.
    bare->Update();
}

} // namespace
