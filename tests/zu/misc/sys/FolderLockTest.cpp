// A data folder held by a copy whose end has begun is waited for; one held
// by a copy that runs is refused at once, as is an ending copy that outlasts
// the wait.
#include "zu/misc/sys/FolderLock.h"

#include "support/TempDir.h"
#include "zu/misc/unicode.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using zu::misc::CFolderLock;

class FolderLockTest : public testing::Test
{
protected:
    // Another copy's hold of the folder: an open file description of its own,
    // which the system tells from this one's as it tells processes apart.
    int HoldElsewhere(bool ending)
    {
        const int descriptor = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(descriptor, 0);
        EXPECT_EQ(flock(descriptor, LOCK_EX | LOCK_NB), 0);
        if (ending)
            EXPECT_TRUE(Mark(descriptor, F_OFD_SETLK));
        return descriptor;
    }
    bool Mark(int descriptor, int command)
    {
        struct flock mark = {};
        mark.l_type = F_WRLCK;
        mark.l_whence = SEEK_SET;
        mark.l_len = 1;
        return fcntl(descriptor, command, &mark) == 0 && (command != F_OFD_GETLK || mark.l_type != F_UNLCK);
    }
    std::string LockPath() const { return m_Dir.Path() + "/" + CFolderLock::kFileName; }
    std::wstring Folder() const { return zu::misc::UTF8ToWString(m_Dir.Path()); }

    zu::test::TempDir m_Dir;
};

TEST_F(FolderLockTest, AHolderWhoseEndHasBegunIsWaitedFor)
{
    const int holder = HoldElsewhere(true);
    // The holder goes while the start waits, or before it looks: either way
    // the start takes the folder.
    std::thread going([holder] { close(holder); });
    const CFolderLock lock(Folder(), 60000);
    going.join();
    EXPECT_EQ(lock.GetState(), CFolderLock::State::Held);
}

TEST_F(FolderLockTest, ARunningHolderOrOneThatOutlastsTheWaitIsRefused)
{
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "ending, past the wait" : "running");
        const int holder = HoldElsewhere(ending);
        EXPECT_EQ(CFolderLock(Folder(), ending ? 100 : 0).GetState(), CFolderLock::State::HeldElsewhere);
        close(holder);
    }
}

// Marked, the lock is seen as ending by others, and stays to the process's
// exit when its holder is destroyed; only a later holder in the process
// takes it back as a running one's, and lets go of it.
TEST_F(FolderLockTest, AnEndingLockIsSeenByOthersAndStaysToTheExit)
{
    const int other = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    {
        CFolderLock lock(Folder());
        ASSERT_EQ(lock.GetState(), CFolderLock::State::Held);
        EXPECT_FALSE(Mark(other, F_OFD_GETLK));
        lock.MarkEnding();
        EXPECT_TRUE(Mark(other, F_OFD_GETLK));
    }
    EXPECT_TRUE(Mark(other, F_OFD_GETLK));
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    {
        const CFolderLock again(Folder());
        EXPECT_EQ(again.GetState(), CFolderLock::State::Held);
        EXPECT_FALSE(Mark(other, F_OFD_GETLK));
    }
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
}

} // namespace
