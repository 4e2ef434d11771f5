/*
 * Checks how the widget manager switches its main window and how it turns platform event records
 * into widget calls. Probes and windows write their calls into a shared journal, so the tests
 * compare both what was called and in which order. The event tests run on a fixture that has
 * already made its window current, because a window handed to SetMainWindow takes over only at the
 * following Update. Mouse points go from bottom-up client coordinates to the 1024 by 768 source
 * picture and then through the main window's own mapping, first at scale 1 and then with a
 * letterboxed view.
 */
#include "zu/core/SystemIntegration.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/KeyCodes.h"
#include "zu/gui/WidgetManager.h"

#include "WindowTestSupport.h"
#include "support/FakeApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::core::EventInformation;
using zu::gui::CBaseWidget;
using zu::gui::CWidget;
using zu::gui::CWidgetManager;
using zu::misc::Vector;
using zu::test::MakeProbe;
using zu::test::MakeWindow;
using zu::test::ProbePtr;
using zu::test::ProbeWindowPtr;

namespace {

TEST(WidgetManagerTest, TheMainWindowSwitchesAtTheNextUpdate)
{
    // One journal for all three windows, so that the order of calls between different windows can
    // be compared.
    std::vector<std::string> journal;
    CWidgetManager manager;
    const ProbeWindowPtr first = MakeWindow("first", &journal);
    const ProbeWindowPtr skipped = MakeWindow("skipped", &journal);
    const ProbeWindowPtr second = MakeWindow("second", &journal);

    manager.SetMainWindow(first);
    EXPECT_EQ(manager.GetMainWindow(), nullptr) << "pending until the next Update";
    manager.Update();
    EXPECT_EQ(manager.GetMainWindow(), first);

    // The old window is still asked, which is why 'first:leave?' appears in the journal, but its
    // refusal has no effect on the switch.
    first->agreesToLeave = false;
    // Two requests before one Update: the later one replaces the earlier, so 'skipped' gets
    // neither an added nor a leave call.
    manager.SetMainWindow(skipped);
    manager.SetMainWindow(second);
    manager.Update();
    EXPECT_EQ(manager.GetMainWindow(), second) << "the old window's answer does not hold the switch";
    EXPECT_EQ(journal, (std::vector<std::string>{"first:added", "first:leave?", "second:added"}))
        << "a window replaced while pending is never told";

    manager.SetMainWindow(first);
    manager.SetMainWindow(nullptr);
    manager.Update();
    EXPECT_EQ(manager.GetMainWindow(), second) << "null cancels the pending switch";
    // One update came from the call that made the window current and one from the call after the
    // cancelled switch, so a new main window is updated in the same Update that installs it.
    EXPECT_EQ(second->updates, 2);

    second->AddFlags(CBaseWidget::FlagDisabled);
    manager.Update();
    EXPECT_EQ(second->updates, 2) << "a disabled main window is not updated";
    // Cleared before hiding, since the disabled flag alone would stop the update and mask the
    // effect of the hidden flag.
    second->RemFlags(CBaseWidget::FlagDisabled);
    second->AddFlags(CBaseWidget::FlagHidden);
    manager.Update();
    EXPECT_EQ(second->updates, 3) << "a hidden one is";

    second->AddFlags(CBaseWidget::FlagDead);
    manager.Update();
    EXPECT_EQ(manager.GetMainWindow(), nullptr) << "a dead main window is released";

    // Leaves a request pending on purpose: without the shutdown call the next Update would make
    // this window current.
    manager.SetMainWindow(first);
    manager.OnShutdown();
    manager.Update();
    EXPECT_EQ(manager.GetMainWindow(), nullptr) << "shutdown drops the pending window too";
}

TEST(WidgetManagerTest, TheKeyMapGivesKeyCodesForDigitsCapitalsAndTheNamedKeys)
{
    struct Case
    {
        unsigned character;
        int key;
    };
    using namespace zu::gui;
    // The rows take both ends of the digit and capital ranges along with neighbours that must give
    // nothing, such as '/' just before '0' and 8 just before the tab. Small letters have no key
    // code here; they reach widgets as characters.
    const Case cases[] = {
        {'0', '0'},          {'9', '9'},          {'A', 'A'},           {'Z', 'Z'},
        {'a', ZU_NONE},      {'z', ZU_NONE},      {'/', ZU_NONE},       {8, ZU_NONE},
        {9, ZU_TAB},         {13, ZU_RETURN},     {27, ZU_ESC},         {32, ZU_SPACE},
        {127, ZU_BACK},      {0xF700, ZU_UP},     {0xF701, ZU_DOWN},    {0xF702, ZU_LEFT},
        {0xF703, ZU_RIGHT},  {0xF704, ZU_F1},     {0xF70B, ZU_F8},      {0xF70C, ZU_NONE}, // F9: never produced
        {0xF727, ZU_INSERT}, {0xF728, ZU_DELETE}, {0xF729, ZU_HOME},    {0xF72A, ZU_NONE}, // the begin key
        {0xF72B, ZU_END},    {0xF72C, ZU_PGUP},   {0xF72D, ZU_PGDOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MacOSXKeycodeToZU(c.character), c.key) << "character " << c.character;
    // Relies on the codes from ZU_F1 to ZU_F8 being consecutive: f = 7 pairs 0xF70B with ZU_F1 +
    // 7, the same pair the table names as ZU_F8.
    for (unsigned f = 0; f < 8; ++f)
        EXPECT_EQ(MacOSXKeycodeToZU(0xF704 + f), ZU_F1 + int(f));
}

// An application whose main window holds one probe over the whole source
// picture that asks for every key and character.
class WidgetManagerEventTest : public testing::Test
{
protected:
    WidgetManagerEventTest() : m_Main(MakeWindow("main"))
    {
        m_Probe = MakeProbe("probe", 0, 0, 1024, 768, 0,
                            CWidget::BroadcastOnKeyDown | CWidget::BroadcastOnKeyUp | CWidget::BroadcastOnChar);
        m_Probe->journal = &m_Journal;
        m_Main->AddWidget(m_Probe);
        // The view starts at the origin with scale 1, so client points and source points are the
        // same numbers in tests that keep this setup.
        Manager().UpdateView(zu::misc::Rect<float>(0, 0, 1024, 768), Vector<float>(1, 1));
        Manager().SetMainWindow(m_Main);
        // Makes the pending window current; before this the manager has no main window to pass
        // events to.
        Manager().Update();
    }

    CWidgetManager& Manager() { return m_App.manager; }

    EventInformation Key(uint32_t type, const std::u16string& characters)
    {
        EventInformation record;
        record.m_Type = type;
        record.m_Event.m_CharactersIgnoringModifiers = characters;
        return record;
    }

    void Send(EventInformation record) { Manager().HandleEvent(record); }

    // A mouse event at a client point (top-left origin).
    void Mouse(uint32_t type, float x, float y)
    {
        EventInformation record;
        record.m_Type = type;
        // The record counts y from the bottom, so the point is turned over here and the manager
        // turns it back. With a client height of 576, y 300 is sent as 276.
        record.m_Event.m_LocationInWindow = Vector<float>(x, float(m_App.platform.m_ClientRect.height) - y);
        Send(record);
    }

    void Modifiers(uint32_t flags)
    {
        EventInformation record;
        record.m_Type = zu::core::EventFlagsChanged;
        record.m_Event.m_ModifierFlags = flags;
        Send(record);
    }

    // Declared first and so destroyed last: the probe holds a plain pointer to this journal and
    // must not outlive it.
    std::vector<std::string> m_Journal;
    zu::test::FakeApplication m_App;
    ProbeWindowPtr m_Main;
    ProbePtr m_Probe;
};

TEST_F(WidgetManagerEventTest, KeyPressesGiveKeyCodesAndCharacters)
{
    struct Case
    {
        uint32_t type;
        std::u16string characters;
        std::vector<std::string> calls;
    };
    // Each character of a key press gives a key call if it has a key code, and then a character
    // call. So 'xY' gives one call for 'x' and two for 'Y'. A release gives a key-up call for a
    // mapped character and no character call at all. The '/b' marks the broadcast pass, which the
    // probe asked for through its mask.
    const Case cases[] = {
        {zu::core::EventKeyDown, u"\t", {"probe:key/b", "probe:char/b"}},
        {zu::core::EventKeyDown, u"a", {"probe:char/b"}},
        {zu::core::EventKeyDown, u"A", {"probe:key/b", "probe:char/b"}},
        {zu::core::EventKeyDown, u"xY", {"probe:char/b", "probe:key/b", "probe:char/b"}},
        {zu::core::EventKeyDown, u"\xF704", {"probe:key/b", "probe:char/b"}},
        {zu::core::EventKeyUp, u"a", {}},
        {zu::core::EventKeyUp, u"\x1B", {"probe:keyup/b"}},
    };
    for (const Case& c : cases) {
        m_Journal.clear();
        m_Probe->positions.clear();
        Send(Key(c.type, c.characters));
        EXPECT_EQ(m_Journal, c.calls) << "event of " << c.characters.size() << " characters";
    }

    m_Probe->positions.clear();
    Send(Key(zu::core::EventKeyDown, u"\x1B"));
    // The probe stores key calls as (code, state) and character calls as (character, state), so
    // one press of Escape leaves its key code first and then the raw character 27.
    EXPECT_EQ(m_Probe->positions, (std::vector<Vector<int>>{{zu::gui::ZU_ESC, 0}, {27, 0}}));
}

TEST_F(WidgetManagerEventTest, KeysCarryTheStateOfTheLastModifierChangeAndMiceNone)
{
    Modifiers(zu::core::ModifierShift);
    EXPECT_EQ(Manager().GetKeyboardState(), CBaseWidget::ShiftPressed);
    m_Probe->positions.clear();
    Send(Key(zu::core::EventKeyDown, u"A"));
    // Both calls carry 65 because a capital's key code equals its character; the 1 is the Shift
    // bit taken from the earlier modifier event, not from the key event itself.
    EXPECT_EQ(m_Probe->positions, (std::vector<Vector<int>>{{'A', 1}, {'A', 1}})) << "key 65 and character 'A'";

    // A modifier event replaces the whole state instead of adding to it: Shift is gone afterwards,
    // and Caps Lock adds no bit.
    Modifiers(zu::core::ModifierControl | zu::core::ModifierOption | zu::core::ModifierCapsLock);
    EXPECT_EQ(Manager().GetKeyboardState(), CBaseWidget::ControlPressed | CBaseWidget::AltPressed);
    Mouse(zu::core::EventLeftMouseDown, 10, 10);
    // Control and Alt are still held at this point, yet the mouse call is given state 0.
    EXPECT_EQ(m_Probe->mouseStates.back(), 0);
    Modifiers(zu::core::ModifierCommand);
    EXPECT_EQ(Manager().GetKeyboardState(), 0) << "Command has no bit";
}

TEST_F(WidgetManagerEventTest, MouseEventsGoThroughAHitPassThenABroadcastPass)
{
    // Placed far from the pointer so that the hit pass cannot reach it; whatever it records must
    // come from the broadcast pass.
    const ProbePtr listener = MakeProbe("listener", 900, 700, 10, 10, 0,
                                        CWidget::BroadcastOnMouseMove | CWidget::BroadcastOnMouseDown);
    listener->journal = &m_Journal;
    m_Main->AddWidget(listener);
    m_Journal.clear();

    Mouse(zu::core::EventMouseMoved, 10, 20);
    Mouse(zu::core::EventLeftMouseDown, 10, 20);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"probe:move", "listener:move/b", "probe:down", "listener:down/b"}))
        << "hover, then press; the listener hears both wherever the pointer is";
    EXPECT_EQ(m_Probe->positions.back(), Vector<int>(10, 20)) << "the record's bottom-up location turned over";
    // Broadcast positions are relative to the receiver even when the point is outside it: 10 - 900
    // = -890 and 20 - 700 = -680.
    EXPECT_EQ(listener->positions.back(), Vector<int>(-890, -680));

    struct Case
    {
        uint32_t type;
        const char* call;
        int button;
    };
    // A drag with the left button counts as a move and has no button to compare, hence the -1 that
    // skips the button check below.
    const Case cases[] = {
        {zu::core::EventLeftMouseUp, "probe:up", CBaseWidget::LeftButton},
        {zu::core::EventRightMouseDown, "probe:down", CBaseWidget::RightButton},
        {zu::core::EventRightMouseUp, "probe:up", CBaseWidget::RightButton},
        {zu::core::EventOtherMouseDown, "probe:down", CBaseWidget::MiddleButton},
        {zu::core::EventOtherMouseUp, "probe:up", CBaseWidget::MiddleButton},
        {zu::core::EventLeftMouseDragged, "probe:move", -1},
    };
    for (const Case& c : cases) {
        m_Journal.clear();
        Mouse(c.type, 30, 40);
        // Must stop the test here, because calling front() on an empty journal is undefined.
        ASSERT_FALSE(m_Journal.empty()) << "type " << c.type;
        // Just the first entry is compared, since the listener may add a broadcast entry after the
        // probe's.
        EXPECT_EQ(m_Journal.front(), c.call) << "type " << c.type;
        if (c.button >= 0) {
            EXPECT_EQ(m_Probe->buttons.back(), c.button) << "type " << c.type;
        }
    }

    // These types cause no widget call on this path; wheel movement reaches the widgets through
    // HandleMouseWheelEvent instead.
    for (const uint32_t ignored : {uint32_t(zu::core::EventRightMouseDragged), uint32_t(zu::core::EventScrollWheel),
                                   uint32_t(zu::core::EventOtherMouseDragged), 9u, 1000u}) {
        m_Journal.clear();
        Mouse(ignored, 30, 40);
        EXPECT_TRUE(m_Journal.empty()) << "type " << ignored;
    }
}

TEST_F(WidgetManagerEventTest, ADisabledOrDeadMainWindowGetsNoInput)
{
    for (const int flag : {int(CBaseWidget::FlagDisabled), int(CBaseWidget::FlagDead)}) {
        m_Journal.clear();
        // No Update may run while the dead flag is set, as it would release the main window and
        // leave the later checks without one.
        m_Main->AddFlags(flag);
        Mouse(zu::core::EventLeftMouseDown, 10, 10);
        Send(Key(zu::core::EventKeyDown, u"A"));
        Manager().HandleMouseWheelEvent(10, 10, 1);
        EXPECT_TRUE(m_Journal.empty());
        m_Main->RemFlags(flag);
    }
    m_Main->AddFlags(CBaseWidget::FlagHidden);
    Mouse(zu::core::EventLeftMouseDown, 10, 10);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"probe:down"}) << "a hidden one still does";
}

// A 1024 × 576 window showing the 1024 × 768 picture at 0.75, with bars of
// 128 pixels left and right.
class LetterboxTest : public WidgetManagerEventTest
{
protected:
    LetterboxTest()
    {
        // The client height has to change along with the view, because Mouse uses it to turn y
        // over. The base constructor has already installed the window, so replacing the view is
        // enough.
        m_App.platform.m_ClientRect = zu::misc::Rect<int>(0, 0, 1024, 576);
        Manager().UpdateView(zu::misc::Rect<float>(128, 0, 768, 576), Vector<float>(0.75f, 0.75f));
    }
};

TEST_F(LetterboxTest, AClickOnABarHitsNothingAndOneInThePictureLandsOnSourceCoordinates)
{
    Mouse(zu::core::EventLeftMouseDown, 100, 300);
    EXPECT_TRUE(m_Journal.empty()) << "the click reaches the GUI at x -37, left of the picture";
    // (100 - 128) / 0.75 = -37.3, cut to -37, and 300 / 0.75 = 400. AdaptPos does not hold the
    // point to the picture.
    EXPECT_EQ(Manager().AdaptPos(Vector<int>(100, 300)), Vector<int>(-37, 400));

    Mouse(zu::core::EventLeftMouseDown, 128 + 384, 288);
    EXPECT_EQ(m_Probe->positions.back(), Vector<int>(512, 384));
    Mouse(zu::core::EventLeftMouseDown, 895.9f, 575.9f);
    // 895.9 is first cut to 895, then (895 - 128) / 0.75 = 1022.7 is cut to 1022. Likewise 575.9
    // becomes 575 and then 766. Truncating once at the end would give 1023 and 767.
    EXPECT_EQ(m_Probe->positions.back(), Vector<int>(1022, 766)) << "positions are truncated at each step";

    m_Main->SetOffset(12, 34);
    // The source point is (512, 384); taking off the window's offset of (12, 34) leaves (500,
    // 350).
    EXPECT_EQ(Manager().AdaptPos(Vector<int>(128 + 384, 288)), Vector<int>(500, 350))
        << "then through the main window's own mapping";
}

TEST_F(LetterboxTest, MovesAreHeldToThePictureAndTellTheCursorFirst)
{
    // Sits at the origin, so the positions it records are source coordinates, and its mask lets it
    // hear moves that miss its single pixel.
    const ProbePtr hover = MakeProbe("hover", 0, 0, 1, 1, 0, CWidget::BroadcastOnMouseMove);
    m_Main->AddWidget(hover);
    zu::gui::CCursor& cursor = *zu::gui::g_Cursor::Instance();
    // Starts from a kind other than the pointer, so that the fallback during the move can be seen.
    cursor.SetCursor(zu::gui::CCursor::CursorHand);
    Mouse(zu::core::EventMouseMoved, 100, 300);
    EXPECT_EQ(cursor.GetPosition(), Vector<int>(0, 400));
    EXPECT_EQ(cursor.GetCursor(), zu::gui::CCursor::CursorPointer) << "a move falls back to the pointer";
    EXPECT_EQ(hover->positions.back(), Vector<int>(0, 400)) << "held at the picture's left edge";

    Mouse(zu::core::EventMouseMoved, 1000, 600);
    // Unclamped, the point would be about (1162, 800), since (1000 - 128) / 0.75 = 1162.7 and 600
    // / 0.75 = 800.
    EXPECT_EQ(cursor.GetPosition(), Vector<int>(1024, 768)) << "both ends of the picture included";

    cursor.HideCursor(true);
    cursor.SetCursor(zu::gui::CCursor::CursorText);
    Mouse(zu::core::EventMouseMoved, 500, 100);
    EXPECT_EQ(cursor.GetCursor(), zu::gui::CCursor::CursorText) << "a hidden cursor keeps its kind";
    cursor.HideCursor(false);
}

TEST_F(LetterboxTest, WheelEventsAreMappedButNotHeldToThePicture)
{
    // Covers exactly the left bar in source units, 128 wide and ending at x 0. If wheel points
    // were clamped as moves are, this widget would not be hit.
    const ProbePtr wheel = MakeProbe("wheel", -128, 0, 128, 768);
    wheel->journal = &m_Journal;
    m_Main->AddWidget(wheel);
    // The view reports wheel events with their origin at the bottom-left.
    Manager().HandleMouseWheelEvent(50, 576 - 300, -2);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"wheel:wheel"});
    // Relative to the widget's own left edge at -128 that is 24; y 276 from the bottom is 300 from
    // the top, and 300 / 0.75 = 400.
    EXPECT_EQ(wheel->positions.back(), Vector<int>(128 - 104, 400)) << "x (50 - 128) / 0.75 = -104, on the bar";
    EXPECT_EQ(wheel->wheelDeltas, std::vector<int>{-2});
}

} // namespace
