/*
 * Texts are interned in one map from text to reference count, and each handle holds an iterator to
 * its entry. Acquire finds or adds an entry and counts it; Drop uncounts it and may sweep. An
 * entry at count zero stays in the map until a sweep, so the same text can take it up again.
 */
#include "zu/lua/mluabind/impl/RefCountedConstString.h"

#include <cassert>

namespace mluabind::i {

unsigned long g_CharsAllocatedTotal = 0;
unsigned long g_CharsUsedNow = 0;

namespace {

// Sweeping starts above this many pooled characters...
constexpr unsigned long kSweepThresholdChars = 4096;
// ...when more than this share (in percent) of them is unreferenced.
constexpr unsigned long kSweepUnusedPercent = 10;

CRefCountedConstString::Pool& ThePool()
{
    static CRefCountedConstString::Pool* pool = new CRefCountedConstString::Pool; // outlives static users
    return *pool;
}

unsigned long Chars(const std::string& text)
{
    return static_cast<unsigned long>(text.size()) + 1;
}

void SweepUnreferenced()
{
    CRefCountedConstString::Pool& pool = ThePool();
    for (auto it = pool.begin(); it != pool.end();) {
        if (it->second == 0) {
            // The size must be taken off before the erase, which destroys the key.
            g_CharsAllocatedTotal -= Chars(it->first);
            it = pool.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

CRefCountedConstString::Pool::iterator CRefCountedConstString::Acquire(const std::string& text)
{
    Pool& pool = ThePool();
    // A new entry starts at 0, so the increment below treats it like an unreferenced one being
    // revived.
    auto [entry, inserted] = pool.emplace(text, 0);
    if (inserted)
        g_CharsAllocatedTotal += Chars(text);
    if (entry->second++ == 0)
        g_CharsUsedNow += Chars(text);
    return entry;
}

void CRefCountedConstString::Drop(Pool::iterator entry)
{
    assert(entry->second > 0 && g_CharsAllocatedTotal > 0 && g_CharsUsedNow > 0);
    if (--entry->second == 0)
        g_CharsUsedNow -= Chars(entry->first);
    // Integer division rounds down: of 5000 characters, 4451 used gives 10 and no sweep, 4450
    // gives 11 and sweeps. The threshold test also keeps the divisor above zero. The sweep may
    // erase the dropped entry, so callers must not use its iterator afterwards.
    if (g_CharsAllocatedTotal > kSweepThresholdChars &&
        (g_CharsAllocatedTotal - g_CharsUsedNow) * 100 / g_CharsAllocatedTotal > kSweepUnusedPercent)
        SweepUnreferenced();
}

CRefCountedConstString::CRefCountedConstString() : m_Entry(Acquire(std::string())) {}

CRefCountedConstString::CRefCountedConstString(const char* text) : m_Entry(Acquire(text ? text : "")) {}

CRefCountedConstString::CRefCountedConstString(const std::string& text) : m_Entry(Acquire(text)) {}

CRefCountedConstString::CRefCountedConstString(const CRefCountedConstString& other)
    : m_Entry(Acquire(other.m_Entry->first))
{
}

CRefCountedConstString::~CRefCountedConstString()
{
    Drop(m_Entry);
}

CRefCountedConstString& CRefCountedConstString::operator=(const char* text)
{
    return *this = std::string(text ? text : "");
}

CRefCountedConstString& CRefCountedConstString::operator=(const std::string& text)
{
    // The new reference is taken first, so assigning an entry's own text keeps it alive.
    Pool::iterator fresh = Acquire(text);
    Drop(m_Entry);
    m_Entry = fresh;
    return *this;
}

CRefCountedConstString& CRefCountedConstString::operator=(const CRefCountedConstString& other)
{
    // The key is passed by reference; the other handle's own count keeps it alive through the
    // drop.
    if (this != &other)
        *this = other.m_Entry->first;
    return *this;
}

} // namespace mluabind::i
