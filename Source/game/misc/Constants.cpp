/*
 * Looks the group up anew on each call, so a caller that comes before the application simply finds
 * no constants.
 */
#include "game/misc/Constants.h"

#include "zu/core/SettingsGroup.h"
#include "zu/gui/ApplicationLink.h"

namespace game::misc {

const zu::core::CSettingsGroup& GetConstants()
{
    const zu::gui::CApplicationLink* const application = zu::gui::GetApplicationLink();
    return application ? application->GetSettings().GetChild("Constants") : zu::core::g_EmptyGroup;
}

} // namespace game::misc
