/*
 * Stores each distinct settings text once, with a count of the handles that refer to it. Making a
 * handle from a text takes two steps: FindOrAllocate finds or inserts the text without counting
 * it, then AddRef counts it. DecRef takes a reference back but leaves a text at zero in the pool,
 * where it can be found again, until Collect sweeps the unreferenced texts out. Two character
 * totals, kept up to date along the way, tell DecRef when a sweep is due.
 */
#include "zu/core/SettingsValue.h"

#include "zu/diag/Log.h"

#include <string_view>

namespace zu::core {

namespace {

// Texts shorter than this get a map per length; longer ones share one.
constexpr size_t kIndexedLengths = 16;
// A pool smaller than this is never collected: dropping a handful of short
// texts is not worth the walk.
constexpr uint32_t kCollectAboveChars = 4096;
// Collect when at least this share (in percent) of the pooled characters is unreferenced.
constexpr uint32_t kCollectUnusedPercent = 11;

struct ValuePool
{
    CSettingsRefCountedConstString::Pool g_IndexedStringsPool[kIndexedLengths];
    CSettingsRefCountedConstString::Pool g_StringsPool;
    uint32_t g_CharsAllocatedTotal = 0;
    uint32_t g_CharsUsedNow = 0;

    CSettingsRefCountedConstString::Pool& MapFor(size_t length)
    {
        // A text of 15 characters goes to the map for its length; one of 16 goes to the shared
        // map.
        return length < kIndexedLengths ? g_IndexedStringsPool[length] : g_StringsPool;
    }
};

// Created on first use and never destroyed, so handles inside static objects
// (the empty group, groups that live until exit) can be built before main and
// released after it.
ValuePool& Pool()
{
    static ValuePool* const s_Pool = new ValuePool;
    return *s_Pool;
}

uint32_t Chars(const std::string& text)
{
    return static_cast<uint32_t>(text.size() + 1);
}

CSettingsRefCountedConstString::Pool::iterator FindOrAllocate(std::string_view text)
{
    ValuePool& pool = Pool();
    CSettingsRefCountedConstString::Pool& map = pool.MapFor(text.size());
    auto found = map.find(text);
    if (found != map.end())
        return found;
    // The new entry starts at 0 and a sweep would erase it, so callers take a reference before
    // they release another. Handles keep the iterator, so the container must not invalidate it
    // when other texts come or go.
    found = map.emplace(std::string(text), 0u).first;
    pool.g_CharsAllocatedTotal += Chars(found->first);
    return found;
}

void AddRef(CSettingsRefCountedConstString::Pool::iterator entry)
{
    if (entry->second == 0)
        Pool().g_CharsUsedNow += Chars(entry->first);
    ++entry->second;
}

void Collect()
{
    ValuePool& pool = Pool();
    diag::g_Log::Instance().LogA("core", diag::LogTrace, "CSettingsRefCountedConstString strings gc start. bytes: %u",
                                 pool.g_CharsAllocatedTotal);
    auto sweep = [&pool](CSettingsRefCountedConstString::Pool& map) {
        for (auto entry = map.begin(); entry != map.end();) {
            if (entry->second == 0) {
                pool.g_CharsAllocatedTotal -= Chars(entry->first);
                entry = map.erase(entry);
            } else {
                ++entry;
            }
        }
    };
    for (auto& map : pool.g_IndexedStringsPool)
        sweep(map);
    sweep(pool.g_StringsPool);
    diag::g_Log::Instance().LogA("core", diag::LogTrace, "CSettingsRefCountedConstString strings gc end. bytes: %u",
                                 pool.g_CharsAllocatedTotal);
}

void DecRef(CSettingsRefCountedConstString::Pool::iterator entry)
{
    ValuePool& pool = Pool();
    if (--entry->second == 0)
        pool.g_CharsUsedNow -= Chars(entry->first);
    const uint32_t total = pool.g_CharsAllocatedTotal;
    // Example: with 5000 characters pooled and 4450 used, 550 * 100 / 5000 is 11 and the pool is
    // swept; with 4451 used the division rounds down to 10 and it is not.
    if (total > kCollectAboveChars && (total - pool.g_CharsUsedNow) * 100 / total >= kCollectUnusedPercent)
        Collect();
}

} // namespace

// The empty text is a pooled entry like others, so a handle has an entry from the start and the
// destructor needs no check.
CSettingsRefCountedConstString::CSettingsRefCountedConstString()
    : m_Entry(FindOrAllocate(std::string_view()))
{
    AddRef(m_Entry);
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(const std::string& text)
    : m_Entry(FindOrAllocate(text))
{
    AddRef(m_Entry);
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(const char* text)
    : m_Entry(FindOrAllocate(text ? std::string_view(text) : std::string_view()))
{
    AddRef(m_Entry);
}

CSettingsRefCountedConstString::CSettingsRefCountedConstString(const CSettingsRefCountedConstString& other)
    : m_Entry(other.m_Entry)
{
    AddRef(m_Entry);
}

CSettingsRefCountedConstString::~CSettingsRefCountedConstString()
{
    DecRef(m_Entry);
}

void CSettingsRefCountedConstString::Replace(Pool::iterator entry)
{
    // The new reference comes first. Otherwise assigning a handle to itself could drop the count
    // to 0 and let a sweep erase the entry, and a text just allocated at 0 could be swept by
    // DecRef(old).
    AddRef(entry);
    const Pool::iterator old = m_Entry;
    m_Entry = entry;
    DecRef(old);
}

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(const CSettingsRefCountedConstString& other)
{
    Replace(other.m_Entry);
    return *this;
}

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(const std::string& text)
{
    Replace(FindOrAllocate(text));
    return *this;
}

CSettingsRefCountedConstString& CSettingsRefCountedConstString::operator=(const char* text)
{
    Replace(FindOrAllocate(text ? std::string_view(text) : std::string_view()));
    return *this;
}

namespace detail {

// Includes texts at zero references that no sweep has taken yet, so it can be above
// SettingsPoolCharsUsed.
uint32_t SettingsPoolCharsAllocated()
{
    return Pool().g_CharsAllocatedTotal;
}

uint32_t SettingsPoolCharsUsed()
{
    return Pool().g_CharsUsedNow;
}

} // namespace detail

} // namespace zu::core
