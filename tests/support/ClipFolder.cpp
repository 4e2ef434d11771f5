/*
 * Writes textures, a font, strings and their declarations into one temporary folder, then loads
 * them into the global managers. All of this happens on the first call of ClipFolder; later calls
 * only check its outcome again and return the same folder. Clip declarations are separate: each
 * call of DeclareClips overwrites the folder's clips file and has the global loader read it.
 */
#include "support/ClipFolder.h"

#include "support/TextureFixtures.h"
#include "support/WorkingDirectory.h"
#include "zu/core/FontManager.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/animation/ClipsLoader.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace zu::test {

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The blink image is 8 x 4 in 2 columns and 1 row, which gives the two 4 x 4 frames.
const char* const kCatalogue = "<surfaces>"
                               "<surface path='tex/red.png' width='4' height='4'/>"
                               "<surface path='tex/corners.png' width='8' height='8'/>"
                               "<surface path='tex/blink.png' width='8' height='4'/>"
                               "<surface path='tex/font.png' width='16' height='16'/>"
                               "</surfaces>"
                               "<group id='clips' flags='load_on_demand'>"
                               "<image id='red' path='tex/red.png'/>"
                               "<image id='corners' path='tex/corners.png'/>"
                               "<image id='blink' path='tex/blink.png' cols='2' rows='1' anim_type='loop' "
                               "frame_delay='100'/>"
                               "<image id='font_atlas' path='tex/font.png'/>"
                               "</group>";

// Every capital letter is a white block 8 wide and 10 high, advancing 10;
// lines are 14 apart.
std::string BlockFont()
{
    // All letters share the one rectangle at the atlas's top left, which works because the atlas
    // is plain white. The line distance of 14 is PixHeight 10 plus LineGap 4.
    std::string font = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Font Padding=\"0 0 0 0\" Space=\"10\" "
                       "PixHeight=\"10\" Baseline=\"8\" SymbolGap=\"0\" LineGap=\"4\">";
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        font += std::string("<Char Code=\"") + letter + "\" Rect=\"0 0 8 10\" Width=\"10\"/>";
    return font + "</Font>";
}

// Pixels go row by row from the top. With size 8, rows and columns 0 to 3 are the top and left
// halves, 4 to 7 the bottom and right ones.
std::vector<uint32_t> Quadrants(uint32_t size, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                                uint32_t bottomRight)
{
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            pixels.push_back(y < size / 2 ? (x < size / 2 ? topLeft : topRight)
                                          : (x < size / 2 ? bottomLeft : bottomRight));
    return pixels;
}

} // namespace

const TempDir& ClipFolder()
{
    // Made once: the global texture manager takes its catalogue once per process.
    static TempDir folder;
    // Initialising a static runs the lambda once, on the first call. The folder is declared before
    // it because the lambda writes into it.
    static const bool created = [] {
        WritePng(folder, "tex/red.png", 4, 4, kRed);
        WritePng(folder, "tex/corners.png", 8, 8, Quadrants(8, kRed, kBlue, kGreen, kWhite));
        std::vector<uint32_t> blink;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                blink.push_back(x < 4 ? kRed : kGreen);
        WritePng(folder, "tex/blink.png", 8, 4, blink);
        WritePng(folder, "tex/font.png", 16, 16, kWhite);
        folder.Write("properties/resources.xml", ResourcesXml(kCatalogue));
        folder.Write("fonts/block.xml", BlockFont());
        folder.Write("properties/fonts.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fonts>"
                                             "<font id='block' image='font_atlas' file='fonts/block.xml'/></fonts>");
        folder.Write("properties/strings.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>"
                                               "<s id='7'>III</s><s id='8'>IIIIIIIIIIIIIII</s></strings>");
        // The declarations name their files by relative paths, so the loading below has to run
        // inside the folder.
        WorkingDirectory here(folder.Path());
        // Static, like the declarations below, so that the object still exists after the lambda
        // returns.
        static zu::core::CTextureDeclarationsLoader loader;
        const bool loaded = loader.LoadData();
        // The textures go in before the fonts, since the font takes its glyphs from the image
        // font_atlas.
        zu::core::g_TextureManager::Instance().CreateTextures(loader);
        static zu::core::CResourceDeclarations declarations;
        declarations.LoadFonts("properties/fonts.xml", nullptr);
        zu::core::g_FontManager::Instance().Load(declarations.GetGroupFontDeclarations());
        zu::misc::g_StringTable::Instance().Load();
        return loaded && zu::core::g_FontManager::Instance().GetItem("block") != nullptr;
    }();
    // Checked outside the lambda, so a failed setup is reported in every test that asks for the
    // folder, not just in the first.
    EXPECT_TRUE(created) << "the clip tests' texture catalogue";
    return folder;
}

::testing::AssertionResult DeclareClips(const std::string& clips)
{
    // ClipFolder runs before anything is loaded, so the textures are declared by the time the
    // clips that name them are read.
    return DeclareClipsIn(ClipFolder().Path(), clips);
}

::testing::AssertionResult DeclareClipsIn(const std::string& folder, const std::string& clips)
{
    const WorkingDirectory here(folder);
    // The stream is a temporary: it closes at the end of this statement, so the whole text is on
    // disk before LoadClips opens the file.
    std::ofstream("properties/clips.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" << clips;
    if (!zu::misc::anim::g_ClipsLoader::Instance()->LoadClips())
        return ::testing::AssertionFailure() << "the clips do not load: " << clips;
    return ::testing::AssertionSuccess();
}

} // namespace zu::test
