/*
 * Keeps a short text of at most 13 characters inside the object and a longer one in a malloc
 * block. The length alone tells which of the two union members is in use, so m_Length and the
 * storage must change together. Constructors begin from a valid empty text and go through Assign
 * and Append, while moves hand the storage over through TakeFrom.
 */
#include "zu/lua/mluabind/impl/SimpleString.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace mluabind::i {

SimpleString::SimpleString(const char* text)
{
    // Together with the zero length this is a valid inline text, so the Release inside Assign
    // frees nothing.
    m_Inline[0] = '\0';
    Assign(text ? std::string_view(text) : std::string_view());
}

SimpleString::SimpleString(std::string_view text)
{
    m_Inline[0] = '\0';
    Assign(text);
}

SimpleString::SimpleString(const SimpleString& other)
{
    m_Inline[0] = '\0';
    Assign(other.View());
}

SimpleString::SimpleString(SimpleString&& other) noexcept
{
    TakeFrom(other);
}

void SimpleString::TakeFrom(SimpleString& other) noexcept
{
    m_Length = other.m_Length;
    // The storage is chosen by other's length, so that length may be zeroed only afterwards.
    if (other.IsInline())
        std::memcpy(m_Inline, other.m_Inline, sizeof m_Inline);
    else
        m_Heap = other.m_Heap;
    other.m_Length = 0;
    other.m_Inline[0] = '\0';
}

SimpleString& SimpleString::operator=(const SimpleString& other)
{
    if (this != &other) {
        SimpleString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SimpleString& SimpleString::operator=(SimpleString&& other) noexcept
{
    if (this != &other) {
        Release();
        TakeFrom(other);
    }
    return *this;
}

SimpleString::~SimpleString()
{
    Release();
}

void SimpleString::Release()
{
    if (!IsInline())
        std::free(m_Heap);
    m_Length = 0;
    m_Inline[0] = '\0';
}

void SimpleString::Assign(std::string_view text)
{
    // The text must not be this object's own, since its characters are dropped here.
    Release();
    Append(text);
}

SimpleString& SimpleString::Append(std::string_view text)
{
    const size_t oldLength = m_Length;
    // At 65530 characters, appending 10 gives 65535 and takes only the first 5.
    const size_t newLength = std::min(kMaxLength, oldLength + text.size());
    const size_t added = newLength - oldLength;
    if (added == 0)
        return *this;
    if (newLength <= kInlineCapacity) {
        std::memcpy(m_Inline + oldLength, text.data(), added);
        m_Inline[newLength] = '\0';
    } else {
        char* block = static_cast<char*>(std::malloc(newLength + 1));
        if (!block)
            return *this; // out of memory: the text stays as it was
        std::memcpy(block, c_str(), oldLength);
        std::memcpy(block + oldLength, text.data(), added);
        block[newLength] = '\0';
        // The old block goes only after both copies, as text may point into it; IsInline still
        // judges by the old length.
        if (!IsInline())
            std::free(m_Heap);
        m_Heap = block;
    }
    m_Length = static_cast<uint16_t>(newLength);
    return *this;
}

} // namespace mluabind::i
