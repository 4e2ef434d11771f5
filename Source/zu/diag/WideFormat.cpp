#include "zu/diag/WideFormat.h"

#include <clocale>
#include <cwchar>
#include <locale.h>

namespace zu::diag::detail {

namespace {

locale_t Utf8Characters()
{
    // Created once and kept: the C library copies nothing out of it.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return utf8;
}

} // namespace

int FormatWide(wchar_t* buffer, size_t size, const wchar_t* format, va_list arguments)
{
    const locale_t utf8 = Utf8Characters();
    // uselocale changes this thread only, and only for the call.
    const locale_t previous = utf8 != static_cast<locale_t>(0) ? uselocale(utf8) : static_cast<locale_t>(0);
    const int length = std::vswprintf(buffer, size, format, arguments);
    if (previous != static_cast<locale_t>(0))
        uselocale(previous);
    return length;
}

} // namespace zu::diag::detail
