// BindMisc: the runtime's std namespace, the global text functions, the fixed
// strings of zu and the namespace zu.misc (message boxes, files and paths,
// bit operations, text comparison, the XML writer, the string table, the
// file watcher, geometry, and zu.misc.anim). Its classes hold no state of
// their own; objects scripts build belong to the script.
#include "zu/lua/LuaBindings.h"

#include "zu/diag/Message.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindSupport.h"
#include "zu/lua/mluabind/impl/StdString.h"
#include "zu/misc/RefCountedObj.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/sys/FileWatcher.h"

namespace zu::lua {

namespace {

using zu::misc::CFileWatcher;
using zu::misc::CLocalString;
using zu::misc::CStringTable;

// The flags of the message box functions have no effect here.
void MyMessageBoxW(const std::wstring& text, unsigned int)
{
    zu::diag::message::ShowW(text.c_str());
}

// The text comes first and the caption second, as scripts were written for.
void MyMessageBoxA(const char* text, const char* caption, unsigned int)
{
    if (IsText(text, "zu.misc.MessageBox") && IsText(caption, "zu.misc.MessageBox"))
        zu::diag::message::ShowA(caption, text);
}

int BitwiseXor(int a, int b)
{
    return a ^ b;
}

int BitwiseAnd(int a, int b)
{
    return a & b;
}

int BitwiseOr(int a, int b)
{
    return a | b;
}

// True when a sorts before b or equals it, by character code.
bool StringCompare(const std::wstring& a, const std::wstring& b)
{
    return a < b || a == b;
}

mluabind::i::DeclaratorClass& DeclareUtilities()
{
    using mluabind::Class;
    using mluabind::Declare;
    using mluabind::Function;
    return *Declare("") + Function("MessageBoxW", &MyMessageBoxW) + Function("MessageBox", &MyMessageBoxA) +
           Function("BitwiseXor", &BitwiseXor) + Function("BitwiseAnd", &BitwiseAnd) +
           Function("BitwiseOr", &BitwiseOr) + Function("StringCompare", &StringCompare) +
           (*Declare("g_StringTable") +
            Function("Instance", mluabind::LivesForTheRun<&zu::misc::g_StringTable::Instance>)) +
           BindPair<bool, float>("BoolFloatPair") + Class<zu::misc::CRefCountedObj>("CRefCountedObj") +
           Class<CLocalString>("CLocalString")
               .Constructor<>()
               .Constructor<const std::wstring&>()
               .Constructor<const CLocalString&>()
               .Method("c_str", &CLocalString::c_str) +
           Class<CStringTable>("CStringTable")
               .Constructor<>()
               .Method("GetString", &CStringTable::GetString)
               .Method("FormatByStringsID",
                       static_cast<std::wstring (CStringTable::*)(const std::wstring&) const>(
                           &CStringTable::FormatByStringsID))
               .Method("FormatByStringsID",
                       static_cast<std::wstring (CStringTable::*)(const std::string&) const>(
                           &CStringTable::FormatByStringsID))
               .Method("FormatByStringsID", static_cast<std::wstring (CStringTable::*)(const char*) const>(
                                                &CStringTable::FormatByStringsID)) +
           Class<CFileWatcher>("CFileWatcher")
               .Constructor<bool, unsigned int>()
               .Method("WatchFile", &CFileWatcher::WatchFile)
               .Method("ClearWatches", &CFileWatcher::ClearWatches)
               .Method("IsFilesChanged", &CFileWatcher::IsFilesChanged)
               .Method("GetChangedFiles", &CFileWatcher::GetChangedFiles)
               .Method("ResetChanges", &CFileWatcher::ResetChanges);
}

} // namespace

void BindMisc(CLua& lua)
{
    using mluabind::Declare;
    lua.StartBinding();
    mluabind::BindStdLibrary(&lua);
    lua.Insert(DeclareTextFunctions());
    lua.Insert(*Declare("zu") + DeclareFixedStrings() +
               (*Declare("misc") + DeclareAnimation() + DeclareUtilities() + DeclareFileFunctions() +
                DeclareXmlWriter() + DeclareGeometry()));
    mluabind::CHost::FinishBinding();
}

} // namespace zu::lua
