#pragma once
// The one lock of the engine (the video decoder's worker shares frames through
// it) and the thread starter, which starts nothing on this platform.
#include <memory>
#include <mutex>

namespace zu {

class CCriticalSection
{
public:
    CCriticalSection();
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void InitializeCriticalSection();
    // Waits as long as it takes. The same thread may enter again.
    void EnterCriticalSection();
    // Enters only when the section is free at once; true when it did.
    bool TryEnterCriticalSection();
    void LeaveCriticalSection();
    void DeleteCriticalSection();

private:
    std::unique_ptr<std::recursive_mutex> m_Region;
};

// What ZURunSimpleThread records.
struct ZUSimpleThread
{
    void (*function)(void*);
    void* data;
};

// Records function and data in a new record (the caller owns it) and returns
// it. No thread is started on this platform and function never runs.
ZUSimpleThread* ZURunSimpleThread(void (*function)(void*), void* data);

} // namespace zu
