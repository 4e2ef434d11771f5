/*
 * Implements the watcher's interface with calls that succeed but do nothing, so callers need no
 * special case for this platform.
 */
#include "zu/misc/sys/FileWatcher.h"

namespace zu::misc {

bool CFileWatcher::m_GlobalDisable = false;

CFileWatcher::CFileWatcher(bool enabled, unsigned int interval)
    : m_Enabled(enabled), m_Interval(interval)
{
}

bool CFileWatcher::WatchFile(const std::wstring&, bool)
{
    // Reports success although no watch is stored, so a caller does not take the missing watcher
    // for an error.
    return true;
}

void CFileWatcher::ClearWatches(bool) {}

void CFileWatcher::CheckFileChanges() {}

void CFileWatcher::ResetChanges() {}

bool CFileWatcher::IsFilesChanged() const
{
    return false;
}

std::vector<std::wstring> CFileWatcher::GetChangedFiles() const
{
    return {};
}

void CFileWatcher::GlobalDisableWatch(bool disable)
{
    m_GlobalDisable = disable;
}

} // namespace zu::misc
