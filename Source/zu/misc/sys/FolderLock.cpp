#include "zu/misc/sys/FolderLock.h"

#include "zu/misc/sys/SystemPath.h"

#include "platform/sys/Clock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace zu::misc {

namespace {

struct HeldLock
{
    int descriptor;
    int holders;
    // The end has begun: kept to the exit.
    bool ending;
};

// The locks this process holds, by lock file path. A second flock on a
// second descriptor of the same file would be refused even within one
// process, and closing any descriptor must not end a lock others still hold.
std::map<std::string, HeldLock>& HeldLocks()
{
    static std::map<std::string, HeldLock> locks;
    return locks;
}

// How often a start looks whether an ending holder has gone.
constexpr long kEndingPollNanoseconds = 20L * 1000 * 1000;

// The holder's end has begun: its record lock on the first byte.
struct flock EndingMark(short type)
{
    struct flock mark = {};
    mark.l_type = type;
    mark.l_whence = SEEK_SET;
    mark.l_start = 0;
    mark.l_len = 1;
    return mark;
}

void SetEndingMark(int descriptor, bool ending)
{
    struct flock mark = EndingMark(ending ? F_WRLCK : F_UNLCK);
    fcntl(descriptor, F_OFD_SETLK, &mark);
}

bool HolderEnding(int descriptor)
{
    struct flock mark = EndingMark(F_WRLCK);
    return fcntl(descriptor, F_OFD_GETLK, &mark) == 0 && mark.l_type != F_UNLCK;
}

// Takes the flock, waiting up to waitMs while its holder is one whose end has
// begun; 0 or the flock's errno.
int TakeLock(int descriptor, unsigned waitMs)
{
    // The system's clock: the holder is another process, whose time no test steps.
    const uint32_t start = ::platform::sys::MonotonicMilliseconds();
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return 0;
        const int error = errno;
        if (error != EWOULDBLOCK || !HolderEnding(descriptor) ||
            ::platform::sys::MonotonicMilliseconds() - start >= waitMs)
            return error;
        const timespec pause = {0, kEndingPollNanoseconds};
        nanosleep(&pause, nullptr);
    }
}

} // namespace

const char CFolderLock::kFileName[] = "instance.lock";

CFolderLock::CFolderLock(const std::wstring& folder, unsigned waitForEndingMs)
{
    std::string path;
    if (!detail::WideSystemPath(folder.c_str(), true, path)) {
        m_ErrorText = "path too long or not valid";
        return;
    }
    if (path.empty() || path.back() != '/')
        path += '/';
    path += kFileName;

    std::map<std::string, HeldLock>& held = HeldLocks();
    const auto found = held.find(path);
    if (found != held.end()) {
        if (found->second.holders++ == 0 && found->second.ending) {
            SetEndingMark(found->second.descriptor, false);
            found->second.ending = false;
        }
        m_Path = path;
        m_State = State::Held;
        return;
    }
    // Never truncated or written: only the lock on it counts.
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        m_ErrorText = std::strerror(errno);
        return;
    }
    if (const int error = TakeLock(descriptor, waitForEndingMs)) {
        close(descriptor);
        if (error == EWOULDBLOCK) {
            m_State = State::HeldElsewhere;
        } else {
            m_ErrorText = std::strerror(error);
        }
        return;
    }
    held[path] = HeldLock{descriptor, 1, false};
    m_Path = path;
    m_State = State::Held;
}

void CFolderLock::MarkEnding()
{
    if (m_State != State::Held)
        return;
    const auto found = HeldLocks().find(m_Path);
    if (found == HeldLocks().end())
        return;
    // Without record locks (some network file systems) a next start refuses
    // the folder until this process has gone, as it always did.
    SetEndingMark(found->second.descriptor, true);
    found->second.ending = true;
}

CFolderLock::~CFolderLock()
{
    if (m_State != State::Held)
        return;
    std::map<std::string, HeldLock>& held = HeldLocks();
    const auto found = held.find(m_Path);
    if (found == held.end() || --found->second.holders > 0 || found->second.ending)
        return;
    // Closing the only descriptor ends the lock; the file stays for the next start.
    close(found->second.descriptor);
    held.erase(found);
}

} // namespace zu::misc
