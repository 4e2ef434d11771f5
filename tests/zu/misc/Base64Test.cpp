/*
 * Checks Base64 in both directions against one table of data and text, then decoding of stray
 * characters, short buffers and long wide text. The last argument of Decode goes in as the
 * capacity of the output and comes back as the number of bytes written. Decode adds to the bytes
 * already in the output, so buffers start zeroed except where that rule itself is tested.
 */
#include "zu/misc/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zu::misc::CBase64;

namespace {

struct Row
{
    std::string data;
    std::string text;
};

// Covers input lengths that need two, one and no padding characters, and bytes that are zero or
// above 127. The explicit length of 4 keeps the leading zero byte from ending the string.
const std::vector<Row> kRows = {
    {"", ""},
    {"a", "YQ=="},
    {"ab", "YWI="},
    {"abc", "YWJj"},
    {"abcd", "YWJjZA=="},
    {"Many hands make light work.", "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"},
    {std::string("\0\xFF\xFE\x80", 4), "AP/+gA=="},
    {"\xFB\xFF", "+/8="},
};

TEST(Base64Test, Encode)
{
    CBase64 base64;
    for (const Row& row : kRows)
        EXPECT_EQ(base64.Encode(row.data.data(), int(row.data.size())), row.text) << row.text;
    EXPECT_EQ(base64.Encode("abc", 0), "");
    EXPECT_EQ(base64.Encode("abc", -1), "");
}

// Decodes into a buffer with one spare zero byte behind the stated capacity; a write past the
// limit would change that byte.
std::string DecodeNarrow(const std::string& text, int capacity, bool* ok)
{
    CBase64 base64;
    std::vector<unsigned char> out(capacity + 1, 0);
    int size = capacity;
    *ok = base64.Decode(text.data(), int(text.size()), out.data(), size);
    EXPECT_EQ(out[capacity], 0) << "written past the capacity";
    return std::string(out.begin(), out.begin() + size);
}

TEST(Base64Test, DecodeNarrowAndWide)
{
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.text);
        bool ok = false;
        EXPECT_EQ(DecodeNarrow(row.text, 64, &ok), row.data);
        EXPECT_TRUE(ok);

        CBase64 base64;
        const std::wstring wide(row.text.begin(), row.text.end());
        std::vector<unsigned char> out(64, 0);
        int size = 64;
        EXPECT_TRUE(base64.Decode(wide.data(), int(wide.size()), out.data(), size));
        EXPECT_EQ(std::string(out.begin(), out.begin() + size), row.data);
    }
}

TEST(Base64Test, DecodeSkipsCharactersOutsideTheAlphabet)
{
    bool ok = false;
    EXPECT_EQ(DecodeNarrow("YW\r\nJj", 8, &ok), "abc");
    // The padding signs are skipped wherever they stand. The three characters left carry 18 bits:
    // two whole bytes, and two bits that are dropped.
    EXPECT_EQ(DecodeNarrow("Y=W=I", 8, &ok), "ab");
    EXPECT_EQ(DecodeNarrow("YWJjZ", 8, &ok), "abc"); // a lone trailing character carries no byte
    EXPECT_TRUE(ok);

    CBase64 base64;
    // Wide characters beyond one byte are skipped as well, as is the backslash, which leaves
    // "YWJj".
    const std::wstring wide = L"Y\x00E9W\x1F600J\\j";
    std::vector<unsigned char> out(8, 0);
    int size = 8;
    EXPECT_TRUE(base64.Decode(wide.data(), int(wide.size()), out.data(), size));
    EXPECT_EQ(std::string(out.begin(), out.begin() + size), "abc");
}

TEST(Base64Test, DecodeFailsWhenOutIsTooSmall)
{
    bool ok = true;
    EXPECT_EQ(DecodeNarrow("YWJj", 3, &ok), "abc");
    EXPECT_TRUE(ok);
    // On failure the bytes that fit are still written and counted, here two of three.
    EXPECT_EQ(DecodeNarrow("YWJj", 2, &ok), "ab");
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodeNarrow("YWJj", 0, &ok), "");
    EXPECT_FALSE(ok);
}

TEST(Base64Test, DecodeAddsToWhatOutHolds)
{
    CBase64 base64;
    unsigned char out[3] = {1, 1, 1};
    int size = 3;
    EXPECT_TRUE(base64.Decode("YWJj", 4, out, size));
    EXPECT_EQ(out[0], 'a' + 1);
    EXPECT_EQ(out[2], 'c' + 1);
}

TEST(Base64Test, LongWideTextWithLineBreaksDecodesWhole)
{
    // Line breaks put the alphabet characters off the 4-character grid; the
    // text is decoded as one, so nothing shifts anywhere along it.
    std::string data;
    // The i / 256 term shifts the pattern every 256 bytes, so a displaced block would not match by
    // chance.
    for (int i = 0; i < 9000; ++i)
        data.push_back(char(i * 7 + i / 256));
    CBase64 base64;
    const std::string text = base64.Encode(data.data(), int(data.size()));
    std::wstring wide;
    for (size_t i = 0; i < text.size(); ++i)
    {
        wide.push_back(wchar_t(text[i]));
        // 75 is not a multiple of 4, so the first break falls after the third character of a
        // group.
        if (i % 75 == 74)
            wide += L"\r\n";
    }
    std::vector<unsigned char> out(data.size(), 0);
    int size = int(out.size());
    ASSERT_TRUE(base64.Decode(wide.data(), int(wide.size()), out.data(), size));
    EXPECT_EQ(std::string(out.begin(), out.begin() + size), data);
}

TEST(Base64Test, ReadBitsOutsideEncodeHasNoData)
{
    // The reader works on the data that Encode is given; outside a call there
    // is none, and counts it cannot serve give nothing either.
    CBase64 base64;
    // Encodes once first, so that data left over from a finished call would show.
    base64.Encode("abc", 3);
    for (const int count : {6, 0, -1, 25}) {
        // Starts at -1 to show that ReadBits itself writes the 0.
        int got = -1;
        int position = 0;
        EXPECT_EQ(base64.ReadBits(count, &got, position), 0u) << count;
        EXPECT_EQ(got, 0) << count;
        EXPECT_EQ(position, 0) << count;
    }
}

} // namespace
