#pragma once
// What the tests of the game's effects share: the application's settings
// (effect entries and constants) on a fake application, the time manager on
// its hand-stepped clock, a parent window whose updates drive everything,
// windows that name their show and hide effects as the layouts do, and a
// widget that paints its rectangle and records the renderer's colour and
// matrix each time it is drawn.
#include "support/FakeApplication.h"
#include "zu/gui/BaseWindow.h"
#include "zu/gui/Effect.h"
#include "zu/gui/Widget.h"
#include "zu/gui/Window.h"
#include "zu/misc/Matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::test {

// The text as a document the settings reader takes.
std::string Document(const std::string& xml);

class PaintedWidget : public zu::gui::CWidget
{
public:
    PaintedWidget() : CWidget("painted", 1, 0) {}

    void DoDraw(zu::graphics::CRenderer* renderer) const override;

    mutable std::vector<zu::graphics::Color> colours;
    mutable std::vector<zu::misc::FloatMatrix> matrices;
};

class EffectsTest : public testing::Test
{
protected:
    EffectsTest();

    // One more XML document into the application's settings.
    void Settings(const std::string& xml);
    // The clock moves on to `milliseconds` after the test began, in frames,
    // then the parent window updates (and with it every window and widget).
    void At(int milliseconds);
    // A window at (8, 8), 16 × 16, with a painted widget over all of it,
    // whose template names the effects.
    boost::intrusive_ptr<zu::gui::CWindow> MakeWindow(const char* showEffect, const char* hideEffect);

    template <class Effect>
    static size_t CountEffects(const zu::gui::CBaseWidget& widget, bool liveOnly = true)
    {
        size_t count = 0;
        for (zu::gui::CBaseWidget::ConstEffectIterator it = widget.GetEffects(); !it.IsEnd(); it.Next())
            if (dynamic_cast<const Effect*>(it.Get().get()) && !(liveOnly && it.Get()->IsDead()))
                ++count;
        return count;
    }

    // The parent's child widgets of that class.
    template <class Widget>
    std::vector<boost::intrusive_ptr<Widget>> ChildrenOf()
    {
        std::vector<boost::intrusive_ptr<Widget>> found;
        for (zu::gui::CBaseWidget::WidgetIterator it = m_Parent->GetWidgets(); !it.IsEnd(); it.Next())
            if (auto* widget = dynamic_cast<Widget*>(it.Get().get()))
                found.emplace_back(widget);
        return found;
    }

    zu::test::FakeApplication m_App;
    const zu::gui::CBaseWindow::WindowPtr m_Parent;
    int m_Now = 0;
};

} // namespace game::test
