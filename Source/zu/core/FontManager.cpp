/*
 * Turns font declarations into usable fonts and keeps one glyph blob per property-file path,
 * shared by the fonts that name it. LoadItem finds the atlas texture first, then asks
 * LoadPropertiesFile, which answers from the table, else maps a dump from the game pack, else
 * parses the XML and builds the blob in memory. An entry's built flag tells who owns the bytes:
 * the destructor unmaps the mapped ones and WriteBinaryDumps writes out the built ones. Entries
 * are added only once their blob is ready, so a path found in the table can be used at once.
 */
#include "zu/core/FontManager.h"

#include "zu/core/TextureManager.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/graphics/FontBlob.h"
#include "zu/graphics/Texture.h"
#include "zu/graphics/TransitionFont.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ReplaceFile.h"
#include "zu/misc/unicode.h"

namespace zu::core {

namespace {

constexpr const char* kChannel = "font";
// Added to the whole path, extension included: "a.xml" gives "a.xml.bindump". Loading and dumping
// must use the same suffix.
constexpr const char* kDumpSuffix = ".bindump";

// A dump is used as it lies when it is a whole blob of this engine's
// version: the lookups read it in place.
bool IsUsableDump(const void* dump, unsigned long size)
{
    // The order matters: the size test comes first because reading the header of a shorter dump
    // would run past its end. The size stored in the header must equal the mapped size, so a cut
    // or padded file is refused before the full check.
    return dump != nullptr && size >= sizeof(graphics::FontBlobHeader) &&
           graphics::ReadFontBlobHeader(dump).magic == graphics::kFontBlobMagic &&
           graphics::ReadFontBlobHeader(dump).size == size && graphics::IsValidFontBlob(dump, size);
}

} // namespace

CFontManager::CFontManager() : m_Textures(g_TextureManager::Instance()) {}

CFontManager::CFontManager(CTextureManager& textures) : m_Textures(textures) {}

CFontManager::~CFontManager()
{
    // A built entry's blob points into its own storage vector and goes with the map; only a mapped
    // dump has to be given back to the pack.
    for (const auto& entry : m_PropertiesFiles)
        if (entry.second.built == 0)
            g_GamePack::Instance().ReadOnlyMemUnmap(entry.second.blob);
}

bool CFontManager::LoadItem(const FontDeclaration& declaration, graphics::CFont& font)
{
    // Id and colour are set before anything can fail, and LoadPropertiesFile reads them back from
    // the font.
    font.SetId(zu::String<char, 88>(declaration.m_Id.c_str()));
    font.SetColor(declaration.m_Color);
    const graphics::CTexture* const texture = m_Textures.GetItem(declaration.m_Image.c_str());
    diag::CLog& log = diag::g_Log::Instance();
    if (texture == nullptr) {
        log.LogA(kChannel, diag::LogError, "Cannot find '%s' font's texture '%s'", declaration.m_Id.c_str(),
                 declaration.m_Image.c_str());
        return false;
    }
    // Glyph rectangles are pixels of the whole surface: a texture cut into
    // frames would put them in the wrong place.
    if (texture->GetUVCount() > 1) {
        log.LogA(kChannel, diag::LogError, "Font '%s' texture '%s' has %lu frames; a font atlas has one",
                 declaration.m_Id.c_str(), declaration.m_Image.c_str(), texture->GetUVCount());
        return false;
    }
    // Must precede LoadPropertiesFile, which passes the font's texture on to the transition font
    // before Prepare.
    font.SetTexture(texture);
    const PropertiesFile* const file = LoadPropertiesFile(declaration, font);
    return file != nullptr && font.SetBlob(file->blob, file->size);
}

bool CFontManager::ReloadItem(const FontDeclaration& declaration, graphics::CFont& font, bool)
{
    // The property-file table is kept across reloads, so a path already in it gives the same blob
    // again.
    LoadItem(declaration, font);
    return true;
}

const CFontManager::PropertiesFile* CFontManager::LoadPropertiesFile(const FontDeclaration& declaration,
                                                                      const graphics::CFont& font)
{
    const std::string& path = declaration.m_File;
    // The key is the path exactly as declared. Failures leave no entry, so the next font with the
    // same file tries again.
    const auto known = m_PropertiesFiles.find(path);
    if (known != m_PropertiesFiles.end())
        return &known->second;

    const CGamePack& pack = g_GamePack::Instance();
    const std::string dumpPath = path + kDumpSuffix;
    // A localized property file outranks a dump made from the general one.
    if (pack.Access(dumpPath.c_str()) && !pack.IsLocalized(path.c_str())) {
        unsigned long size = 0;
        const void* const dump = pack.ReadOnlyMemMap(dumpPath.c_str(), &size);
        if (IsUsableDump(dump, size)) {
            // The mapping stays open for as long as the entry lives.
            PropertiesFile& entry = m_PropertiesFiles[path];
            entry.built = 0;
            entry.blob = dump;
            entry.size = size;
            return &entry;
        }
        // A refused dump is not fatal: its mapping is released, as no entry holds it, and the XML
        // is read instead.
        diag::message::ShowFormatA("Error", "'%s' has wrong format version or is corrupted.", dumpPath.c_str());
        if (dump != nullptr)
            pack.ReadOnlyMemUnmap(dump);
    }

    unsigned long size = 0;
    const void* const document = pack.ReadOnlyMemMap(path.c_str(), &size);
    if (document == nullptr) {
        diag::g_Log::Instance().LogA(kChannel, diag::LogError, "Cannot find '%s' font's properties file '%s'",
                                     declaration.m_Id.c_str(), path.c_str());
        return nullptr;
    }
    graphics::CTransitionFont transition;
    transition.m_Id = font.GetId();
    transition.m_Color = font.GetColor();
    transition.m_Texture = font.Texture();
    uint32_t kerningPairs = 0;
    ParseFontProperties(document, size, path.c_str(), transition, kerningPairs);
    // The parser has copied all it needs into the transition font by now, kerning included.
    pack.ReadOnlyMemUnmap(document);
    if (!transition.Prepare())
        return nullptr;

    PropertiesFile& entry = m_PropertiesFiles[path];
    entry.built = 1;
    entry.storage = BuildGlyphBlob(transition, kerningPairs);
    // Map nodes do not move when entries are added, so this pointer holds as long as storage is
    // not changed again.
    entry.blob = entry.storage.data();
    entry.size = static_cast<unsigned long>(entry.storage.size());
    return &entry;
}

bool CFontManager::WriteBinaryDumps() const
{
    // Only files loaded so far are in the table, so the fonts have to be loaded before dumping.
    for (const auto& [path, file] : m_PropertiesFiles) {
        if (file.built == 0)
            continue;
        // The path comes from the font declarations: a dump is written only
        // inside the resources folder.
        if (!misc::IsPathInsideFolder(path)) {
            diag::g_Log::Instance().LogA(kChannel, diag::LogError,
                                         "Font dump of '%s' would leave the resources folder; not written", path.c_str());
            continue;
        }
        // The whole blob, so that the loader's size check accepts it.
        const std::wstring dumpPath = misc::UTF8ToWString(path + kDumpSuffix);
        // The suffix alone keeps the input from being empty, so an empty result means the
        // conversion failed.
        if (dumpPath.empty()) {
            diag::g_Log::Instance().LogA(kChannel, diag::LogError, "Font dump path of '%s' is not UTF-8; not written",
                                         path.c_str());
            continue;
        }
        const misc::FilePart part = {file.blob, file.size};
        misc::WriteDumpFile(dumpPath.c_str(), &part, 1, kChannel);
    }
    return true;
}

CFontManager& g_FontManager::Instance()
{
    // As the object is never deleted, its destructor does not run and its dumps stay mapped until
    // the process ends.
    static CFontManager* const manager = new CFontManager();
    return *manager;
}

} // namespace zu::core
