#pragma once
// Where the script state reads its scripts from. The engine reads resources
// through the game pack; until the pack is part of this build, scripts are
// loose files under the working directory, read through the same three
// operations the pack offers. ScriptResources() is the one place to switch.
namespace zu::lua {

class CLooseScriptFiles
{
public:
    // The file's bytes, read-only, and its size; null when it does not exist.
    const void* ReadOnlyMemMap(const char* path, unsigned long* size);
    void ReadOnlyMemUnmap(const void* address);
    // Calls back with "folder/name" for every file directly inside the folder
    // the prefix names; an empty prefix lists nothing.
    void SearchForFilesBeginWith(const char* prefix, void (*callback)(void* user, const char* name), void* user);

    static CLooseScriptFiles* Instance();
};

// The source of scripts. Once the game pack is part of this build this is
// `return &zu::g_GamePack::Instance();` (zu/misc/GamePack.h): callers use only
// the three operations above.
inline CLooseScriptFiles* ScriptResources()
{
    return CLooseScriptFiles::Instance();
}

} // namespace zu::lua
