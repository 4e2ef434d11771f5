#pragma once
// Reading and writing the attributes of the quest file and of saved levels.
// The quest file's numbers are whole-text decimal numbers; a malformed one is
// logged and leaves its field as it was, so one bad value never stops the
// game. Vectors ("x y") are read as sscanf reads "%f %f": a number that
// cannot be read is 0.
//
// Every text the quest writes (ids, hints, user data, scripts, resource
// ids) goes out through WriteTextAttribute, so that the reader gives back
// exactly what was held: the quest file's texts are bytes as the file had
// them, which a file declared ISO-8859-1, a character reference or an id cut
// to its length can leave outside UTF-8, and a hint may hold any character.
#include "zu/core/SettingsGroup.h"
#include "zu/graphics/Color.h"
#include "zu/misc/Vector.h"

#include <string>

namespace zu::misc {
class CXmlElement;
}

namespace qe {

// False when the attribute is absent (out untouched). An empty value gives
// 0; a malformed one is logged and leaves out as it was.
template <typename T>
bool ReadNumberAttribute(const zu::core::CSettingsGroup& group, const char* name, T& out)
{
    const zu::core::CSettingsGroup::IdString key(name);
    const zu::core::CSettingsGroup::KeyVal* const attribute = group.FindAttribute(key);
    if (!attribute)
        return false;
    if (attribute->value.Text().empty())
        out = T();
    else
        group.GetValue(key, out);
    return true;
}

// False when the attribute is absent (out untouched); otherwise out holds
// the two numbers read, 0 for each that could not be read (logged when the
// text is not two clean numbers).
bool ReadVectorAttribute(const zu::core::CSettingsGroup& group, const char* name, zu::misc::Vector<float>& out);

// The bytes as they are held, into a document that declares UTF-8. Well-formed
// UTF-8 is written as it is; every other byte above 0x7F, every control
// byte and NUL as a character reference &#xHH;, which the engine's reader
// gives back as that byte. (XML 1.0 allows no reference to NUL or to most
// control characters; the engine's documents use this form for them, and
// its reader is the one that reads them.) Nothing is cut at a NUL.
void WriteTextAttribute(zu::misc::CXmlElement& element, const char* name, const std::string& bytes);
// A wide text as its UTF-8, written as above; the reader's bytes turn back
// into the same text through zu::misc::UTF8ToWString, NUL included.
void WriteTextAttribute(zu::misc::CXmlElement& element, const char* name, const std::wstring& text);

// The "color" of images and clips: the packed colour A·2^24 + R·2^16 + G·2^8 + B
// as a signed decimal (opaque white is -1). State mode writes it only when
// it is not opaque white, since that is what a missing one reads as.
void WriteColorAttribute(zu::misc::CXmlElement& element, const zu::graphics::Color& colour, bool stateMode);
// The "color" read by the settings' colour reading; opaque white when absent.
zu::graphics::Color ReadColorAttribute(const zu::core::CSettingsGroup& element);

} // namespace qe
