#include "platform/window/EventTranslator.h"

#include "platform/sys/Clock.h"
#include "platform/window/KeyTable.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

// Last: with X11 it brings Xlib, whose macros take common names.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/XKB.h>
#endif

namespace zu::platform::window {

namespace {

void AppendUtf16(char32_t code, std::u16string& out)
{
    if (code < 0x10000) {
        out += char16_t(code);
    } else {
        code -= 0x10000;
        out += char16_t(0xD800 + (code >> 10));
        out += char16_t(0xDC00 + (code & 0x3FF));
    }
}

// The characters Cocoa gives for a key without its modifiers but Shift: its
// fixed character for keys that type nothing, else the layout's character
// of the key, a letter in upper case with Shift. Empty for a key that has
// no character (a dead key, a media key). The layout is the group the
// press was made in where the window system told it; SDL's code of the key
// is of the group SDL's keymap holds.
std::u16string OwnCharacters(const SDL_Keysym& keysym)
{
    std::u16string characters;
    if (const char16_t fixed = CocoaCharacterOfScancode(keysym.scancode)) {
        characters += fixed;
        return characters;
    }
    const std::optional<char32_t> inGroup = CharacterInGroupInUse(keysym.scancode);
    const SDL_Keycode code = inGroup ? SDL_Keycode(*inGroup) : keysym.sym;
    if (code <= 0 || (code & SDLK_SCANCODE_MASK) != 0 || code < 0x20 || code == 0x7F || code > 0x10FFFF)
        return characters;
    char32_t character = char32_t(code);
    if ((keysym.mod & KMOD_SHIFT) != 0 && character >= 'a' && character <= 'z')
        character -= 'a' - 'A';
    AppendUtf16(character, characters);
    return characters;
}

uint32_t ButtonEventType(uint8_t button, bool down)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return down ? zu::core::EventLeftMouseDown : zu::core::EventLeftMouseUp;
    case SDL_BUTTON_RIGHT:
        return down ? zu::core::EventRightMouseDown : zu::core::EventRightMouseUp;
    default:
        return down ? zu::core::EventOtherMouseDown : zu::core::EventOtherMouseUp;
    }
}

uint32_t MotionEventType(uint32_t buttons)
{
    if (buttons & SDL_BUTTON_LMASK)
        return zu::core::EventLeftMouseDragged;
    if (buttons & SDL_BUTTON_RMASK)
        return zu::core::EventRightMouseDragged;
    if (buttons & (SDL_BUTTON_MMASK | SDL_BUTTON_X1MASK | SDL_BUTTON_X2MASK))
        return zu::core::EventOtherMouseDragged;
    return zu::core::EventMouseMoved;
}

// Of SDL's own range of event types, so no event of the system's is taken for it.
uint32_t AfterBoxType()
{
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

// SDL's masks hold 32 buttons; a button past them is not followed.
uint32_t ButtonMask(uint8_t button)
{
    return button >= 1 && button <= 32 ? uint32_t(1) << (button - 1) : 0;
}

// The same text but for the case of ASCII letters: what X11 types for a
// chord's letter, with or without Shift or Caps Lock, against the letter.
bool SameLetters(const std::u16string& a, const std::u16string& b)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&lower](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

bool IsAsciiLetter(const std::u16string& text)
{
    return text.size() == 1 && ((text[0] >= u'a' && text[0] <= u'z') || (text[0] >= u'A' && text[0] <= u'Z'));
}

// One character, of one or two UTF-16 units: what X11 types for a key.
bool IsOneCharacter(const std::u16string& text)
{
    return text.size() == 1 || (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00);
}

// Half a step more than the notches: the view takes movements above 1 and
// truncates them, so n notches arrive as n.
float WheelDelta(int notches)
{
    if (notches > 0)
        return float(notches) + 0.5f;
    if (notches < 0)
        return float(notches) - 0.5f;
    return 0;
}

} // namespace

uint32_t CServerClock::TicksOf(uint32_t serverTime, uint32_t readTicks)
{
    // Both clocks wrap at 2^32: the smaller offset is the one a signed
    // difference finds below the other.
    const uint32_t offset = readTicks - serverTime;
    if (!m_Known || int32_t(offset - m_Offset) < 0) {
        m_Offset = offset;
        m_Known = true;
    }
    return serverTime + m_Offset;
}

SDL_Event AfterBoxEvent()
{
    SDL_Event event = {};
    event.type = AfterBoxType();
    return event;
}

std::u16string Utf8ToUtf16(const char* text)
{
    // UTF-16 in the machine's own byte order, so that the units can be read as char16_t.
    const char* const encoding = SDL_BYTEORDER == SDL_LIL_ENDIAN ? "UTF-16LE" : "UTF-16BE";
    char* const converted = SDL_iconv_string(encoding, "UTF-8", text, SDL_strlen(text) + 1);
    std::u16string out;
    if (converted == nullptr)
        return out;
    for (const char* unit = converted; unit[0] != 0 || unit[1] != 0; unit += 2) {
        char16_t value = 0;
        SDL_memcpy(&value, unit, sizeof value);
        out += value;
    }
    SDL_free(converted);
    return out;
}

uint32_t CEventTranslator::TicksOfServerTime(uint32_t serverTime)
{
    // X11's CurrentTime: no time.
    if (serverTime == 0)
        return m_ReadTicks;
    return m_ServerClock.TicksOf(serverTime, m_ReadTicks);
}

void CEventTranslator::NoteSystemEvent(const SDL_Event& event)
{
    m_Source = SystemSource();
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* const message = event.syswm.msg;
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = message->msg.x11.event;
    // The server's times are 32 bits wide in whatever type Xlib keeps them.
    switch (x.type) {
    case KeyPress:
        m_Source.kind = SystemSource::KeyPressed;
        m_Source.ticks = TicksOfServerTime(uint32_t(x.xkey.time));
        m_Source.group = XkbGroupForCoreState(x.xkey.state);
        m_Source.display = x.xkey.display;
        break;
    case KeyRelease:
        TicksOfServerTime(uint32_t(x.xkey.time));
        break;
    case ButtonPress:
    case ButtonRelease:
        TicksOfServerTime(uint32_t(x.xbutton.time));
        break;
    case MotionNotify:
        TicksOfServerTime(uint32_t(x.xmotion.time));
        break;
    case EnterNotify:
    case LeaveNotify:
        TicksOfServerTime(uint32_t(x.xcrossing.time));
        break;
    case PropertyNotify:
        TicksOfServerTime(uint32_t(x.xproperty.time));
        break;
    case ClientMessage:
        // Whether it is the close request shows only in what SDL derives
        // from it; the time is read then.
        if (x.xclient.format == 32) {
            m_Source.kind = SystemSource::WordsMessage;
            m_Source.serverTime = uint32_t(x.xclient.data.l[1]);
        }
        break;
    default:
        break;
    }
#else
    (void)event;
#endif
}

void CEventTranslator::Emit(ShellEvent::Kind kind, uint32_t ticks, std::deque<ShellEvent>& out)
{
    Flush(out);
    ShellEvent event;
    event.kind = kind;
    event.ticks = ticks;
    out.push_back(event);
}

void CEventTranslator::EmitKey(uint32_t type, int scancode, uint32_t modifiers, const std::u16string& characters,
                               uint32_t ticks, bool repeat, std::deque<ShellEvent>& out)
{
    ShellEvent event;
    event.ticks = ticks;
    event.repeat = repeat;
    event.record.m_Type = type;
    event.record.m_Event.m_KeyCode = MacKeyCodeOfScancode(scancode);
    event.record.m_Event.m_ModifierFlags = modifiers;
    event.record.m_Event.m_CharactersIgnoringModifiers = characters;
    out.push_back(event);
    if (type == zu::core::EventKeyDown)
        m_CharactersDown[scancode] = characters;
}

void CEventTranslator::EmitMouse(uint32_t type, int x, int y, std::deque<ShellEvent>& out)
{
    Flush(out);
    ShellEvent event;
    event.ticks = m_ReadTicks;
    event.record.m_Type = type;
    event.record.m_Event.m_LocationInWindow = zu::misc::Vector<float>(float(x), float(m_ClientHeight - y));
    event.record.m_Event.m_ModifierFlags = m_Modifiers;
    out.push_back(event);
}

void CEventTranslator::CancelPresses(std::deque<ShellEvent>& out)
{
    if (m_ButtonsDown == 0)
        return;
    m_ButtonsDown = 0;
    Emit(ShellEvent::PressCancelled, m_ReadTicks, out);
}

void CEventTranslator::Flush(std::deque<ShellEvent>& out)
{
    if (!m_KeyWaiting)
        return;
    m_KeyWaiting = false;
    EmitKey(zu::core::EventKeyDown, m_WaitingScancode, m_WaitingModifiers, m_WaitingOwnCharacters, m_WaitingTicks,
            m_WaitingRepeat, out);
}

void CEventTranslator::Translate(const SDL_Event& event, std::deque<ShellEvent>& out)
{
    m_ReadTicks = ::platform::sys::Milliseconds();
    // The X event is no event of its own: it tells of the ones that follow.
    if (event.type == SDL_SYSWMEVENT) {
        NoteSystemEvent(event);
        return;
    }
    const SystemSource source = m_Source;
    m_Source = SystemSource();
    const bool afterChordLetter = m_ChordLetterSent;
    m_ChordLetterSent = false;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Flush(out);
        const SDL_Keysym& keysym = event.key.keysym;
        const int scancode = keysym.scancode;
        const bool repeat = event.type == SDL_KEYDOWN && event.key.repeat != 0;
        const uint32_t ticks = source.kind == SystemSource::KeyPressed ? source.ticks : m_ReadTicks;
        if (event.type == SDL_KEYDOWN)
            SetGroupInUse(source.kind == SystemSource::KeyPressed ? source.group : kNoGroup, source.display);
        m_Modifiers = CocoaModifierFlags(keysym.mod);
        if (IsModifierScancode(scancode)) {
            EmitKey(zu::core::EventFlagsChanged, scancode, m_Modifiers, std::u16string(), ticks, repeat, out);
            break;
        }
        if (event.type == SDL_KEYUP) {
            const auto down = m_CharactersDown.find(scancode);
            const std::u16string characters = down != m_CharactersDown.end() ? down->second : OwnCharacters(keysym);
            if (down != m_CharactersDown.end())
                m_CharactersDown.erase(down);
            EmitKey(zu::core::EventKeyUp, scancode, m_Modifiers, characters, ticks, false, out);
            break;
        }
        const bool typesNothing = CocoaCharacterOfScancode(scancode) != 0;
        const bool chord = (keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        std::u16string own = OwnCharacters(keysym);
        if (typesNothing || (chord && IsAsciiLetter(own))) {
            EmitKey(zu::core::EventKeyDown, scancode, m_Modifiers, own, ticks, repeat, out);
            if (!typesNothing && (keysym.mod & KMOD_CTRL) == 0) {
                m_ChordLetter = std::move(own);
                m_ChordLetterSent = true;
            }
            break;
        }
        m_KeyWaiting = true;
        m_WaitingChord = chord;
        m_WaitingScancode = scancode;
        m_WaitingModifiers = m_Modifiers;
        m_WaitingTicks = ticks;
        m_WaitingRepeat = repeat;
        m_WaitingOwnCharacters = std::move(own);
        break;
    }
    case SDL_TEXTINPUT: {
        const std::u16string text = Utf8ToUtf16(event.text.text);
        if (afterChordLetter && SameLetters(text, m_ChordLetter))
            break;
        if (m_KeyWaiting && (!m_WaitingChord || IsOneCharacter(text))) {
            m_KeyWaiting = false;
            EmitKey(zu::core::EventKeyDown, m_WaitingScancode, m_WaitingModifiers, text, m_WaitingTicks,
                    m_WaitingRepeat, out);
            break;
        }
        Flush(out);
        // Text with no key of its own: an input method's whole word. A
        // chord may have committed it, but it is text, not the chord: it
        // carries neither Control nor Command, which fields refuse.
        ShellEvent typed;
        typed.ticks = m_ReadTicks;
        typed.record.m_Type = zu::core::EventKeyDown;
        typed.record.m_Event.m_KeyCode = kNoMacKeyCode;
        typed.record.m_Event.m_ModifierFlags = m_Modifiers & ~(zu::core::ModifierControl | zu::core::ModifierCommand);
        typed.record.m_Event.m_CharactersIgnoringModifiers = text;
        out.push_back(typed);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL reports no release without its press, so a lone one is the
        // end of a press the game never got: cancelled, or made while a box
        // was up.
        const uint32_t mask = ButtonMask(event.button.button);
        if (event.type == SDL_MOUSEBUTTONUP && (m_ButtonsDown & mask) == 0)
            break;
        if (event.type == SDL_MOUSEBUTTONDOWN)
            m_ButtonsDown |= mask;
        else
            m_ButtonsDown &= ~mask;
        EmitMouse(ButtonEventType(event.button.button, event.type == SDL_MOUSEBUTTONDOWN), event.button.x,
                  event.button.y, out);
        break;
    }
    case SDL_MOUSEMOTION:
        EmitMouse(MotionEventType(event.motion.state), event.motion.x, event.motion.y, out);
        break;
    case SDL_MOUSEWHEEL: {
        EmitMouse(zu::core::EventScrollWheel, event.wheel.mouseX, event.wheel.mouseY, out);
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        out.back().record.m_Event.m_DeltaY = WheelDelta(notches);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // SDL makes it of the window manager's WM_DELETE_WINDOW alone,
            // whose second word is the time of the player's press (ICCCM).
            Emit(ShellEvent::CloseRequested,
                 source.kind == SystemSource::WordsMessage ? TicksOfServerTime(source.serverTime) : m_ReadTicks, out);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Emit(ShellEvent::BecameActive, m_ReadTicks, out);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Emit(ShellEvent::ResignedActive, m_ReadTicks, out);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Emit(ShellEvent::Minimized, m_ReadTicks, out);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            Emit(ShellEvent::Restored, m_ReadTicks, out);
            break;
        default:
            break;
        }
        break;
    case SDL_QUIT:
        Emit(ShellEvent::Quit, m_ReadTicks, out);
        break;
    default:
        if (event.type == AfterBoxType())
            CancelPresses(out);
        break;
    }
}

} // namespace zu::platform::window
