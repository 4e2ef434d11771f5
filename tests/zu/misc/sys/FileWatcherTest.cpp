/*
 * Goes through the watcher's calls and expects no reported change, even right after a watch was
 * accepted.
 */
#include "zu/misc/sys/FileWatcher.h"

#include <gtest/gtest.h>

namespace {

TEST(FileWatcherTest, WatcherNeverReportsChanges)
{
    zu::misc::CFileWatcher watcher(true, 1000);
    EXPECT_TRUE(watcher.WatchFile(L"scripts/main.lua", false));
    watcher.CheckFileChanges();
    EXPECT_FALSE(watcher.IsFilesChanged());
    EXPECT_TRUE(watcher.GetChangedFiles().empty());
    watcher.ResetChanges();
    watcher.ClearWatches(true);

    // The flag is static and outlives this watcher, so the test sets it back to false.
    zu::misc::CFileWatcher::GlobalDisableWatch(true);
    EXPECT_TRUE(zu::misc::CFileWatcher::m_GlobalDisable);
    zu::misc::CFileWatcher::GlobalDisableWatch(false);
    EXPECT_FALSE(zu::misc::CFileWatcher::m_GlobalDisable);
}

} // namespace
