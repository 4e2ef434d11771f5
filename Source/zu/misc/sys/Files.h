#pragma once
// File access with Win32-like names. Paths may use '\' or '/' as separator;
// '\' is turned into '/' before the system sees the path ("normalised").
// Engine file names are relative to the working directory.
#include <cstdio>
#include <list>
#include <string>

namespace zu {

// fopen of the normalised path (at most 511 bytes); the stream or null.
FILE* ZUfopen(const char* path, const char* mode);
// The same for a wide path (at most 255 bytes as UTF-8) and an ASCII mode.
FILE* ZUfopen(const wchar_t* path, const wchar_t* mode);

// access() of the normalised path; 0 when accessible, -1 otherwise.
int ZUaccess(const char* path, int mode);
int ZUaccess(const wchar_t* path, int mode);

// Removes a file; 0 on success, -1 otherwise.
int ZUdelete(const wchar_t* path);

// Calls callback(user, "folder/name") for every entry of folder that is not a
// directory, in the order the system lists them; sub-folders are not entered.
// Despite its name the argument names a folder, not a prefix of file names.
void ZUGetFilesBeginWithPrefix(const char* folder, void (*callback)(void* user, const char* path),
                               void* user);

// Appends "folder/name" to out for every file of the mask's folder whose name
// contains the mask's extension anywhere (properties/*.xml also lists
// properties/b.xml.bak). A mask without a folder part lists nothing.
void ZUGetFileNameByExtension(std::list<std::wstring>& out, const wchar_t* mask);

} // namespace zu
