// Texture alpha masks: loading and checking the dump, entry lookup, pixel
// tests in both storage orders, uniform masks and points outside the mask.
#include "AlphaMaskFixtures.h"
#include "GraphicsTestSupport.h"
#include "support/RecordBytes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TexturesAlphaMask.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zu::graphics {
namespace {

using zu::test::AlphaEntryAt;
using zu::test::BuildAlphaDump;
using zu::test::ChangeRecord;
using zu::test::Clear;
using zu::test::Opaque;
using zu::test::TestMask;
using zu::test::WriteRecord;

// Checks that alpha masks answer pixel queries from a binary dump and refuse a dump they cannot
// use. The fixture's tests build a dump in memory, write it to a temporary directory and construct
// the masks, whose constructor loads the file; queries by id or by texture then compare single
// pixels. A dump holds a four-byte magic ending in the revision, a 32-bit count, fixed-size
// entries in ascending id order, and 16-bit runs of clear or opaque pixels. The file has to be in
// place before the masks are constructed or LoadData is called again.
constexpr const char* kDumpPath = "properties/texturesalpha.bindump";

struct Pixel
{
    // Wider than the 16-bit width and height of an entry, so a case can hold coordinates such as
    // 0x10000 or ~0ul, which must not be cut down before they are compared with the mask's size.
    unsigned long x;
    unsigned long y;
    bool opaque;
};

class TexturesAlphaMaskTest : public ::testing::Test
{
protected:
    // Writes the dump and loads masks from it.
    std::unique_ptr<CTexturesAlphaMask> Load(const std::string& dump)
    {
        m_Dir.Write(kDumpPath, dump);
        return std::make_unique<CTexturesAlphaMask>();
    }

    void ExpectPixels(const CTexturesAlphaMask& masks, const char* id, const std::vector<Pixel>& pixels)
    {
        // EXPECT rather than ASSERT, so one wrong pixel does not hide the results for the rest of
        // the list.
        for (const Pixel& pixel : pixels)
            EXPECT_EQ(pixel.opaque, masks.IsNonZeroAlpha(zu::String<char, 88>(id), pixel.x, pixel.y))
                << id << " (" << pixel.x << ", " << pixel.y << ")";
    }

    // Must stay declared before m_WorkingDirectory, whose initializer takes this directory's path:
    // members are constructed in declaration order and destroyed in reverse.
    zu::test::TempDir m_Dir;
    zu::test::WorkingDirectory m_WorkingDirectory{m_Dir.Path()};
};

TEST(TexturesAlphaEntryTest, EntryMirrorsTheFileLayout)
{
    // The offsets follow from the field sizes: 96 bytes precede the width, two 16-bit sizes bring
    // the position to 100, two 32-bit run fields to 108, and then come three one-byte flags. A
    // reordered or resized field would make existing dumps unreadable.
    const TexturesAlphaEntry entry{};
    const char* base = reinterpret_cast<const char*>(&entry);
    EXPECT_EQ(96, reinterpret_cast<const char*>(&entry.width) - base);
    EXPECT_EQ(98, reinterpret_cast<const char*>(&entry.height) - base);
    EXPECT_EQ(100, reinterpret_cast<const char*>(&entry.runsOffset) - base);
    EXPECT_EQ(104, reinterpret_cast<const char*>(&entry.runsLength) - base);
    EXPECT_EQ(108, reinterpret_cast<const char*>(&entry.uniform) - base);
    EXPECT_EQ(109, reinterpret_cast<const char*>(&entry.uniformValue) - base);
    EXPECT_EQ(110, reinterpret_cast<const char*>(&entry.rowByRow) - base);
}

TEST_F(TexturesAlphaMaskTest, MissingDumpLeavesMasksUnavailableSilently)
{
    // Capturing starts before the masks exist, because the constructor is what tries to load the
    // file.
    zu::test::LogCapture log;
    CTexturesAlphaMask masks;
    EXPECT_FALSE(masks.IsAvailable());
    EXPECT_FALSE(masks.IsNonZeroAlpha(zu::String<char, 88>("a"), 0, 0));
    EXPECT_FALSE(log.Contains("textures_alpha"));

    // An empty file cannot be mapped and counts as missing.
    const auto empty = Load("");
    EXPECT_FALSE(empty->IsAvailable());
    EXPECT_FALSE(log.Contains("textures_alpha"));
}

TEST_F(TexturesAlphaMaskTest, AnotherVersionIsRefusedWithTheRevisions)
{
    std::string dump = BuildAlphaDump({{"a", 1, 1, {Opaque(1)}}});
    // Byte 3 is the last byte of the magic and carries the revision; the entry count starts at
    // byte 4. The value 2 is the one that reappears at the end of the expected message.
    dump[3] = 2;
    zu::test::LogCapture log;
    const auto masks = Load(dump);
    EXPECT_FALSE(masks->IsAvailable());
    EXPECT_TRUE(log.Contains("Textures alpha bindump is corrupted or has another version. Current revision: 1, "
                             "bindump's revision2"));
    EXPECT_TRUE(log.Contains("textures_alpha"));
    EXPECT_FALSE(masks->IsNonZeroAlpha(zu::String<char, 88>("a"), 0, 0));
}

TEST_F(TexturesAlphaMaskTest, PixelsInBothOrders)
{
    // Three transparent pixels, then five opaque ones.
    const std::vector<uint16_t> runs = {Clear(3), Opaque(5)};
    const auto masks = Load(BuildAlphaDump({
        {"columns", 4, 2, runs, false},
        {"rows", 4, 2, runs, true},
        {"tall rows", 4, 3, runs, true}, // a third row the runs do not reach
    }));
    ASSERT_TRUE(masks->IsAvailable());
    // Row order gives index x + 4y: (2, 0) is 2, the last clear pixel, (3, 0) is 3, the first
    // opaque one, and (0, 1) is 4.
    ExpectPixels(*masks, "rows", {{0, 0, false}, {2, 0, false}, {3, 0, true}, {0, 1, true}, {3, 1, true}});
    // The runs cover indices 0 to 7. (3, 1) is 7 and still opaque, while (0, 2) is 8, past the
    // last run, and counts as clear.
    ExpectPixels(*masks, "tall rows", {{3, 1, true}, {0, 2, false}, {3, 2, false}});
    // Index y + 2x.
    ExpectPixels(*masks, "columns",
                 {{0, 0, false}, {0, 1, false}, {1, 0, false}, {1, 1, true}, {2, 0, true}, {3, 1, true}});
}

TEST_F(TexturesAlphaMaskTest, PointsOutsideTheMaskAreNotHit)
{
    // Every pixel inside is opaque, and the runs go on far past the mask.
    const auto masks = Load(BuildAlphaDump({
        {"columns", 4, 2, {Opaque(100)}, false},
        {"rows", 4, 2, {Opaque(100)}, true},
        {"uniform", 4, 2, {}, true, true, true},
    }));
    ASSERT_TRUE(masks->IsAvailable());
    // Without a bounds check, (4, 0) in row order would be index 4 and hit the opaque run, and
    // 0x10000 cut to 16 bits would turn into 0. The uniform mask has no runs at all, so its bounds
    // have to be checked before its value is returned.
    for (const char* id : {"columns", "rows", "uniform"})
        ExpectPixels(*masks, id,
                     {{3, 1, true}, {4, 0, false}, {0, 2, false}, {4, 2, false}, {~0ul, 0, false},
                      {0, ~0ul, false}, {0x10000, 0x10000, false}});
}

TEST_F(TexturesAlphaMaskTest, UniformMasksIgnoreTheirRuns)
{
    // The runs contradict the uniform value in both masks, so an answer taken from the runs would
    // be wrong for each of them.
    const auto masks = Load(BuildAlphaDump({
        {"clear", 3, 3, {Opaque(9)}, true, true, false},
        {"opaque", 3, 3, {Clear(9)}, true, true, true},
    }));
    ASSERT_TRUE(masks->IsAvailable());
    ExpectPixels(*masks, "opaque", {{0, 0, true}, {1, 2, true}, {2, 2, true}});
    ExpectPixels(*masks, "clear", {{0, 0, false}, {1, 2, false}, {2, 2, false}});
}

TEST_F(TexturesAlphaMaskTest, EntryLookup)
{
    struct Case
    {
        std::vector<std::string> ids;
        std::vector<std::string> absent;
    };
    // The tables have zero, one, seven and nine entries, and the absent ids fall before, between
    // and after the present ones. The 87 z's are the longest text that fits an 88-character string
    // with its terminator.
    const std::vector<Case> cases = {
        {{}, {"", "a"}},
        {{"only"}, {"", "onl", "only2", "other"}},
        {{"", "a", "ab", "b", "button/ok", "button_ok", "z\xc3\xa9"},
         {"aa", "button", "c", "zz", std::string(87, 'z')}},
        {{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"}, {"a0", "a", "a10"}},
    };
    for (const Case& row : cases) {
        std::vector<TestMask> dump;
        for (size_t i = 0; i < row.ids.size(); ++i)
            // Every other id without its hash stored, as a tool may write it.
            dump.push_back({row.ids[i], 1, 1, {Opaque(1)}, true, false, false, i % 2 == 0});
        const auto masks = Load(BuildAlphaDump(dump));
        ASSERT_TRUE(masks->IsAvailable());
        // A missing id and a clear pixel both answer false, so the masks are a single opaque
        // pixel: true then means that the entry was found.
        for (const std::string& id : row.ids)
            EXPECT_TRUE(masks->IsNonZeroAlpha(zu::String<char, 88>(id), 0, 0)) << "'" << id << "'";
        for (const std::string& id : row.absent)
            EXPECT_FALSE(masks->IsNonZeroAlpha(zu::String<char, 88>(id), 0, 0)) << "'" << id << "'";
    }
}

TEST_F(TexturesAlphaMaskTest, TexturesAreLookedUpByTheirDescriptorsId)
{
    CSurface surface(8, 2, 0);
    // Two frames side by side; the mask covers the whole picture.
    zu::test::TestDescriptor descriptor(2, 4, 2, {100, 100}, {0, 1}, CTexture::TextureDesc::AnimLoop);
    const CTexture animated(&surface, descriptor.Get());
    const CTexture bare(&surface);
    const std::vector<uint16_t> runs = {Clear(4), Opaque(4), Clear(4), Opaque(4)};

    // The runs give each row four clear and four opaque pixels. With index x + 8y, (3, 0) is 3 and
    // clear, (4, 0) is 4 and opaque, (0, 1) is 8 and clear, (7, 1) is 15 and opaque.
    const auto masks = Load(BuildAlphaDump({{"test", 8, 2, runs, true}}));
    ASSERT_TRUE(masks->IsAvailable());
    EXPECT_FALSE(masks->IsNonZeroAlpha(&animated, 3, 0));
    EXPECT_TRUE(masks->IsNonZeroAlpha(&animated, 4, 0));
    EXPECT_FALSE(masks->IsNonZeroAlpha(&animated, 0, 1));
    EXPECT_TRUE(masks->IsNonZeroAlpha(&animated, 7, 1));
    EXPECT_FALSE(masks->IsNonZeroAlpha(&bare, 4, 0)); // its own descriptor has an empty id
    // The cast selects the overload that takes a texture pointer.
    EXPECT_FALSE(masks->IsNonZeroAlpha(static_cast<const CTexture*>(nullptr), 4, 0));
    const CTexture withoutDescriptor;
    EXPECT_FALSE(masks->IsNonZeroAlpha(&withoutDescriptor, 4, 0));

    // The answers swap: an entry with the empty id now has the pattern and "test" is clear over
    // all 16 pixels. An empty id is therefore looked up like any other, not rejected beforehand.
    const auto withEmptyId = Load(BuildAlphaDump({{"", 8, 2, runs, true}, {"test", 8, 2, {Clear(16)}, true}}));
    ASSERT_TRUE(withEmptyId->IsAvailable());
    EXPECT_TRUE(withEmptyId->IsNonZeroAlpha(&bare, 4, 0));
    EXPECT_FALSE(withEmptyId->IsNonZeroAlpha(&animated, 4, 0));
}

TEST_F(TexturesAlphaMaskTest, LoadDataAgainReadsTheNewDump)
{
    const auto masks = Load(BuildAlphaDump({{"a", 1, 1, {Opaque(1)}}}));
    ASSERT_TRUE(masks->IsNonZeroAlpha(zu::String<char, 88>("a"), 0, 0));
    m_Dir.Write(kDumpPath, BuildAlphaDump({{"a", 1, 1, {Clear(1)}}}));
    ASSERT_TRUE(masks->LoadData());
    EXPECT_FALSE(masks->IsNonZeroAlpha(zu::String<char, 88>("a"), 0, 0));
    // Three bytes are less than the magic. The failed reload must also drop the masks loaded
    // before, not leave them in use.
    m_Dir.Write(kDumpPath, "APH");
    EXPECT_FALSE(masks->LoadData());
    EXPECT_FALSE(masks->IsAvailable());
}

TEST(TexturesAlphaDumpTest, UnalignedDumpIsReadInPlace)
{
    // The one-byte prefix moves the dump off the alignment of the string's buffer, so its 16-bit
    // and 32-bit fields cannot be assumed aligned. Both masks are one pixel high, which makes (1,
    // 0) index 1 in either storage order.
    const std::string dump =
        "x" + BuildAlphaDump({{"a", 2, 1, {Clear(1), Opaque(1)}}, {"b", 2, 1, {Opaque(1), Clear(1)}}});
    const void* data = dump.data() + 1;
    ASSERT_TRUE(IsValidTexturesAlphaDump(data, dump.size() - 1));
    EXPECT_TRUE(IsTexturesAlphaPixelOpaque(data, zu::String<char, 88>("a"), 1, 0));
    EXPECT_FALSE(IsTexturesAlphaPixelOpaque(data, zu::String<char, 88>("b"), 1, 0));
}

TEST_F(TexturesAlphaMaskTest, DamagedDumpsAreRefused)
{
    const std::string good = BuildAlphaDump({
        {"a", 2, 2, {Clear(2), Opaque(2)}},
        {"b", 2, 2, {Opaque(4)}},
        {"c", 2, 2, {}, true, true, true},
    });
    auto entry = [](std::string& dump, size_t index, const std::function<void(TexturesAlphaEntry&)>& change) {
        ChangeRecord<TexturesAlphaEntry>(dump, AlphaEntryAt(index), change);
    };
    struct Case
    {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // The sizes are chosen to defeat careless arithmetic. 0xFFFFFFFF entries times the entry size
    // does not fit 32 bits, and a runs length of 0xFFFFFFFE is even but wraps when added to the
    // offset. Three bytes of runs is one and a half 16-bit runs. Ids must ascend strictly: d, b, c
    // breaks the order, and a, a, c repeats one.
    const std::vector<Case> cases = {
        {"shorter than the magic", [](std::string& dump) { dump = "APH"; }},
        {"no count", [](std::string& dump) { dump.resize(4); }},
        {"entries past the end", [](std::string& dump) { dump.resize(AlphaEntryAt(3) - 1); }},
        {"count overflowing", [](std::string& dump) { WriteRecord(dump, 4, uint32_t(0xFFFFFFFF)); }},
        {"runs past the end", [](std::string& dump) { dump.resize(dump.size() - 2); }},
        {"runs offset past the end",
         [&](std::string& dump) { entry(dump, 2, [](TexturesAlphaEntry& e) { e.runsOffset = 0xFFFFFFF0; }); }},
        {"runs length overflowing",
         [&](std::string& dump) { entry(dump, 0, [](TexturesAlphaEntry& e) { e.runsLength = 0xFFFFFFFE; }); }},
        {"half a run", [&](std::string& dump) { entry(dump, 1, [](TexturesAlphaEntry& e) { e.runsLength = 3; }); }},
        {"id not terminated",
         [&](std::string& dump) {
             entry(dump, 2, [](TexturesAlphaEntry& e) {
                 char* text = static_cast<char*>(e.id.RawData());
                 // The bound is inclusive so that the terminator's place is overwritten too. A
                 // text of c's still sorts after "b", which keeps the order of ids intact.
                 for (unsigned long i = 0; i <= e.id.kMaxLength; ++i)
                     text[i] = 'c';
                 e.id.m_Length = 88;
             });
         }},
        {"id length not the text's",
         [&](std::string& dump) { entry(dump, 1, [](TexturesAlphaEntry& e) { e.id.m_Length = 2; }); }},
        {"id hash not the text's",
         [&](std::string& dump) { entry(dump, 1, [](TexturesAlphaEntry& e) { e.id.m_Hash ^= 1; }); }},
        {"ids out of order", [&](std::string& dump) { entry(dump, 0, [](TexturesAlphaEntry& e) { e.id = "d"; }); }},
        {"repeated id", [&](std::string& dump) { entry(dump, 1, [](TexturesAlphaEntry& e) { e.id = "a"; }); }},
    };
    for (const Case& row : cases) {
        // Each case damages a fresh copy, so the changes do not add up from row to row.
        std::string dump = good;
        row.damage(dump);
        zu::test::LogCapture log;
        const auto masks = Load(dump);
        EXPECT_FALSE(masks->IsAvailable()) << row.name;
        EXPECT_TRUE(log.Contains("Textures alpha bindump is damaged and was not used")) << row.name;
        // "c" is uniformly opaque and would answer true if the entries were still used after the
        // refusal.
        EXPECT_FALSE(masks->IsNonZeroAlpha(zu::String<char, 88>("c"), 0, 0)) << row.name;
    }
    EXPECT_FALSE(IsValidTexturesAlphaDump(nullptr, 100));
}

TEST_F(TexturesAlphaMaskTest, SingletonIsOneObject)
{
    EXPECT_EQ(&g_TexturesAlphaMask::Instance(), &g_TexturesAlphaMask::Instance());
}

} // namespace
} // namespace zu::graphics
