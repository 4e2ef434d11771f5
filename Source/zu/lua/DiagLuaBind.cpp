// BindDiag: the namespace zu.diag (the log) and zu.diag.message (message
// boxes). Texts from scripts are written as they stand: they go to the log
// as arguments of "%s" / "%ls", never as formats, and a nil text is a script
// error rather than a null pointer handed on.
#include "zu/lua/LuaBindings.h"

#include "zu/diag/Message.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindSupport.h"
#include "zu/lua/mluabind/impl/Class.h"

#include <string>

namespace zu::lua {

namespace {

void ShowA(const char* text)
{
    if (IsText(text, "zu.diag.message.ShowA"))
        zu::diag::message::ShowA(text);
}

void ShowCaptionedA(const char* caption, const char* text)
{
    if (IsText(caption, "zu.diag.message.ShowA") && IsText(text, "zu.diag.message.ShowA"))
        zu::diag::message::ShowA(caption, text);
}

void ShowW(const wchar_t* text)
{
    if (IsText(text, "zu.diag.message.ShowW"))
        zu::diag::message::ShowW(text);
}

void ShowCaptionedW(const wchar_t* caption, const wchar_t* text)
{
    if (IsText(caption, "zu.diag.message.ShowW") && IsText(text, "zu.diag.message.ShowW"))
        zu::diag::message::ShowW(caption, text);
}

// The text as _T gives it.
void LogWideString(const char* channel, zu::diag::LogLevel level, const std::wstring& text)
{
    zu::diag::g_Log::Instance().LogW(channel, level, L"%ls", text.c_str());
}

} // namespace

void LogA(const char* channel, zu::diag::LogLevel level, const char* text)
{
    if (IsText(text, "zu.diag.LogA"))
        zu::diag::g_Log::Instance().LogA(channel, level, "%s", text);
}

void LogW(const char* channel, zu::diag::LogLevel level, const wchar_t* text)
{
    if (IsText(text, "zu.diag.LogW"))
        zu::diag::g_Log::Instance().LogW(channel, level, L"%ls", text);
}

void BindDiag(CLua& lua)
{
    using mluabind::Constant;
    using mluabind::Declare;
    using mluabind::Function;
    lua.StartBinding();
    lua.Insert(*Declare("zu") +
               (*Declare("diag") + Function("LogA", &LogA) + Function("LogW", &LogW) +
                Function("LogW", &LogWideString) +
                Constant("LogTrace", zu::diag::LogTrace) + Constant("LogInfo", zu::diag::LogInfo) +
                Constant("LogWarning", zu::diag::LogWarning) + Constant("LogError", zu::diag::LogError) +
                (*Declare("message") + Function("ShowA", &ShowA) + Function("ShowA", &ShowCaptionedA) +
                 Function("ShowW", &ShowW) + Function("ShowW", &ShowCaptionedW) +
                 Function("Supress", &zu::diag::message::Supress))));
    mluabind::CHost::FinishBinding();
}

} // namespace zu::lua
