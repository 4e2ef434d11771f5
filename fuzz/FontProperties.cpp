// Feeds arbitrary bytes to the font loaders: as a font property file, parsed
// into a transition font whose glyph blob is then built, which the blob
// check must accept and a font must measure with; and as
// properties/fonts.xml in a work folder, read into declarations whose ids
// must be unique and no longer than an id holds.
#include "FuzzWorkFolder.h"
#include "zu/core/FontManager.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Surface.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TransitionFont.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

using namespace zu::fuzz;

void CheckGroup(const zu::core::GroupDeclarations<zu::core::FontDeclaration>& group, std::set<std::string>& ids)
{
    for (const auto& subgroup : group.m_Groups)
        CheckGroup(subgroup, ids);
    for (const auto& declaration : group.m_Declarations) {
        const std::string id = declaration.m_Id.c_str();
        Require(id.size() <= zu::core::Declaration::kMaxValueLength);
        Require(ids.insert(id).second);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetUpPropertiesWorkFolder(argc, argv, "fonts");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A surface of a size without a GL texture: all Prepare needs of the atlas.
    static zu::graphics::CSurface* const surface = new zu::graphics::CSurface(64, 32, 0);
    static const zu::graphics::CTexture* const atlas = new zu::graphics::CTexture(surface);

    zu::graphics::CTransitionFont transition;
    transition.m_Texture = atlas;
    uint32_t kerningPairs = 0;
    zu::core::CFontManager::ParseFontProperties(data, size, "fuzz.xml", transition, kerningPairs);
    if (transition.Prepare()) {
        const std::vector<unsigned char> blob = zu::core::CFontManager::BuildGlyphBlob(transition, kerningPairs);
        Require(zu::graphics::IsValidFontBlob(blob.data(), blob.size()));
        zu::graphics::CFont font;
        Require(font.SetBlob(blob.data(), blob.size()));
        std::wstring text;
        for (const auto& entry : transition.m_Chars)
            if (entry.first != 0 && text.size() < 256)
                text.push_back(entry.first);
        font.GetStringWidth(text.c_str());
    }

    InWorkFolder inside;
    WriteFile("properties/fonts.xml", data, size);
    zu::core::CResourceDeclarations declarations;
    declarations.LoadFonts("properties/fonts.xml", nullptr);
    std::set<std::string> ids;
    CheckGroup(declarations.GetGroupFontDeclarations(), ids);
    return 0;
}
