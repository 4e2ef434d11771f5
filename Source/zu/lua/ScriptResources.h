#pragma once
// Where the script state reads its scripts from: the game pack, which falls
// back to loose files under the working directory (its language overlay
// first). Script loading uses only ReadOnlyMemMap, ReadOnlyMemUnmap and
// SearchForFilesBeginWith, so this is the one place to point elsewhere.
#include "zu/misc/GamePack.h"

namespace zu::lua {

inline zu::CGamePack* ScriptResources()
{
    return &zu::g_GamePack::Instance();
}

} // namespace zu::lua
