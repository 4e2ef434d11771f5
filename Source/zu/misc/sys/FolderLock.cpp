#include "zu/misc/sys/FolderLock.h"

#include "zu/misc/sys/SystemPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace zu::misc {

namespace {

struct HeldLock
{
    int descriptor;
    int holders;
};

// The locks this process holds, by lock file path. A second flock on a
// second descriptor of the same file would be refused even within one
// process, and closing any descriptor must not end a lock others still hold.
std::map<std::string, HeldLock>& HeldLocks()
{
    static std::map<std::string, HeldLock> locks;
    return locks;
}

} // namespace

const char CFolderLock::kFileName[] = "instance.lock";

CFolderLock::CFolderLock(const std::wstring& folder)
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
        ++found->second.holders;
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
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(descriptor);
        if (error == EWOULDBLOCK) {
            m_State = State::HeldElsewhere;
        } else {
            m_ErrorText = std::strerror(error);
        }
        return;
    }
    held[path] = HeldLock{descriptor, 1};
    m_Path = path;
    m_State = State::Held;
}

CFolderLock::~CFolderLock()
{
    if (m_State != State::Held)
        return;
    std::map<std::string, HeldLock>& held = HeldLocks();
    const auto found = held.find(m_Path);
    if (found == held.end() || --found->second.holders > 0)
        return;
    // Closing the only descriptor ends the lock; the file stays for the next start.
    close(found->second.descriptor);
    held.erase(found);
}

} // namespace zu::misc
