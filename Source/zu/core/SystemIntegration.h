#pragma once
// The platform interface behind the application: the event loop and its
// modal levels, the window and screen modes, the client rectangle and the
// coordinate conversions, the mouse position and the system cursor. The
// application holds one implementation; the GUI reaches it through the
// application link (zu/gui/ApplicationLink.h) for modal loops, event
// translation and the cursor, the renderer for the client rectangle.
//
// Events reach the widget manager as EventInformation records that keep the
// Mac's event model: its event type numbers, its modifier-flag layout, its
// virtual key codes and its characters (function keys in the private-use
// range from 0xF700). A platform translates its own events into them once,
// so everything above this interface reads one event model on every system.
//
// The header carries only declarations and inline code besides the support
// operations, so the toolkit can call the interface without linking the
// application library that implements those.
#include "zu/misc/Rect.h"
#include "zu/misc/Vector.h"

#include <cstdint>
#include <string>

namespace zu::core {

// Cocoa's event type numbers, as the event records carry them.
enum EventType : uint32_t
{
    EventLeftMouseDown = 1,
    EventLeftMouseUp = 2,
    EventRightMouseDown = 3,
    EventRightMouseUp = 4,
    EventMouseMoved = 5,
    EventLeftMouseDragged = 6,
    EventRightMouseDragged = 7,
    EventKeyDown = 10,
    EventKeyUp = 11,
    EventFlagsChanged = 12,
    EventScrollWheel = 22,
    EventOtherMouseDown = 25,
    EventOtherMouseUp = 26,
    EventOtherMouseDragged = 27,
};

// Bits of the modifier-flag word, in Cocoa's layout: the device-independent
// flags sit in the upper 16 bits.
enum ModifierFlag : uint32_t
{
    ModifierCapsLock = 1u << 16,
    ModifierShift = 1u << 17,
    ModifierControl = 1u << 18,
    ModifierOption = 1u << 19,
    ModifierCommand = 1u << 20,
    ModifierDeviceIndependentMask = 0xFFFF0000u,
};

// One platform event, as the Mac's event object described it.
struct NativeEvent
{
    // Where the event happened in the window: window pixels, origin at the
    // bottom-left corner of the drawing area, y growing upwards.
    zu::misc::Vector<float> m_LocationInWindow;
    // The modifier keys held, in the ModifierFlag layout.
    uint32_t m_ModifierFlags = 0;
    // The Mac virtual key code of a key event (46 is the M key, 15 the R key).
    uint16_t m_KeyCode = 0;
    // The characters of a key event without the modifiers applied, as UTF-16
    // units; several when an input method delivers a whole text at once.
    std::u16string m_CharactersIgnoringModifiers;
    // The vertical movement of a scroll-wheel event, positive away from the
    // user; the view passes on only movements larger than 1.
    float m_DeltaY = 0;
};

// The event being dispatched at one level of the event loop.
struct EventInformation
{
    NativeEvent m_Event;
    // One of EventType; other numbers are events no one above translates.
    uint32_t m_Type = 0;
};

class CSystemIntegration
{
public:
    // The system cursor kinds.
    enum SysCursor
    {
        SysCursorPointer = 0,
        SysCursorHand = 1,
        SysCursorText = 2,
        SysCursorHourglass = 3,
    };

    virtual ~CSystemIntegration() = default;

    // Creates the platform's application objects; false makes the
    // application's Init fail.
    virtual bool Init() = 0;
    // Finishes the platform's launch and runs the main loop until Stop. Each
    // turn drains the pending events, calls AppUpdate once and has the
    // window redrawn (which calls AppDraw).
    virtual void Run() = 0;
    // Makes every running loop level end.
    virtual void Stop() = 0;
    // Releases the platform's resources at application shutdown.
    virtual void Shutdown() = 0;
    // False when another instance of the program runs.
    virtual bool EnsureSingleInstance() = 0;
    // Runs a nested loop of the same kind as the main loop and returns when
    // it is stopped.
    virtual void DoModal() = 0;
    // Ends the innermost running loop level once its current turn is done.
    virtual void StopModal() = 0;
    // Creates or adapts the window (or the full-screen window) and its
    // OpenGL view for the mode; false when it cannot.
    virtual bool ChangeScreenMode(bool fullscreen, bool bits32, unsigned long width, unsigned long height) = 0;
    // The desktop's display mode as it was when the program started.
    virtual bool GetOriginalDesktopDimentions(unsigned long& width, unsigned long& height) = 0;
    // The event being dispatched at the current loop level.
    virtual EventInformation& GetCurrentEvent() = 0;
    // The platform's own handling of the current event, after the application's.
    virtual void DefaultWindowProc() = 0;
    // The drawing area in client coordinates: (0, 0, width, height).
    virtual void GetWindowClientRect(zu::misc::Rect<int>& rect) = 0;
    // Grows a client size to the size of the framed window that holds it.
    virtual void AdjustClientRectToWindow(zu::misc::Rect<int>& rect) = 0;
    // The part of the screen a framed window may occupy.
    virtual void GetDesktopWindowedSpace(zu::misc::Rect<int>& rect) = 0;
    // Screen coordinates have their origin at the main screen's top-left
    // corner, client coordinates at the drawing area's; y grows downwards in both.
    virtual void ScreenCoordsIntoClient(zu::misc::Vector<int>& point) = 0;
    virtual void ClientCoordsIntoScreen(zu::misc::Vector<int>& point) = 0;
    // Moves the mouse pointer to a screen point.
    virtual void SetMouseCursorPos(const zu::misc::Vector<int>& point) = 0;
    // The mouse position in screen coordinates.
    virtual void GetMouseCursorPos(zu::misc::Vector<int>& point) = 0;
    // Selects the system cursor's kind; with show also shows it.
    virtual void SetSysCursor(SysCursor kind, bool show) = 0;
    // The kind last selected.
    virtual SysCursor GetSysCursor() = 0;
    // Shows (with the selected kind) or hides the system cursor over the window.
    virtual void ShowSysCursor(bool show) = 0;
    virtual bool IsSysCursorShown() = 0;

    // What an implementation reports to the application, and how it lets
    // the application run a frame. Nothing happens while no application is
    // linked (tools, tests).
    //
    // A change of the minimized state: stored, then the application's Activate.
    void MinimizeApp(bool minimized);
    // A change of the system's activation of the program: stored, then Activate.
    void ActivateApp(bool active);
    // One application frame: its Update.
    void AppUpdate();
    // The application's Draw.
    void AppDraw();
};

} // namespace zu::core
