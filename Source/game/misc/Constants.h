#pragma once
// The game's constants: the settings group that properties/constants.xml
// provides, where the options, the music and the record table find their
// defaults (default_options, tracks_options, records_window, ...).
namespace zu::core {
class CSettingsGroup;
}

namespace game::misc {

// The direct child "Constants" of the application's settings root; the
// shared empty group when there is no application or no such child.
const zu::core::CSettingsGroup& GetConstants();

} // namespace game::misc
