// SDL events into records of the Mac's event model, as the widget manager
// and the shell read them.
#include "platform/window/EventTranslator.h"
#include "platform/window/KeyTable.h"
#include "support/ManualClock.h"
#include "support/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace zu::platform::window {
namespace {

using zu::core::EventInformation;

// Feeds made-up SDL events through a translator and compares what comes out with tables of
// expected results. Most tests go through Translate, which runs a list of events through a fresh
// CEventTranslator, flushes it and hands back the ShellEvents in order. The key tests then turn
// the records into short strings, so that a whole sequence is compared at once. Two tests work on
// time instead: one asks CServerClock directly, the other drives a translator step by step on a
// clock set by hand. Order matters throughout, as a key-down may wait for the text that follows
// it.
constexpr int kClientHeight = 100;

using zu::test::KeyEvent;
using zu::test::TextEvent;

SDL_Event Wheel(int notches, uint32_t direction = SDL_MOUSEWHEEL_NORMAL)
{
    return zu::test::WheelEvent(0, notches, direction);
}

// The translator is new for each call, so a button still down or a key still waiting in one row
// cannot change the result of the next.
std::vector<ShellEvent> Translate(const std::vector<SDL_Event>& events)
{
    CEventTranslator translator;
    // The height is needed to turn SDL's y, counted from the top, into one counted from the
    // bottom: y 20 becomes 100 - 20 = 80.
    translator.SetClientHeight(kClientHeight);
    std::deque<ShellEvent> out;
    for (const SDL_Event& event : events)
        translator.Translate(event, out);
    // A key-down may still be waiting for its text when the events run out, as the lone Option-Q
    // does. Without the flush its record would be missing from the result.
    translator.Flush(out);
    return std::vector<ShellEvent>(out.begin(), out.end());
}

// A key record as "type code flags characters" (characters as numbers).
std::string KeyText(const EventInformation& record)
{
    // The modifiers sit in the upper 16 bits, so the shift makes them small numbers that add up:
    // Command 16 and Shift 2 print as 18. Text that belongs to no key prints the key code 65535.
    std::string text = std::to_string(record.m_Type) + " " + std::to_string(record.m_Event.m_KeyCode) + " " +
                       std::to_string(record.m_Event.m_ModifierFlags >> 16);
    // These are UTF-16 units, not the UTF-8 bytes SDL delivers: the two bytes C3 A9 come out as
    // the single number 233.
    for (const char16_t character : record.m_Event.m_CharactersIgnoringModifiers)
        text += " " + std::to_string(int(character));
    return text;
}

// The kind of the event is not looked at, so this suits only input that yields key records.
std::vector<std::string> KeyTexts(const std::vector<SDL_Event>& events)
{
    std::vector<std::string> texts;
    for (const ShellEvent& event : Translate(events))
        texts.push_back(KeyText(event.record));
    return texts;
}

// The rows fix when a text event belongs to the key-down before it and when it is a record of its
// own. After Command-Q the text "q" is absorbed, giving one key-down; after Control-K the text "k"
// stays separate, giving two. After Control-Shift-1 the "!" is absorbed and replaces the digit. A
// text of two characters after Command-1 is separate again, and the key keeps its own 49.
TEST(EventTranslatorTest, KeysBecomeCocoaKeyRecords)
{
    // Shift is 2, Control 4, Option 8, Command 16 in the upper half of the flags.
    const struct
    {
        const char* what;
        std::vector<SDL_Event> events;
        // The whole expected output in order, where type 10 is a key-down, 11 a key-up and 12 a
        // change of the modifier flags.
        std::vector<std::string> records;
    } cases[] = {
        {"a key types its text",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), TextEvent("a"), KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a)},
         {"10 0 0 97", "11 0 0 97"}},
        {"shift: the flags change, then the typed capital",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
          KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), TextEvent("A")},
         {"12 56 2", "10 0 2 65"}},
        {"backspace is 127 on the Mac, not SDL's 8",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)},
         {"10 51 0 127"}},
        {"delete is the Mac's forward delete, not SDL's 127",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_DELETE, SDLK_DELETE)},
         {"10 117 0 63272"}},
        {"function keys and arrows type nothing and carry Cocoa's characters",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT),
          KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN)},
         {"10 122 0 63236", "10 123 0 63234", "10 36 0 13"}},
        {"with Control there is no text: the key's own character",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)},
         {"10 8 4 99"}},
        {"the text X11 types for a Command chord is the chord's, not a second key",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LGUI), TextEvent("q"),
          KeyEvent(SDL_KEYUP, SDL_SCANCODE_Q, SDLK_q, KMOD_LGUI)},
         {"10 12 16 113", "11 12 16 113"}},
        {"with Shift too, X11's capital is the chord's",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LGUI | KMOD_LSHIFT), TextEvent("Q")},
         {"10 12 18 81"}},
        {"an input method's word committed on a Control chord is the player's text",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL),
          KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL), TextEvent("\xED\x95\x9C"),
          KeyEvent(SDL_KEYUP, SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL)},
         {"12 59 4", "10 1 4 115", "10 65535 0 54620", "11 1 4 115"}},
        {"X11 types no letter for a Control chord: a letter after it is an input method's",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_K, SDLK_k, KMOD_LCTRL), TextEvent("k")},
         {"10 40 4 107", "10 65535 0 107"}},
        {"a digit with Command and Shift types X11's symbol, once",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_1, KMOD_LGUI | KMOD_LSHIFT), TextEvent("!"),
          KeyEvent(SDL_KEYUP, SDL_SCANCODE_1, SDLK_1, KMOD_LGUI | KMOD_LSHIFT)},
         {"10 18 18 33", "11 18 18 33"}},
        {"with Control and Shift too",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL | KMOD_LSHIFT), TextEvent("!")},
         {"10 18 6 33"}},
        {"a letter beyond ASCII with Command and Shift types X11's capital, once",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFTBRACKET, 0xFC, KMOD_LGUI | KMOD_LSHIFT), TextEvent("\xC3\x9C")},
         {"10 33 18 220"}},
        {"a digit with Control whose text never comes has its own character",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL), KeyEvent(SDL_KEYUP, SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL)},
         {"10 19 4 50", "11 19 4 50"}},
        {"a word of more than one character after a digit's chord is an input method's",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_1, KMOD_LGUI), TextEvent("\xED\x95\x9C\xEA\xB5\xAD")},
         {"10 18 16 49", "10 65535 0 54620 44397"}},
        {"Command-M is the GUI key with M",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m, KMOD_LGUI)},
         {"10 46 16 109"}},
        {"the profiler's Control-Option-Shift-R",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_R, SDLK_r, KMOD_LCTRL | KMOD_LALT | KMOD_LSHIFT)},
         {"10 15 14 82"}},
        {"a key whose text never comes goes out with its own character",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LALT)},
         {"10 12 8 113"}},
        {"an input method's word is one record of all its characters",
         {TextEvent("\xC3\xA9t\xC3\xA9")},
         {"10 65535 0 233 116 233"}},
        {"a key-up carries what its key-down typed",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT), TextEvent("!"), KeyEvent(SDL_KEYUP, SDL_SCANCODE_1, SDLK_1)},
         {"10 18 2 33", "11 18 0 33"}},
    };
    // Whole lists are compared, so a record too many fails a row just as a wrong one does. EXPECT
    // lets the remaining rows run after a failure.
    for (const auto& entry : cases)
        EXPECT_EQ(KeyTexts(entry.events), entry.records) << entry.what;
}

// The drag rows have no press before them: the type follows from the buttons held according to the
// motion event itself.
TEST(EventTranslatorTest, MouseRecordsHaveCocoaTypesAndBottomUpLocations)
{
    const struct
    {
        const char* what;
        SDL_Event event;
        uint32_t type;
    } cases[] = {
        {"move", zu::test::MotionEvent(5, 20, 0), zu::core::EventMouseMoved},
        {"left drag", zu::test::MotionEvent(5, 20, SDL_BUTTON_LMASK), zu::core::EventLeftMouseDragged},
        {"right drag, which the widget manager drops", zu::test::MotionEvent(5, 20, SDL_BUTTON_RMASK),
         zu::core::EventRightMouseDragged},
        {"middle drag", zu::test::MotionEvent(5, 20, SDL_BUTTON_MMASK), zu::core::EventOtherMouseDragged},
        {"left down", zu::test::ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 20), zu::core::EventLeftMouseDown},
        {"right up (after its press)", zu::test::ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 20),
         zu::core::EventRightMouseUp},
        {"middle down", zu::test::ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 20), zu::core::EventOtherMouseDown},
    };
    for (const auto& entry : cases) {
        std::vector<SDL_Event> events;
        // A release with no press before it is dropped, so the row for a release needs one first.
        // The press is made at 1,1 so that its place cannot pass for the release's 5,20.
        if (entry.event.type == SDL_MOUSEBUTTONUP)
            events.push_back(zu::test::ButtonEvent(SDL_MOUSEBUTTONDOWN, entry.event.button.button, 1, 1));
        events.push_back(entry.event);
        const std::vector<ShellEvent> out = Translate(events);
        // One record per event: two for the release row, one for the others. This has to stop the
        // test on failure, since back() on an empty vector is undefined.
        ASSERT_EQ(out.size(), events.size()) << entry.what;
        // The last record is the one of the row's own event, whether or not a press was put before
        // it.
        EXPECT_EQ(out.back().record.m_Type, entry.type) << entry.what;
        EXPECT_EQ(out.back().record.m_Event.m_LocationInWindow.x, 5) << entry.what;
        EXPECT_EQ(out.back().record.m_Event.m_LocationInWindow.y, kClientHeight - 20) << entry.what;
    }
}

// The word a box leaves as it closes: the presses the game got and not the
// releases of are cancelled, once. Each release the game gets follows its
// press: the later release of a button cut off, or of one pressed while the
// box was up, is not the game's; a new press and its release are.
TEST(EventTranslatorTest, PressesABoxCutOffAreCancelledAndLoneReleasesDropped)
{
    using zu::test::ButtonEvent;
    // All four events share one place, because these rows compare only the kinds and types of what
    // comes out, and their order.
    const SDL_Event leftDown = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 20);
    const SDL_Event leftUp = ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 20);
    const SDL_Event rightDown = ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 20);
    const SDL_Event rightUp = ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 20);
    // The types are kept as text so that they can stand in one list with the word "cancelled".
    const std::string left = std::to_string(zu::core::EventLeftMouseDown);
    const std::string leftRelease = std::to_string(zu::core::EventLeftMouseUp);
    const std::string right = std::to_string(zu::core::EventRightMouseDown);
    const std::string rightRelease = std::to_string(zu::core::EventRightMouseUp);
    const struct
    {
        const char* what;
        std::vector<SDL_Event> events;
        // In the row of two presses, seven events give five records: both presses, one cancel for
        // the two of them, then the new right click. The two releases right after the box leave
        // nothing.
        std::vector<std::string> records;
    } cases[] = {
        {"no press: nothing", {AfterBoxEvent()}, {}},
        {"a press: cancelled, its late release dropped, the next click whole",
         {leftDown, AfterBoxEvent(), leftUp, leftDown, leftUp},
         {left, "cancelled", left, leftRelease}},
        {"two presses, one cancel; both late releases dropped",
         {leftDown, rightDown, AfterBoxEvent(), rightUp, leftUp, rightDown, rightUp},
         {left, right, "cancelled", right, rightRelease}},
        {"a second box with nothing pressed since: nothing more",
         {leftDown, AfterBoxEvent(), AfterBoxEvent()},
         {left, "cancelled"}},
        {"the release of a press made while the box was up (dropped there)", {AfterBoxEvent(), rightUp}, {}},
        {"a click, then a lone release", {leftDown, leftUp, leftUp}, {left, leftRelease}},
    };
    for (const auto& entry : cases) {
        std::vector<std::string> records;
        // A cancel is told by the event's kind; the type in its record is not compared.
        for (const ShellEvent& event : Translate(entry.events))
            records.push_back(event.kind == ShellEvent::PressCancelled ? "cancelled"
                                                                       : std::to_string(event.record.m_Type));
        EXPECT_EQ(records, entry.records) << entry.what;
    }
}

// Half a notch is added away from zero: 1 becomes 1.5, 3 becomes 3.5 and -1 becomes -1.5. A
// flipped wheel changes the sign, so 1 gives -1.5. Zero stays 0 but still yields a record.
TEST(EventTranslatorTest, AWheelNotchIsMoreThanOneSoThatItCounts)
{
    const struct
    {
        SDL_Event event;
        float delta;
    } cases[] = {
        {Wheel(1), 1.5f}, {Wheel(-1), -1.5f}, {Wheel(3), 3.5f}, {Wheel(1, SDL_MOUSEWHEEL_FLIPPED), -1.5f}, {Wheel(0), 0},
    };
    for (const auto& entry : cases) {
        const std::vector<ShellEvent> out = Translate({entry.event});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].record.m_Type, zu::core::EventScrollWheel);
        // Comparing floats exactly is fine here, as halves have an exact binary form.
        EXPECT_EQ(out[0].record.m_Event.m_DeltaY, entry.delta) << entry.event.wheel.y;
        EXPECT_EQ(out[0].record.m_Event.m_LocationInWindow.y, kClientHeight - 30);
    }
}

TEST(EventTranslatorTest, WindowHappeningsKeepTheirPlaceAmongTheKeys)
{
    // Zeroed first, so that the fields the test does not set hold no stray values.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The waiting key goes out before what follows it.
    const std::vector<ShellEvent> out = Translate({KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b), focus, quit});
    // Stops the test if an event is missing, as the lines below index all three.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, ShellEvent::Input);
    // No text came for the key before the focus was lost, so it goes out with its own character.
    EXPECT_EQ(out[0].record.m_Event.m_CharactersIgnoringModifiers, u"b");
    EXPECT_EQ(out[1].kind, ShellEvent::ResignedActive);
    EXPECT_EQ(out[2].kind, ShellEvent::Quit);
}

// Works on a copy, so a row can use the first press and its repeats side by side.
SDL_Event Repeated(SDL_Event key)
{
    // SDL sets this field to a nonzero value on key-downs that come from holding the key.
    key.key.repeat = 1;
    return key;
}

// A held key comes again and again as SDL repeats it: each repeat is a
// key-down record like the first, marked as a repeat; the key comes up once.
TEST(EventTranslatorTest, AHeldKeysRepeatsAreMarkedKeyDowns)
{
    const SDL_Event a = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
    const SDL_Event commandQ = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LGUI);
    const SDL_Event left = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
    const struct
    {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> records;
    } cases[] = {
        {"a letter: its text each time",
         {a, TextEvent("a"), Repeated(a), TextEvent("a"), Repeated(a), TextEvent("a"),
          KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a)},
         {"10 0 0 97", "10 0 0 97 repeat", "10 0 0 97 repeat", "11 0 0 97"}},
        {"Command-Q, whose text X11 types each time",
         {commandQ, TextEvent("q"), Repeated(commandQ), TextEvent("q"), KeyEvent(SDL_KEYUP, SDL_SCANCODE_Q, SDLK_q, KMOD_LGUI)},
         {"10 12 16 113", "10 12 16 113 repeat", "11 12 16 113"}},
        {"an arrow", {left, Repeated(left)}, {"10 123 0 63234", "10 123 0 63234 repeat"}},
        {"a letter whose repeat's text does not come", {a, TextEvent("a"), Repeated(a)},
         {"10 0 0 97", "10 0 0 97 repeat"}},
    };
    for (const auto& entry : cases) {
        std::vector<std::string> records;
        // The repeat mark is on the ShellEvent and not in the record, so KeyText does not show it
        // and it is added here. The key-up after repeats is expected without it.
        for (const ShellEvent& event : Translate(entry.events))
            records.push_back(KeyText(event.record) + (event.repeat ? " repeat" : ""));
        EXPECT_EQ(records, entry.records) << entry.what;
    }
}

// The X server's times on the tick clock: by the smallest lag, tick at
// reading minus server time, seen so far.
TEST(EventTranslatorTest, ServerTimesArePlacedByTheSmallestLagSeen)
{
    // One event read from the server, with the tick it should be placed at. Reads of a row build
    // on each other: 5000 read at 100000 gives a lag of 95000, so 5150 lands on 100150. When 5200
    // is read at 100100 the lag shrinks to 94900, and 5300 then lands on 100200.
    struct Read
    {
        // Unsigned 32-bit, so the sums wrap: 0xFFFFFF00 read at 50 is a lag of 306, which puts
        // 0x40 at 64 + 306 = 370.
        uint32_t serverTime;
        uint32_t readTicks;
        uint32_t ticks;
    };
    const struct
    {
        const char* what;
        std::vector<Read> reads;
    } cases[] = {
        {"the first event: when it was read", {{5000, 100000, 100000}}},
        {"one read later than the first keeps its distance to it", {{5000, 100000, 100000}, {5150, 101000, 100150}}},
        {"one read sooner puts the clock closer, for the later ones too",
         {{5000, 100000, 100000}, {5200, 100100, 100100}, {5300, 100900, 100200}}},
        {"a server time before the first event's", {{5000, 100000, 100000}, {4900, 100300, 99900}}},
        {"both clocks wrap", {{0xFFFFFF00u, 50, 50}, {0x40, 2000, 370}, {0x50, 300, 300}}},
    };
    for (const auto& entry : cases) {
        // A new clock for each row, as the smallest lag is remembered from read to read.
        CServerClock clock;
        std::vector<uint32_t> ticks;
        std::vector<uint32_t> expected;
        for (const Read& read : entry.reads) {
            ticks.push_back(clock.TicksOf(read.serverTime, read.readTicks));
            expected.push_back(read.ticks);
        }
        EXPECT_EQ(ticks, expected) << entry.what;
    }
}

// When the player made a key press or pressed the close box, as SDL hands
// over the X event (SDL_SYSWMEVENT) before the events it makes of it; an
// event of no such X event, or one at X11's CurrentTime, was made when the
// translator read it.
TEST(EventTranslatorTest, KeysAndTheCloseBoxCarryWhenThePlayerMadeThem)
{
    using zu::test::X11CloseRequestEvent;
    using zu::test::X11KeyPressEvent;
    using zu::test::X11MotionEvent;
    // With Command held, the "q" that follows is absorbed into this press, so each press and its
    // text count as one event in the rows.
    const SDL_Event q = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LGUI);
    const SDL_Event a = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
    const SDL_Event close = zu::test::WindowEvent(SDL_WINDOWEVENT_CLOSE);
    const SDL_Event click = zu::test::ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
    // Read after this many milliseconds, on a clock that starts at 100000.
    struct Step
    {
        // Counted from the step before, not from the start: steps of 300 and 400 put the last one
        // at 100700.
        uint32_t after;
        SDL_Event event;
    };
    const struct
    {
        const char* what;
        // In the close box row, the motion at 5000 sets the lag to 95000. The request made at 5150
        // is read at 101000 but is placed at 100150, and the window event after it takes that
        // time. The click row shows that a mouse press carries the time it was read, 100400.
        std::vector<Step> steps;
        // "<record type or close> <ticks>"
        std::vector<std::string> events;
    } cases[] = {
        {"key presses read a second apart, made 100 ms apart",
         {{0, X11KeyPressEvent(5000)}, {0, q}, {0, TextEvent("q")}, {1000, X11KeyPressEvent(5100)}, {0, q},
          {0, TextEvent("q")}},
         {"10 100000", "10 100100"}},
        {"the close box read a second late",
         {{0, X11MotionEvent(5000)}, {1000, X11CloseRequestEvent(5150)}, {0, close}},
         {"close 100150"}},
        {"a key waiting for its text keeps its press's time",
         {{0, X11KeyPressEvent(5000)}, {0, a}, {250, TextEvent("a")}, {0, X11KeyPressEvent(5010)}, {0, a}},
         {"10 100000", "10 100010"}},
        {"a close request at CurrentTime, and a close of no X event",
         {{0, X11MotionEvent(5000)}, {300, X11CloseRequestEvent(0)}, {0, close}, {400, close}},
         {"close 100300", "close 100700"}},
        {"a key after an X event that is not its press",
         {{0, X11MotionEvent(5000)}, {200, X11KeyPressEvent(5010)}, {0, X11MotionEvent(5020)}, {300, q}},
         {"10 100500"}},
        {"the close box after a key press's X event", {{0, X11KeyPressEvent(5000)}, {600, close}}, {"close 100600"}},
        {"a click", {{0, X11MotionEvent(5000)}, {400, click}}, {"1 100400"}},
    };
    for (const auto& entry : cases) {
        zu::test::ManualClock clock(100000);
        // No client height is set, as this test compares types and times but no locations.
        CEventTranslator translator;
        std::deque<ShellEvent> out;
        for (const Step& step : entry.steps) {
            // The clock moves before the event is translated, so that the step's event is read at
            // the new time.
            clock.Advance(step.after);
            translator.Translate(step.event, out);
        }
        // Brings out a last key still waiting for its text, with the time of its press: 5010 is
        // placed at 100010 although it was read at 100250.
        translator.Flush(out);
        std::vector<std::string> events;
        // A close request is written as a word, since it is known by its kind rather than by a
        // record type.
        for (const ShellEvent& event : out)
            events.push_back((event.kind == ShellEvent::CloseRequested ? std::string("close")
                                                                       : std::to_string(event.record.m_Type)) +
                             " " + std::to_string(event.ticks));
        EXPECT_EQ(events, entry.events) << entry.what;
    }
}

} // namespace
} // namespace zu::platform::window
