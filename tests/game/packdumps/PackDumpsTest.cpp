// Every declaration dump read from a game pack that another packer wrote:
// the pack format lets an entry start at any offset, so each dump lies 1, 2
// or 3 bytes past a 4-byte boundary, and each loader must still use it. A
// dump refused as damaged gives way to its XML source (the alpha masks have
// none: there are no masks then).
//
// The dumps are written by the loaders themselves, as the dump mode writes
// them, from sources that declare "dumped"; the game's own sources declare
// "declared", so a lookup tells which of the two a loader used. The game
// pack is mapped once per process: the dumps are made in a child process,
// and each case of the table runs in a process of its own (as CTest runs
// them); one run in a process that already mapped a pack is skipped.
#include "qe/Level.h"
#include "qe/QuestData.h"
#include "support/LogCapture.h"
#include "support/MessageRecorder.h"
#include "support/PackFiles.h"
#include "support/TempDir.h"
#include "support/TextureFixtures.h"
#include "support/WorkingDirectory.h"
#include "zu/core/FontManager.h"
#include "zu/core/ResourceDeclarations.h"
#include "zu/core/TextureDeclarationsLoader.h"
#include "zu/core/TextureManager.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/ParticlesLoader.h"
#include "zu/graphics/TexturesAlphaMask.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/animation/ClipsLoader.h"
#include "zu/sound/SoundDeclarationsLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zu::test {
namespace {

const char* const kDumped = "dumped";
const char* const kDeclared = "declared";
const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The font's one glyph is as wide as the name of the sources it comes from,
// so its width tells them apart.
unsigned long GlyphWidthOf(const std::string& id)
{
    return id == kDumped ? 7 : 9;
}

// The font "small" needs its atlas among the textures in both sources.
void DeclareTextures(const TempDir& folder, const std::string& id)
{
    WritePng(folder, "fonts/atlas.png", 64, 32, 0xFFFFFFFFu);
    folder.Write("properties/resources.xml",
                 ResourcesXml("<surfaces><surface path='fonts/atlas.png' width='64' height='32'/></surfaces>"
                              "<image id='atlas' path='fonts/atlas.png'/><image id='" + id +
                              "' path='fonts/atlas.png'/>"));
}

// The fonts as the game makes them: textures first, then the declarations.
struct Fonts
{
    Fonts()
    {
        loader.LoadData();
        textures.CreateTextures(loader);
        declarations.LoadFonts("properties/fonts.xml", nullptr);
        fonts.Load(declarations.GetGroupFontDeclarations());
    }

    zu::core::CTextureDeclarationsLoader loader;
    zu::core::CTextureManager textures;
    zu::core::CResourceDeclarations declarations;
    zu::core::CFontManager fonts{textures};
};

std::string AlphaDump()
{
    zu::graphics::TexturesAlphaHeader header = {zu::graphics::kTexturesAlphaMagic, 1};
    zu::graphics::TexturesAlphaEntry entry{};
    entry.id = kDumped;
    entry.id.Hash(zu::String<char, 88>::kCharSize);
    entry.width = 1;
    entry.height = 1;
    entry.uniform = 1;
    entry.uniformValue = 1;
    entry.rowByRow = 1;
    std::string bytes(sizeof(header) + sizeof(entry), '\0');
    std::memcpy(&bytes[0], &header, sizeof(header));
    std::memcpy(&bytes[sizeof(header)], static_cast<const void*>(&entry), sizeof(entry));
    return bytes;
}

struct DumpKind
{
    const char* name;
    // Where the dump writer puts it in the working folder, and its name in the pack.
    const char* written;
    const char* entry;
    // Writes the sources declaring the id into the folder; none for a kind without a source.
    std::function<void(const TempDir&, const std::string&)> declare;
    // In the sources' folder: loads from them and writes the dump.
    std::function<void(const TempDir&)> dump;
    // In the game's folder: loads as the game does; whether the id is declared.
    std::function<bool(const std::string&)> knows;
};

const std::vector<DumpKind>& Kinds()
{
    static const std::vector<DumpKind> kinds = {
        {"textures", "properties/resources.bindump", "properties/resources.bindump", &DeclareTextures,
         [](const TempDir&) {
             zu::core::CTextureDeclarationsLoader loader;
             loader.LoadData();
             loader.WriteBinaryDump();
         },
         [](const std::string& id) {
             zu::core::CTextureDeclarationsLoader loader;
             return loader.LoadData() && loader.GetData()->FindTextureById(zu::String<char, 88>(id.c_str()));
         }},
        {"alpha masks", "properties/texturesalpha.bindump", "properties/texturesalpha.bindump", nullptr,
         [](const TempDir& folder) { folder.Write("properties/texturesalpha.bindump", AlphaDump()); },
         [](const std::string& id) {
             const zu::graphics::CTexturesAlphaMask masks;
             return masks.IsNonZeroAlpha(zu::String<char, 88>(id.c_str()), 0, 0);
         }},
        {"fonts", "fonts/small.xml.bindump", "fonts/small.xml.bindump",
         [](const TempDir& folder, const std::string& id) {
             folder.Write("properties/fonts.xml", std::string(kXmlHead) +
                                                      "<fonts><font id='small' image='atlas' file='fonts/small.xml'/>"
                                                      "</fonts>");
             folder.Write("fonts/small.xml", std::string(kXmlHead) +
                                                 "<Font PixHeight='20' Baseline='12'><Char Code='A' Rect='0 0 6 15' "
                                                 "Width='" + std::to_string(GlyphWidthOf(id)) + "'/></Font>");
         },
         [](const TempDir&) { Fonts().fonts.WriteBinaryDumps(); },
         [](const std::string& id) {
             const Fonts fonts;
             const zu::graphics::CFont* const font = fonts.fonts.GetItem("small");
             return font && font->GetStringWidth(L"A") == GlyphWidthOf(id);
         }},
        {"sounds", "properties/sounds.bindump", "properties/sounds.bindump",
         [](const TempDir& folder, const std::string& id) {
             folder.Write("properties/sounds.xml",
                          std::string(kXmlHead) + "<sounds><sound id='" + id + "' file='sfx/a.ogg'/></sounds>");
         },
         [](const TempDir&) {
             zu::sound::CSoundDeclarationsLoader loader;
             loader.LoadData();
             loader.WriteBinaryDump();
         },
         [](const std::string& id) {
             zu::sound::CSoundDeclarationsLoader loader;
             if (!loader.LoadData())
                 return false;
             for (uint32_t index = 0; index < loader.GetCount(); ++index)
                 if (id == loader.GetRecords()[index].id.c_str())
                     return true;
             return false;
         }},
        {"clips", "properties/clips.bindump", "properties/clips.bindump",
         [](const TempDir& folder, const std::string& id) {
             folder.Write("properties/clips.xml", std::string(kXmlHead) + "<Clip id='" + id +
                                                      "' w='4' h='4'><image id='i' i_id='atlas'/></Clip>");
         },
         [](const TempDir&) {
             zu::misc::anim::CClipsLoader loader;
             loader.LoadClips();
             loader.WriteBinaryDump();
         },
         [](const std::string& id) {
             zu::misc::anim::CClipsLoader loader;
             loader.LoadClips();
             return loader.FindById(zu::misc::anim::CClipsLoader::Id(id.c_str())) != nullptr;
         }},
        {"particles", "properties/particles.bindump", "properties/particles.bindump",
         [](const TempDir& folder, const std::string& id) {
             folder.Write("properties/particle.xml",
                          std::string(kXmlHead) + "<particles><particle id='" + id + "'/></particles>");
         },
         [](const TempDir&) {
             zu::graphics::CParticlesLoader loader;
             loader.LoadParticles();
             loader.WriteBinaryDump();
         },
         [](const std::string& id) {
             zu::graphics::CParticlesLoader loader;
             loader.LoadParticles();
             return loader.Find(zu::graphics::CParticlesLoader::Id(id.c_str())) != nullptr;
         }},
        {"strings", "strings.xml.bin_utf32le", "properties/strings.xml.bin_utf32le",
         [](const TempDir& folder, const std::string& id) {
             folder.Write("properties/strings.xml", std::string(kXmlHead) + "<strings><s id='1'>" + id + "</s></strings>");
         },
         [](const TempDir&) {
             zu::misc::CStringTable strings;
             strings.Load();
             strings.WriteBinaryDumps();
         },
         [](const std::string& id) {
             zu::misc::CStringTable strings;
             strings.Load();
             return strings.GetString(1) == std::wstring(id.begin(), id.end());
         }},
        {"quest", "properties/quest.bindump", "properties/quest.bindump",
         [](const TempDir& folder, const std::string& id) {
             folder.Write("properties/quest.xml",
                          std::string(kXmlHead) + "<Quest><level id='" + id + "'><scene id='hall'/></level></Quest>");
         },
         [](const TempDir&) {
             qe::CQuestData quest;
             quest.Load();
             quest.WriteBinaryDump();
         },
         [](const std::string& id) {
             qe::CQuestData quest;
             quest.Load();
             const std::unique_ptr<qe::CLevel> level(quest.CreateLevel(id.c_str()));
             return level != nullptr;
         }},
    };
    return kinds;
}

struct PackLayout
{
    size_t shift;  // bytes past a 4-byte boundary
    bool damaged;  // every dump cut to its magic and one more word
};

void PrintTo(const PackLayout& layout, std::ostream* out)
{
    *out << "at " << layout.shift << (layout.damaged ? ", damaged" : ", intact");
}

class PackDumps : public testing::TestWithParam<PackLayout>
{
};

TEST_P(PackDumps, EachDumpIsReadAtItsOffsetOrGivesWayToItsSource)
{
    const PackLayout layout = GetParam();
    const TempDir sources;
    const TempDir game;
    const TempDir work;
    for (const DumpKind& kind : Kinds())
        if (kind.declare) {
            kind.declare(sources, kDumped);
            kind.declare(game, kDeclared);
        }

    // The dump mode's part, away from this process's game pack.
    EXPECT_EXIT(
        {
            const WorkingDirectory here(sources.Path());
            for (const DumpKind& kind : Kinds())
                kind.dump(sources);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");

    std::vector<PackFile> files;
    for (const DumpKind& kind : Kinds()) {
        std::string dump = ReadFile(sources.File(kind.written));
        ASSERT_GT(dump.size(), 8u) << kind.name << ": no dump written";
        if (layout.damaged)
            dump.resize(8);
        files.push_back({kind.entry, dump});
    }
    game.Write("game.pack", MisalignPackEntries(BuildPackFile(work, files, work.File("game.pack")), layout.shift));

    const WorkingDirectory here(game.Path());
    const LogCapture log;
    const MessageRecorder messages;
    const CGamePack& pack = g_GamePack::Instance();
    if (!pack.IsGamePackPresent())
        GTEST_SKIP() << "a game pack was mapped by an earlier test of this process";
    for (const DumpKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        unsigned long size = 0;
        const void* const entry = pack.ReadOnlyMemMap(kind.entry, &size);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(entry) % 4, layout.shift) << "the layout the case asks for";
        pack.ReadOnlyMemUnmap(entry);
        EXPECT_EQ(kind.knows(kDumped), !layout.damaged) << "the dump is used";
        EXPECT_EQ(kind.knows(kDeclared), layout.damaged && kind.declare != nullptr) << "the source stands in";
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, PackDumps,
                         testing::Values(PackLayout{1, false}, PackLayout{2, false}, PackLayout{3, false},
                                         PackLayout{1, true}, PackLayout{2, true}, PackLayout{3, true}),
                         [](const testing::TestParamInfo<PackLayout>& info) {
                             return "At" + std::to_string(info.param.shift) +
                                    (info.param.damaged ? "Damaged" : "Intact");
                         });

} // namespace
} // namespace zu::test
