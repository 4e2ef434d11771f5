#pragma once
// vswprintf for the log and the message boxes. Narrow strings in the engine
// hold UTF-8 (file names, ids, script texts), so a narrow "%s" argument of a
// wide format is read as UTF-8 whatever locale the process runs in; under the
// default "C" locale the C library would refuse every byte above 0x7F and the
// whole text would be lost.
#include <cstdarg>
#include <cstddef>

namespace zu::diag::detail {

// As vswprintf: the length written, or -1 when the text does not fit size
// characters (the buffer then holds no terminator) or cannot be converted.
int FormatWide(wchar_t* buffer, size_t size, const wchar_t* format, va_list arguments);

} // namespace zu::diag::detail
