/*
 * Checks the interning behind StringConstPtr: equal texts share one compact, process-wide copy,
 * and the pointer object merely refers to it. The tests look at that copy directly through
 * AllocateOrFindString and at the pointer through Get, dereferencing and map ordering. Pointer
 * equality therefore stands for text equality.
 */
#include "zu/misc/StringConstPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Id = zu::String<char, 88>;
using IdPtr = zu::StringConstPtr<Id>;

// The interned set is process-wide: each test interns texts of its own.

TEST(StringConstPtr, SameTextTwiceGivesTheSamePointer)
{
    const IdPtr first(Id("interned.same"));
    const IdPtr second(Id("interned.same"));
    const IdPtr other(Id("interned.other"));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), other.Get());
    EXPECT_STREQ("interned.same", first.c_str());
}

TEST(StringConstPtr, CopyIsCompact)
{
    const zu::BasicString* copy = IdPtr::AllocateOrFindString(Id("compact"));
    EXPECT_EQ(7, copy->m_Length);
    EXPECT_EQ(8, copy->m_Capacity); // length + 1, not the source's 88
    EXPECT_EQ(0, std::memcmp(copy->RawData(), "compact", 8));
    // The copies differ in size, so each start has to be aligned rather than placed right behind
    // the previous text.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(copy) % alignof(std::max_align_t));
}

TEST(StringConstPtr, EmptyTextKeepsTwoCharacters)
{
    const zu::BasicString* copy = IdPtr::AllocateOrFindString(zu::EmptyIdString);
    // Length + 1 would give 1 here; the empty text is the exception to the compact rule.
    EXPECT_EQ(0, copy->m_Length);
    EXPECT_EQ(2, copy->m_Capacity);
    EXPECT_EQ(0, static_cast<const char*>(copy->RawData())[0]);
    EXPECT_EQ(copy, IdPtr::AllocateOrFindString(Id("")));
}

TEST(StringConstPtr, CopyTakesTheSourcesCachedHashAsItIs)
{
    const Id unhashed("hash.not.cached");
    // Interning does not compute a hash: a source that has none yet yields a copy with 0.
    EXPECT_EQ(0, IdPtr::AllocateOrFindString(unhashed)->m_Hash);

    const Id hashed("hash.cached");
    // Hash runs before the text is first interned, so the copy is made from a source that already
    // carries the value.
    const uint16_t hash = hashed.Hash(1);
    EXPECT_EQ(hash, IdPtr::AllocateOrFindString(hashed)->m_Hash);
}

TEST(StringConstPtr, MapsOrderByTextNotAddress)
{
    std::map<IdPtr, int> keys;
    // Interned in reverse text order, so addresses run against the text order.
    const std::vector<std::string> texts = {"order.z", "order.m", "order.a"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        keys[IdPtr(Id(texts[i]))] = static_cast<int>(i);
    std::vector<std::string> order;
    for (const auto& entry : keys)
        order.push_back(entry.first.c_str());
    // The values record insertion order (z is 0, m is 1, a is 2), while iteration must follow the
    // text.
    EXPECT_EQ((std::vector<std::string>{"order.a", "order.m", "order.z"}), order);
    EXPECT_EQ(1, keys.at(IdPtr(Id("order.m"))));
}

TEST(StringConstPtr, CopyingCopiesThePointer)
{
    const IdPtr original(Id("copied.pointer"));
    const IdPtr copy = original;
    EXPECT_EQ(original.Get(), copy.Get());
    EXPECT_EQ(original.Get(), &*copy);
}

TEST(StringConstPtr, ManyTextsSpanSeveralChunks)
{
    // 5,000 copies of about 20 bytes each fill more than one 64 KiB chunk.
    std::vector<const zu::BasicString*> copies;
    for (int i = 0; i < 5000; ++i)
        copies.push_back(IdPtr::AllocateOrFindString(Id(("chunked." + std::to_string(i)).c_str())));
    // A second pass, after all insertions, shows that later chunks neither moved nor duplicated
    // the earlier copies.
    for (int i = 0; i < 5000; ++i) {
        const std::string expected = "chunked." + std::to_string(i);
        ASSERT_STREQ(expected.c_str(), static_cast<const char*>(copies[i]->RawData()));
        ASSERT_EQ(copies[i], IdPtr::AllocateOrFindString(Id(expected)));
    }
}

} // namespace
