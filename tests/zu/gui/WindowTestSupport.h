#pragma once
// A window that records what the window stack does to it, for the window,
// modal and widget-manager tests.
#include "zu/gui/BaseWindow.h"

#include "WidgetTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace zu::test {

class ProbeWindow : public zu::gui::CBaseWindow
{
public:
    explicit ProbeWindow(const char* id) : CBaseWindow(id) {}

    // "<id>:added" and "<id>:leave?", shared like the probes' journal.
    std::vector<std::string>* journal = nullptr;
    // The answer to OnRemoveFromParentWindow.
    bool agreesToLeave = true;
    // Run inside DoUpdate, before the window's own work.
    std::function<void(ProbeWindow&)> onUpdate;
    int updates = 0;

    void OnAddToParentWindow() override { Note("added"); }
    bool OnRemoveFromParentWindow() override
    {
        Note("leave?");
        return agreesToLeave;
    }
    void DoUpdate() override
    {
        ++updates;
        if (onUpdate)
            onUpdate(*this);
        CBaseWindow::DoUpdate();
    }

private:
    void Note(const char* what)
    {
        if (journal)
            journal->push_back(std::string(GetId().c_str()) + ":" + what);
    }
};

typedef boost::intrusive_ptr<ProbeWindow> ProbeWindowPtr;

inline ProbeWindowPtr MakeWindow(const char* id, std::vector<std::string>* journal = nullptr)
{
    ProbeWindowPtr window(new ProbeWindow(id));
    window->SetSize(1024, 768);
    window->journal = journal;
    return window;
}

} // namespace zu::test
