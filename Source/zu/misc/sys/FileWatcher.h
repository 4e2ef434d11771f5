#pragma once
// Watches script files for changes so they can be reloaded. This platform has
// no watcher: nothing is recorded and no change is ever reported.
#include <list>
#include <string>
#include <vector>

namespace zu::misc {

class CFileWatcher
{
public:
    struct FileWatch
    {
        std::wstring m_Path;
    };

    CFileWatcher(bool enabled, unsigned int interval);

    bool WatchFile(const std::wstring& path, bool recursive);
    void ClearWatches(bool all);
    void CheckFileChanges();
    void ResetChanges();
    bool IsFilesChanged() const;
    std::vector<std::wstring> GetChangedFiles() const;

    static void GlobalDisableWatch(bool disable);
    static bool m_GlobalDisable;

private:
    std::list<FileWatch> m_Watches;
    bool m_Enabled;
    unsigned int m_Interval;
};

} // namespace zu::misc
