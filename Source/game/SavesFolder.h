#pragma once
// The saves folder that the profiles, the options and the record table share.
#include <string>

namespace game {

// Creates the folder at path, with its parents, when nothing readable is there.
void CreateSavesFolder(const std::wstring& path);

} // namespace game
