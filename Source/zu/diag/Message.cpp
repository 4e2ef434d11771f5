#include "zu/diag/Message.h"

#include "platform/sys/MessageBox.h"
#include "zu/diag/Log.h"
#include "zu/diag/WideFormat.h"
#include "zu/misc/unicode.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>

namespace zu::diag::message {

bool g_SupressMessages = false;

namespace {

// Formatted boxes are cut to this size, terminator included.
constexpr size_t kFormatBufferSize = 2048;

// Callers must pass texts; a null one is shown as empty rather than crash.
const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

const wchar_t* OrEmpty(const wchar_t* text)
{
    return text ? text : L"";
}

// A box that is shown reaches the standard error stream by itself (the
// default sink writes it there): a log that writes there too would say it
// twice.
bool LogsBox(const CLog& log)
{
    return g_SupressMessages || !log.WritesToStandardError();
}

// The caption and text of every box ShowOnceA has shown, and apart those
// of the boxes it has kept back while boxes were suppressed (logged, still
// to be shown). Never destroyed: a script error may still come during
// static destruction.
std::set<std::string>& ShownOnce()
{
    static auto* const shown = new std::set<std::string>();
    return *shown;
}

std::set<std::string>& KeptBackOnce()
{
    static auto* const keptBack = new std::set<std::string>();
    return *keptBack;
}

void LogBox(CLog& log, const char* caption, const char* text)
{
    log.LogA("message", LogInfo, "caption: %s\nmessage: %s", caption, text);
    log.Flush();
}

// The C runtime's assertion report (the one assert() gives), written here so
// it works in release builds too, where NDEBUG takes assert() away.
[[noreturn]] void FailAssertion(const char* expression, const char* file, unsigned int line)
{
    std::fprintf(stderr, "%s:%u: Assertion `%s' failed.\n", file, line, expression);
    std::fflush(stderr);
    std::abort();
}

} // namespace

void ShowA(const char* caption, const char* text)
{
    caption = OrEmpty(caption);
    text = OrEmpty(text);
    CLog& log = g_Log::Instance();
    if (LogsBox(log))
        LogBox(log, caption, text);
    if (g_SupressMessages)
        return;
    platform::sys::ShowMessageBox(caption, text);
}

void ShowOnceA(const char* caption, const char* text)
{
    caption = OrEmpty(caption);
    text = OrEmpty(text);
    const std::string box = std::string(caption) + '\0' + text;
    // Neither shown nor logged again: a box's lines in the log stand for a box the player saw.
    std::set<std::string>& seen = g_SupressMessages ? KeptBackOnce() : ShownOnce();
    if (seen.insert(box).second)
        ShowA(caption, text);
}

void ForgetShownOnce()
{
    ShownOnce().clear();
    KeptBackOnce().clear();
}

void LogScriptError(const char* text)
{
    g_Log::Instance().LogRepeatable("lua", LogError, OrEmpty(text));
}

void ShowScriptError(const char* text, const char* boxBefore)
{
    text = OrEmpty(text);
    LogScriptError(text);
    if (boxBefore != nullptr && *boxBefore != '\0')
        ShowOnceA("Message", boxBefore);
    ShowOnceA("Lua Error", text);
}

void ShowA(const char* text)
{
    ShowA("Message", text);
}

void ShowW(const wchar_t* caption, const wchar_t* text)
{
    caption = OrEmpty(caption);
    text = OrEmpty(text);
    CLog& log = g_Log::Instance();
    if (LogsBox(log)) {
        log.LogW("message", LogInfo, L"caption: %ls\nmessage: %ls", caption, text);
        log.Flush();
    }
    if (g_SupressMessages)
        return;
    platform::sys::ShowMessageBox(zu::misc::WStringToUTF8(caption), zu::misc::WStringToUTF8(text));
}

void ShowW(const wchar_t* text)
{
    ShowW(L"Message", text);
}

void ShowFormatA(const char* caption, const char* format, ...)
{
    char buffer[kFormatBufferSize] = {};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, OrEmpty(format), arguments);
    va_end(arguments);
    ShowA(caption, buffer);
}

void ShowFormatW(const wchar_t* caption, const wchar_t* format, ...)
{
    wchar_t buffer[kFormatBufferSize] = {};
    va_list arguments;
    va_start(arguments, format);
    detail::FormatWide(buffer, kFormatBufferSize, OrEmpty(format), arguments);
    va_end(arguments);
    // On a text that does not fit, vswprintf fills the buffer without a terminator.
    buffer[kFormatBufferSize - 1] = L'\0';
    ShowW(caption, buffer);
}

void AssertA(const char* expression, const char* file, unsigned int line)
{
    expression = OrEmpty(expression);
    file = OrEmpty(file);
    CLog& log = g_Log::Instance();
    log.LogA("assert", LogError, "assertion failed \"%s\", file \"%s\" line %i", expression, file,
             static_cast<int>(line));
    log.Flush();
    if (!g_SupressMessages)
        FailAssertion(expression, file, line);
}

void AssertW(const wchar_t* expression, const wchar_t* file, unsigned int line)
{
    expression = OrEmpty(expression);
    file = OrEmpty(file);
    CLog& log = g_Log::Instance();
    log.LogW("assert", LogError, L"assertion failed \"%ls\", file \"%ls\" line %i", expression, file,
             static_cast<int>(line));
    log.Flush();
    if (!g_SupressMessages)
        FailAssertion(zu::misc::WStringToUTF8(expression).c_str(),
                      zu::misc::WStringToUTF8(file).c_str(), line);
}

void Supress(bool suppress)
{
    g_SupressMessages = suppress;
}

} // namespace zu::diag::message
