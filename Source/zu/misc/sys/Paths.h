#pragma once
// Wide path helpers with Win32-like names. '/' and '\' both separate folders.
#include <cstddef>

namespace zu {

// Size in characters (terminator included) of the path buffers that
// ZUPathAppend and ZUPathRemoveFileSpec work in.
constexpr size_t ZUMaxPath = 512;
// Size in characters (terminator included) of ZUGetCurrentDirectory's buffer.
constexpr size_t ZUCurrentDirectorySize = 257;

// The last '.' of p (one inside a folder name counts too: a/b.c/d gives
// ".c/d"); the terminator when there is none or p has fewer than 2 characters.
const wchar_t* ZUPathFindExtension(const wchar_t* p);

// Just behind the last separator; p itself when there is none or p ends with one.
const wchar_t* ZUPathFindFileName(const wchar_t* p);

// Cuts p at its last separator and returns true; p without one becomes empty.
// p that ends with a separator or has fewer than 2 characters stays as it is
// and the result is false. The first character is never looked at (/abc
// becomes empty).
bool ZUPathRemoveFileSpec(wchar_t* p);

// Appends '/' (unless p is shorter than 2 characters or ends with a separator)
// and more. p is a buffer of ZUMaxPath characters: when the result would not
// fit, p stays as it is and the result is false.
bool ZUPathAppend(wchar_t* p, const wchar_t* more);

// True when p is not null and does not begin with '/'.
bool ZUPathIsRelative(const wchar_t* p);

// True when the file can be read.
bool ZUPathFileExists(const wchar_t* p);

// Creates every folder along p and p itself. True when p is a folder afterwards.
bool ZUPathCreateDirectory(const wchar_t* p);

// Not available on this platform: does nothing and returns null.
wchar_t* ZUPathCombine(wchar_t* out, const wchar_t* path, const wchar_t* more);

// Changes the working directory (p at most 255 characters); 0 on success.
int ZUSetCurrentDirectory(const wchar_t* p);

// The working directory into out (ZUCurrentDirectorySize characters). False,
// with out empty, when it cannot be read or does not fit.
bool ZUGetCurrentDirectory(wchar_t* out);

} // namespace zu
