#include "zu/diag/Message.h"

#include "platform/sys/MessageBox.h"
#include "zu/diag/Log.h"
#include "zu/diag/WideFormat.h"
#include "zu/misc/unicode.h"

#include <cctype>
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
// A run shows at most this many script errors in boxes: a fault of every
// frame whose text changes each time would otherwise hold the player at a
// new box after every one closed. The errors after them are in the log only.
constexpr unsigned kMaxScriptErrorBoxes = 3;
constexpr const char* kScriptErrorCaption = "Lua Error";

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

// The boxes ShowOnceA has let go: shown, or apart, logged while boxes were
// suppressed (kept back, still to be shown). Never destroyed: a script
// error may still come during static destruction.
struct OnceBoxes
{
    std::set<std::string> boxes; // caption, a NUL, text
    unsigned scriptErrors = 0;   // the script errors' boxes among them
    bool full = false;           // the line saying no more come is written
};

OnceBoxes& ShownOnce()
{
    static auto* const shown = new OnceBoxes();
    return *shown;
}

OnceBoxes& KeptBackOnce()
{
    static auto* const keptBack = new OnceBoxes();
    return *keptBack;
}

// What a box goes as now: shown, or kept back.
OnceBoxes& OnceBoxesNow()
{
    return g_SupressMessages ? KeptBackOnce() : ShownOnce();
}

std::string BoxKey(const char* caption, const char* text)
{
    return std::string(caption) + '\0' + text;
}

// Whether a script error gets its box: one not given before, within the
// run's first kMaxScriptErrorBoxes. The first one past them says so in the log.
bool GetsScriptErrorBox(const char* text)
{
    OnceBoxes& once = OnceBoxesNow();
    if (once.boxes.count(BoxKey(kScriptErrorCaption, text)) != 0)
        return false;
    if (once.scriptErrors < kMaxScriptErrorBoxes) {
        ++once.scriptErrors;
        return true;
    }
    if (!once.full) {
        once.full = true;
        g_Log::Instance().LogA("message", LogWarning,
                               "%u script errors have had their boxes; further script errors are in the log only",
                               kMaxScriptErrorBoxes);
    }
    return false;
}

// The length of the place a Lua error's text begins with, as Lua 5.1
// writes it: the chunk's name and the line, `[string "..."]:12:` or
// `path/file.lua:12:`; npos for a text that begins with no place.
size_t ScriptErrorPlaceLength(const std::string& text)
{
    const std::string stringChunk = "[string \"";
    size_t colon = std::string::npos;
    if (text.compare(0, stringChunk.size(), stringChunk) == 0) {
        const size_t end = text.find("\"]:", stringChunk.size());
        colon = end == std::string::npos ? end : end + 2;
    } else {
        colon = text.find(':');
        if (colon == 0 || text.find('\n') < colon)
            return std::string::npos;
    }
    if (colon == std::string::npos)
        return std::string::npos;
    size_t digits = colon + 1;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    if (digits == colon + 1 || digits == text.size() || text[digits] != ':')
        return std::string::npos;
    return digits + 1;
}

// A box's lines stand for a box the player saw: while the game is ending
// nobody is there to see one, and none is shown (MessageBox.h). held is the
// answer the box itself goes by.
void LogBox(CLog& log, const char* caption, const char* text, bool held)
{
    if (held)
        log.LogA("message", LogInfo, "no box was shown, as the game is ending (\"%s\"): %s", caption, text);
    else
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
    // One ask: the gate pumps the system's events, and a quit that came
    // between two asks would log a box that never showed, or show one the
    // log says was not. A box kept back asks nothing: it shows nowhere.
    const bool held = !g_SupressMessages && platform::sys::BoxesHeldByTheEnd();
    if (LogsBox(log))
        LogBox(log, caption, text, held);
    if (g_SupressMessages)
        return;
    platform::sys::ShowMessageBox(caption, text, held);
}

void ShowOnceA(const char* caption, const char* text)
{
    caption = OrEmpty(caption);
    text = OrEmpty(text);
    // Neither shown nor logged again: a box's lines in the log stand for a box the player saw.
    if (OnceBoxesNow().boxes.insert(BoxKey(caption, text)).second)
        ShowA(caption, text);
}

void ForgetShownOnce()
{
    ShownOnce() = OnceBoxes();
    KeptBackOnce() = OnceBoxes();
    g_Log::Instance().ForgetRepeats();
}

bool LogScriptError(const char* text)
{
    const std::string line = OrEmpty(text);
    return g_Log::Instance().LogRepeatable("lua", LogError, line, ScriptErrorPlaceLength(line));
}

void ShowScriptError(const char* text, const char* boxBefore)
{
    text = OrEmpty(text);
    // A counted error's text is not in the log: a box would show the player what the log never holds.
    if (!LogScriptError(text) || !GetsScriptErrorBox(text))
        return;
    if (boxBefore != nullptr && *boxBefore != '\0')
        ShowOnceA("Message", boxBefore);
    ShowOnceA(kScriptErrorCaption, text);
}

void ShowA(const char* text)
{
    ShowA("Message", text);
}

void ShowW(const wchar_t* caption, const wchar_t* text)
{
    ShowA(zu::misc::WStringToUTF8(OrEmpty(caption)).c_str(), zu::misc::WStringToUTF8(OrEmpty(text)).c_str());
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
