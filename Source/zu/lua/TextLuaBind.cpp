// The global text functions: FormatString (a wide printf with one or two
// arguments), T_ (wide to narrow) and _T (narrow to wide); the narrow side
// is UTF-8.
//
// FormatString's format usually comes from the string table, that is from
// data. The C library reads one argument per conversion, of the type the
// conversion names, and %n writes through one, so a format is checked against
// the arguments actually supplied before it is applied: each conversion must
// take the next argument and fit its kind (an integer conversion for a
// number, %ls for a text). A format that does not fit is refused with a
// script error and the call yields nil.
#include "zu/lua/LuaBindSupport.h"

#include "zu/lua/mluabind/impl/Class.h"
#include "zu/misc/unicode.h"

#include <cstdarg>
#include <cwchar>
#include <initializer_list>
#include <optional>
#include <string>

namespace zu::lua {

namespace {

// The output is formatted into this many characters: longer output is cut to
// one less, the last place holding the terminator.
constexpr size_t kFormatBufferChars = 32768;
// Widths and precisions beyond this are refused: output past the buffer is
// cut anyway, and the C library sets aside room for a whole field.
constexpr unsigned long kMaxFieldSize = 65535;
// T_'s result is cut to this many bytes.
constexpr size_t kMaxNarrowBytes = 65535;

enum class ArgumentKind
{
    Integer,
    Text,
};

struct FormatFault
{
    int conversion; // 1 for the first; 0 when the fault is not one conversion's
    const char* reason;
};

// Reads a run of decimal digits; false when the number passes kMaxFieldSize.
bool ReadFieldSize(const wchar_t*& p)
{
    unsigned long value = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        value = value * 10 + static_cast<unsigned long>(*p - L'0');
        if (value > kMaxFieldSize)
            return false;
    }
    return true;
}

// Why the format cannot be applied to arguments of these kinds, in order;
// nothing when it can. Conversions: d i o u x X c (hh, h; l for c) take an
// integer, ls a text; flags - + space # 0 ' and a width and precision of
// digits are allowed, %% writes a percent sign.
std::optional<FormatFault> CheckFormat(const wchar_t* format, std::initializer_list<ArgumentKind> kinds)
{
    const ArgumentKind* next = kinds.begin();
    int conversion = 0;
    for (const wchar_t* p = format; *p != L'\0'; ++p) {
        if (*p != L'%')
            continue;
        ++p;
        if (*p == L'%')
            continue;
        ++conversion;
        while (*p == L'-' || *p == L'+' || *p == L' ' || *p == L'#' || *p == L'0' || *p == L'\'')
            ++p;
        if (*p == L'*')
            return FormatFault{conversion, "a width taken from the arguments is refused"};
        if (!ReadFieldSize(p))
            return FormatFault{conversion, "the width is too large"};
        if (*p == L'$')
            return FormatFault{conversion, "numbered arguments are refused"};
        if (*p == L'.') {
            ++p;
            if (*p == L'*')
                return FormatFault{conversion, "a precision taken from the arguments is refused"};
            if (!ReadFieldSize(p))
                return FormatFault{conversion, "the precision is too large"};
        }
        int shorts = 0;
        int longs = 0;
        for (; *p == L'h' || *p == L'l'; ++p)
            (*p == L'h' ? shorts : longs) += 1;
        if (*p == L'\0')
            return FormatFault{conversion, "the format ends inside the conversion"};
        ArgumentKind kind;
        switch (*p) {
        case L'n':
            return FormatFault{conversion, "%n writes through an argument and is refused"};
        case L'd':
        case L'i':
        case L'o':
        case L'u':
        case L'x':
        case L'X':
            if (longs != 0 || shorts > 2)
                return FormatFault{conversion, "the size of the integer does not fit a number argument"};
            kind = ArgumentKind::Integer;
            break;
        case L'c':
            if (shorts != 0 || longs > 1)
                return FormatFault{conversion, "the size of the character does not fit a number argument"};
            kind = ArgumentKind::Integer;
            break;
        case L's':
            if (shorts != 0 || longs != 1)
                return FormatFault{conversion, "a text argument is written with %ls"};
            kind = ArgumentKind::Text;
            break;
        default:
            return FormatFault{conversion, "the conversion is not one for a number or a text"};
        }
        if (next == kinds.end())
            return FormatFault{conversion, "it would read an argument that was not supplied"};
        if (*next != kind)
            return FormatFault{conversion, kind == ArgumentKind::Text ? "its argument is not a text"
                                                                      : "its argument is not a number"};
        ++next;
    }
    return std::nullopt;
}

// The format applied to the arguments, cut to kFormatBufferChars - 1
// characters; the empty text when the C library cannot format it.
std::wstring ApplyFormat(const wchar_t* format, ...)
{
    static wchar_t buffer[kFormatBufferChars];
    std::wmemset(buffer, L'\0', kFormatBufferChars);
    va_list arguments;
    va_start(arguments, format);
    std::vswprintf(buffer, kFormatBufferChars, format, arguments);
    va_end(arguments);
    return std::wstring(buffer);
}

template <class... Arguments>
std::optional<std::wstring> FormatChecked(const std::wstring& format, std::initializer_list<ArgumentKind> kinds,
                                          Arguments... arguments)
{
    if (const std::optional<FormatFault> fault = CheckFormat(format.c_str(), kinds)) {
        ReportScriptError("FormatString", "conversion %d of the format: %s", fault->conversion, fault->reason);
        return std::nullopt;
    }
    return ApplyFormat(format.c_str(), arguments...);
}

constexpr ArgumentKind kInteger = ArgumentKind::Integer;
constexpr ArgumentKind kText = ArgumentKind::Text;

std::optional<std::wstring> FormatString(const std::wstring& format, int a, const std::wstring& b)
{
    return FormatChecked(format, {kInteger, kText}, a, b.c_str());
}

std::optional<std::wstring> FormatString(const std::wstring& format, const std::wstring& a, int b)
{
    return FormatChecked(format, {kText, kInteger}, a.c_str(), b);
}

std::optional<std::wstring> FormatString(const std::wstring& format, int a, int b)
{
    return FormatChecked(format, {kInteger, kInteger}, a, b);
}

std::optional<std::wstring> FormatString(const std::wstring& format, const std::wstring& a, const std::wstring& b)
{
    return FormatChecked(format, {kText, kText}, a.c_str(), b.c_str());
}

std::optional<std::wstring> FormatString(const std::wstring& format, int a)
{
    return FormatChecked(format, {kInteger}, a);
}

std::optional<std::wstring> FormatString(const std::wstring& format, const std::wstring& a)
{
    return FormatChecked(format, {kText}, a.c_str());
}

// Script text is UTF-8, so a wide text goes back to the script as UTF-8.
std::optional<std::string> t_(const std::wstring& value)
{
    std::string narrow = zu::misc::WStringToUTF8(value);
    if (narrow.empty() && !value.empty()) {
        ReportScriptError("T_", "the text holds a value that is no character");
        return std::nullopt;
    }
    if (narrow.size() > kMaxNarrowBytes) {
        // Cut before a whole character, never inside one.
        size_t cut = kMaxNarrowBytes;
        while (cut > 0 && (static_cast<unsigned char>(narrow[cut]) & 0xC0) == 0x80)
            --cut;
        narrow.resize(cut);
    }
    return narrow;
}

std::string t_(const std::string& value)
{
    return value;
}

// The bytes are read as UTF-8, as T_ writes them.
std::optional<std::wstring> _t(const std::string& value)
{
    std::wstring wide = zu::misc::UTF8ToWString(value);
    if (wide.empty() && !value.empty()) {
        ReportScriptError("_T", "the text is not UTF-8");
        return std::nullopt;
    }
    return wide;
}

std::optional<std::wstring> _t(const char* value)
{
    if (!IsText(value, "_T"))
        return std::nullopt;
    return _t(std::string(value));
}

std::wstring _t(const std::wstring& value)
{
    return value;
}

template <class... A>
using FormatOverload = std::optional<std::wstring> (*)(const std::wstring&, A...);

} // namespace

mluabind::i::DeclaratorClass& DeclareTextFunctions()
{
    using mluabind::Function;
    return *mluabind::Declare("") +
           Function("FormatString", static_cast<FormatOverload<int, const std::wstring&>>(&FormatString)) +
           Function("FormatString", static_cast<FormatOverload<const std::wstring&, int>>(&FormatString)) +
           Function("FormatString", static_cast<FormatOverload<int, int>>(&FormatString)) +
           Function("FormatString",
                    static_cast<FormatOverload<const std::wstring&, const std::wstring&>>(&FormatString)) +
           Function("FormatString", static_cast<FormatOverload<int>>(&FormatString)) +
           Function("FormatString", static_cast<FormatOverload<const std::wstring&>>(&FormatString)) +
           Function("T_", static_cast<std::optional<std::string> (*)(const std::wstring&)>(&t_)) +
           Function("T_", static_cast<std::string (*)(const std::string&)>(&t_)) +
           Function("_T", static_cast<std::optional<std::wstring> (*)(const char*)>(&_t)) +
           Function("_T", static_cast<std::optional<std::wstring> (*)(const std::string&)>(&_t)) +
           Function("_T", static_cast<std::wstring (*)(const std::wstring&)>(&_t));
}

} // namespace zu::lua
