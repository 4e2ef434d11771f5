/*
 * Turns XML text into settings trees and saved objects back into text, and fills the global
 * managers with a small set of textures, a font and clips for the quest-engine tests. The
 * load/save check chains the text helpers: parse, load, save, then the same again from the saved
 * text, and a comparison. Texture, font and clip set-up share one temporary folder, which the
 * first call of QuestTexturesFolder fills. The font and clip helpers call it themselves, so the
 * folder exists before they use it. Static flags keep the textures and the font from being set up
 * twice.
 */
#include "QuestTestSupport.h"

#include "support/ClipFolder.h"
#include "support/TempDir.h"
#include "support/TextureFixtures.h"
#include "zu/core/FontManager.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Renderer.h"
#include "zu/graphics/TexturesAlphaMask.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/misc/XmlWriter.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qe::test {

namespace {

// Pixels are 0xAARRGGBB: kBlue has alpha FF and blue FF, while kClear has alpha 0.
constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The sizes must agree with the pictures QuestTexturesFolder writes, and each image names a
// surface by its path. With cols='2', the 8 wide flip surface splits into two frames 4 wide.
const char* const kCatalogue = "<surfaces><surface path='tex/half.png' width='8' height='4'/>"
                               "<surface path='tex/flip.png' width='8' height='4'/>"
                               "<surface path='tex/red.png' width='4' height='4'/>"
                               "<surface path='tex/white.png' width='4' height='4'/>"
                               "<surface path='tex/button.png' width='32' height='6'/></surfaces>"
                               "<group id='quest'>"
                               "<image id='half' path='tex/half.png'/>"
                               "<image id='flip' path='tex/flip.png' cols='2' rows='1' anim_type='loop' "
                               "frame_delay='100,100'/>"
                               "<image id='red' path='tex/red.png'/>"
                               "<image id='white' path='tex/white.png'/>"
                               "<image id='button' path='tex/button.png'/>"
                               "</group>";

// Rows of `width` pixels, the first `opaqueColumns` of each in `colour`, the rest clear.
std::vector<uint32_t> LeftColumns(uint32_t width, uint32_t height, uint32_t opaqueColumns, uint32_t colour)
{
    // Every pixel starts clear, so only the left columns need writing. opaqueColumns must not
    // exceed width, or a row would run into the next one. For width 8 and 4 opaque columns, row 1
    // sets indices 8 to 11.
    std::vector<uint32_t> pixels(size_t(width) * height, kClear);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < opaqueColumns; ++x)
            pixels[size_t(y) * width + x] = colour;
    return pixels;
}

} // namespace

ParsedXml::ParsedXml(const std::string& xml)
{
    // The reader wants the declaration; the texts the tests write have none.
    m_Settings.LoadXmlString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml);
}

std::string WrittenText(zu::misc::CXmlWriter& writer)
{
    // The buffer handed out belongs to the caller and is released with std::free, so the text is
    // copied by its size first.
    char* data = nullptr;
    unsigned long size = 0;
    if (!writer.GetContent(data, size))
        return std::string();
    const std::string text(data, size);
    std::free(data);
    return text;
}

std::string SavedText(const std::function<void(zu::misc::CXmlElement&)>& save)
{
    zu::misc::CXmlWriter writer(false);
    {
        // The inner scope destroys root before the text is read, so that its closing tag is part
        // of the result.
        zu::misc::CXmlElement root(writer, "root");
        save(root);
    }
    return WrittenText(writer);
}

std::string SavedText(CBaseSceneObject& object, bool stateMode)
{
    return SavedText([&](zu::misc::CXmlElement& root) { object.Save(root, stateMode); });
}

::testing::AssertionResult LoadSaveIsFixedPoint(const std::function<CBaseSceneObject*()>& make,
                                                const std::string& xml, std::string* saved)
{
    const ParsedXml source(xml);
    // The smart pointer takes over the object from make and releases it on every return path,
    // failures included.
    const boost::intrusive_ptr<CBaseSceneObject> first(make());
    if (!first->Load(source.Element(), false))
        return ::testing::AssertionFailure() << "the element does not load: " << xml;
    const std::string firstText = SavedText(*first, false);
    // Kinds that write an element of their own write it under the root.
    const ParsedXml reread(firstText);
    const zu::core::CSettingsGroup* root = reread.Element();
    // The root's first child is loaded if there is one, otherwise the root itself. A group saved
    // as <root><group> is read from the group element; an object that wrote only attributes is
    // read from the root.
    const zu::core::CSettingsGroup* element = root && root->GetFirstChildRef() ? root->GetFirstChildRef() : root;
    const boost::intrusive_ptr<CBaseSceneObject> second(make());
    if (!second->Load(element, false))
        return ::testing::AssertionFailure() << "the saved text does not load: " << firstText;
    const std::string secondText = SavedText(*second, false);
    // Filled before the comparison, so a caller has the first text even when the two differ. It
    // stays untouched when a load fails.
    if (saved)
        *saved = firstText;
    if (secondText != firstText)
        return ::testing::AssertionFailure() << "saved\n" << firstText << "then\n" << secondText;
    return ::testing::AssertionSuccess();
}

void ProbeObject::Draw(zu::graphics::CRenderer* renderer) const
{
    // Both lists grow by one per call, so entries with the same index belong to the same draw.
    colours.push_back(renderer->GetColor());
    matrices.push_back(renderer->GetMatrix());
}

void OrderProbe::Draw(zu::graphics::CRenderer* renderer) const
{
    ProbeObject::Draw(renderer);
    // The list is not owned: it must outlive the probe, and clones write into the same one.
    m_Order->push_back(std::string("draw ") + GetId().c_str());
}

void OrderProbe::Update()
{
    m_Order->push_back(std::string("update ") + GetId().c_str());
}

const std::string& QuestTexturesFolder()
{
    // Both live to the end of the program: the textures read their
    // descriptors from the loader, and their pictures from the folder.
    static zu::test::TempDir folder;
    static zu::core::CTextureDeclarationsLoader loader;
    static bool created = false;
    if (!created) {
        // Set before the work, so creation is tried once per program even if loading fails.
        // TexturedTest::SetUp notices a failure by asking for "half".
        created = true;
        zu::test::WritePng(folder, "tex/half.png", 8, 4, LeftColumns(8, 4, 4, kBlue));
        zu::test::WritePng(folder, "tex/flip.png", 8, 4, LeftColumns(8, 4, 4, kGreen));
        zu::test::WritePng(folder, "tex/red.png", 4, 4, kRed);
        zu::test::WritePng(folder, "tex/white.png", 4, 4, kWhite);
        zu::test::WritePng(folder, "tex/button.png", 32, 6, LeftColumns(32, 6, 8, kGreen));
        folder.Write("properties/resources.xml", zu::test::ResourcesXml(kCatalogue));
        // LoadData is given no path, so the folder is made the working one first, once the
        // resource file is in place.
        zu::test::WorkingDirectory here(folder.Path());
        if (loader.LoadData())
            zu::core::g_TextureManager::Instance().CreateTextures(loader);
    }
    return folder.Path();
}

void DeclareHintFont()
{
    static zu::core::CResourceDeclarations declarations;
    static bool declared = false;
    if (declared)
        return;
    declared = true;
    // This call also creates the red texture the font refers to and the properties folder, so only
    // the fonts folder is left to make.
    const std::string folder = QuestTexturesFolder();
    std::filesystem::create_directories(folder + "/fonts");
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // read below.
    std::ofstream(folder + "/fonts/hint.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<Font Space='4' PixHeight='4' Baseline='4' SymbolGap='0'><Char Code='a' Rect='0 0 4 4' Width='4'/>"
           "</Font>\n";
    std::ofstream(folder + "/properties/fonts.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fonts><font id='hint' image='red' file='fonts/hint.xml'/>"
           "</fonts>\n";
    // The path is relative: the catalogue's folder must be the working one here, as it is inside a
    // TexturedTest.
    declarations.LoadFonts("properties/fonts.xml", nullptr);
    zu::core::g_FontManager::Instance().Load(declarations.GetGroupFontDeclarations());
}

::testing::AssertionResult DeclareClips(const std::string& clips)
{
    return zu::test::DeclareClipsIn(QuestTexturesFolder(), clips);
}

void TexturedTest::SetUp()
{
    ASSERT_TRUE(m_Context.IsReady());
    ASSERT_NE(zu::core::g_TextureManager::Instance().GetItem("half"), nullptr) << "the catalogue was not created";
    // The folder holds no mask dump: this unloads any a test mapped.
    zu::graphics::g_TexturesAlphaMask::Instance().LoadData();
}

} // namespace qe::test
