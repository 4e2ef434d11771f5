/*
 * Reads numbers, identifiers and templates from settings nodes. The three ReadNumber overloads
 * share one function template, which tells an absent attribute from an empty one before the
 * settings reader converts the text. ReadId checks the length before it assigns.
 */
#include "zu/gui/WidgetSettings.h"

#include "zu/diag/Log.h"

namespace zu::gui {

namespace {

template <typename T>
void ReadNumberValue(const zu::core::CSettingsGroup& node, const char* key, T& value)
{
    const zu::core::CSettingsGroup::KeyVal* attribute = node.FindAttribute(key);
    if (!attribute)
        return;
    // Empty text is settled here as 0 and does not reach the numeric reader.
    if (attribute->value.Text().empty())
        value = 0;
    else
        node.GetValue(key, value);
}

} // namespace

void ReadNumber(const zu::core::CSettingsGroup& node, const char* key, float& value)
{
    ReadNumberValue(node, key, value);
}

void ReadNumber(const zu::core::CSettingsGroup& node, const char* key, unsigned int& value)
{
    ReadNumberValue(node, key, value);
}

void ReadNumber(const zu::core::CSettingsGroup& node, const char* key, int& value)
{
    ReadNumberValue(node, key, value);
}

bool ReadId(const zu::core::CSettingsGroup& node, const char* key, zu::String<char, 88>& id)
{
    const std::string& text = node.GetValue(key);
    // An absent attribute reads as empty text and passes this test, so it clears id, where
    // ReadNumber would keep the old value.
    if (text.size() > zu::String<char, 88>::kMaxLength) {
        zu::diag::g_Log::Instance().LogA("gui", zu::diag::LogError,
                                         "Value of \"%s\" in <%s> is longer than %lu characters and was not used: %s",
                                         key, node.GetId().c_str(), zu::String<char, 88>::kMaxLength, text.c_str());
        return false;
    }
    id = text;
    return true;
}

const zu::core::CSettingsGroup& GetTemplate(const zu::core::CSettingsGroup& node,
                                            const zu::core::CSettingsGroup& templates, const char* tag)
{
    return templates.GetChildByAttribute(tag, "id", node.GetValue(tag), false);
}

} // namespace zu::gui
