/*
 * Forwards the platform's state changes and frame calls to the linked application. The link is
 * looked up anew on each call, and nothing happens while it is null.
 */
#include "zu/core/SystemIntegration.h"

#include "zu/gui/ApplicationLink.h"

namespace zu::core {

void CSystemIntegration::MinimizeApp(bool minimized)
{
    zu::gui::CApplicationLink* const application = zu::gui::GetApplicationLink();
    if (!application || application->GetMinimizedFlag() == minimized)
        return;
    // Stored before Activate runs, so Activate finds the new state in the link. A repeated report
    // of the same state never gets here.
    application->SetMinimizedFlag(minimized);
    application->Activate();
}

void CSystemIntegration::ActivateApp(bool active)
{
    zu::gui::CApplicationLink* const application = zu::gui::GetApplicationLink();
    if (!application || application->GetActiveFlag() == active)
        return;
    application->SetActiveFlag(active);
    application->Activate();
}

void CSystemIntegration::AppUpdate()
{
    if (zu::gui::CApplicationLink* const application = zu::gui::GetApplicationLink())
        application->Update();
}

void CSystemIntegration::AppDraw()
{
    if (zu::gui::CApplicationLink* const application = zu::gui::GetApplicationLink())
        application->Draw();
}

} // namespace zu::core
