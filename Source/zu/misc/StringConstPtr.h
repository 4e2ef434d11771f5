#pragma once
// Interned identifiers: equal texts share one compact, never-freed copy, so a
// map keyed by them stores a pointer per key. The copies live in a chunk
// buffer of their own and in one process-wide set ordered by text.
#include "zu/misc/String.h"

namespace zu {

namespace util {

// The chunk buffer of interned copies; never released.
extern void* g_ChunkBuffer;

// Chunk size of g_ChunkBuffer.
constexpr unsigned long kConstStringChunkBytes = 65536;

// Memory for one interned copy, from g_ChunkBuffer.
void* AllocateSpaceForConstString(unsigned long bytes);

} // namespace util

template <class StringType>
class StringConstPtr
{
public:
    typedef typename StringType::CharType CharType;

    explicit StringConstPtr(const StringType& text) : m_String(AllocateOrFindString(text)) {}

    const BasicString* Get() const { return m_String; }
    const BasicString* operator->() const { return m_String; }
    const BasicString& operator*() const { return *m_String; }
    const CharType* c_str() const { return static_cast<const CharType*>(m_String->RawData()); }

    // By text, not by address, so maps keyed by interned ids iterate in text order.
    bool operator<(const StringConstPtr& other) const
    {
        return m_String->RawCompare(StringType::kCharSize, other.m_String) < 0;
    }

    // The interned copy of the text, made on first request. The copy holds
    // the header and exactly length + 1 characters (2 for the empty text);
    // its hash field is whatever the source had cached.
    static const BasicString* AllocateOrFindString(const StringType& text);

private:
    const BasicString* m_String;
};

// Identifiers are the one kind of string that is interned.
template <>
const BasicString* StringConstPtr<String<char, 88>>::AllocateOrFindString(const String<char, 88>& text);

} // namespace zu
