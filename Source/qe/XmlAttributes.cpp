/*
 * Reads vector and colour attributes from settings groups and writes text and colour ones to XML
 * elements; wide text goes through the byte overload, so both are escaped alike.
 */
#include "qe/XmlAttributes.h"

#include "zu/diag/Log.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/ToString.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/unicode.h"

namespace qe {

bool ReadVectorAttribute(const zu::core::CSettingsGroup& group, const char* name, zu::misc::Vector<float>& out)
{
    const zu::core::CSettingsGroup::KeyVal* const attribute =
        group.FindAttribute(zu::core::CSettingsGroup::IdString(name));
    if (!attribute)
        return false;
    const std::string& text = attribute->value.Text();
    float numbers[2] = {0, 0};
    bool clean = false;
    // The text "5 abc" gives (5, 0) with a warning and still returns true; false means only that
    // the attribute is absent.
    zu::misc::ScanNumbers(text, numbers, 2, &clean);
    if (!clean)
        zu::diag::g_Log::Instance().LogA("quest", zu::diag::LogWarning,
                                         "Value \"%s\" of \"%s\" is not two numbers; what cannot be read is 0",
                                         text.c_str(), name);
    out = zu::misc::Vector<float>(numbers[0], numbers[1]);
    return true;
}

void WriteTextAttribute(zu::misc::CXmlElement& element, const char* name, const std::string& bytes)
{
    // The escaped text holds no NUL, so the writer's C string carries it whole.
    element.Attr(name, zu::misc::BytesToUTF8ForXML(bytes).c_str());
}

void WriteTextAttribute(zu::misc::CXmlElement& element, const char* name, const std::wstring& text)
{
    WriteTextAttribute(element, name, zu::misc::WStringToUTF8(text));
}

void WriteColorAttribute(zu::misc::CXmlElement& element, const zu::graphics::Color& colour, bool stateMode)
{
    // Alpha counts too: white with alpha 128 is written even in state mode, since a missing
    // attribute reads back as opaque.
    const bool opaqueWhite = colour.r == 255 && colour.g == 255 && colour.b == 255 && colour.a == 255;
    if (!stateMode || !opaqueWhite)
        element.Attr("color", zu::misc::ToString(colour));
}

zu::graphics::Color ReadColorAttribute(const zu::core::CSettingsGroup& element)
{
    // This default must stay the colour WriteColorAttribute leaves out in state mode, or a saved
    // state would load with other colours.
    zu::graphics::Color colour(255, 255, 255, 255);
    element.GetValue("color", colour);
    return colour;
}

} // namespace qe
