#pragma once
// The font manager: one CFont per font declaration (ResourceDeclarations.h),
// found by id by widgets, text clip objects and scripts. Each font property
// file is read once and its glyph blob (FontBlob.h) shared by every font
// declared with it: from the file's dump (its path followed by ".bindump")
// when the game pack has one, else built from its XML. Dump mode writes the
// dumps of the blobs built from XML. Fonts need their atlas texture, so the
// fonts are loaded after the texture manager has made the textures.
//
// Font property file: a `Font` element (Padding "l t r b", Space,
// PixHeight, Baseline, SymbolGap, LineGap, KernPairs, KernData) and `Char`
// elements (Code, Rect "x1 y1 x2 y2", Width). Names match in any letter case
// over the length found in the file. Attributes apply in document order:
// PixHeight takes off the top and bottom padding read before it, Baseline is
// stored as the pixel height so far minus its value. KernPairs holds pairs
// of characters (previous, next) separated by spaces, KernData their amounts
// in the same order.
#include "zu/core/ResourceManager.h"
#include "zu/graphics/Font.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zu::graphics {
class CTransitionFont;
}

namespace zu::core {

class CTextureManager;

class CFontManager : public CResourceManager<graphics::CFont, FontDeclaration>
{
public:
    // One property file's glyph blob.
    struct PropertiesFile
    {
        // 1: built from the XML, owned here (storage); 0: a mapped dump.
        uint32_t built = 0;
        const void* blob = nullptr;
        unsigned long size = 0;
        std::vector<unsigned char> storage;
    };

    // The state of one property-file parse (FontProperties.cpp).
    struct FontParseContext;

    // Textures are looked up in the given manager (the global one by default).
    CFontManager();
    explicit CFontManager(CTextureManager& textures);
    // Unmaps the mapped dumps: fonts of this manager must not outlive it.
    ~CFontManager() override;

    // Fills the font from its declaration: id, colour, atlas texture and the
    // blob of its property file. False (logged) without the texture, with a
    // texture of more than one frame, or without the property file.
    bool LoadItem(const FontDeclaration& declaration, graphics::CFont& font) override;
    // LoadItem, then true.
    bool ReloadItem(const FontDeclaration& declaration, graphics::CFont& font, bool force) override;

    // Writes the dump of every blob built from XML beside its property file
    // (a file that cannot be written is logged and skipped); true.
    bool WriteBinaryDumps() const;

    // The loaded property files by path.
    const std::map<std::string, PropertiesFile>& GetPropertiesFiles() const { return m_PropertiesFiles; }

    // Reads a font property file's XML into the transition font (which
    // holds the font's id, colour and texture); kerningPairs becomes the
    // number of kerning pairs read, repeated ones included. A malformed
    // document keeps what was read before the fault (logged).
    static void ParseFontProperties(const void* document, unsigned long size, const char* path,
                                    graphics::CTransitionFont& font, uint32_t& kerningPairs);
    // The glyph blob of a prepared transition font: header, glyph records
    // ascending by code, kerning records, with room for kerningPairs
    // records (those not used stay zero at the end).
    static std::vector<unsigned char> BuildGlyphBlob(const graphics::CTransitionFont& font, uint32_t kerningPairs);

private:
    // The table entry for the property file, loaded now when it is not yet;
    // null when it cannot be loaded (logged).
    const PropertiesFile* LoadPropertiesFile(const FontDeclaration& declaration, const graphics::CFont& font);

    CTextureManager& m_Textures;
    std::map<std::string, PropertiesFile> m_PropertiesFiles;
};

// The one font manager, created on first use and never destroyed.
class g_FontManager
{
public:
    static CFontManager& Instance();
};

} // namespace zu::core
