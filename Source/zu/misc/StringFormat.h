#pragma once
// A small wide printf for localized messages, whose format texts come from
// the string table. Directives: '%', an optional '0' (pad with zeros), an
// optional width, an optional '.' with a precision (used by %f only), an
// optional 'l' (ignored), and one of
//   d, i  int in decimal           u  unsigned int in decimal
//   s     const wchar_t* text      f  double, as the standard printf writes it
//   %%    one '%'
// Any other conversion character is written as plain text and takes no
// argument (so "%c" writes "c"); a format that ends inside a directive ends
// the output there.
#include <cstdarg>

namespace zu::misc {

// Writes at most capacity − 1 characters and a terminator (nothing at all when
// capacity is 0); returns the number of characters written.
unsigned long StringFormatW(wchar_t* out, unsigned long capacity, const wchar_t* format, ...);

} // namespace zu::misc
