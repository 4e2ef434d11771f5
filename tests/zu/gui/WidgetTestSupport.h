#pragma once
// A widget that records what the tree does to it, for the widget tests.
#include "zu/graphics/Renderer.h"
#include "zu/gui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace zu::test {

class ProbeWidget : public zu::gui::CWidget
{
public:
    typedef zu::misc::Vector<int> Point;

    explicit ProbeWidget(const char* id = "", uint32_t layer = 0, int broadcastMask = 0)
        : CWidget(id, layer, broadcastMask)
    {
    }

    // Every handler call as "<id>:<event>" (mouse events with "/b" in the
    // broadcast pass), in a journal that several probes may share.
    std::vector<std::string>* journal = nullptr;
    // What the mouse handlers answer.
    bool takesMouse = true;
    // What the key handlers answer (the node's own answer joined in).
    bool takesKeys = false;
    // A widget kind whose OnFocus keeps no focused flag.
    bool keepsNoFocusFlag = false;
    // Run inside OnMouseDown, before it answers.
    std::function<void(ProbeWidget&)> onMouseDown;
    // Run inside OnMouseMove in the hit-test pass, where a widget asks for
    // its cursor.
    std::function<void(ProbeWidget&)> onMouseMove;
    // Run inside OnRemove and DoUpdate.
    std::function<void(ProbeWidget&)> onRemove;
    std::function<void(ProbeWidget&)> onUpdate;
    zu::misc::Vector<float> preferred;
    // Filled over the widget's rectangle by DoDraw when not transparent.
    zu::graphics::Color paint;

    int removes = 0;
    int updates = 0;
    int focusChanges = 0;
    std::vector<bool> hides;
    std::vector<bool> disables;
    std::vector<Point> positions;
    std::vector<int> wheelDeltas;
    std::vector<int> buttons;
    // The keyboard state of every mouse event.
    std::vector<int> mouseStates;
    std::vector<std::string> actions;
    CWidget* lastFocusRequest = nullptr;

    bool OnMouseDown(const Point& position, MouseButtons button, int state, bool broadcast) override
    {
        Record(broadcast ? "down/b" : "down", position);
        buttons.push_back(button);
        mouseStates.push_back(state);
        if (onMouseDown)
            onMouseDown(*this);
        CWidget::OnMouseDown(position, button, state, broadcast);
        return takesMouse;
    }
    bool OnMouseMove(const Point& position, int state, bool broadcast) override
    {
        Record(broadcast ? "move/b" : "move", position);
        if (onMouseMove && !broadcast)
            onMouseMove(*this);
        CWidget::OnMouseMove(position, state, broadcast);
        return takesMouse;
    }
    bool OnMouseUp(const Point& position, MouseButtons button, int state, bool broadcast) override
    {
        Record(broadcast ? "up/b" : "up", position);
        buttons.push_back(button);
        mouseStates.push_back(state);
        CWidget::OnMouseUp(position, button, state, broadcast);
        return takesMouse;
    }
    bool OnKeyDown(int key, int state, int word, bool broadcast) override
    {
        Record(broadcast ? "key/b" : "key", Point(key, state));
        return CWidget::OnKeyDown(key, state, word, broadcast) || takesKeys;
    }
    bool OnKeyUp(int key, int state, int word, bool broadcast) override
    {
        Record(broadcast ? "keyup/b" : "keyup", Point(key, state));
        return CWidget::OnKeyUp(key, state, word, broadcast) || takesKeys;
    }
    bool OnChar(wchar_t character, int state, int word, bool broadcast) override
    {
        Record(broadcast ? "char/b" : "char", Point(int(character), state));
        return CWidget::OnChar(character, state, word, broadcast) || takesKeys;
    }
    bool OnMouseWheel(const Point& position, int delta, int state, bool broadcast) override
    {
        Record(broadcast ? "wheel/b" : "wheel", position);
        wheelDeltas.push_back(delta);
        CWidget::OnMouseWheel(position, delta, state, broadcast);
        return takesMouse;
    }
    void OnHide(bool hidden) override { hides.push_back(hidden); }
    void OnDisable(bool disabled) override { disables.push_back(disabled); }
    void OnRemove() override
    {
        ++removes;
        if (onRemove)
            onRemove(*this);
        CWidget::OnRemove();
    }
    void OnFocus(bool focused) override
    {
        ++focusChanges;
        if (!keepsNoFocusFlag)
            CWidget::OnFocus(focused);
    }
    void SetChildFocused(CWidget* widget) override
    {
        lastFocusRequest = widget;
        CWidget::SetChildFocused(widget);
    }
    void OnChildAction(const char* action, CWidget* widget) override
    {
        actions.push_back(std::string(action) + ":" + widget->GetId().c_str());
        CWidget::OnChildAction(action, widget);
    }
    zu::misc::Vector<float> GetPreferredSize() const override { return preferred; }
    void DoUpdate() override
    {
        ++updates;
        if (onUpdate)
            onUpdate(*this);
    }
    void DoDraw(zu::graphics::CRenderer* renderer) const override
    {
        if (paint.a != 0)
            renderer->RenderFilledPoly4(
                zu::misc::Poly4FromRect(zu::misc::Rect<float>(0, 0, GetSize().x, GetSize().y)), paint);
        CWidget::DoDraw(renderer);
    }

private:
    void Record(const char* event, const Point& position)
    {
        positions.push_back(position);
        if (journal)
            journal->push_back(std::string(GetId().c_str()) + ":" + event);
    }
};

typedef boost::intrusive_ptr<ProbeWidget> ProbePtr;

inline ProbePtr MakeProbe(const char* id, float x, float y, float width, float height, uint32_t layer = 0,
                          int broadcastMask = 0)
{
    ProbePtr probe(new ProbeWidget(id, layer, broadcastMask));
    probe->SetOffset(x, y);
    probe->SetSize(width, height);
    return probe;
}

// A widget that, pressed, tells its parent of a choice ("chosen"), as a
// button does, and goes on with the press.
class ChooserWidget : public ProbeWidget
{
public:
    explicit ChooserWidget(const char* id) : ProbeWidget(id)
    {
        SetSize(100, 100);
        onMouseDown = [](ProbeWidget& self) {
            if (zu::gui::CBaseWidget* const parent = self.GetParentWidget())
                parent->OnChildAction("chosen", &self);
        };
    }
};

} // namespace zu::test
