#pragma once
// What the toolkit asks of the application object. The application sits one
// layer above the toolkit (it owns the widget manager and links the GUI), so
// the toolkit cannot call it by name: the application implements this
// interface and names itself with SetApplicationLink when it is built, as it
// names the view hook to the renderer (zu/graphics/ViewHook.h).
#include "zu/core/SettingsGroup.h"
#include "zu/misc/Vector.h"

#include <boost/intrusive_ptr.hpp>

namespace zu::core {
class CSystemIntegration;
}

namespace zu::graphics {
class CRenderer;
}

namespace zu::gui {

class CBaseWindow;

class CApplicationLink
{
public:
    virtual ~CApplicationLink() = default;
    // The root of the application's settings tree.
    virtual const zu::core::CSettingsGroup& GetSettings() const = 0;
    // The platform object (modal loops, the client rectangle); null until
    // the program handed one over.
    virtual zu::core::CSystemIntegration* GetSystemIntegration() const = 0;
    // The main window, the first of the chain of child windows that is on
    // the screen; null without one (and by default).
    virtual boost::intrusive_ptr<CBaseWindow> GetMainWindow();
    // The last window of the chain of child windows from the main window;
    // null without a main window (and by default). Tooltips show in it.
    virtual boost::intrusive_ptr<CBaseWindow> GetTopWindow();
    // The renderer; null while there is none (and by default). Windows keep
    // their drags inside its source resolution.
    virtual const zu::graphics::CRenderer* GetRenderer() const;

    // What the platform drives through CSystemIntegration's support
    // operations: the minimized flag and the system's activation flag as
    // stored (not combined), the reaction to a change of either, and one
    // frame's update and drawing.
    virtual bool GetMinimizedFlag() const = 0;
    virtual void SetMinimizedFlag(bool minimized) = 0;
    virtual bool GetActiveFlag() const = 0;
    virtual void SetActiveFlag(bool active) = 0;
    virtual void Activate() = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
};

// The link the toolkit asks; null until one is set (tests, tools).
CApplicationLink* GetApplicationLink();

// Names the link; null withdraws it. The caller keeps ownership and withdraws
// the link before destroying it.
void SetApplicationLink(CApplicationLink* link);

// The linked application's platform object; null without either.
zu::core::CSystemIntegration* GetSystemIntegration();
// The linked application's main window; null without either.
boost::intrusive_ptr<CBaseWindow> GetMainWindow();
// The linked application's top window; null without either.
boost::intrusive_ptr<CBaseWindow> GetTopWindow();
// The linked application's renderer; null without either.
const zu::graphics::CRenderer* GetRenderer();

} // namespace zu::gui
