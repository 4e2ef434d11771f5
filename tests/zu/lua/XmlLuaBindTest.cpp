// zu.misc.CXmlWriter and CXmlElement from scripts: the document they write,
// escaped attribute values, and elements that outlive what a script dropped.
#include "support/LuaHarness.h"
#include "support/TempDir.h"
#include "zu/core/Settings.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>

namespace {

using zu::test::ReadFile;

// Gives each test its own directory and puts the output file's name in the script global "path",
// so the script that saves a document and the C++ code that reads it back use the same file.
class XmlApi : public zu::test::ScriptApiTest
{
protected:
    XmlApi() : m_Path(m_Dir.File("out.xml"))
    {
        lua_pushstring(m_Lua.GetLuaState(), m_Path.c_str());
        lua_setglobal(m_Lua.GetLuaState(), "path");
    }

    // Must stay declared before m_Path: members are initialized in declaration order, and the
    // constructor asks m_Dir for the path.
    zu::test::TempDir m_Dir;
    std::string m_Path;
};

TEST_F(XmlApi, ElementsWriteTheirTagsAttributesAndEnds)
{
    // The leaf is flushed twice, yet its tag appears once in the expected text, so a repeated
    // Flush adds nothing. An element with a child gets a separate end tag, while one without ends
    // in "/>".
    ASSERT_TRUE(Run("local w = zu.misc.CXmlWriter(false)\n"
                    "local root = zu.misc.CXmlElement(w, 'root')\n"
                    "root.Attr('a', '1')\n"
                    "local leaf = zu.misc.CXmlElement(root, 'leaf')\n"
                    "leaf.Attr('b', '2')\n"
                    "leaf.Flush() leaf.Flush()\n"
                    "root.Flush()\n"
                    "w.SaveToFile(path)"));
    EXPECT_EQ("<root a=\"1\" >\n<leaf b=\"2\" />\n</root>\n", ReadFile(m_Path));
    // Without an argument the writer starts with the XML declaration. A length of -1 writes the
    // whole text, and 2 writes just the first two bytes of 'abc'.
    ASSERT_TRUE(Run("local w = zu.misc.CXmlWriter() w.Write('<x/>', -1) w.Write('abc', 2) w.SaveToFile(path)"));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x/>ab", ReadFile(m_Path));
    EXPECT_TRUE(m_Lua.Errors().empty());
}

TEST_F(XmlApi, AttributeValuesAreEscapedAndReadBackAsWritten)
{
    // Mixes quotes, markup characters, a control byte, a complete two-byte UTF-8 character and a
    // lead byte 0xC3 with nothing valid after it. All of it must come back byte for byte.
    const std::string typed = "say \"hi\" <b> & 'x' \x01 caf\xC3\xA9 stray \xC3\" end";
    lua_pushlstring(m_Lua.GetLuaState(), typed.data(), typed.size());
    lua_setglobal(m_Lua.GetLuaState(), "typed");
    // The second attribute shows that the difficult value ends where it should and leaves what
    // follows readable.
    ASSERT_TRUE(Run("local w = zu.misc.CXmlWriter()\n"
                    "local e = zu.misc.CXmlElement(w, 'profile')\n"
                    "e.Attr('name', typed) e.Attr('next', 'ok') e.Flush()\n"
                    "w.SaveToFile(path)"));
    zu::core::CSettings settings;
    ASSERT_TRUE(settings.LoadXmlDirect(std::wstring(m_Path.begin(), m_Path.end()))) << ReadFile(m_Path);
    const zu::core::CSettingsGroup& profile = settings.GetChild("profile");
    EXPECT_EQ(typed, profile.GetValue("name"));
    EXPECT_EQ("ok", profile.GetValue("next"));
}

TEST_F(XmlApi, ElementsKeepTheirWriterAndParentAliveUntilTheyGo)
{
    // The names are built at run time, so after each call the script holds no other reference to
    // those strings and a collection may free them. The orphan's writer is likewise reachable only
    // through its element. Attr is then called after the collections, when anything not kept alive
    // would be gone.
    ASSERT_TRUE(Run("w = zu.misc.CXmlWriter(false)\n"
                    "local parent = zu.misc.CXmlElement(w, 'p' .. string.rep('q', 2))\n"
                    "child = zu.misc.CXmlElement(parent, table.concat({ 'c', 'h' }))\n"
                    "orphan = zu.misc.CXmlElement(zu.misc.CXmlWriter(false), 'o')\n"
                    "parent = nil collectgarbage() collectgarbage()\n"
                    "child.Attr('x', '1') orphan.Attr('y', '2')\n"
                    "child = nil orphan = nil collectgarbage() collectgarbage()\n"
                    "w.SaveToFile(path)"));
    EXPECT_EQ("<pqq >\n<ch x=\"1\" />\n</pqq>\n", ReadFile(m_Path))
        << "the parent ends after its child, when the child is collected";
    EXPECT_TRUE(m_Lua.Errors().empty());
}

TEST_F(XmlApi, MisuseIsRefused)
{
    // All three errors come from one run, so a refused call does not stop the script. They arrive
    // in statement order: a length of 4 for a three-byte text, a nil name, and a boolean where a
    // writer or parent belongs.
    const std::vector<std::string> errors = ErrorsOf("local w = zu.misc.CXmlWriter(false)\n"
                                                     "w.Write('abc', 4)\n"
                                                     "e = zu.misc.CXmlElement(w, nil)\n"
                                                     "f = zu.misc.CXmlElement(true, 'x')\n"
                                                     "w.SaveToFile(path)");
    ASSERT_EQ(3u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("4 bytes are more than the text holds")) << errors[0];
    EXPECT_NE(std::string::npos, errors[1].find("the text is nil")) << errors[1];
    EXPECT_NE(std::string::npos, errors[2].find("Can't match constructor to create")) << errors[2];
    EXPECT_EQ("nil", Eval("e"));
    EXPECT_EQ("nil", Eval("f"));
    EXPECT_EQ("", ReadFile(m_Path));
}

} // namespace
