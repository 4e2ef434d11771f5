/*
 * Creates the saves folder when it is missing and joins file names to it; an empty folder path
 * passes through as empty.
 */
#include "game/SavesFolder.h"

#include "zu/misc/FileUtils.h"
#include "zu/misc/sys/Paths.h"

namespace game {

void CreateSavesFolder(const std::wstring& path)
{
    if (!path.empty() && !zu::ZUPathFileExists(path.c_str()))
        zu::ZUPathCreateDirectory(path.c_str());
}

std::wstring SavesFilePath(const std::wstring& folder, const std::wstring& name)
{
    return folder.empty() ? std::wstring() : zu::misc::AppendPath(folder, name);
}

} // namespace game
