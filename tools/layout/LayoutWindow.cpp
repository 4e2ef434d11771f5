/*
 * Builds a fixed scene of background, logo and three toggling tiles, and turns input into report
 * lines. Mouse presses go through the base class first, and the window reports only those that
 * nothing took. Keys and characters are reported before they trigger the callbacks in Actions, and
 * then still go on to the base class.
 */
#include "LayoutWindow.h"

#include "Report.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/Cursor.h"
#include "zu/gui/KeyCodes.h"

namespace layout {

namespace {

const zu::graphics::Color kBackground(24, 32, 64, 255);

void Fill(zu::graphics::CRenderer* renderer, const zu::misc::Vector<float>& size, const zu::graphics::Color& colour)
{
    renderer->RenderFilledPoly4(zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, size.x, size.y)), colour);
}

} // namespace

CTile::CTile(const char* id, const zu::graphics::Color& colour, const zu::graphics::Color& clicked)
    : CWidget(id, 0, 0)
    , m_Colour(colour)
    , m_Clicked(clicked)
{
}

// A broadcast move leaves the cursor alone, but the base class sees both kinds.
bool CTile::OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast)
{
    if (!broadcast)
        zu::gui::g_Cursor::Instance()->SetCursor(zu::gui::CCursor::CursorHand);
    CWidget::OnMouseMove(position, keyboardState, broadcast);
    return true;
}

// Each direct press flips the tile between its two colours, so a second press restores the first.
// Returning true marks the press as taken; a broadcast changes and reports nothing.
bool CTile::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                        bool broadcast)
{
    if (broadcast)
        return false;
    m_On = !m_On;
    Report("down %d %d %d %s", int(button), position.x, position.y, GetId().c_str());
    return true;
}

void CTile::DoDraw(zu::graphics::CRenderer* renderer) const
{
    Fill(renderer, GetSize(), m_On ? m_Clicked : m_Colour);
}

CLayoutWindow::CLayoutWindow(const Actions& actions)
    : CBaseWindow("layout")
    , m_Actions(actions)
    , m_Logo(zu::String<char, 88>("layout_logo"))
{
    SetSize(1024, 768);
    m_Logo.SetRect(zu::misc::Rect<float>(64, 64, 0, 0));
    const struct
    {
        const char* id;
        float x;
        zu::graphics::Color colour;
        zu::graphics::Color clicked;
    } tiles[] = {
        {"left", 128, zu::graphics::Color(200, 60, 60, 255), zu::graphics::Color(255, 160, 160, 255)},
        {"middle", 448, zu::graphics::Color(60, 200, 60, 255), zu::graphics::Color(160, 255, 160, 255)},
        {"right", 768, zu::graphics::Color(60, 60, 200, 255), zu::graphics::Color(160, 160, 255, 255)},
    };
    // The tiles are 128 wide with gaps of 192 between them (128 to 256, 448 to 576, 768 to 896),
    // which leaves 128 free at either side of the 1024.
    for (const auto& tile : tiles) {
        WidgetPtr widget(new CTile(tile.id, tile.colour, tile.clicked));
        widget->SetOffset(tile.x, 448);
        widget->SetSize(128, 128);
        AddWidget(widget);
    }
}

bool CLayoutWindow::OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                                bool broadcast)
{
    // The base class has to run first, because its result decides whether this was a press on the
    // background.
    const bool taken = CBaseWindow::OnMouseDown(position, button, keyboardState, broadcast);
    if (!taken && !broadcast)
        Report("down %d %d %d background", int(button), position.x, position.y);
    return taken;
}

bool CLayoutWindow::OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState,
                                 bool broadcast)
{
    if (!broadcast)
        Report("wheel %d", delta);
    return CBaseWindow::OnMouseWheel(position, delta, keyboardState, broadcast);
}

bool CLayoutWindow::OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast)
{
    Report("key %d %d", key, keyboardState);
    // An unset callback is skipped. The base class is still called afterwards, so quit must not
    // destroy this window.
    if (key == zu::gui::ZU_ESC && m_Actions.quit)
        m_Actions.quit();
    return CBaseWindow::OnKeyDown(key, keyboardState, platformWord, broadcast);
}

bool CLayoutWindow::OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast)
{
    Report("keyup %d", key);
    return CBaseWindow::OnKeyUp(key, keyboardState, platformWord, broadcast);
}

// Works on the typed character and not the key code, so a capital F or P is reported but triggers
// nothing.
bool CLayoutWindow::OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast)
{
    Report("char %d %d", int(character), keyboardState);
    if (character == L'f' && m_Actions.toggleFullScreen)
        m_Actions.toggleFullScreen();
    else if (character == L'p' && m_Actions.screenshot)
        m_Actions.screenshot();
    return CBaseWindow::OnChar(character, keyboardState, platformWord, broadcast);
}

void CLayoutWindow::DoDraw(zu::graphics::CRenderer* renderer) const
{
    // Drawn from back to front: the background fills the whole window and would hide anything
    // drawn before it.
    Fill(renderer, GetSize(), kBackground);
    m_Logo.Draw(renderer);
    CBaseWindow::DoDraw(renderer);
}

} // namespace layout
