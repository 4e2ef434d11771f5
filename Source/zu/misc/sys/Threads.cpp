/*
 * Wraps a recursive mutex that exists only between InitializeCriticalSection and
 * DeleteCriticalSection. Outside that span entering and leaving do nothing, and trying to enter
 * reports false.
 */
#include "zu/misc/sys/Threads.h"

namespace zu {

CCriticalSection::CCriticalSection() = default;
CCriticalSection::~CCriticalSection() = default;

void CCriticalSection::InitializeCriticalSection()
{
    m_Region = std::make_unique<std::recursive_mutex>();
}

void CCriticalSection::EnterCriticalSection()
{
    if (m_Region)
        m_Region->lock();
}

bool CCriticalSection::TryEnterCriticalSection()
{
    return m_Region && m_Region->try_lock();
}

void CCriticalSection::LeaveCriticalSection()
{
    if (m_Region)
        m_Region->unlock();
}

void CCriticalSection::DeleteCriticalSection()
{
    // No thread may hold the mutex or wait for it here, since destroying it then is undefined.
    m_Region.reset();
}

ZUSimpleThread* ZURunSimpleThread(void (*function)(void*), void* data)
{
    return new ZUSimpleThread{function, data};
}

} // namespace zu
