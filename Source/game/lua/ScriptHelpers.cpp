/*
 * Forwards script calls to widgets, to the options singleton and to the engine's string and GUID
 * helpers, and keeps no state of its own between calls. The one longer path is text formatting:
 * the script's format is first rewritten so that a single string directive is left to take the
 * argument, and only then reaches the engine's formatter.
 */
#include "game/lua/ScriptHelpers.h"

#include "game/Effects.h"
#include "game/GameOptions.h"
#include "zu/misc/StringFormat.h"
#include "zu/misc/sys/Guid.h"
#include "zu/misc/unicode.h"

namespace game {

namespace {

// The formatter's buffer for MyStringFormatW, terminator included.
constexpr unsigned long kFormatCapacity = 2048;

bool IsDigit(wchar_t character)
{
    return character >= L'0' && character <= L'9';
}

// The format with every directive that takes an argument, except the first
// string conversion, turned into plain text: its '%' doubled. Directives are
// read as the formatter reads them: '%', an optional '0', a width, an
// optional '.' and precision, an optional 'l', the conversion.
std::wstring KeepOneStringArgument(const std::wstring& format)
{
    // For example, "%d of %s, %s" becomes "%%d of %s, %%s", which the formatter prints as "%d of
    // X, %s" for the argument X.
    std::wstring safe;
    safe.reserve(format.size() + 8);
    bool argumentUsed = false;
    for (size_t i = 0; i < format.size();) {
        if (format[i] != L'%') {
            safe += format[i++];
            continue;
        }
        size_t end = i + 1;
        if (end < format.size() && format[end] == L'0')
            ++end;
        while (end < format.size() && IsDigit(format[end]))
            ++end;
        if (end < format.size() && format[end] == L'.') {
            ++end;
            while (end < format.size() && IsDigit(format[end]))
                ++end;
        }
        if (end < format.size() && format[end] == L'l')
            ++end;
        const wchar_t conversion = end < format.size() ? format[end] : L'\0';
        const bool takesArgument =
            conversion == L's' || conversion == L'd' || conversion == L'i' || conversion == L'u' || conversion == L'f';
        // The first string conversion is copied whole, so its width and precision still apply:
        // "%5s" stays "%5s".
        if (conversion == L's' && !argumentUsed)
            argumentUsed = true;
        else if (takesArgument)
            safe += L'%';
        // A format that ends inside a directive has no conversion character to step over. For "%%"
        // the second '%' is the conversion and is copied with the first, so it is not read as the
        // start of another directive.
        const size_t next = conversion == L'\0' ? end : end + 1;
        safe.append(format, i, next - i);
        i = next;
    }
    return safe;
}

} // namespace

void AddEffectToWidget(zu::gui::CBaseWidget* widget, float time, const zu::misc::Vector<float>& first,
                       const zu::misc::Vector<float>& second, const zu::misc::Vector<float>& third)
{
    // The effect is created only once there is a widget to take it, so a null widget leaks
    // nothing.
    if (widget)
        widget->AddEffect(new CSimpleSceneEffect(time, first, second, third));
}

void AddRemoveEffectToWidget(zu::gui::CBaseWidget* widget, float time)
{
    if (widget)
        widget->AddEffect(new CRemoveWidgetEffect(time));
}

int GetDificultyLevel()
{
    return g_GameOptions::Instance().GetDificultyLevel();
}

void SetDificultyLevel(int level)
{
    g_GameOptions::Instance().SetDificultyLevel(level);
}

int GetMusicVolume()
{
    return zu::misc::TruncateToInt(g_GameOptions::Instance().GetMusicVolume());
}

int GetSoundVolume()
{
    return zu::misc::TruncateToInt(g_GameOptions::Instance().GetSoundVolume());
}

std::wstring MyStringFormatW(const std::wstring& format, const std::wstring& argument)
{
    wchar_t buffer[kFormatCapacity];
    // The rewritten format is a temporary that lives until the end of this statement, long enough
    // for the call. Both strings go in as C strings, so a zero character inside either one ends it
    // there.
    zu::misc::StringFormatW(buffer, kFormatCapacity, KeepOneStringArgument(format).c_str(), argument.c_str());
    return buffer;
}

std::wstring CreateGUIDStringW()
{
    return zu::misc::ANSIToWString(zu::CreateGUIDString());
}

int CharToInt(char character)
{
    // Whether plain char is signed depends on the platform; the cast makes byte 0xE9 give -23 on
    // all of them.
    return static_cast<signed char>(character);
}

} // namespace game
