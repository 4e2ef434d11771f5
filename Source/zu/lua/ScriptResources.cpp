/*
 * Reads scripts from loose files by handing mapping, unmapping and prefix searches to the engine's
 * file functions, through one shared object.
 */
#include "zu/lua/ScriptResources.h"

#include "zu/misc/sys/Files.h"
#include "zu/misc/sys/MemMap.h"

namespace zu::lua {

const void* CLooseScriptFiles::ReadOnlyMemMap(const char* path, unsigned long* size)
{
    // Without zu:: the name would find this method and recurse.
    return zu::ReadOnlyMemMap(path, size);
}

void CLooseScriptFiles::ReadOnlyMemUnmap(const void* address)
{
    zu::ReadOnlyMemUnmap(address);
}

void CLooseScriptFiles::SearchForFilesBeginWith(const char* prefix, void (*callback)(void* user, const char* name),
                                                void* user)
{
    // A null or empty prefix reports no files.
    if (!prefix || prefix[0] == '\0')
        return;
    zu::ZUGetFilesBeginWithPrefix(prefix, callback, user);
}

CLooseScriptFiles* CLooseScriptFiles::Instance()
{
    // Built on the first call.
    static CLooseScriptFiles files;
    return &files;
}

} // namespace zu::lua
