/*
 * Checks that equal wide texts share one pooled string. The tests therefore compare the addresses
 * of what Get returns, since equal characters alone would not show sharing.
 */
#include "zu/misc/FixedConstString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zu::CFixedConstString;

TEST(FixedConstString, EqualTextsShareOnePooledString)
{
    const CFixedConstString fromPointer(L"pooled text");
    const CFixedConstString fromString(std::wstring(L"pooled text"));
    const CFixedConstString other(L"other text");
    EXPECT_EQ(&fromPointer.Get(), &fromString.Get());
    EXPECT_NE(&fromPointer.Get(), &other.Get());
    EXPECT_EQ(L"pooled text", fromPointer.Get());
}

TEST(FixedConstString, CopiesShareThePointer)
{
    const CFixedConstString original(L"copied");
    const CFixedConstString copy = original;
    EXPECT_EQ(&original.Get(), &copy.Get());
}

TEST(FixedConstString, DefaultAndNullAreTheEmptyText)
{
    const CFixedConstString byDefault;
    const CFixedConstString null(static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(byDefault.Get().empty());
    // No text, a null pointer and L"" lead to the same pooled string.
    EXPECT_EQ(&byDefault.Get(), &null.Get());
    EXPECT_EQ(&byDefault.Get(), CFixedConstString::FindOrAllocateString(L""));
}

TEST(FixedConstString, TextsLongerThanTheScratchReserve)
{
    const std::wstring text(5000, L'ü');
    const CFixedConstString handle(text.c_str());
    EXPECT_EQ(text, handle.Get());
    // A text cut short on either way in would be a different one, with another address.
    EXPECT_EQ(&handle.Get(), CFixedConstString::FindOrAllocateString(text));
}

} // namespace
