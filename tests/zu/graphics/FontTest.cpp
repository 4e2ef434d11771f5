// Fonts: the glyph blob check, glyph and kerning lookups, string measuring,
// and the transition font's preparation.
#include "support/FontBlobFixtures.h"
#include "support/RecordBytes.h"
#include "support/LogCapture.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TransitionFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::test::BuildFontBlob;
using zu::test::ChangeRecord;
using zu::test::GlyphRecordAt;
using zu::test::ReadRecord;
using zu::test::TestFontBlob;
using zu::test::WriteRecord;

// Used for both the metric and the space glyph, so a space adds 5 + 1 = 6 to a string's width.
constexpr int kSpaceWidth = 5;
constexpr int kSymbolGap = 1;

// Symbol gap 1; A advances 10, V 12 with -3 after A; T 9 with kerning after
// several letters; space and newline as the font manager adds them.
TestFontBlob LatinFont()
{
    // Glyphs and kerning pairs are listed in ascending code order, which the blob check demands.
    // DamagedBlobsAreRefused addresses T and V by their positions here, 3 and 4, so a glyph added
    // before them shifts those indices.
    TestFontBlob font;
    font.metrics[FontPixHeight] = 20;
    font.metrics[FontSpaceWidth] = kSpaceWidth;
    font.metrics[FontSymbolGap] = kSymbolGap;
    font.glyphs = {
        {L'\n', 0},
        {L' ', uint16_t(kSpaceWidth)},
        {L'A', 10, {}, 3, 4, 10, 16},
        {L'T', 9, {{L'A', -2}, {L'L', -4}, {L'P', 1}, {L'Y', 2}, {L'r', -1}}},
        {L'V', 12, {{L'A', -3}}},
    };
    return font;
}

// A font over the blob, which the caller keeps.
struct LoadedFont
{
    explicit LoadedFont(const TestFontBlob& description) : blob(BuildFontBlob(description))
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a refused
        // blob is reported here and the test goes on.
        EXPECT_TRUE(font.SetBlob(blob.data(), blob.size()));
    }
    // Must stay before the font: the font reads the blob in place, and this order builds the bytes
    // first and destroys them last.
    std::string blob;
    CFont font;
};

TEST(FontTest, NewFontIsEmptyWhiteAndMeasuresNothing)
{
    const CFont font;
    EXPECT_EQ(nullptr, font.GetBlob());
    EXPECT_TRUE(font.GetId().empty());
    EXPECT_EQ(255, font.GetColor().r);
    EXPECT_EQ(255, font.GetColor().g);
    EXPECT_EQ(255, font.GetColor().b);
    EXPECT_EQ(255, font.GetColor().a);
    EXPECT_EQ(nullptr, font.Texture());
    for (int metric = 0; metric < FontMetricCount; ++metric)
        EXPECT_EQ(0, font.GetMetric(FontMetric(metric)));
    EXPECT_EQ(0ul, font.GetStringWidth(L"AV"));
    FontGlyph glyph;
    EXPECT_FALSE(font.FindGlyph(L'A', glyph));
}

TEST(FontTest, MetricsAreCopiedFromTheBlobInOrder)
{
    TestFontBlob description;
    // Each metric gets a value of its own, so two swapped fields would show. The negative bottom
    // padding shows that metrics keep their sign.
    for (int metric = 0; metric < FontMetricCount; ++metric)
        description.metrics[metric] = 100 + metric;
    description.metrics[FontPaddingBottom] = -7;
    const LoadedFont loaded(description);
    for (int metric = 0; metric < FontPaddingBottom; ++metric)
        EXPECT_EQ(100 + metric, loaded.font.GetMetric(FontMetric(metric))) << metric;
    EXPECT_EQ(-7, loaded.font.GetMetric(FontPaddingBottom));
    // The named getters have to read the first three metrics, which hold 100, 101 and 102.
    EXPECT_EQ(100, loaded.font.PixHeight());
    EXPECT_EQ(101, loaded.font.SpaceWidth());
    EXPECT_EQ(102, loaded.font.LineSpacing());
}

TEST(FontTest, StringWidth)
{
    struct Case
    {
        const wchar_t* text;
        unsigned long width;
    };
    // A character with a glyph adds gap + advance + kerning against the character before it; one
    // without adds nothing but still becomes the previous character. In "LT", L adds 0 and T adds
    // 1 + 9 - 4 = 6. In "YTrT", the first T adds 1 + 9 + 2 = 12 and the second, after r, 1 + 9 - 1
    // = 9.
    const std::vector<Case> cases = {
        {L"", 0},
        {L"A", 11},
        {L"AV", 11 + 10},           // V after A: gap, 12, -3
        {L"VA", 13 + 11},           // no pair for A after V
        {L"AAV", 11 + 11 + 10},
        {L"\x00C4\x00D6", 0},       // no glyphs: nothing
        {L"A\x00C4V", 11 + 13},     // the glyph-less character breaks the pair
        {L"A V", 11 + 6 + 13},
        {L"A\nV", 11 + 1 + 13},     // a newline is a glyph of advance 0, not a break
        {L"LT", 10 - 4},            // L has no glyph, yet it still kerns T
        {L"PT", 10 + 1},
        {L"YTrT", 12 + 10 - 1},
        {L"\x10041\x10056", 11 + 10}, // characters above U+FFFF use their low 16 bits
        {L"VAT", 13 + 11 + 8},
    };
    const LoadedFont loaded(LatinFont());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].width, loaded.font.GetStringWidth(cases[i].text)) << "row " << i;
    EXPECT_EQ(0ul, loaded.font.GetStringWidth(nullptr));
}

TEST(FontTest, StringWidthBelowZeroMeasuresZero)
{
    TestFontBlob description = LatinFont();
    // A adds -30 + 10 = -20 and V adds -30 + 12 - 3 = -21. The result is unsigned, so the sum of
    // -41 has to be held at 0 or it would wrap to a huge width.
    description.metrics[FontSymbolGap] = -30;
    const LoadedFont loaded(description);
    EXPECT_EQ(0ul, loaded.font.GetStringWidth(L"AV"));
}

TEST(FontTest, TheFirstCharacterTakesNoKerning)
{
    TestFontBlob description;
    // The pair names the zero character as the previous one. A measurement that started with
    // previous = 0 and looked up kerning at once would give 5 instead of 10.
    description.glyphs = {{L'A', 10, {{L'\0', -5}}}};
    const LoadedFont loaded(description);
    EXPECT_EQ(10ul, loaded.font.GetStringWidth(L"A"));
}

TEST(FontTest, GlyphLookup)
{
    const LoadedFont loaded(LatinFont());
    FontGlyph glyph;
    ASSERT_TRUE(loaded.font.FindGlyph(L'A', glyph));
    EXPECT_EQ(L'A', glyph.code);
    EXPECT_EQ(10, glyph.advance);
    EXPECT_EQ(3, glyph.x);
    EXPECT_EQ(4, glyph.y);
    EXPECT_EQ(10, glyph.width);
    EXPECT_EQ(16, glyph.height);
    // The texture coordinates are the rectangle's pixel edges over 256: the right edge is 3 + 10 =
    // 13 and the bottom edge 4 + 16 = 20.
    EXPECT_FLOAT_EQ(3 / 256.0f, glyph.uv.u1);
    EXPECT_FLOAT_EQ(4 / 256.0f, glyph.uv.v1);
    EXPECT_FLOAT_EQ(13 / 256.0f, glyph.uv.u2);
    EXPECT_FLOAT_EQ(20 / 256.0f, glyph.uv.v2);
    EXPECT_EQ(0u, glyph.kerningCount);

    struct Case
    {
        wchar_t character;
        bool found;
        uint16_t code;
    };
    // The misses fall below the first code, between two codes and above the last, to try each way
    // a search in the sorted table can end. For 0xFFFF0056 the low 16 bits are 0x0056, which is V.
    const std::vector<Case> cases = {
        {L'\n', true, L'\n'}, {L' ', true, L' '}, {L'T', true, L'T'}, {L'V', true, L'V'},
        {L'B', false, 0}, {L'\0', false, 0}, {L'z', false, 0}, {L'\x00C4', false, 0},
        {L'\x10054', true, L'T'},                       // the low 16 bits of a character above U+FFFF
        {wchar_t(int32_t(0xFFFF0056)), true, L'V'},     // and of a negative one
    };
    for (const Case& row : cases) {
        FontGlyph found;
        ASSERT_EQ(row.found, loaded.font.FindGlyph(row.character, found)) << int(row.character);
        // On a miss there is no code to compare; the 0 in those rows is only a filler.
        if (row.found) {
            EXPECT_EQ(row.code, found.code);
        }
    }
}

TEST(FontTest, KerningLookup)
{
    const LoadedFont loaded(LatinFont());
    FontGlyph t;
    FontGlyph v;
    FontGlyph a;
    ASSERT_TRUE(loaded.font.FindGlyph(L'T', t));
    ASSERT_TRUE(loaded.font.FindGlyph(L'V', v));
    ASSERT_TRUE(loaded.font.FindGlyph(L'A', a));
    struct Case
    {
        const FontGlyph* glyph;
        wchar_t previous;
        int amount;
    };
    // Pairs are stored with the right-hand glyph and looked up by the character before it, so V
    // after A gives -3 but A after V gives 0. For T, the misses lie before the first pair and
    // between others, and 0x10050 is cut to P, giving 1.
    const std::vector<Case> cases = {
        {&v, L'A', -3}, {&v, L'V', 0}, {&a, L'V', 0}, {&t, L'A', -2}, {&t, L'L', -4}, {&t, L'P', 1},
        {&t, L'Y', 2},  {&t, L'r', -1}, {&t, L'B', 0}, {&t, L'Z', 0}, {&t, L'\0', 0}, {&t, L'\x10050', 1},
    };
    for (const Case& row : cases)
        EXPECT_EQ(row.amount, loaded.font.GetKerning(*row.glyph, row.previous)) << char(row.previous);
}

TEST(FontTest, UnalignedBlobIsReadInPlace)
{
    const std::string blob = BuildFontBlob(LatinFont());
    // One extra byte in front puts the records at odd addresses, so the font must not rely on the
    // blob's alignment. The string has to live as long as the font reads from it.
    std::string shifted = "x" + blob;
    CFont font;
    ASSERT_TRUE(font.SetBlob(shifted.data() + 1, blob.size()));
    EXPECT_EQ(21ul, font.GetStringWidth(L"AV"));
}

TEST(FontTest, StatedSizeBoundsTheBlob)
{
    // Bytes after the stated size are not the blob's: a shorter stated size
    // that still holds everything is fine, one that cuts a kerning run is not.
    std::string blob = BuildFontBlob(LatinFont()) + std::string(8, '\0');
    CFont font;
    EXPECT_TRUE(font.SetBlob(blob.data(), blob.size()));
    // Half of the last kerning record.
    ChangeRecord<FontBlobHeader>(blob, 0, [](FontBlobHeader& header) { header.size -= 2; });
    EXPECT_FALSE(font.SetBlob(blob.data(), blob.size()));
}

TEST(FontTest, DamagedBlobsAreRefused)
{
    const std::string good = BuildFontBlob(LatinFont());
    // Positions in LatinFont's glyph list, counted from 0 with the newline first.
    const size_t glyphT = 3;
    const size_t glyphV = 4;
    auto header = [](std::string& blob, const std::function<void(FontBlobHeader&)>& change) {
        ChangeRecord<FontBlobHeader>(blob, 0, change);
    };
    auto glyph = [](std::string& blob, size_t index, const std::function<void(FontGlyph&)>& change) {
        ChangeRecord<FontGlyph>(blob, GlyphRecordAt(index), change);
    };
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Each row breaks one rule. The overflow rows use values that would pass if sums were done in
    // 32 bits: 0x40000001 pairs of 4 bytes wrap to 4 bytes, and offset 0xFFFFFFFE plus 4 wraps to
    // 2. V's only pair is the last record of the blob, so a count of 2 runs past the end. Codes
    // must rise strictly, so a repeated glyph is refused as well as one out of order.
    const std::vector<Case> cases = {
        {"shorter than the header", [](std::string& blob) { blob.resize(sizeof(FontBlobHeader) - 1); }},
        {"another version", [](std::string& blob) { blob[3] = 2; }},
        {"another magic", [](std::string& blob) { blob[0] = 'X'; }},
        {"cut short", [](std::string& blob) { blob.resize(blob.size() - 1); }},
        {"stated size below the header",
         [&](std::string& blob) { header(blob, [](FontBlobHeader& h) { h.size = 40; }); }},
        {"glyph table past the end",
         [&](std::string& blob) { header(blob, [](FontBlobHeader& h) { h.glyphCount = 1000; }); }},
        {"glyph count overflowing",
         [&](std::string& blob) { header(blob, [](FontBlobHeader& h) { h.glyphCount = 0xFFFFFFFF; }); }},
        {"glyphs out of order", [&](std::string& blob) { glyph(blob, glyphV, [](FontGlyph& g) { g.code = 'B'; }); }},
        {"repeated glyph", [&](std::string& blob) { glyph(blob, glyphV, [](FontGlyph& g) { g.code = 'T'; }); }},
        {"kerning inside the glyph table",
         [&](std::string& blob) { glyph(blob, glyphT, [](FontGlyph& g) { g.kerningOffset = 48; }); }},
        {"kerning past the end",
         [&](std::string& blob) { glyph(blob, glyphV, [](FontGlyph& g) { g.kerningCount = 2; }); }},
        {"kerning count overflowing",
         [&](std::string& blob) { glyph(blob, glyphT, [](FontGlyph& g) { g.kerningCount = 0x40000001; }); }},
        {"kerning offset overflowing",
         [&](std::string& blob) { glyph(blob, glyphV, [](FontGlyph& g) { g.kerningOffset = 0xFFFFFFFE; }); }},
        {"kerning out of order",
         [&](std::string& blob) {
             const FontGlyph t = ReadRecord<FontGlyph>(blob, GlyphRecordAt(glyphT));
             // Overwrites T's second pair, L, with another A. The pairs then start A, A, which
             // breaks the strictly rising order.
             WriteRecord(blob, t.kerningOffset + sizeof(FontKerning), FontKerning{'A', 0});
         }},
    };
    for (const Case& row : cases) {
        // Every row damages a fresh copy, so faults do not add up from row to row.
        std::string blob = good;
        row.damage(blob);
        zu::test::LogCapture log;
        CFont font;
        font.SetId("serif");
        EXPECT_FALSE(font.SetBlob(blob.data(), blob.size())) << row.name;
        EXPECT_TRUE(log.Contains("Font 'serif' glyph data is damaged")) << row.name;
        // A refused blob must leave the font empty, and measuring with it still has to work and
        // give 0.
        EXPECT_EQ(nullptr, font.GetBlob()) << row.name;
        EXPECT_EQ(0ul, font.GetStringWidth(L"AV")) << row.name;
    }
    CFont font;
    EXPECT_FALSE(font.SetBlob(nullptr, 100));
}

TEST(FontTest, RefusedBlobLeavesNoOldMetricsBehind)
{
    const LoadedFont loaded(LatinFont());
    CFont font;
    ASSERT_TRUE(font.SetBlob(loaded.blob.data(), loaded.blob.size()));
    ASSERT_EQ(20, font.PixHeight());
    zu::test::LogCapture log;
    // Only 10 bytes of a good blob are offered. The font already holds a valid one, so this shows
    // that a refusal clears the old blob and its metrics instead of keeping them.
    EXPECT_FALSE(font.SetBlob(loaded.blob.data(), 10));
    EXPECT_EQ(nullptr, font.GetBlob());
    EXPECT_EQ(0, font.PixHeight());
}

TEST(TransitionFontTest, NewFontAndCharInfoAreEmpty)
{
    // The defaults matter because Prepare and the loaders fill in only part of these fields.
    const CTransitionFont font;
    EXPECT_TRUE(font.m_Id.empty());
    EXPECT_TRUE(font.m_Chars.empty());
    for (int metric = 0; metric < FontMetricCount; ++metric)
        EXPECT_EQ(0, font.m_Metrics[metric]);
    EXPECT_EQ(255, font.m_Color.r);
    EXPECT_EQ(255, font.m_Color.a);
    EXPECT_EQ(nullptr, font.m_Texture);

    const CTransitionFont::CharInfo info;
    EXPECT_EQ(0, info.advance);
    EXPECT_EQ(0, info.x + info.y + info.width + info.height);
    EXPECT_EQ(0.0f, info.uv.u1 + info.uv.v1 + info.uv.u2 + info.uv.v2);
    EXPECT_TRUE(info.kerning.empty());
}

TEST(TransitionFontTest, PrepareWithoutTextureFails)
{
    CTransitionFont font;
    font.m_Id = "serif";
    zu::test::LogCapture log;
    EXPECT_FALSE(font.Prepare());
    EXPECT_TRUE(log.Contains("Font 'serif' has no texture"));

    // A texture that is set but has no surface passes the first check and fails the second, which
    // logs a message of its own.
    const CTexture bare;
    font.m_Texture = &bare;
    EXPECT_FALSE(font.Prepare());
    EXPECT_TRUE(log.Contains("Font 'serif' has a texture without a surface"));
    // Space and newline are not added when Prepare fails.
    EXPECT_TRUE(font.m_Chars.empty());
}

TEST(TransitionFontTest, PrepareComputesRectanglesAndAddsSpaceAndNewline)
{
    // Width and height differ, so dividing by the wrong one would show. For A: 32 / 128 and 16 /
    // 64 both give 0.25, the right edge is (32 + 8) / 128 and the bottom edge (16 + 16) / 64 =
    // 0.5.
    CSurface surface(128, 64, 0);
    const CTexture texture(&surface);
    CTransitionFont font;
    font.m_Texture = &texture;
    font.m_Metrics[FontSpaceWidth] = 7;
    CTransitionFont::CharInfo a;
    a.advance = 10;
    a.x = 32;
    a.y = 16;
    a.width = 8;
    a.height = 16;
    a.kerning[L'V'] = -2;
    font.m_Chars[L'A'] = a;
    // A declared space with a picture and kerning is replaced whole.
    CTransitionFont::CharInfo space;
    space.advance = 40;
    space.width = 4;
    space.kerning[L'A'] = 3;
    font.m_Chars[L' '] = space;

    ASSERT_TRUE(font.Prepare());
    const CTransitionFont::CharInfo& prepared = font.m_Chars.at(L'A');
    EXPECT_FLOAT_EQ(0.25f, prepared.uv.u1);
    EXPECT_FLOAT_EQ(0.25f, prepared.uv.v1);
    EXPECT_FLOAT_EQ(40 / 128.0f, prepared.uv.u2);
    EXPECT_FLOAT_EQ(0.5f, prepared.uv.v2);
    EXPECT_EQ(-2, prepared.kerning.at(L'V'));

    const CTransitionFont::CharInfo& preparedSpace = font.m_Chars.at(L' ');
    // The advance comes from the space-width metric, 7, and not from the declared 40; the declared
    // picture and kerning are gone too.
    EXPECT_EQ(7, preparedSpace.advance);
    EXPECT_EQ(0, preparedSpace.width);
    EXPECT_TRUE(preparedSpace.kerning.empty());
    EXPECT_EQ(0.0f, preparedSpace.uv.u2);
    const CTransitionFont::CharInfo& newline = font.m_Chars.at(L'\n');
    EXPECT_EQ(0, newline.advance);
    EXPECT_TRUE(newline.kerning.empty());
    // A, space and newline: the declared space was replaced, not added a second time.
    EXPECT_EQ(3u, font.m_Chars.size());
}

} // namespace
} // namespace zu::graphics
