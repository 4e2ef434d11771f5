/*
 * Converts between the attributes of settings groups or XML elements and the game's ints and
 * texts. Reading goes through the parsed settings tree and writing through the XML writer's
 * elements, with wide texts decoded from UTF-8 on the way in.
 */
#include "game/SavesXml.h"

#include "zu/core/SettingsGroup.h"
#include "zu/diag/Log.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/ToString.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/unicode.h"

#include <cstring>

namespace game {

const char kGameLogChannel[] = "app";

bool IsElement(const zu::core::CSettingsGroup& group, const char* name)
{
    return std::strcmp(group.GetId().c_str(), name) == 0;
}

bool ReadIntAttribute(const zu::core::CSettingsGroup& group, const char* name, int& field)
{
    const zu::core::CSettingsGroup::KeyVal* attribute = group.FindAttribute(name);
    if (!attribute)
        return false;
    const std::string text = attribute->value.Text();
    // Present but empty counts as 0 and not as absent, so field is overwritten here.
    if (text.empty()) {
        field = 0;
        return true;
    }
    if (!zu::misc::ParseExactNumber(text, field))
        zu::diag::g_Log::Instance().LogA(kGameLogChannel, zu::diag::LogWarning,
                                         "%s: attribute %s holds \"%s\", not a whole number; kept %d",
                                         group.GetId().c_str(), name, text.c_str(), field);
    // True even for a malformed number: the result reports that the attribute exists, not that
    // field changed.
    return true;
}

std::wstring ReadWideAttribute(const zu::core::CSettingsGroup& group, const char* name)
{
    return zu::misc::UTF8ToWString(group.GetValue(name));
}

void WriteIntAttribute(zu::misc::CXmlElement& element, const char* name, int value)
{
    element.Attr(name, zu::misc::ToString(value));
}

void WriteTextAttribute(zu::misc::CXmlElement& element, const char* name, const std::string& value)
{
    // Texts from scripts are bytes, not always UTF-8.
    element.Attr(name, zu::misc::BytesToUTF8ForXML(value).c_str());
}

} // namespace game
