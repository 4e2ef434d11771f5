#pragma once
// How the game's own XML files (saves.xml, options.xml) hold their values.
// Numbers are written with zu::misc::ToString and read strictly: an empty
// value is 0, a value that is not one whole number is logged and leaves the
// field as it was, and so does an absent attribute. Wide texts are stored as
// UTF-8. Every value is escaped on the way out, so no name a player or a
// script chose can break the file.
#include <string>

namespace zu::core {
class CSettingsGroup;
}
namespace zu::misc {
class CXmlElement;
}

namespace game {

// The log channel of the game layer.
extern const char kGameLogChannel[];

// Whether the group stands for an element of that name.
bool IsElement(const zu::core::CSettingsGroup& group, const char* name);

// Reads the attribute into field when present; the result tells whether it was.
bool ReadIntAttribute(const zu::core::CSettingsGroup& group, const char* name, int& field);
// The attribute's UTF-8 text as a wide text; empty when absent.
std::wstring ReadWideAttribute(const zu::core::CSettingsGroup& group, const char* name);

void WriteIntAttribute(zu::misc::CXmlElement& element, const char* name, int value);
// The bytes as they are held, escaped for XML.
void WriteTextAttribute(zu::misc::CXmlElement& element, const char* name, const std::string& value);

} // namespace game
