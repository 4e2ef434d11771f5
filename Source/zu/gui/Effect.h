#pragma once
// An effect attached to a widget: it changes the widget over time or
// decorates its drawing. The widget initialises an effect when it is added,
// lets it update the widget once per Update, calls it before and after its
// own drawing, and drops it at the start of the Update after it declared
// itself dead. The toolkit's timed effects are in TimedEffects.h; the game
// layer builds its window effects on this base and registers them by name
// (WidgetFactory.h).
#include "zu/misc/RefCountedObj.h"

namespace zu::graphics {
class CRenderer;
}

namespace zu::gui {

class CBaseWidget;

class CEffect : public zu::misc::CRefCountedObj
{
public:
    CEffect() = default;

    // Once, right after the effect joined the widget's list.
    virtual void InitWidget(CBaseWidget* widget);
    // Once per widget Update while the effect is listed.
    virtual void UpdateWidget(CBaseWidget* widget);
    // Inside the widget's transform and colour, before and after its DoDraw.
    virtual void BeforeDraw(const CBaseWidget* widget, zu::graphics::CRenderer* renderer) const;
    virtual void AfterDraw(const CBaseWidget* widget, zu::graphics::CRenderer* renderer) const;

    void SetDead(bool dead) { m_Dead = dead; }
    bool IsDead() const { return m_Dead; }

private:
    bool m_Dead = false;
};

} // namespace zu::gui
