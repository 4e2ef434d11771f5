#include "zu/misc/StringConstPtr.h"

#include "zu/misc/ChunkBuffer.h"

#include <cstdlib>
#include <cstring>
#include <loki/Singleton.h>
#include <new>
#include <set>

namespace zu {

namespace util {

void* g_ChunkBuffer = nullptr;

void* AllocateSpaceForConstString(unsigned long bytes)
{
    return misc::ChunkBufferAllocateSpace(&g_ChunkBuffer, kConstStringChunkBytes, bytes);
}

} // namespace util

namespace {

struct InternedTextOrder
{
    bool operator()(const BasicString* left, const BasicString* right) const
    {
        return left->RawCompare(1, right) < 0;
    }
};

struct InternedStrings
{
    std::set<const BasicString*, InternedTextOrder> m_Copies;
};

// Never destroyed: interned pointers stay valid until the process ends,
// static destructors included.
typedef Loki::SingletonHolder<InternedStrings, Loki::CreateUsingNew, Loki::NoDestroy> g_InternedStrings;

} // namespace

template <>
const BasicString* StringConstPtr<String<char, 88>>::AllocateOrFindString(const String<char, 88>& text)
{
    auto& copies = g_InternedStrings::Instance().m_Copies;
    const auto found = copies.find(&text);
    if (found != copies.end())
        return *found;

    const unsigned long length = text.m_Length;
    // The empty text keeps two characters, as the copies always have.
    const unsigned long characters = length == 0 ? 2 : length + 1;
    void* space = util::AllocateSpaceForConstString(sizeof(BasicString) + characters);
    if (!space)
        std::abort(); // out of memory: there is no copy to hand out and no way to report it
    BasicString* copy = new (space) BasicString(static_cast<uint16_t>(characters));
    copy->m_Length = static_cast<uint16_t>(length);
    copy->m_Hash = text.m_Hash;
    std::memset(copy->RawData(), 0, characters);
    std::memcpy(copy->RawData(), text.c_str(), length);
    copies.insert(copy);
    return copy;
}

} // namespace zu
