#pragma once
// One process at a time on a data folder: the lock of a file in the folder
// (flock on instance.lock), taken without waiting. The system lets it go when
// the process ends, however it ends, so a crash leaves no stale lock. Within
// one process every holder of a folder's lock shares it: the lock keeps other
// programs out, not the program's own objects.
//
// A holder whose end has begun (MarkEnding: its window gone, its saves
// done) says so with a second lock, on the file's first byte (an open file
// description's record lock, which the system lets go with the flock). A
// start that finds the folder held by such a holder waits for it to go,
// a bounded time, rather than take it for a game that runs: a game without
// a window never refuses the next start. From then on the lock goes with the
// process: what the end still runs after its holder is destroyed (other
// objects' handlers, the exit) runs with the folder still this process's,
// its log file among it.
#include <string>

namespace zu::misc {

class CFolderLock
{
public:
    enum class State
    {
        Held,          // this process holds the folder's lock
        HeldElsewhere, // another process does
        Unavailable,   // the lock file cannot be made or locked (a read-only folder, a file system without locks)
    };

    // The file's name within the folder.
    static const char kFileName[];

    // Takes the folder's lock (an engine path: '\' or '/' separate folders).
    // A holder whose end has begun is waited for, up to waitForEndingMs of
    // the system's clock, before the folder counts as held elsewhere.
    explicit CFolderLock(const std::wstring& folder, unsigned waitForEndingMs = 0);
    // Lets go of it when this was its last holder in the process, unless its
    // end has begun.
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    State GetState() const { return m_State; }
    // This process's end has begun: a start that finds the folder held
    // waits for it to go, and the lock stays to the process's exit (a later
    // holder in the process, which only a test makes, takes it back as the
    // lock of a process that runs). Nothing when the lock is not held.
    void MarkEnding();
    // The system's reason when Unavailable.
    const std::string& GetErrorText() const { return m_ErrorText; }

private:
    std::string m_Path; // of the lock file, while held
    State m_State = State::Unavailable;
    std::string m_ErrorText;
};

} // namespace zu::misc
