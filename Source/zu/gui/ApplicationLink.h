#pragma once
// What the toolkit asks of the application object. The application sits one
// layer above the toolkit (it owns the widget manager and links the GUI), so
// the toolkit cannot call it by name: the application implements this
// interface and names itself with SetApplicationLink when it is built, as it
// names the view hook to the renderer (zu/graphics/ViewHook.h).
#include "zu/core/SettingsGroup.h"

namespace zu::gui {

class CApplicationLink
{
public:
    virtual ~CApplicationLink() = default;
    // The root of the application's settings tree.
    virtual const zu::core::CSettingsGroup& GetSettings() const = 0;
};

// The link the toolkit asks; null until one is set (tests, tools).
CApplicationLink* GetApplicationLink();

// Names the link; null withdraws it. The caller keeps ownership and withdraws
// the link before destroying it.
void SetApplicationLink(CApplicationLink* link);

} // namespace zu::gui
