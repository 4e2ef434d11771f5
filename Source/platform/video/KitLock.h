#pragma once
// The lock that guards the kit's shared state between the calling thread
// and the worker threads. The kit makes its own unless the caller hands it
// one (the engine hands it its critical section). It is taken without
// nesting, so a recursive lock serves as well as a plain one.
#include <mutex>

namespace zu::platform::video {

class CKitLock
{
public:
    virtual ~CKitLock() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

// The lock the kit makes when it is given none.
class CStandardKitLock final : public CKitLock
{
public:
    void lock() override { m_Mutex.lock(); }
    void unlock() override { m_Mutex.unlock(); }

private:
    std::mutex m_Mutex;
};

} // namespace zu::platform::video
