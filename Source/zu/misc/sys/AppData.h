#pragma once
// The per-user data folder, where the log, options and saves live.
#include <string>

namespace zu::misc {

// The root of per-user data ($XDG_DATA_HOME or ~/.local/share) with a trailing
// '/'; empty when it cannot be found.
std::wstring GetAppDataFolderForPlatform();

// True when the name can stand as one folder below the root without leaving
// it: not empty, not "." or "..", free of '/', '\' and NUL.
bool IsPlainFolderName(const std::wstring& name);

// The root joined with company and product, with a trailing '/': the folder
// of one game. Company and product come from settings files, so each must be a
// single plain folder name (not empty, not "." or "..", without '/', '\' or
// NUL); otherwise, or without a root, an error is logged and the result is
// false with folder empty.
bool GetAppDataFolder(const std::wstring& company, const std::wstring& product,
                      std::wstring& folder);

} // namespace zu::misc
