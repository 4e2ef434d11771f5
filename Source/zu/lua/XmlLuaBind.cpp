// The XML writer of zu.misc: CXmlWriter collects a document, CXmlElement
// writes one element into it (its end when it is flushed or collected).
//
// An element points at its writer and at its name. For elements scripts
// create, both are made to outlive it: the element keeps the script's writer
// (or parent element, and through it the writer) alive until it is collected
// itself, so its end tag never goes to a freed writer, and its name is kept
// for the life of the process (documents use a small set of names).
//
// Attribute values scripts write are escaped like the wide texts the engine
// writes: a value a player typed cannot end the attribute or the element.
#include "zu/lua/LuaBindSupport.h"

#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/LuaCustomVariable.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/unicode.h"

#include <cstring>
#include <string>
#include <unordered_set>

namespace zu::lua {

namespace {

using zu::misc::CXmlElement;
using zu::misc::CXmlWriter;

// Ties the new object a constructor returns to the object passed as its
// first argument, when that one is the script's: the first is then released
// only after the new one.
class KeepsFirstArgumentAlive : public mluabind::i::GenericMethodPolicy
{
public:
    void BeforePerformCallV(mluabind::CHost*, lua_State*, mluabind::i::LuaCustomVariable*, bool,
                            int firstArgument) override
    {
        m_FirstArgument = firstArgument;
    }

    int AfterPerformCallV(mluabind::CHost*, lua_State* L, mluabind::i::LuaCustomVariable*, bool,
                          int results) override
    {
        if (results == 1 && m_FirstArgument > 0)
            mluabind::i::AnchorToSource(L, -1, m_FirstArgument);
        return results;
    }

private:
    int m_FirstArgument = 0;
};

// One copy of each element name, never freed: elements refer to it.
const char* KeptName(const char* name)
{
    static auto* const names = new std::unordered_set<std::string>();
    return names->insert(name).first->c_str();
}

CXmlElement* NewElement(CXmlWriter& writer, const char* name)
{
    if (!IsText(name, "zu.misc.CXmlElement"))
        return nullptr;
    return new CXmlElement(writer, KeptName(name));
}

CXmlElement* NewChildElement(CXmlElement& parent, const char* name)
{
    if (!IsText(name, "zu.misc.CXmlElement"))
        return nullptr;
    return new CXmlElement(parent, KeptName(name));
}

void Attr(CXmlElement& element, const char* name, const char* value)
{
    element.Attr(name, zu::misc::BytesToUTF8ForXML(value ? value : "").c_str());
}

// The first `length` bytes of the text as they are, or all of it when
// `length` is negative; a length past the text's end is refused.
void Write(CXmlWriter& writer, const char* text, int length)
{
    if (text && length >= 0 && static_cast<size_t>(length) > std::strlen(text)) {
        ReportScriptError("zu.misc.CXmlWriter.Write", "%d bytes are more than the text holds", length);
        return;
    }
    writer.Write(text, length);
}

void SaveToFile(const CXmlWriter& writer, const std::wstring& path)
{
    if (IsPath(path, "zu.misc.CXmlWriter.SaveToFile"))
        writer.SaveToFile(path);
}

} // namespace

mluabind::i::DeclaratorClass& DeclareXmlWriter()
{
    using mluabind::i::NewInHostMemory;
    // The one-argument writer constructor is explicit: a writer built on the
    // fly from a boolean would die with the call that made it, under the
    // element written into it.
    return *mluabind::Declare("") +
           mluabind::Class<CXmlWriter>("CXmlWriter")
               .Constructor<>()
               .Constructor<bool>(mluabind::i::NoPolicy(), true)
               .Constructor<bool, bool>()
               .Method("SaveToFile", &SaveToFile)
               .Method("Write", &Write)
               .Method("Write", static_cast<void (CXmlWriter::*)(const wchar_t*)>(&CXmlWriter::Write)) +
           mluabind::Class<CXmlElement>("CXmlElement")
               .ConstructorWith<&NewChildElement>(NewInHostMemory<KeepsFirstArgumentAlive>())
               .ConstructorWith<&NewElement>(NewInHostMemory<KeepsFirstArgumentAlive>())
               .Method("Flush", &CXmlElement::Flush)
               .Method("Attr", &Attr);
}

} // namespace zu::lua
