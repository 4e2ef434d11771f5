#include "game/SavesFolder.h"

#include "zu/misc/sys/Paths.h"

namespace game {

void CreateSavesFolder(const std::wstring& path)
{
    if (!zu::ZUPathFileExists(path.c_str()))
        zu::ZUPathCreateDirectory(path.c_str());
}

} // namespace game
