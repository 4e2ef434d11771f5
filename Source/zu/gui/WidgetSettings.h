#pragma once
// Reading widget nodes of the settings tree (properties/gui.xml and the
// templates of the group "GUITemplates"). Malformed values are logged by the
// settings readers and leave the value as it was.
#include "zu/core/SettingsGroup.h"

#include <string>

namespace zu::gui {

// The attribute as a number: an absent one keeps value, an empty one gives 0.
void ReadNumber(const zu::core::CSettingsGroup& node, const char* key, float& value);
void ReadNumber(const zu::core::CSettingsGroup& node, const char* key, unsigned int& value);
void ReadNumber(const zu::core::CSettingsGroup& node, const char* key, int& value);

// The attribute's text into an identifier of at most 87 characters. An
// absent attribute gives the empty text; a longer one is refused with a log
// line (false, id unchanged), since a cut id would name another widget,
// texture or template.
bool ReadId(const zu::core::CSettingsGroup& node, const char* key, zu::String<char, 88>& id);

// A kind's look: the attribute of the node named after the kind's template
// tag (such as "button_template") holds a template id, and the template is
// the first direct child of templates with that tag whose "id" equals it.
// None found gives the empty group, whose keys all read as empty, so a
// missing template gives a plain widget rather than an error.
const zu::core::CSettingsGroup& GetTemplate(const zu::core::CSettingsGroup& node,
                                            const zu::core::CSettingsGroup& templates, const char* tag);

} // namespace zu::gui
