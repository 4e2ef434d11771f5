// Texture declarations: the block built from XML byte for byte, the frame
// tables of every animation type, lookups, the dump written and read back,
// damaged dumps, and declarations past the builder's limits.
#include "zu/core/TextureDeclarationsLoader.h"

#include "support/ByteFields.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TextureFixtures.h"
#include "support/WorkingDirectory.h"
#include "zu/misc/GamePack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zu::core {
namespace {

typedef CTextureDeclarationsLoader::SingleStorageHead Head;
typedef CTextureDeclarationsLoader::SurfaceDesc SurfaceDesc;
typedef CTextureDeclarationsLoader::TextureDesc TextureDesc;
typedef CTextureDeclarationsLoader::TextureTag TextureTag;
using zu::test::ReadFile;

// Little-endian fields appended in file order, for expected blocks.
class BlockBytes
{
public:
    BlockBytes& U8(unsigned value)
    {
        // Only the low byte is kept, so callers split wider values first.
        m_Bytes.push_back(char(value));
        return *this;
    }
    // The low byte goes first, and U32 builds on this with the low half first, so the expected
    // bytes do not depend on the machine's own order.
    BlockBytes& U16(unsigned value) { return U8(value & 0xFF).U8((value >> 8) & 0xFF); }
    BlockBytes& U32(uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
    BlockBytes& F32(float value)
    {
        // The bit pattern is copied, not the value converted: 0.25 has to appear as the four bytes
        // of its float form.
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    // A fixed-capacity string: length, capacity, hash (0 when never assigned), 0, text padded.
    template <unsigned long N>
    BlockBytes& Text(const std::string& text, bool assigned = true)
    {
        // These four fields take 8 bytes, so a string of capacity 88 fills 96 bytes and one of
        // capacity 120 fills 128. The text must not be longer than N, since the padding length
        // below is an unsigned difference.
        U16(unsigned(text.size())).U16(N).U16(assigned ? zu::String<char, N>(text).Hash(1) : 0).U16(0);
        m_Bytes += text;
        m_Bytes.append(N - text.size(), '\0');
        return *this;
    }
    // A table of 32 entries: the values, then the terminator.
    BlockBytes& Delays(const std::vector<int>& delays)
    {
        // Unused entries are written as -1, which is 0xFFFF in 16 bits. Four delays are thus
        // followed by 28 such entries, and a full table of 32 has no terminator.
        for (int i = 0; i < 32; ++i)
            U16(uint16_t(i < int(delays.size()) ? delays[size_t(i)] : -1));
        return *this;
    }
    // The same scheme with one byte per entry and 255 for the unused ones, so 255 cannot be a
    // frame number.
    BlockBytes& Sequence(const std::vector<int>& sequence)
    {
        for (int i = 0; i < 32; ++i)
            U8(i < int(sequence.size()) ? unsigned(sequence[size_t(i)]) : 255u);
        return *this;
    }
    const std::string& Bytes() const { return m_Bytes; }

private:
    std::string m_Bytes;
};

class TextureDeclarationsTest : public testing::Test
{
protected:
    // Skipping here keeps the test body from running. The tests count on their files being read
    // from the temporary directory.
    void SetUp() override
    {
        if (zu::g_GamePack::Instance().IsGamePackPresent())
            GTEST_SKIP() << "a game pack was mapped by an earlier test of this process";
    }

    void WriteXml(const std::string& body) { m_Dir.Write("properties/resources.xml", zu::test::ResourcesXml(body)); }
    // A PNG of that size (the builder reads only its header).
    void WritePicture(const std::string& name, uint32_t width, uint32_t height)
    {
        zu::test::WritePng(m_Dir, name, width, height, 0xFF102030u);
    }
    // Builds from properties/resources.xml; the loader is left empty on failure.
    bool Build() { return m_Loader.LoadTexDescFromXML("properties/resources.xml"); }
    // Goes in two steps, as the block is laid out: the id leads to a tag, and the tag holds the
    // descriptor's byte offset from the start of the block. The pointer leads into the loader's
    // block, so fetch it again after another Build(). Null means that no texture has this id.
    const TextureDesc* Find(const char* id) const
    {
        const TextureTag* const tag = m_Loader.GetData()->FindTextureById(zu::String<char, 88>(id));
        return tag != nullptr ? m_Loader.GetData()->At<TextureDesc>(tag->descOffset) : nullptr;
    }
    // The length is passed along because the block is full of zero bytes, at which a plain C
    // string would end.
    std::string BlockContents() const { return std::string(static_cast<const char*>(static_cast<const void*>(m_Loader.GetData())), m_Loader.GetSize()); }

    zu::test::LogCapture m_Log;
    zu::test::TempDir m_Dir;
    // Has to be declared after m_Dir, whose path it needs. Members end in reverse order, so the
    // loader goes first, then this, then the directory.
    zu::test::WorkingDirectory m_Here{m_Dir.Path()};
    CTextureDeclarationsLoader m_Loader;
};

// Reads only the frames in use, so expected lists need no terminator entries. The delays are
// indexed by frame number, not by position in the sequence.
std::vector<int> Delays(const TextureDesc& descriptor)
{
    return std::vector<int>(descriptor.frameDelays, descriptor.frameDelays + descriptor.frameCount);
}

// The sequence has a length of its own, which can exceed the frame count: a pingpong of 4 frames
// has 6 entries.
std::vector<int> Sequence(const TextureDesc& descriptor)
{
    return std::vector<int>(descriptor.frameSequence, descriptor.frameSequence + descriptor.sequenceLength);
}

// The surfaces are declared as b, a and the images as walk, icon, both against the alphabet, so
// the sorting in the block shows. The nested group gives a parent link, and two delays for four
// frames leave the rest to be filled in.
const char* const kFixture =
    "<surfaces>"
    "<surface path='tex/b.png' width='8' height='4'/>"
    "<surface path='tex/a.png' width='16' height='16'/>"
    "</surfaces>"
    "<group id='ui' flags='x load_on_demand'>"
    "<image id='walk' path='tex/b.png' cols='4' rows='1' anim_type='loop' frame_delay='100, 50'/>"
    "<group id='inner'>"
    "<image id='icon' path='tex/a.png'><part rect_x='4' rect_y='0' rect_w='4' rect_h='8'/></image>"
    "</group>"
    "</group>";

TEST_F(TextureDeclarationsTest, TheBlockBuiltFromXmlHasTheDumpLayout)
{
    // Only b.png exists as a file. The image on a.png has a part and no grid, so the declared 16
    // by 16 is enough for it.
    WritePicture("tex/b.png", 8, 4);
    WriteXml(kFixture);
    ASSERT_TRUE(Build());

    BlockBytes expected;
    // The header is 16 bytes: three letters, the revision, then the number of surfaces, of groups
    // and of textures. A surface record takes 128 + 8 bytes, which puts the second one at 16 + 136
    // = 152.
    expected.U8('T').U8('E').U8('X').U8(1).U32(2).U32(2).U32(2);
    // Surfaces at 16 and 152, sorted by path; b.png took its size from its
    // file for its grid image.
    expected.Text<120>("tex/a.png").U16(16).U16(16).U16(1).U16(0);
    expected.Text<120>("tex/b.png").U16(8).U16(4).U16(1).U16(0);
    // Groups at 288 and 392.
    expected.Text<88>("ui").U32(1).U32(0);
    // The 288 is the offset of ui, the parent; ui itself has 0 there. The flag set on ui is not
    // handed down: inner has 0.
    expected.Text<88>("inner").U32(0).U32(288);
    // Tags at 496 and 600, by id; descriptors from 704.
    expected.Text<88>("icon").U32(704).U32(392);
    // The first descriptor takes 220 bytes plus 16 for its single rectangle, so the second one
    // starts 236 bytes further on, at 940.
    expected.Text<88>("walk").U32(704 + 236).U32(288);
    expected.Text<88>("icon").U32(0).U32(0).U16(4).U16(8).Delays({0}).Sequence({0});
    // The 392 and 16 are the offsets of the group inner and the surface a.png.
    expected.U32(392).U32(16).U8(0).U8(0).U8(1).U8(1).U16(0).U16(1);
    // The part in fractions of 16 by 16: from 4/16 and 0 to (4 + 4)/16 and 8/16.
    expected.F32(0.25f).F32(0).F32(0.5f).F32(0.5f);
    // The last delay given, 50, is repeated for the third and fourth frame. A frame is 8/4 = 2
    // wide and 4 high.
    expected.Text<88>("walk").U32(2).U32(1).U16(2).U16(4).Delays({100, 50, 50, 50}).Sequence({0, 1, 2, 3});
    // 250 is the time for one pass, 100 + 50 + 50 + 50.
    expected.U32(288).U32(152).U8(4).U8(1).U8(4).U8(4).U16(250).U16(4);
    // Four columns in one row: each rectangle is a quarter of the width and the full height.
    for (int i = 0; i < 4; ++i)
        expected.F32(i * 0.25f).F32(0).F32((i + 1) * 0.25f).F32(1);
    EXPECT_EQ(expected.Bytes(), BlockContents());
}

TEST_F(TextureDeclarationsTest, TheDumpIsWrittenAndReadBackAsTheSameBlock)
{
    WritePicture("tex/b.png", 8, 4);
    WriteXml(kFixture);
    ASSERT_TRUE(m_Loader.LoadData()); // no dump yet: built from the XML
    const std::string built = BlockContents();
    ASSERT_TRUE(m_Loader.WriteBinaryDump());
    // The file is the block itself with nothing added, which is why a dump can be used without
    // being rebuilt.
    EXPECT_EQ(built, ReadFile(m_Dir.File("properties/resources.bindump")));

    // With the dump present the XML is not read any more.
    WriteXml("<surfaces/>");
    CTextureDeclarationsLoader mapped;
    ASSERT_TRUE(mapped.LoadData());
    EXPECT_EQ(built, std::string(static_cast<const char*>(static_cast<const void*>(mapped.GetData())), mapped.GetSize()));
    EXPECT_FALSE(mapped.WriteBinaryDump()) << "only a block built from XML is written";
    for (const char* id : {"walk", "icon"}) {
        const TextureTag* const fromXml = m_Loader.GetData()->FindTextureById(zu::String<char, 88>(id));
        const TextureTag* const fromDump = mapped.GetData()->FindTextureById(zu::String<char, 88>(id));
        ASSERT_NE(fromXml, nullptr);
        ASSERT_NE(fromDump, nullptr);
        // The two blocks lie at different addresses, so offsets and tag positions are compared
        // instead of pointers.
        EXPECT_EQ(fromXml->descOffset, fromDump->descOffset);
        EXPECT_EQ(fromXml - m_Loader.GetData()->Tags(), fromDump - mapped.GetData()->Tags());
    }
}

// One image's attributes and what its descriptor should hold. The total is summed over the
// sequence, not over the frames, so a frame shown twice counts twice.
struct AnimationCase
{
    std::string attributes;
    std::vector<int> delays;
    std::vector<int> sequence;
    int total;
    unsigned type;
};

TEST_F(TextureDeclarationsTest, FrameTablesFollowTheAnimationType)
{
    WritePicture("tex/grid.png", 16, 8);
    // A pingpong turns without repeating either end, so 4 frames give 0 1 2 3 2 1 and a delay of
    // 10 gives 60. Missing delays repeat the last one: 100 + 7 × 50 = 450. A frame map picks
    // delays by frame number: 0, 0, 1 with 7 and 8 gives 7 + 7 + 8 = 22. A type may be shortened
    // and written in either case, and an empty one counts as once.
    const std::vector<AnimationCase> cases = {
        {"cols='4' rows='2' anim_type='loop' frame_delay='100,50'", {100, 50, 50, 50, 50, 50, 50, 50},
         {0, 1, 2, 3, 4, 5, 6, 7}, 450, 2},
        {"cols='4' rows='1' anim_type='pingpong' frame_delay='10'", {10, 10, 10, 10}, {0, 1, 2, 3, 2, 1}, 60, 3},
        {"cols='4' rows='1' anim_type='backward pingpong'", {0, 0, 0, 0}, {3, 2, 1, 0, 1, 2}, 0, 5},
        {"cols='4' rows='1' anim_type='backward loop'", {0, 0, 0, 0}, {3, 2, 1, 0}, 0, 4},
        {"cols='2' rows='1' anim_type='pingpong'", {0, 0}, {0, 1}, 0, 3},
        // Two frames are too few to turn round in, backward or not.
        {"cols='2' rows='1' anim_type='backward pingpong'", {0, 0}, {0, 1}, 0, 5},
        {"cols='2' rows='1' anim_type='backward loop'", {0, 0}, {1, 0}, 0, 4},
        // Numbers read as atoi reads them: the leading number of each value and list entry.
        {"cols='4x' rows=' 1' anim_type='loop' frame_delay='10ms, 20'", {10, 20, 20, 20}, {0, 1, 2, 3}, 70, 2},
        {"cols='4' rows='1' anim_type='once' frame_delay=' 5 ,, 6 '", {5, 6, 6, 6}, {0, 1, 2, 3}, 23, 1},
        {"cols='4' rows='1' anim_type='Loop'", {0, 0, 0, 0}, {0, 1, 2, 3}, 0, 2},
        {"cols='4' rows='1' anim_type='LOOP'", {0, 0, 0, 0}, {0, 1, 2, 3}, 0, 2},
        {"cols='4' rows='1' anim_type='lo'", {0, 0, 0, 0}, {0, 1, 2, 3}, 0, 2},
        {"cols='4' rows='1' anim_type='backward'", {0, 0, 0, 0}, {3, 2, 1, 0}, 0, 4},
        {"cols='4' rows='1' anim_type=''", {0, 0, 0, 0}, {0, 1, 2, 3}, 0, 1},
        // No keyword begins with it: the image stays still.
        {"cols='4' rows='1' anim_type='loops'", {0}, {0}, 0, 0},
        {"cols='4' rows='1' anim_type='pingpong' frame_map='0, 0, 1' frame_delay='7, 8'", {7, 8, 8, 8}, {0, 0, 1}, 22, 3},
        {"cols='1' rows='1' anim_type='loop' frame_delay='40'", {0}, {0}, 0, 2},
        // 17 frames make a pingpong of exactly 32 entries.
        {"cols='17' rows='1' anim_type='pingpong'", std::vector<int>(17, 0),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0, 3},
    };
    // The surface has no declared size, so the grids are cut from the picture itself, 16 by 8.
    std::string body = "<surfaces><surface path='tex/grid.png'/></surfaces><group id='g'>";
    // All cases go into one document as t0, t1 and so on and are built once; the id ties a
    // descriptor back to its case.
    for (size_t i = 0; i < cases.size(); ++i)
        body += "<image id='t" + std::to_string(i) + "' path='tex/grid.png' " + cases[i].attributes + "/>";
    WriteXml(body + "</group>");
    ASSERT_TRUE(Build());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].attributes);
        const TextureDesc* const descriptor = Find(("t" + std::to_string(i)).c_str());
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(cases[i].delays, Delays(*descriptor));
        EXPECT_EQ(cases[i].sequence, Sequence(*descriptor));
        EXPECT_EQ(cases[i].total, descriptor->totalDuration);
        EXPECT_EQ(cases[i].type, descriptor->animationType);
    }
}

TEST_F(TextureDeclarationsTest, GridFramesCoverTheirCellsAndPartsKeepTheirRectangles)
{
    WritePicture("tex/grid.png", 16, 8);
    // The declared size differs from the picture's on purpose, to tell which one an image was
    // measured by. The order of the images matters: parts has to come before the first animated
    // grid.
    WriteXml("<surfaces><surface path='tex/grid.png' width='32' height='32'/></surfaces><group id='g'>"
             "<image id='parts' path='tex/grid.png'>"
             "<part rect_x='0' rect_y='0' rect_w='8' rect_h='16'/><part rect_x='8' rect_y='16' rect_w='8' rect_h='16'/>"
             "</image>"
             "<image id='grid' path='tex/grid.png' cols='2' rows='2' anim_type='loop'/>"
             "<image id='still' path='tex/grid.png' cols='2' rows='2'/>"
             "<image id='whole' path='tex/grid.png'/>"
             "</group>");
    ASSERT_TRUE(Build());

    // Parts are measured against the declared size (32 × 32)...
    const TextureDesc* const parts = Find("parts");
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->uvCount, 2);
    EXPECT_EQ(parts->frameWidth, 8);
    EXPECT_EQ(parts->frameHeight, 16);
    // The second part by 32: x runs from 8/32 to 16/32 and y from 16/32 to 32/32.
    EXPECT_FLOAT_EQ(parts->UVRects()[1].u1, 0.25f);
    EXPECT_FLOAT_EQ(parts->UVRects()[1].v1, 0.5f);
    EXPECT_FLOAT_EQ(parts->UVRects()[1].u2, 0.5f);
    EXPECT_FLOAT_EQ(parts->UVRects()[1].v2, 1.0f);

    // ...a grid image after it cuts the picture's real size (16 × 8), which
    // is then the surface's.
    const TextureDesc* const grid = Find("grid");
    ASSERT_NE(grid, nullptr);
    // 16/2 by 8/2, from the picture; the declared size would have given 16 by 16.
    EXPECT_EQ(grid->frameWidth, 8);
    EXPECT_EQ(grid->frameHeight, 4);
    ASSERT_EQ(grid->uvCount, 4);
    // Cells are numbered row by row, so rectangle 3 of a 2 by 2 grid is the lower right quarter.
    const zu::graphics::UVRect& last = grid->UVRects()[3];
    EXPECT_FLOAT_EQ(last.u1, 0.5f);
    EXPECT_FLOAT_EQ(last.v1, 0.5f);
    EXPECT_FLOAT_EQ(last.u2, 1.0f);
    EXPECT_FLOAT_EQ(last.v2, 1.0f);
    EXPECT_EQ(m_Loader.GetData()->Surfaces()[0].width, 16);
    EXPECT_EQ(m_Loader.GetData()->Surfaces()[0].height, 8);

    // A still grid image is one rectangle over the whole picture.
    for (const char* id : {"still", "whole"}) {
        SCOPED_TRACE(id);
        const TextureDesc* const still = Find(id);
        ASSERT_NE(still, nullptr);
        ASSERT_EQ(still->uvCount, 1);
        EXPECT_EQ(still->UVRects()[0].u2, 1.0f);
        EXPECT_EQ(still->UVRects()[0].v2, 1.0f);
        EXPECT_EQ(still->frameCount, 1);
    }
    EXPECT_EQ(Find("whole")->frameWidth, 16) << "no columns: one cell";
}

TEST_F(TextureDeclarationsTest, LookupsFindOnlyDeclaredIds)
{
    WritePicture("p.png", 4, 4);
    // The ids leave gaps, so the probes below fall before the first tag, between neighbours and
    // after the last one. The empty id and bb, which merely begins like b, must miss too.
    WriteXml("<surfaces><surface path='p.png'/></surfaces><group id='g'>"
             "<image id='b' path='p.png'/><image id='d' path='p.png'/><image id='f' path='p.png'/>"
             "<image id='d' path='p.png' cols='1' rows='1' anim_type='once'/>"
             "</group>");
    ASSERT_TRUE(Build());
    // Four images but three ids: the repeated d takes one tag.
    EXPECT_EQ(m_Loader.GetData()->textureCount, 3u);
    for (const char* id : {"a", "c", "e", "g", "", "bb"})
        EXPECT_EQ(m_Loader.GetData()->FindTextureById(zu::String<char, 88>(id)), nullptr) << id;
    const TextureTag* const d = m_Loader.GetData()->FindTextureById(zu::String<char, 88>("d"));
    ASSERT_NE(d, nullptr);
    // Tags are sorted by id, so d is at index 1, between b and f.
    EXPECT_EQ(d - m_Loader.GetData()->Tags(), 1);
    EXPECT_EQ(Find("d")->animationType, 1u) << "a later image of the same id replaces the earlier one";

    WriteXml("<surfaces><surface path='p.png'/></surfaces><group id='g'><image id='only' path='p.png'/></group>");
    // A second build replaces the first. It leaves a single tag, the smallest table a search can
    // succeed in.
    ASSERT_TRUE(Build());
    EXPECT_NE(Find("only"), nullptr);
    // A beginning of an id is not a match.
    EXPECT_EQ(Find("onl"), nullptr);
}

TEST_F(TextureDeclarationsTest, MissingFilesAndPicturesLeaveTheLoaderEmptyOrSizesZero)
{
    // Runs before any file is written, so neither source exists. The loader must then hold no
    // block, and there is nothing to write.
    EXPECT_FALSE(m_Loader.LoadData()) << "neither dump nor XML";
    EXPECT_EQ(m_Loader.GetData(), nullptr);
    EXPECT_FALSE(m_Loader.WriteBinaryDump());

    WriteXml("<surfaces><surface path='missing.png' width='64' height='64'/></surfaces>"
             "<group id='g'><image id='t' path='missing.png' cols='2' rows='1' anim_type='loop'/>"
             "<image id='lost' path='undeclared.png'/></group>");
    // Pictures that cannot be read and surfaces that were not declared do not fail the build; they
    // are logged and the textures stay.
    ASSERT_TRUE(Build());
    EXPECT_TRUE(m_Log.Contains("Cannot load surface dimensions: \"missing.png\"")) << m_Log.Text();
    // The grid image asks for the real size. As that cannot be read, the declared 64 gives way to
    // 0.
    EXPECT_EQ(m_Loader.GetData()->Surfaces()[0].width, 0);
    const TextureDesc* const t = Find("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->frameWidth, 0);
    EXPECT_EQ(t->UVRects()[1].u1, 0.0f) << "no picture size: zero rectangles, not NaN";
    const TextureDesc* const lost = Find("lost");
    ASSERT_NE(lost, nullptr);
    // Offset 0 is where the header lies, so it cannot be a surface's and can stand for none.
    EXPECT_EQ(lost->surfaceOffset, 0u);
    EXPECT_TRUE(m_Log.Contains("names no declared surface: \"undeclared.png\"")) << m_Log.Text();
}

TEST_F(TextureDeclarationsTest, NumbersAreReadAsAtoiReadsThemAndIgnoredTextIsLogged)
{
    WritePicture("p.png", 4, 4);
    // No image uses these surfaces, so the sizes come from the text alone and the pictures need
    // not exist.
    WriteXml("<surfaces><surface path='a.png' width='12px' height=' 7 '/>"
             "<surface path='b.png' width='wide' height='12.9'/></surfaces>");
    ASSERT_TRUE(Build());
    const SurfaceDesc* const surfaces = m_Loader.GetData()->Surfaces();
    // The number at the front is used and the rest dropped: 12px gives 12 and 12.9 gives 12, while
    // wide has no number and gives 0. All three are logged, as the loop below checks.
    EXPECT_EQ(surfaces[0].width, 12);
    EXPECT_EQ(surfaces[0].height, 7);
    EXPECT_EQ(surfaces[1].width, 0);
    EXPECT_EQ(surfaces[1].height, 12);
    for (const char* line : {"Malformed number \"12px\" of \"width\"", "Malformed number \"wide\" of \"width\"",
                             "Malformed number \"12.9\" of \"height\""})
        EXPECT_TRUE(m_Log.Contains(line)) << line << "\n" << m_Log.Text();
    EXPECT_FALSE(m_Log.Contains("\" 7 \"")) << "blanks around a number are clean";
}

TEST_F(TextureDeclarationsTest, DeclarationsPastTheLimitsAreRefusedWithALogLine)
{
    WritePicture("p.png", 64, 4);
    std::string tooManyParts;
    for (int i = 0; i < 513; ++i)
        tooManyParts += "<part rect_x='0' rect_y='0' rect_w='1' rect_h='1'/>";
    // One zero plus 32 more make 33 entries, one more than a table holds. The same list serves as
    // frame map and as delays.
    std::string longMap = "0";
    for (int i = 1; i < 33; ++i)
        longMap += ",0";
    // Strings of capacity 88 and 120 need room for a terminator, so texts of exactly that length
    // are one character too long.
    const std::string longId(88, 'i');
    const std::string longPath(120, 'p');
    const std::string longValue(1024, '1');
    WriteXml("<surfaces><surface path='p.png'/><surface path='" + longPath + "'/><surface path='q.png' width='" +
             longValue + "'/></surfaces>"
             "<group id='g'>"
             "<image id='parts' path='p.png'>" + tooManyParts + "</image>"
             "<image id='map' path='p.png' cols='4' rows='1' anim_type='loop' frame_map='" + longMap + "'/>"
             "<image id='delays' path='p.png' cols='4' rows='1' anim_type='loop' frame_delay='" + longMap + "'/>"
             "<image id='frames' path='p.png' cols='33' rows='1' anim_type='loop'/>"
             "<image id='pingpong' path='p.png' cols='18' rows='1' anim_type='pingpong'/>"
             "<image id='" + longId + "' path='p.png'/>"
             "<image id='value' path='p.png' cols='" + longValue + "'/>"
             "<image id='fine' path='p.png' cols='32' rows='1' anim_type='loop'/>"
             "</group>"
             "<surfaces><surface path='late.png'/></surfaces>");
    // A refusal drops one declaration, not the document, so the build succeeds and the image after
    // the refused ones is still there.
    ASSERT_TRUE(Build());
    // Among these, 18 frames are too many for a pingpong because the way back adds 16, which makes
    // 34 entries.
    for (const char* id : {"parts", "map", "delays", "frames", "pingpong", "value"}) {
        EXPECT_EQ(Find(id), nullptr) << id;
        EXPECT_TRUE(m_Log.Contains("Texture \"" + std::string(id) + "\" in properties/resources.xml refused"))
            << id << "\n" << m_Log.Text();
    }
    // Covers the overlong id as well, which cannot be looked up: fine is the only texture left.
    EXPECT_EQ(m_Loader.GetData()->textureCount, 1u);
    ASSERT_NE(Find("fine"), nullptr);
    // 32 frames fill the tables exactly and are accepted.
    EXPECT_EQ(Find("fine")->uvCount, 32);
    EXPECT_EQ(m_Loader.GetData()->surfaceCount, 1u) << "long path, long value and late surface refused";
    EXPECT_TRUE(m_Log.Contains("Surface declared after the first group")) << m_Log.Text();
    EXPECT_TRUE(m_Log.Contains("Surface path longer than 119 characters")) << m_Log.Text();
}

TEST_F(TextureDeclarationsTest, ADumpOfAnotherVersionIsRefusedAndTheXmlStandsIn)
{
    // A complete 16-byte header with revision 2 and all counts 0, so it is the revision that gives
    // the dump away.
    m_Dir.Write("properties/resources.bindump", std::string("TEX\x02", 4) + std::string(12, '\0'));
    WriteXml(kFixture);
    EXPECT_TRUE(m_Loader.LoadData());
    // The dump has no textures, so finding one proves that the XML was read. Its picture is not
    // needed for that.
    EXPECT_NE(Find("walk"), nullptr) << "the XML stands in";
    EXPECT_TRUE(m_Log.Contains(
        "Textures bindump is corrupted or has another version. Current revision: 1, bindump's revision2"))
        << m_Log.Text();
}

// The dump is passed by value, so each damage starts from intact bytes and the original stays as
// it was. A plain function pointer suffices because the lambdas capture nothing.
struct Damage
{
    const char* what;
    // Damages a copy of the fixture's dump; returns the bytes to write.
    std::string (*apply)(std::string);
};

TEST_F(TextureDeclarationsTest, DamagedDumpsAreRefusedBeforeUseAndTheXmlStandsIn)
{
    WritePicture("tex/b.png", 8, 4);
    WriteXml(kFixture);
    ASSERT_TRUE(Build());
    // Within a tag the descriptor offset is at 96 and the group offset at 100; a group has its
    // parent at 100. Within a descriptor the surface offset is at 208, the frame count at 214, the
    // sequence length at 215 and the rectangle count at 218. A string has its length at 0, its
    // capacity at 2 and its hash at 4. The whole block is 940 + 284 = 1224 bytes.
    const std::string good = BlockContents();
    // Fixture offsets: surfaces 16, groups 288, tags 496, descriptors 704 (icon) and 940 (walk).
    const std::vector<Damage> damages = {
        {"cut inside the header", [](std::string b) { return b.substr(0, 10); }},
        {"cut inside the records", [](std::string b) { return b.substr(0, 600); }},
        {"cut inside the last rectangles", [](std::string b) { return b.substr(0, b.size() - 4); }},
        {"huge surface count", [](std::string b) { zu::test::Put32(b, 4, 0x10000000); return b; }},
        {"huge texture count", [](std::string b) { zu::test::Put32(b, 12, 0xFFFFFFFF); return b; }},
        {"descriptor offset past the end", [](std::string b) { zu::test::Put32(b, 496 + 96, uint32_t(b.size())); return b; }},
        {"descriptor offset inside the tags", [](std::string b) { zu::test::Put32(b, 496 + 96, 496); return b; }},
        {"misaligned descriptor offset", [](std::string b) { zu::test::Put32(b, 496 + 96, 706); return b; }},
        {"rectangle count past the end", [](std::string b) { zu::test::Put16(b, 704 + 218, 500); return b; }},
        {"surface offset between records", [](std::string b) { zu::test::Put32(b, 704 + 208, 20); return b; }},
        {"group offset outside the groups", [](std::string b) { zu::test::Put32(b, 496 + 100, 16); return b; }},
        {"parent group offset outside the groups", [](std::string b) { zu::test::Put32(b, 392 + 100, 500); return b; }},
        {"frame count past the table", [](std::string b) { b[size_t(940 + 214)] = 33; return b; }},
        {"sequence past the table", [](std::string b) { b[size_t(940 + 215)] = 40; return b; }},
        {"unterminated id", [](std::string b) { zu::test::Put16(b, 496, 88); return b; }},
        {"wrong capacity", [](std::string b) { zu::test::Put16(b, 16 + 2, 200); return b; }},
        {"wrong hash", [](std::string b) { zu::test::Put16(b, 600 + 4, uint16_t(zu::test::Get16(b, 604) + 1)); return b; }},
        {"no hash on a text", [](std::string b) { zu::test::Put16(b, 600 + 4, 0); return b; }},
        {"tags out of order", [](std::string b) { std::swap_ranges(b.begin() + 496, b.begin() + 600, b.begin() + 600); return b; }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        m_Dir.Write("properties/resources.bindump", damage.apply(good));
        // A new loader for each damage, so that no block is left from the round before.
        CTextureDeclarationsLoader loader;
        ASSERT_TRUE(loader.LoadData()) << "the XML stands in for the dump";
        // Equal to the intact block because the XML it was built from is unchanged; the damaged
        // bytes must not show through.
        EXPECT_EQ(std::string(static_cast<const char*>(static_cast<const void*>(loader.GetData())), loader.GetSize()),
                  good);
        // Replaces the damaged file with an intact one, so the check below applies the damage
        // again instead of reading the file back.
        EXPECT_TRUE(loader.WriteBinaryDump()) << "a block built from the XML";
        const char* reason = "";
        const std::string bytes = damage.apply(good);
        // Checked in a heap block of exactly its size, as the sanitizer sees overreads there.
        std::vector<uint32_t> aligned((bytes.size() + 3) / 4);
        // The vector of 32-bit words gives the copy an alignment that the bytes of a string need
        // not have. The length handed to the check is still the damaged one, cut or not.
        std::memcpy(aligned.data(), bytes.data(), bytes.size());
        // Asks the check directly, since LoadData() returns true either way and does not tell
        // which source was used.
        EXPECT_FALSE(CTextureDeclarationsLoader::IsValidDump(aligned.data(), bytes.size(), reason));
    }
    EXPECT_TRUE(m_Log.Contains("'properties/resources.bindump' is damaged")) << m_Log.Text();
    EXPECT_TRUE(m_Log.Contains("the XML declarations are used instead")) << m_Log.Text();

    m_Dir.Write("properties/resources.bindump", good);
    CTextureDeclarationsLoader loader;
    EXPECT_TRUE(loader.LoadData()) << "the undamaged dump passes";
}

} // namespace
} // namespace zu::core
