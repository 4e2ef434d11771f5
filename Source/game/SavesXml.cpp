#include "game/SavesXml.h"

#include "zu/core/SettingsGroup.h"
#include "zu/diag/Log.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/ToString.h"
#include "zu/misc/UberXml.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/unicode.h"

#include <cstdio>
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
    if (text.empty()) {
        field = 0;
        return true;
    }
    if (!zu::misc::ParseExactNumber(text, field))
        zu::diag::g_Log::Instance().LogA(kGameLogChannel, zu::diag::LogWarning,
                                         "%s: attribute %s holds \"%s\", not a whole number; kept %d",
                                         group.GetId().c_str(), name, text.c_str(), field);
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

namespace {

// Bytes of the well-formed UTF-8 sequence at value[at], by the reader's own
// table of lead bytes; 0 when the byte starts none.
size_t SequenceLength(const std::string& value, size_t at)
{
    const size_t length = g_UTF8ByteTable[static_cast<unsigned char>(value[at])];
    if (length < 2 || at + length > value.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(value[at + i]) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

void WriteTextAttribute(zu::misc::CXmlElement& element, const char* name, const std::string& value)
{
    // Texts from scripts are bytes, not always UTF-8. The reader steps over
    // whole UTF-8 sequences when it looks for a value's closing quote, so a
    // stray lead byte would take the quote with it: every byte above 0x7F
    // outside a well-formed sequence is written as a character reference,
    // which reads back as the same byte.
    std::string text;
    size_t runStart = 0; // bytes from here on need only the usual escapes
    for (size_t at = 0; at < value.size();) {
        const unsigned char byte = static_cast<unsigned char>(value[at]);
        if (byte < 0x80) {
            ++at;
        } else if (const size_t length = SequenceLength(value, at)) {
            at += length;
        } else {
            text += zu::misc::UTF8ToUTF8ForXML(value.substr(runStart, at - runStart));
            char reference[8];
            std::snprintf(reference, sizeof(reference), "&#x%02X;", static_cast<unsigned>(byte));
            text += reference;
            runStart = ++at;
        }
    }
    text += zu::misc::UTF8ToUTF8ForXML(value.substr(runStart));
    element.Attr(name, text.c_str());
}

} // namespace game
