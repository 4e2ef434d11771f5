#pragma once
// The saves folder that the profiles, the options and the record table share.
//
// An empty path stands for no saves folder at all (the data folder could not
// be made): then no file is read or written in its stead. A relative path
// would lead into the working folder, which is the game's own.
#include <string>

namespace game {

// Creates the folder at path, with its parents, when nothing readable is
// there; nothing for an empty path.
void CreateSavesFolder(const std::wstring& path);

// The file of that name in the folder; empty when there is no folder.
std::wstring SavesFilePath(const std::wstring& folder, const std::wstring& name);

} // namespace game
