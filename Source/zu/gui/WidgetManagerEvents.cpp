// Platform event records into widget input.
#include "zu/gui/WidgetManager.h"

#include "zu/core/SystemIntegration.h"
#include "zu/gui/ApplicationLink.h"
#include "zu/gui/BaseWindow.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/KeyCodes.h"

#include <algorithm>
#include <string>

namespace zu::gui {

zu::misc::Vector<int> CWidgetManager::ToWindowPoint(float x, float y) const
{
    zu::misc::Rect<int> client;
    if (zu::core::CSystemIntegration* const platform = GetSystemIntegration())
        platform->GetWindowClientRect(client);
    return zu::misc::Vector<int>(zu::misc::TruncateToInt(x), zu::misc::TruncateToInt(float(client.height) - y));
}

void CWidgetManager::HandleMouseMove(const zu::misc::Vector<int>& windowPoint)
{
    // Moves over the letterbox bars are held at the picture's edge, so the
    // cursor and hovering stay inside the picture.
    const float x = std::min(std::max(float(windowPoint.x), m_View.x), m_View.x + m_View.width);
    const float y = std::min(std::max(float(windowPoint.y), m_View.y), m_View.y + m_View.height);
    const zu::misc::Vector<int> clamped(zu::misc::TruncateToInt(x), zu::misc::TruncateToInt(y));
    g_Cursor::Instance()->OnMouseMove(ToGuiPoint(clamped));
    OnMouseMove(AdaptPos(clamped), 0);
}

void CWidgetManager::HandleKeys(const zu::core::EventInformation& record, bool down)
{
    // A copy: a handler may run a modal loop that reuses the platform's records.
    const std::u16string characters = record.m_Event.m_CharactersIgnoringModifiers;
    for (const char16_t character : characters) {
        const int key = MacOSXKeycodeToZU(character);
        if (down) {
            if (key != ZU_NONE)
                OnKeyDown(key, m_KeyboardState, 0);
            OnChar(wchar_t(character), m_KeyboardState, 0);
        } else if (key != ZU_NONE) {
            OnKeyUp(key, m_KeyboardState, 0);
        }
    }
}

void CWidgetManager::HandleEvent(zu::core::EventInformation& record)
{
    const zu::misc::Vector<float>& location = record.m_Event.m_LocationInWindow;
    // Clicks are not held to the picture: a click on a bar reaches the GUI
    // outside the source rectangle.
    const auto click = [&] { return AdaptPos(ToWindowPoint(location.x, location.y)); };
    switch (record.m_Type) {
    case zu::core::EventLeftMouseDown:
        OnMouseDown(click(), CBaseWidget::LeftButton, 0);
        break;
    case zu::core::EventLeftMouseUp:
        OnMouseUp(click(), CBaseWidget::LeftButton, 0);
        break;
    case zu::core::EventRightMouseDown:
        OnMouseDown(click(), CBaseWidget::RightButton, 0);
        break;
    case zu::core::EventRightMouseUp:
        OnMouseUp(click(), CBaseWidget::RightButton, 0);
        break;
    case zu::core::EventOtherMouseDown:
        OnMouseDown(click(), CBaseWidget::MiddleButton, 0);
        break;
    case zu::core::EventOtherMouseUp:
        OnMouseUp(click(), CBaseWidget::MiddleButton, 0);
        break;
    case zu::core::EventMouseMoved:
    case zu::core::EventLeftMouseDragged:
        HandleMouseMove(ToWindowPoint(location.x, location.y));
        break;
    case zu::core::EventKeyDown:
        HandleKeys(record, true);
        break;
    case zu::core::EventKeyUp:
        HandleKeys(record, false);
        break;
    case zu::core::EventFlagsChanged:
        m_KeyboardState = GetKeyboardStateFromModifiers(record.m_Event.m_ModifierFlags);
        break;
    default:
        // Right- and other-button drags; the wheel comes through the view.
        break;
    }
}

void CWidgetManager::HandleMouseWheelEvent(int x, int y, int delta)
{
    OnMouseWheel(AdaptPos(ToWindowPoint(float(x), float(y))), delta, 0);
}

} // namespace zu::gui
