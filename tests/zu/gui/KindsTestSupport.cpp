/*
 * Writes a small set of pictures, a font and their declarations into a temporary folder and loads
 * them into the process-wide texture and font managers, once per process. The drawing context
 * works in that folder and unloads the surfaces when it ends. The layout helper turns XML text
 * into the two nodes that a widget's Load takes, and the sound recorder stands in as the toolkit's
 * sound player while it lives.
 */
#include "KindsTestSupport.h"

#include "support/TempDir.h"
#include "support/TextureFixtures.h"
#include "support/WorkingDirectory.h"
#include "zu/core/FontManager.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/gui/Sound.h"

#include <gtest/gtest.h>

#include <tuple>

namespace zu::test {

namespace {

std::string FontProperties()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<Font Padding=\"0 0 0 0\" Space=\"4\" PixHeight=\"8\" Baseline=\"6\" SymbolGap=\"0\" "
                       "LineGap=\"2\">\n";
    // Each letter points at the same 6 × 8 corner of the white atlas, which is why text appears as
    // solid blocks in the label's colour. Only A to Z and a to z get an entry.
    const auto letters = [&](char first, char last) {
        for (char letter = first; letter <= last; ++letter)
            text += std::string("<Char Code=\"") + letter + "\" Rect=\"0 0 6 8\" Width=\"6\"/>\n";
    };
    letters('A', 'Z');
    letters('a', 'z');
    return text + "</Font>\n";
}

} // namespace

const std::string& GuiResourcesFolder()
{
    // Both live to the end of the program: textures read their descriptors
    // from the loader, and their pictures from the folder.
    static TempDir folder;
    static zu::core::CTextureDeclarationsLoader loader;
    static zu::core::CResourceDeclarations declarations;
    static bool created = false;
    if (created)
        return folder.Path();
    // Set before the work starts, so an attempt that breaks off part-way is not repeated by the
    // next test.
    created = true;
    std::vector<uint32_t> states(32 * 8);
    for (size_t i = 0; i < states.size(); ++i) {
        static const uint32_t colours[] = {kNormalColour, kOverColour, kPressedColour, kDisabledColour};
        // The column within the row, divided by 8, picks the quarter: pixel 40 is column 8 of the
        // second row, so it gets the second colour.
        states[i] = colours[(i % 32) / 8];
    }
    WritePng(folder, "gui/states.png", 32, 8, states);
    std::string surfaces = "<surfaces><surface path='gui/states.png' width='32' height='8'/>";
    std::string images = "<image id='states' path='gui/states.png'/>";
    // A row here yields the picture file and both declarations, with matching sizes. "states" is
    // written apart because it has more than one colour.
    for (const auto& [id, width, height, colour] : std::vector<std::tuple<std::string, int, int, uint32_t>>{
             {"strip24", 24, 8, kNormalColour},
             {"wide", 100, 50, kFrameColour},
             {"frame96", 96, 96, kFrameColour},
             {"frame", 12, 12, kFrameColour},
             {"tip", 12, 12, 0xFFFFFFFFu},
             {"atlas", 16, 16, 0xFFFFFFFFu},
             {"lines", 150, 4, 0xFFFF0000u},
             {"custom48", 48, 32, 0xFFFF0000u},
             {"gui_cursors_pointer", 4, 4, 0xFF00FF00u}}) {
        const std::string path = "gui/" + id + ".png";
        WritePng(folder, path, width, height, colour);
        surfaces += "<surface path='" + path + "' width='" + std::to_string(width) + "' height='" +
                    std::to_string(height) + "'/>";
        images += "<image id='" + id + "' path='" + path + "'/>";
    }
    folder.Write("properties/resources.xml", ResourcesXml(surfaces + "</surfaces>" + images));
    folder.Write("fonts/small.xml", FontProperties());
    folder.Write("properties/fonts.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fonts>"
                                         "<font id='small' image='atlas' file='fonts/small.xml'/></fonts>");
    // The declarations use relative paths such as properties/fonts.xml, so the loaders need this
    // folder as the working directory.
    const WorkingDirectory here(folder.Path());
    if (loader.LoadData())
        zu::core::g_TextureManager::Instance().CreateTextures(loader);
    declarations.LoadFonts("properties/fonts.xml", nullptr);
    // The fonts follow the textures, since the font refers to the image "atlas".
    zu::core::g_FontManager::Instance().Load(declarations.GetGroupFontDeclarations());
    return folder.Path();
}

GuiDrawingContext::GuiDrawingContext(int width, int height)
    : RendererTestContext(width, height), m_Folder(GuiResourcesFolder())
{
}

GuiDrawingContext::~GuiDrawingContext()
{
    // The body of a destructor runs before the base class is destroyed, so the context is still
    // open while the surfaces are unloaded.
    zu::core::g_TextureManager::Instance().UnloadAllOnDemandSurfaces();
}

Layout::Layout(const std::string& templates, const std::string& node)
{
    const bool loaded = m_Settings.LoadXmlString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><GUITemplates>" +
                                                 templates + "</GUITemplates>" + node + "</root>");
    EXPECT_TRUE(loaded) << templates << node;
    // Both pointers lead into m_Settings, so the nodes are valid only as long as this layout
    // lives. The second is the sibling right after the templates group, so `node` should hold one
    // element.
    m_Templates = &m_Settings.GetChild("root").GetChild("GUITemplates");
    m_Node = &m_Templates->GetNextSibling();
}

SoundRecorder::SoundRecorder()
{
    // The player keeps a pointer to this recorder, so the recorder must stay in place, and its
    // destructor must take the player away again.
    zu::gui::SetSoundPlayer([this](const char* type) { played.push_back(type); });
}

SoundRecorder::~SoundRecorder()
{
    zu::gui::SetSoundPlayer(nullptr);
}

} // namespace zu::test
