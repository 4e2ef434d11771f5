// Font declarations and the font manager: the declarations file with its
// groups, colours and duplicate ids; the glyph blob built from a property
// file byte for byte; kerning as the fonts read it; shared property files;
// the dump round trip and damaged dumps; what a missing texture or property
// file does.
#include "zu/core/FontManager.h"

#include "support/LogCapture.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "support/TextureFixtures.h"
#include "support/WorkingDirectory.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/FontBlob.h"
#include "zu/graphics/Texture.h"
#include "zu/misc/GamePack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zu::core {
namespace {

using zu::graphics::CFont;
using zu::graphics::FontGlyph;

// The strip picture is split into two columns, which makes it a two-frame image; the test of
// missing textures needs it, because a font refuses a texture with more than one frame. The sizes
// 64x32 and 128x128 are also the divisors of the expected texture coordinates.
const char* const kCatalogue = "<surfaces><surface path='fonts/atlas.png' width='64' height='32'/>"
                               "<surface path='fonts/other.png' width='128' height='128'/>"
                               "<surface path='fonts/strip.png' width='64' height='32'/></surfaces>"
                               "<image id='atlas' path='fonts/atlas.png'/>"
                               "<image id='other' path='fonts/other.png'/>"
                               "<image id='strip' path='fonts/strip.png' cols='2' rows='1' anim_type='loop'/>";

// Padding before PixHeight before Baseline, as the data gives them; two
// characters declared out of order, and one kerning pair each way.
const char* const kSmallFont =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Font Padding=\"1 2 3 4\" Space=\"6\" PixHeight=\"20\" Baseline=\"12\" SymbolGap=\"1\" LineGap=\"3\" "
    "KernPairs=\"AV VA\" KernData=\"-3 2\">\n"
    "  <Char Code=\"V\" Rect=\"10 0 19 15\" Width=\"12.7\"/>\n"
    "  <Char Code=\"A\" Rect=\"0 0 9 15\" Width=\"10\"/>\n"
    "</Font>\n";

// Takes everything between the root tags, so a body may hold fonts, groups and foreign elements
// side by side.
std::string FontsXml(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fonts>" + body + "</fonts>";
}

// Little-endian fields of the expected blob.
struct Bytes
{
    // Grows in the order of the calls, so the calls have to follow the layout of the blob field by
    // field.
    std::string data;
    template <typename T>
    Bytes& Put(T value)
    {
        // Copies the value as it lies in memory, so the type of the argument decides how many
        // bytes are written. This is why callers cast literals to uint32_t, uint16_t or int16_t: a
        // plain int would shift every later field.
        data.append(reinterpret_cast<const char*>(&value), sizeof(value));
        return *this;
    }
    // Appends one glyph record: six 16-bit fields, four floats and two 32-bit fields, 12 + 16 + 8
    // = 36 bytes. The offsets computed in these tests rely on that size.
    Bytes& Glyph(uint16_t code, uint16_t advance, int16_t x, int16_t y, int16_t width, int16_t height,
                 float atlasWidth, float atlasHeight, uint32_t kerningCount, uint32_t kerningOffset)
    {
        Put(code).Put(advance).Put(x).Put(y).Put(width).Put(height);
        // Texture coordinates are derived from the pixel rectangle. For V at x 10 with width 9 on
        // the 64x32 atlas they are 10/64, 0/32, 19/64 and 16/32.
        Put(x / atlasWidth).Put(y / atlasHeight).Put((x + width) / atlasWidth).Put((y + height) / atlasHeight);
        return Put(kerningCount).Put(kerningOffset);
    }
};

// Copies with an explicit length because the blob is full of zero bytes, where a C string would
// end. The copy also stays valid whatever happens to the manager.
std::string BlobBytes(const CFontManager::PropertiesFile& file)
{
    return std::string(static_cast<const char*>(file.blob), file.size);
}

// Gives each test a temporary directory as working directory, a texture catalogue on disk and a
// font manager over the textures made from it. Tests write their property files first and then
// call Load.
class FontManagerTest : public testing::Test
{
protected:
    // The order matters: pictures and resources.xml must exist before LoadData reads them, and the
    // textures are created from what the loader has read. The skip leaves before any of this, and
    // the test body does not run.
    void SetUp() override
    {
        if (zu::g_GamePack::Instance().IsGamePackPresent())
            GTEST_SKIP() << "a game pack was mapped by an earlier test of this process";
        // The catalogue takes the surfaces' sizes from the pictures.
        zu::test::WritePng(m_Dir, "fonts/atlas.png", 64, 32, 0xFFFFFFFFu);
        zu::test::WritePng(m_Dir, "fonts/other.png", 128, 128, 0xFFFFFFFFu);
        zu::test::WritePng(m_Dir, "fonts/strip.png", 64, 32, 0xFFFFFFFFu);
        m_Dir.Write("properties/resources.xml", zu::test::ResourcesXml(kCatalogue));
        ASSERT_TRUE(m_Loader.LoadData());
        m_Textures.CreateTextures(m_Loader);
    }

    // Declarations from the body, then the fonts of the root group.
    void Load(const std::string& body, unsigned long* counter = nullptr)
    {
        // Rewrites the same file on each call. The null group name in the next call puts the
        // declarations into the root group, while a name would put them into a group of their own.
        m_Dir.Write("properties/fonts.xml", FontsXml(body));
        m_Declarations.LoadFonts("properties/fonts.xml", nullptr);
        m_Fonts.Load(m_Declarations.GetGroupFontDeclarations(), counter);
    }

    zu::test::LogCapture m_Log;
    zu::test::MessageRecorder m_Messages;
    zu::test::TempDir m_Dir;
    // Must be declared after m_Dir, whose path it takes. Members are destroyed in reverse order,
    // so this object goes before the directory does.
    zu::test::WorkingDirectory m_Here{m_Dir.Path()};
    CTextureDeclarationsLoader m_Loader;
    CTextureManager m_Textures;
    CResourceDeclarations m_Declarations;
    // Constructed from m_Textures, so it has to stay below it; it is also destroyed first.
    CFontManager m_Fonts{m_Textures};
};

// Spells out the expected blob by hand and compares it whole, so a change of field order, width or
// padding fails here.
TEST_F(FontManagerTest, TheBlobOfAPropertyFileByteForByte)
{
    m_Dir.Write("fonts/small.xml", kSmallFont);
    Load("<font id='small' image='atlas' file='fonts/small.xml'/>");
    const auto& files = m_Fonts.GetPropertiesFiles();
    // Stops the test here when the file was not loaded, since at() on the next line would throw
    // for an absent key.
    ASSERT_EQ(files.count("fonts/small.xml"), 1u) << m_Log.Text();
    const CFontManager::PropertiesFile& file = files.at("fonts/small.xml");
    // Counts builds from the XML; a blob mapped from a dump leaves it at 0.
    EXPECT_EQ(file.built, 1u);

    // Glyphs ascending: newline and space added, then A and V; kerning runs
    // follow the glyph table in glyph order, each glyph's run ascending.
    const uint32_t kerningAt = 48 + 4 * 36;
    Bytes expected;
    // The second field is the size of the whole blob: 48 bytes of header, four glyphs of 36 and
    // two kerning entries of 4 give 200. The header's 48 are magic, size, nine metrics and glyph
    // count, 12 fields of 4 bytes.
    expected.Put(zu::graphics::kFontBlobMagic).Put(uint32_t(kerningAt + 2 * 4));
    // Pixel height 20 - 2 - 4, space, line gap, symbol gap, baseline 14 - 12, padding left, right, top, bottom.
    for (int32_t metric : {14, 6, 3, 1, 2, 1, 3, 2, 4})
        expected.Put(metric);
    expected.Put(uint32_t(4));
    // A glyph without kerning still carries the position its run would have, not zero. The first
    // three glyphs therefore share one offset, as nothing comes before the run of A.
    expected.Glyph(L'\n', 0, 0, 0, 0, 0, 64, 32, 0, kerningAt);
    expected.Glyph(L' ', 6, 0, 0, 0, 0, 64, 32, 0, kerningAt);
    // The right edge of a Rect is exclusive and the bottom edge inclusive: "0 0 9 15" gives width
    // 9 - 0 = 9 but height 15 - 0 + 1 = 16.
    expected.Glyph(L'A', 10, 0, 0, 9, 16, 64, 32, 1, kerningAt);
    // The declared Width 12.7 is cut to an advance of 12. The run starts 4 bytes further on, after
    // the single entry of A.
    expected.Glyph(L'V', 12, 10, 0, 9, 16, 64, 32, 1, kerningAt + 4);
    // An entry belongs to the second character of a pair and names the first. "VA" with 2 is thus
    // stored under A as V, and "AV" with -3 under V as A.
    expected.Put(uint16_t(L'V')).Put(int16_t(2));  // V before A
    expected.Put(uint16_t(L'A')).Put(int16_t(-3)); // A before V
    EXPECT_EQ(BlobBytes(file), expected.data);

    const CFont* const font = m_Fonts.GetItem("small");
    ASSERT_NE(font, nullptr);
    // The font points into the manager's blob and has no copy of its own.
    EXPECT_EQ(font->GetBlob(), file.blob);
    EXPECT_EQ(font->Texture(), m_Textures.GetItem("atlas"));
    EXPECT_EQ(font->PixHeight(), 14);
    EXPECT_EQ(font->GetMetric(zu::graphics::FontBaseline), 2);
    EXPECT_STREQ(m_Fonts.GetItemId(*font), "small");
    CFont copy;
    // The lookup goes by the font object, so one that the manager did not make has no id.
    EXPECT_EQ(m_Fonts.GetItemId(copy), nullptr);
}

TEST_F(FontManagerTest, KerningAsTheFontsReadIt)
{
    m_Dir.Write("fonts/kern.xml",
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                "<font symbolgap='1' space='4' kernpairs='  AV X VA \xC3\x84" "A AV TA' kerndata='  -3 9 5 7 -4'>"
                "<char code='A' width='10'/><char code='V' width='12'/><char code='\xC3\x84' width='11'/>"
                "<char code='T' width='9'/></font>");
    Load("<font id='kern' image='atlas' file='fonts/kern.xml'/>");
    const CFont* const font = m_Fonts.GetItem("kern");
    ASSERT_NE(font, nullptr);
    FontGlyph a;
    FontGlyph v;
    ASSERT_TRUE(font->FindGlyph(L'A', a));
    ASSERT_TRUE(font->FindGlyph(L'V', v));
    // The leading run of spaces counts as one empty entry on both sides; X
    // (one character) is skipped with its amount; the second AV replaces
    // the first; UTF-8 pairs decode.
    EXPECT_EQ(font->GetKerning(v, L'A'), -4);
    EXPECT_EQ(font->GetKerning(a, L'V'), 5);
    EXPECT_EQ(font->GetKerning(a, L'\x00C4'), 7);
    EXPECT_EQ(font->GetKerning(a, L'T'), 0) << "no amount left for TA";
    // Each advance is widened by the symbol gap of 1, giving 10 + 1 and 12 + 1, and the kerning of
    // the pair is added: 20 in all.
    EXPECT_EQ(font->GetStringWidth(L"AV"), 11u + 13u - 4u);
    // Five pairs of two characters take room; repeated ones leave zero bytes.
    const CFontManager::PropertiesFile& file = m_Fonts.GetPropertiesFiles().at("fonts/kern.xml");
    EXPECT_EQ(file.size, 48u + 6 * 36 + 5 * 4);
    EXPECT_EQ(zu::graphics::ReadFontBlobHeader(file.blob).glyphCount, 6u);
}

TEST_F(FontManagerTest, CharacterValues)
{
    // A Char keeps what it does not give from the one before; a declared
    // space is replaced with the space width; names may be abbreviated.
    m_Dir.Write("fonts/chars.xml",
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                "<Font Sp='7' KernPairs='A ' KernData='3'>"
                "<C Co='A' R='10 20 19 29' W='-3.9'/><Char Code='B'/><Char Code=' ' Width='99'/>"
                "<Char Code='\xF0\x9F\x98\x80' Width='5'/><Other Code='C'/></Font>");
    Load("<font id='chars' image='other' file='fonts/chars.xml'/>");
    const CFont* const font = m_Fonts.GetItem("chars");
    ASSERT_NE(font, nullptr);
    FontGlyph glyph;
    ASSERT_TRUE(font->FindGlyph(L'A', glyph));
    EXPECT_EQ(glyph.x, 10);
    EXPECT_EQ(glyph.y, 20);
    // The same edge rule as in the blob: 19 - 10 = 9 across, but 29 - 20 + 1 = 10 down.
    EXPECT_EQ(glyph.width, 9);
    EXPECT_EQ(glyph.height, 10);
    // The advance is stored unsigned, so a negative one has to be cast back to be read as -3.
    EXPECT_EQ(int16_t(glyph.advance), -3) << "truncated toward zero";
    EXPECT_FLOAT_EQ(glyph.uv.u1, 10 / 128.0f);
    // The lower edge is y plus height, 20 + 10, over the 128 pixels of the other picture.
    EXPECT_FLOAT_EQ(glyph.uv.v2, 30 / 128.0f);
    // B gives only its code, so its rectangle is the one of A.
    ASSERT_TRUE(font->FindGlyph(L'B', glyph));
    EXPECT_EQ(glyph.x, 10);
    EXPECT_EQ(glyph.height, 10);
    ASSERT_TRUE(font->FindGlyph(L' ', glyph));
    // The declared width of 99 is lost, and the space gets the 7 of the abbreviated Sp attribute.
    EXPECT_EQ(glyph.advance, 7);
    EXPECT_EQ(glyph.width, 0);
    // The four UTF-8 bytes are U+1F600, whose low 16 bits are F600.
    ASSERT_TRUE(font->FindGlyph(L'\xF600', glyph)) << "a character above U+FFFF keeps its low 16 bits";
    EXPECT_EQ(glyph.advance, 5);
    EXPECT_FALSE(font->FindGlyph(L'C', glyph)) << "only Char elements declare characters";
}

TEST_F(FontManagerTest, DeclarationsGroupsColoursAndDuplicates)
{
    m_Dir.Write("fonts/small.xml", kSmallFont);
    Load("<font id='white' image='atlas' file='fonts/small.xml'/>"
         "<group id='menus' flags='load_on_demand'>"
         "  <FONT ID='red' IM='atlas' fi='fonts/small.xml' c='16711680'/>"
         "  <group id='deep'><font id='white' image='other' file='fonts/small.xml' color='255'/></group>"
         "</group>"
         "<font id='minus' image='other' file='fonts/small.xml' color='-1'/>"
         "<font id='white' image='other' file='fonts/small.xml'/>"
         "<fontx id='ignored'/><other><font id='nested'/></other>");
    // An id is unique across all groups: the white inside deep and the last one in the root are
    // both refused, which makes two messages.
    EXPECT_EQ(m_Log.Count("Resource declaration \"white\" already loaded."), 2u) << m_Log.Text();

    const GroupDeclarations<FontDeclaration>& root = m_Declarations.GetGroupFontDeclarations();
    ASSERT_EQ(root.m_Declarations.size(), 2u) << "white and minus; the later whites are dropped";
    EXPECT_STREQ(root.m_Declarations[0].m_Id.c_str(), "white");
    EXPECT_STREQ(root.m_Declarations[0].m_Image.c_str(), "atlas") << "the first declaration wins";
    const auto* menus = root.GetGroupById("menus", false);
    ASSERT_NE(menus, nullptr);
    // The flags attribute given in the XML leaves no bit set on a font group.
    EXPECT_EQ(menus->m_Flags, 0u);
    ASSERT_EQ(menus->m_Declarations.size(), 1u);
    // With false only the direct children are searched; with true the nested groups are searched
    // too, and deep lies inside menus.
    EXPECT_EQ(root.GetGroupById("deep", false), nullptr);
    ASSERT_NE(root.GetGroupById("deep", true), nullptr);
    // The group itself is kept although its only font was dropped as a duplicate.
    EXPECT_TRUE(root.GetGroupById("deep", true)->m_Declarations.empty());

    const FontDeclaration& red = menus->m_Declarations[0];
    EXPECT_EQ(red.m_File, "fonts/small.xml");
    // 16711680 is 0xFF0000: red is full and the alpha byte is 0, which is taken as given and not
    // raised to opaque.
    EXPECT_EQ(red.m_Color.r, 255);
    EXPECT_EQ(red.m_Color.g, 0);
    EXPECT_EQ(red.m_Color.b, 0);
    EXPECT_EQ(red.m_Color.a, 0);
    const FontDeclaration& minus = root.m_Declarations[1];
    // -1 has all 32 bits set, so every component is 255.
    EXPECT_EQ(minus.m_Color.r, 255);
    EXPECT_EQ(minus.m_Color.a, 255);
    EXPECT_EQ(root.m_Declarations[0].m_Color.a, 255) << "white when not given";

    // Both fonts of one property file share its blob, read once, whatever
    // their textures and colours.
    const CFont* const white = m_Fonts.GetItem("white");
    const CFont* const redFont = m_Fonts.GetItem("red");
    const CFont* const minusFont = m_Fonts.GetItem("minus");
    ASSERT_NE(white, nullptr);
    ASSERT_NE(redFont, nullptr);
    ASSERT_NE(minusFont, nullptr);
    EXPECT_EQ(white->GetBlob(), redFont->GetBlob());
    EXPECT_EQ(white->GetBlob(), minusFont->GetBlob());
    EXPECT_EQ(minusFont->Texture(), m_Textures.GetItem("other"));
    EXPECT_EQ(redFont->GetColor().a, 0);
    EXPECT_EQ(m_Fonts.GetPropertiesFiles().size(), 1u);
    // Fonts inside an unknown element are not reached, and an element name longer than "font" is
    // not taken for it.
    EXPECT_EQ(m_Fonts.GetItem("nested"), nullptr);
    EXPECT_EQ(m_Fonts.GetItem("ignored"), nullptr);
    EXPECT_EQ(m_Fonts.GetItem(nullptr), nullptr);

    // Loading into a named group: made at the end of the root, named after the parse.
    m_Dir.Write("properties/more.xml", FontsXml("<font id='more' image='atlas' file='fonts/small.xml'/>"));
    m_Declarations.LoadFonts("properties/more.xml", "extra");
    const auto* extra = m_Declarations.GetGroupFontDeclarations().GetGroupById("extra", false);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(&m_Declarations.GetGroupFontDeclarations().m_Groups.back(), extra);
    ASSERT_EQ(extra->m_Declarations.size(), 1u);
    m_Declarations.LoadFonts("properties/absent.xml", nullptr);
}

// A font that cannot be made must not stop the others: each failure is logged, no font is left
// under its id, and loading goes on.
TEST_F(FontManagerTest, MissingTexturesAndFilesAreLoggedAndCounted)
{
    m_Dir.Write("fonts/small.xml", kSmallFont);
    unsigned long counter = 0;
    Load("<font id='good' image='atlas' file='fonts/small.xml'/>"
         "<group><font id='notexture' image='nothing' file='fonts/small.xml'/></group>"
         "<font id='nofile' image='atlas' file='fonts/absent.xml'/>"
         "<font id='frames' image='strip' file='fonts/small.xml'/>",
         &counter);
    // The counter includes the three failures and the font inside a group without an id.
    EXPECT_EQ(counter, 4u) << "every declaration visited";
    EXPECT_NE(m_Fonts.GetItem("good"), nullptr);
    EXPECT_EQ(m_Fonts.GetItem("notexture"), nullptr);
    EXPECT_EQ(m_Fonts.GetItem("nofile"), nullptr);
    EXPECT_EQ(m_Fonts.GetItem("frames"), nullptr);
    EXPECT_TRUE(m_Log.Contains("Cannot find 'notexture' font's texture 'nothing'"));
    EXPECT_TRUE(m_Log.Contains("Cannot find 'nofile' font's properties file 'fonts/absent.xml'"));
    EXPECT_TRUE(m_Log.Contains("Font 'frames' texture 'strip' has 2 frames"));

    // Reloading fills the same font object.
    const CFont* const before = m_Fonts.GetItem("good");
    m_Fonts.Reload(m_Declarations.GetGroupFontDeclarations(), false);
    // Pointers to a font that callers hold stay valid over a reload.
    EXPECT_EQ(m_Fonts.GetItem("good"), before);
}

// Writes a dump, lets a second manager map it, then feeds damaged variants of the same bytes to
// fresh managers.
TEST_F(FontManagerTest, DumpsRoundTripAndDamagedDumpsFallBackToTheXml)
{
    m_Dir.Write("fonts/small.xml", kSmallFont);
    Load("<font id='small' image='atlas' file='fonts/small.xml'/>");
    // A copy of the built bytes, used below both as the reference and as the base of each damaged
    // dump.
    const std::string built = BlobBytes(m_Fonts.GetPropertiesFiles().at("fonts/small.xml"));
    EXPECT_TRUE(m_Fonts.WriteBinaryDumps());
    EXPECT_EQ(zu::test::ReadFile(m_Dir.File("fonts/small.xml.bindump")), built) << "the whole blob";

    // A new manager maps the dump in place of the XML.
    {
        CFontManager fonts(m_Textures);
        fonts.Load(m_Declarations.GetGroupFontDeclarations());
        const CFontManager::PropertiesFile& file = fonts.GetPropertiesFiles().at("fonts/small.xml");
        // Zero builds show that the blob came from the dump, and the comparison below shows that
        // nothing was lost.
        EXPECT_EQ(file.built, 0u);
        EXPECT_EQ(BlobBytes(file), built);
        ASSERT_NE(fonts.GetItem("small"), nullptr);
        EXPECT_EQ(fonts.GetItem("small")->GetStringWidth(L"AV"), 11u + 13u - 3u);
        // Mapped dumps are not written again (the mapping outlives the file's name).
        ASSERT_EQ(std::remove(m_Dir.File("fonts/small.xml.bindump").c_str()), 0);
        EXPECT_TRUE(fonts.WriteBinaryDumps());
        // The dump was removed above, so an empty read means that WriteBinaryDumps succeeded
        // without creating it again.
        EXPECT_EQ(zu::test::ReadFile(m_Dir.File("fonts/small.xml.bindump")), "");
    }

    struct Case
    {
        std::string name;
        std::string dump;
    };
    std::string wrongVersion = built;
    // Alters the last byte of the four-byte magic, leaving the rest of the blob valid.
    wrongVersion[3] = 2;
    std::string wrongSize = built;
    // Offset 4 is the low byte of the size field, so the blob claims 204 bytes while the file
    // still has 200.
    wrongSize[4] = char(wrongSize[4] + 4);
    std::string disordered = built;
    // Glyph records start at 48, so these are the low bytes of the codes at index 2 and 3, offsets
    // 120 and 156. Swapping them puts V before A and breaks the ascending order.
    std::swap(disordered[48 + 36 * 2], disordered[48 + 36 * 3]); // A and V swap codes
    const std::vector<Case> cases = {
        {"another version", wrongVersion},
        {"a size that is not the file's", wrongSize},
        {"longer than its blob", built + "pad"},
        {"cut short", built.substr(0, 40)},
        {"glyphs out of order", disordered},
    };
    // Every row needs its own recorder and manager: the recorder must hold this row's box only,
    // and the manager must not already have the blob.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        m_Dir.Write("fonts/small.xml.bindump", row.dump);
        zu::test::MessageRecorder messages;
        CFontManager fonts(m_Textures);
        fonts.Load(m_Declarations.GetGroupFontDeclarations());
        // One damaged dump gives exactly one message box; the load then continues with the XML and
        // yields the same bytes as before.
        ASSERT_EQ(messages.Boxes().size(), 1u);
        EXPECT_EQ(messages.Boxes()[0].caption, "Error");
        EXPECT_EQ(messages.Boxes()[0].text, "'fonts/small.xml.bindump' has wrong format version or is corrupted.");
        const CFontManager::PropertiesFile& file = fonts.GetPropertiesFiles().at("fonts/small.xml");
        EXPECT_EQ(file.built, 1u) << "built from the XML instead";
        EXPECT_EQ(BlobBytes(file), built);
    }
}

} // namespace
} // namespace zu::core
