#pragma once
// The test layout's one window: a dark background, the logo texture and
// three tiles to click, in the 1024 x 768 source resolution. Tiles show the
// hand cursor and change colour when clicked; every click, wheel turn, key
// and character is reported. Keys of the layout: f switches between the
// window and full screen, p takes a screenshot, Escape quits.
#include "zu/graphics/Image.h"
#include "zu/gui/BaseWindow.h"
#include "zu/gui/Widget.h"

#include <functional>

namespace layout {

class CTile : public zu::gui::CWidget
{
public:
    CTile(const char* id, const zu::graphics::Color& colour, const zu::graphics::Color& clicked);

    bool OnMouseMove(const zu::misc::Vector<int>& position, int keyboardState, bool broadcast) override;
    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;

protected:
    void DoDraw(zu::graphics::CRenderer* renderer) const override;

private:
    zu::graphics::Color m_Colour;
    zu::graphics::Color m_Clicked;
    bool m_On = false;
};

class CLayoutWindow : public zu::gui::CBaseWindow
{
public:
    struct Actions
    {
        std::function<void()> toggleFullScreen;
        std::function<void()> screenshot;
        std::function<void()> quit;
    };

    explicit CLayoutWindow(const Actions& actions);

    bool OnMouseDown(const zu::misc::Vector<int>& position, MouseButtons button, int keyboardState,
                     bool broadcast) override;
    bool OnMouseWheel(const zu::misc::Vector<int>& position, int delta, int keyboardState, bool broadcast) override;
    bool OnKeyDown(int key, int keyboardState, int platformWord, bool broadcast) override;
    bool OnKeyUp(int key, int keyboardState, int platformWord, bool broadcast) override;
    bool OnChar(wchar_t character, int keyboardState, int platformWord, bool broadcast) override;

protected:
    void DoDraw(zu::graphics::CRenderer* renderer) const override;

private:
    Actions m_Actions;
    zu::graphics::CImage m_Logo;
};

} // namespace layout
