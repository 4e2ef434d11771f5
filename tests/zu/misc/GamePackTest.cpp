/*
 * Tests how the game pack finds resources: in the pack file, in language overlays and in loose
 * files under the working directory. The fixture gives every test its own run folder, environment
 * and log, and a test puts its files and language in place before it constructs a CGamePack.
 * Lookups are checked by content, since the text in a file tells which source it came from. Other
 * tests cover prefix searches, the free functions that work on raw pack bytes, and damaged packs,
 * which must be refused so that loose files take over.
 */
#include "zu/misc/GamePack.h"

#include "support/PackFiles.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/diag/Log.h"
#include "zu/misc/sys/MemMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using zu::test::PackFile;

// Stands for "not found" in expected results, so that it differs from a resource that exists but
// is empty.
const char* const kNowhere = "<nowhere>";

// Returns the path so that a folder can be created inside a member initializer.
std::string MadeFolder(const std::string& path)
{
    std::filesystem::create_directories(path);
    return path;
}

// Search callback: user must point to a vector of strings. The name is copied, so it need not
// outlive the call.
void Collect(void* user, const char* name)
{
    static_cast<std::vector<std::string>*>(user)->push_back(name);
}

// The working directory is a folder of its own ("run"), so the log and the
// builder's content folder stay out of the loose files.
class GamePackTest : public testing::Test
{
protected:
    GamePackTest() { SetLanguage("de"); }

    // LANGUAGE decides; std::nullopt leaves the user without a language.
    void SetLanguage(const std::optional<std::string>& language)
    {
        // The other locale variables are cleared so that the settings of the machine running the
        // tests cannot decide the language.
        m_Environment.Set("LANGUAGE", language);
        m_Environment.Set("LC_ALL", std::nullopt);
        m_Environment.Set("LC_MESSAGES", std::nullopt);
        m_Environment.Set("LANG", std::nullopt);
    }

    // Starts a new log, so Logged() shows only what follows.
    void StartLog()
    {
        // The path is widened byte by byte, which is right only for ASCII paths.
        const std::string path = m_Dir.File("log.zulog");
        zu::diag::g_Log::Instance().Init(std::wstring(path.begin(), path.end()).c_str());
    }
    std::string Logged() const
    {
        // Lines still held by the log would be absent from the file without this flush.
        zu::diag::g_Log::Instance().Flush();
        return zu::test::ReadFile(m_Dir.File("log.zulog"));
    }

    // Puts game.pack into the run folder, which is the working directory, and returns its bytes
    // for tests that inspect or damage them.
    std::string Pack(const std::vector<PackFile>& files)
    {
        return zu::test::BuildPackFile(m_Dir, files, m_Run + "/game.pack");
    }
    void Loose(const std::string& name, const std::string& contents) { m_Dir.Write("run/" + name, contents); }
    // Empties the run folder but keeps the folder itself, since it is the working directory. The
    // log lies outside it and survives.
    void ClearRun() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_Run))
            std::filesystem::remove_all(entry.path());
    }

    // The resource's bytes, kNowhere when it is found nowhere; loose mappings are released.
    static std::string Read(const zu::CGamePack& pack, const std::string& path)
    {
        unsigned long size = 0;
        const void* data = pack.ReadOnlyMemMap(path.c_str(), &size);
        if (!data)
            return kNowhere;
        // Copied before the unmap, because a loose file's bytes may not be touched afterwards.
        // Pack pointers go through the same unmap call, which leaves them readable.
        const std::string bytes(static_cast<const char*>(data), size);
        pack.ReadOnlyMemUnmap(data);
        return bytes;
    }

    // Gathers the names in the order the search reports them, so tests can check the order as
    // well.
    static std::vector<std::string> Search(const zu::CGamePack& pack, const char* prefix)
    {
        std::vector<std::string> names;
        pack.SearchForFilesBeginWith(prefix, Collect, &names);
        return names;
    }

    // The order of these members matters: m_Run creates its folder inside m_Dir, and
    // m_WorkingDirectory needs m_Run. Destruction runs backwards, so m_WorkingDirectory goes first
    // and m_Dir last.
    zu::test::TempDir m_Dir;
    zu::test::ScopedEnvironment m_Environment;
    const std::string m_Run = MadeFolder(m_Dir.File("run"));
    zu::test::WorkingDirectory m_WorkingDirectory{m_Run};
};

// One table covers the whole search order. Each row sets up a pack, loose files and a language,
// then asks for one path through all the lookup calls, which have to agree with each other.
TEST_F(GamePackTest, LookupTakesOverlayThenPackThenLooseLocalizedThenLoose)
{
    struct Row
    {
        std::string what;
        std::optional<std::vector<PackFile>> pack; // nullopt: no game.pack
        std::vector<PackFile> loose;
        std::optional<std::string> language;
        std::string path;
        // Texts from a pack begin with "pack" and those from loose files with "loose"; the loop
        // uses that beginning to know whether an offset is due.
        std::string expected; // kNowhere when not found
        bool localized;
    };
    // The prefix "!langs/de/" has 10 characters, so these keys are 10 + 101 = 111 and 10 + 100 =
    // 110 long. They sit on both sides of the limit for localized keys in the pack.
    const std::string overlayKey111 = "!langs/de/" + std::string(101, 'k');
    const std::string overlayKey110 = "!langs/de/" + std::string(100, 'k');
    // Plain names have a limit one higher than localized keys: 111 characters are still looked up
    // in the pack, 112 are not.
    const std::string name111 = std::string(111, 'n');
    const std::string name112 = std::string(112, 'n');
    // "!langs/de/" and these make loose localized paths of 255 and 256 characters.
    const std::string looseName245 = std::string(245, 'p');
    const std::string looseName246 = std::string(246, 'p');
    const std::vector<Row> rows = {
        {"overlay beats everything",
         std::vector<PackFile>{{"!langs/de/ui/a.png", "pack de"}, {"ui/a.png", "pack"}},
         {{"!langs/de/ui/a.png", "loose de"}, {"ui/a.png", "loose"}}, "de", "ui/a.png", "pack de", true},
        {"pack entry beats a loose localized file",
         std::vector<PackFile>{{"ui/a.png", "pack"}}, {{"!langs/de/ui/a.png", "loose de"}}, "de", "ui/a.png",
         "pack", false},
        {"another language's overlay is not used",
         std::vector<PackFile>{{"!langs/fr/ui/a.png", "pack fr"}, {"ui/a.png", "pack"}}, {}, "de", "ui/a.png",
         "pack", false},
        {"overlay entry without a general entry",
         std::vector<PackFile>{{"!langs/de/only.png", "pack de"}, {"ui/a.png", "pack"}}, {}, "de", "only.png",
         "pack de", true},
        {"loose localized file when the pack lacks the resource",
         std::vector<PackFile>{{"other.txt", "pack"}}, {{"!langs/de/ui/a.png", "loose de"}, {"ui/a.png", "loose"}},
         "de", "ui/a.png", "loose de", true},
        {"loose file last", std::vector<PackFile>{{"other.txt", "pack"}}, {{"ui/a.png", "loose"}}, "de",
         "ui/a.png", "loose", false},
        {"without a pack the loose localized file first", std::nullopt,
         {{"!langs/de/ui/a.png", "loose de"}, {"ui/a.png", "loose"}}, "de", "ui/a.png", "loose de", true},
        {"without a pack the loose file", std::nullopt, {{"ui/a.png", "loose"}}, "de", "ui/a.png", "loose", false},
        {"empty pack falls through to the loose localized file", std::vector<PackFile>{},
         {{"!langs/de/ui/a.png", "loose de"}, {"ui/a.png", "loose"}}, "de", "ui/a.png", "loose de", true},
        {"empty pack falls through to the loose file", std::vector<PackFile>{}, {{"ui/a.png", "loose"}}, "de",
         "ui/a.png", "loose", false},
        {"no language: overlays and localized files are ignored",
         std::vector<PackFile>{{"!langs/de/ui/a.png", "pack de"}, {"ui/a.png", "pack"}},
         {{"!langs/de/ui/a.png", "loose de"}}, std::nullopt, "ui/a.png", "pack", false},
        {"no language and no pack", std::nullopt, {{"!langs/de/ui/a.png", "loose de"}, {"ui/a.png", "loose"}},
         std::nullopt, "ui/a.png", "loose", false},
        {"zh_CN reads the zh-hans overlay",
         std::vector<PackFile>{{"!langs/zh-hans/ui/a.png", "pack zh"}, {"ui/a.png", "pack"}}, {}, "zh_CN",
         "ui/a.png", "pack zh", true},
        {"localized keys of 110 characters are searched in the pack",
         std::vector<PackFile>{{overlayKey110, "pack de"}, {std::string(100, 'k'), "pack"}}, {}, "de",
         std::string(100, 'k'), "pack de", true},
        {"localized keys of 111 characters are not searched in the pack",
         std::vector<PackFile>{{overlayKey111, "pack de"}, {std::string(101, 'k'), "pack"}}, {}, "de",
         std::string(101, 'k'), "pack", false},
        {"names of 111 characters are found in the pack",
         std::vector<PackFile>{{name111, "pack"}}, {{name111, "loose"}}, "de", name111, "pack", false},
        {"names of 112 characters are only loose, not cut to an entry's name",
         std::vector<PackFile>{{name112.substr(0, 111), "pack"}}, {{name112, "loose"}}, "de", name112, "loose",
         false},
        {"loose localized paths of 255 characters are tried", std::nullopt,
         {{"!langs/de/" + looseName245, "loose de"}, {looseName245, "loose"}}, "de", looseName245, "loose de",
         true},
        {"longer loose localized paths are not tried", std::nullopt,
         {{"!langs/de/" + looseName246, "loose de"}, {looseName246, "loose"}}, "de", looseName246, "loose",
         false},
        {"found nowhere", std::vector<PackFile>{{"other.txt", "pack"}}, {}, "de", "ui/a.png", kNowhere, false},
        {"paths are used as given", std::vector<PackFile>{{"ui/a.png", "pack"}}, {}, "de", "UI/a.png", kNowhere,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this, a row that wants no pack would still see the one from the row before.
        ClearRun();
        if (row.pack)
            Pack(*row.pack);
        for (const PackFile& file : row.loose)
            Loose(file.name, file.contents);
        SetLanguage(row.language);

        // Constructed last, once the files and the language are set, because the constructor
        // already takes up the language.
        const zu::CGamePack pack;
        EXPECT_EQ(pack.IsGamePackPresent(), row.pack.has_value());
        EXPECT_EQ(Read(pack, row.path), row.expected);
        EXPECT_EQ(pack.Access(row.path.c_str()), row.expected != kNowhere);
        EXPECT_EQ(pack.IsLocalized(row.path.c_str()), row.localized);
        // kNowhere begins with '<', so it counts as not in the pack too.
        const bool inPack = row.expected.compare(0, 4, "pack") == 0;
        unsigned long size = 0;
        const unsigned long offset = pack.GetFileOffset(row.path.c_str(), &size);
        // Offsets exist only for pack entries; a resource found as a loose file still gives
        // kNoOffset.
        EXPECT_EQ(offset != zu::CGamePack::kNoOffset, inPack);
        if (inPack) {
            // Checked only for a hit, so nothing is assumed about the size after a miss.
            EXPECT_EQ(size, row.expected.size());
        }
    }
}

TEST_F(GamePackTest, LanguageIsLoggedOnce)
{
    StartLog();
    { const zu::CGamePack pack; }
    // The line break is part of the match, so a longer language name such as "de_DE" would not
    // pass.
    EXPECT_NE(Logged().find("[gamepack][1]: User preferred language: de\n"), std::string::npos) << Logged();

    SetLanguage(std::nullopt);
    // A fresh log, so the message about the missing language cannot be mixed up with the lines
    // from the first construction.
    StartLog();
    { const zu::CGamePack pack; }
    EXPECT_NE(Logged().find("[gamepack][1]: GetCurrentUserPreferredLanguage() returned false\n"), std::string::npos)
        << Logged();
    // A missing pack is no error.
    EXPECT_EQ(Logged().find("invalid"), std::string::npos);
}

TEST_F(GamePackTest, PackPointersKnowTheirSizeAndAreNotUnmapped)
{
    Pack({{"data.bin", "0123456789"}, {"z-empty", ""}});
    Loose("loose.txt", "loose!");
    const zu::CGamePack pack;

    // The size pointer is optional, and the size can be asked for later from the data pointer
    // alone.
    const void* data = pack.ReadOnlyMemMap("data.bin", nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(pack.ReadOnlyMemMapSize(data), 10u);
    pack.ReadOnlyMemUnmap(data);
    // The pack stays mapped as a whole, so unmapping one entry must leave its bytes and its known
    // size as they were.
    EXPECT_EQ(std::string(static_cast<const char*>(data), 10), "0123456789");
    EXPECT_EQ(pack.ReadOnlyMemMapSize(data), 10u);

    // The empty last entry points just past the end of the pack.
    unsigned long size = 99;
    const void* empty = pack.ReadOnlyMemMap("z-empty", &size);
    // An empty resource still has a pointer, which sets it apart from one that is not found.
    ASSERT_NE(empty, nullptr);
    // The variable started at 99, so a zero shows that the call wrote it.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(pack.ReadOnlyMemMapSize(empty), 0u);
    pack.ReadOnlyMemUnmap(empty);

    const void* loose = pack.ReadOnlyMemMap("loose.txt", nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(pack.ReadOnlyMemMapSize(loose), 6u);
    pack.ReadOnlyMemUnmap(loose);
    // After the unmap the address is no longer known as a mapping. It is only compared here, not
    // read.
    EXPECT_EQ(zu::ReadOnlyMemMapSize(loose), 0u);
}

TEST_F(GamePackTest, FileOffsetsPointAtTheEntries)
{
    const std::string bytes = Pack({{"a.txt", "alpha"}, {"!langs/de/a.txt", "alpha de"}, {"b.txt", "beta"}});
    const zu::CGamePack pack;
    struct Row
    {
        const char* path;
        std::string expected;
    };
    // With "de" set, "a.txt" resolves to the overlay entry, so its offset leads to "alpha de" and
    // not "alpha".
    for (const Row& row : {Row{"a.txt", "alpha de"}, Row{"b.txt", "beta"}}) {
        unsigned long size = 0;
        const unsigned long offset = pack.GetFileOffset(row.path, &size);
        EXPECT_EQ(offset % 16, 0u);
        // Offsets count from the start of the pack file, so they index directly into its bytes.
        EXPECT_EQ(bytes.substr(offset, size), row.expected);
    }
    EXPECT_EQ(pack.GetFileOffset("c.txt", nullptr), zu::CGamePack::kNoOffset);

    ClearRun();
    const zu::CGamePack none;
    EXPECT_EQ(none.GetFileOffset("a.txt", nullptr), zu::CGamePack::kNoOffset);
}

TEST_F(GamePackTest, PrefixSearchFindsNamesThatBeginWithThePrefixOnly)
{
    // A search for names that merely contain the prefix would add the u/ and a/ names.
    const std::vector<std::vector<PackFile>> packs = {
        {{"scripts/a.lua", "a"}, {"t.png", "t"}, {"u/scripts/x.lua", "x"}},
        {{"scripts/a.lua", "a"}, {"u/scripts/x.lua", "x"}},
        {{"a/scripts/x.lua", "x"}, {"scripts/a.lua", "a"}, {"t.png", "t"}},
    };
    for (const std::vector<PackFile>& files : packs) {
        SCOPED_TRACE(files.front().name + ", " + files.back().name);
        Pack(files);
        const zu::CGamePack pack;
        // In sorted order the match is at index 0 in the first two packs and at index 1, between
        // two other names, in the third. Finding it must not depend on where it lies.
        EXPECT_EQ(Search(pack, "scripts/"), std::vector<std::string>{"scripts/a.lua"});
    }
}

TEST_F(GamePackTest, PrefixSearchTable)
{
    // '.' < '/' < '0' < 'b' in byte order, so "a/" sits inside a crowd of near names.
    Pack({{"a.txt", ""}, {"a/b", ""}, {"a/c", ""}, {"a0", ""}, {"ab", ""}, {"scripts/a.lua", ""}, {"t.png", ""},
          {"u/scripts/x.lua", ""}});
    const zu::CGamePack pack;
    struct Row
    {
        const char* prefix;
        std::vector<std::string> expected;
    };
    // Sorted, the names starting with "a" take indexes 0 to 4, and those starting with "a/" only 1
    // and 2. The prefixes without a match fall before all names ("0"), between them ("b", "c") and
    // after them ("zzz"). "scripts/a.lua.bak" is longer than the entry it resembles, and an empty
    // prefix matches everything.
    const std::vector<Row> rows = {
        {"", {"a.txt", "a/b", "a/c", "a0", "ab", "scripts/a.lua", "t.png", "u/scripts/x.lua"}},
        {"a/", {"a/b", "a/c"}},
        {"a", {"a.txt", "a/b", "a/c", "a0", "ab"}},
        {"a/c", {"a/c"}},
        {"a/c/", {}},
        {"u/", {"u/scripts/x.lua"}},
        {"t", {"t.png"}},
        {"b", {}},
        {"c", {}},
        {"scripts/a.lua.bak", {}},
        {"0", {}},
        {"zzz", {}},
        {"\xFF", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.prefix);
        EXPECT_EQ(Search(pack, row.prefix), row.expected);
    }
}

TEST_F(GamePackTest, FindFilesWritesTheRunOnlyWhenItFindsOne)
{
    const std::string bytes = Pack({{"a.txt", ""}, {"b/1", ""}, {"b/2", ""}, {"c.txt", ""}});
    // The free functions work straight on the bytes, without a CGamePack. The records point into
    // this string, so it has to stay alive and unchanged.
    const auto* header = reinterpret_cast<const zu::CGamePack::FileHeader*>(bytes.data());
    const zu::CGamePack::RecordHeader* records = zu::FirstRecord(header);

    const zu::CGamePack::RecordHeader* first = nullptr;
    const zu::CGamePack::RecordHeader* last = nullptr;
    std::vector<std::string> names;
    EXPECT_EQ(zu::FindFiles(header, "b/", Collect, &names, &first, &last), 2u);
    EXPECT_EQ(first, records + 1);
    // The run is half-open: first is index 1 and last is index 3, one past "b/2", which makes two
    // names.
    EXPECT_EQ(last, records + 3);
    EXPECT_EQ(names, (std::vector<std::string>{"b/1", "b/2"}));

    // The callback may be null when only the count or the run is wanted. With no match the two
    // pointers keep the values of the earlier call.
    EXPECT_EQ(zu::FindFiles(header, "d/", nullptr, nullptr, &first, &last), 0u);
    EXPECT_EQ(first, records + 1);
    EXPECT_EQ(last, records + 3);

    EXPECT_EQ(zu::FindFileInRange("c.txt", records, records + 4), records + 3);
    // "c.txt" is record 3, and the end of the range is not searched, so a range ending there
    // misses it.
    EXPECT_EQ(zu::FindFileInRange("c.txt", records, records + 3), nullptr);
    // This lookup wants the whole name; being the beginning of "b/1" is not enough.
    EXPECT_EQ(zu::FindFileInRange("b", records, records + 4), nullptr);
    EXPECT_EQ(zu::FindFileInRange("a.txt", records, records), nullptr);
}

TEST_F(GamePackTest, SearchWithoutPackListsTheFolderNamedByThePrefix)
{
    Loose("scripts/a.lua", "a");
    Loose("scripts/b.lua", "b");
    Loose("scripts/sub/c.lua", "c");
    const zu::CGamePack pack;
    // Without a pack the prefix is taken as a folder name, and the results carry that folder in
    // front. Files in subfolders such as "scripts/sub" are not listed.
    std::vector<std::string> names = Search(pack, "scripts");
    // A directory listing has no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"scripts/a.lua", "scripts/b.lua"}));
    EXPECT_TRUE(Search(pack, "").empty());
}

TEST_F(GamePackTest, SearchWithPackIgnoresLooseFiles)
{
    Pack({{"scripts/p.lua", "p"}, {"!langs/de/scripts/q.lua", "q"}});
    Loose("scripts/a.lua", "a");
    const zu::CGamePack pack;
    // The overlay entry is neither listed nor put in place of a general name: the search goes by
    // the stored names, and that one begins with "!langs/".
    EXPECT_EQ(Search(pack, "scripts/"), std::vector<std::string>{"scripts/p.lua"});
    // A null prefix acts like an empty one. '!' sorts before letters, so the overlay entry comes
    // first.
    EXPECT_EQ(Search(pack, nullptr), (std::vector<std::string>{"!langs/de/scripts/q.lua", "scripts/p.lua"}));
}

TEST_F(GamePackTest, DamagedPacksAreRejectedAndLooseFilesUsed)
{
    // Already in sorted order, so record 0 is "a.txt", 1 is "b/c.txt" and 2 is "d.txt". The
    // directory ends at 12 + 3 * 128 = 396.
    const std::vector<PackFile> files = {{"a.txt", "pack a"}, {"b/c.txt", "pack c"}, {"d.txt", "pack d"}};
    struct Row
    {
        std::string what;
        std::function<void(std::string&)> damage;
    };
    using zu::test::Get16;
    using zu::test::Get32;
    using zu::test::Put16;
    using zu::test::Put32;
    using zu::test::RecordAt;
    const size_t sizeAt = zu::test::kRecordSizeAt;
    const size_t offsetAt = zu::test::kRecordOffsetAt;
    // Positions and values follow from that layout. An offset of 396 + 2 = 398 lies past the
    // directory, but its size word would start at 394, still inside. The contents are 6 bytes
    // long, so a size of 5 contradicts the other copy, and "a.txt" has 5 characters, so a length
    // of 6 is one too many.
    const std::vector<Row> rows = {
        {"shorter than a header", [](std::string& b) { b.resize(8); }},
        {"truncated file", [](std::string& b) { b.pop_back(); }},
        {"bytes after the end", [](std::string& b) { b += 'x'; }},
        {"wrong magic", [](std::string& b) { b[3] = '\x02'; }},
        {"size field too large", [](std::string& b) { Put32(b, 8, Get32(b, 8) + 1); }},
        {"count one too large", [](std::string& b) { Put32(b, 4, 4); }},
        {"count past the file", [](std::string& b) { Put32(b, 4, (Get32(b, 8) - 12) / 128 + 1); }},
        {"count wraps", [](std::string& b) { Put32(b, 4, 0xFFFFFFFF); }},
        {"header only, records missing", [](std::string& b) { b.resize(12); Put32(b, 8, 12); }},
        {"offset past the end", [&](std::string& b) { Put32(b, RecordAt(2) + offsetAt, Get32(b, 8)); }},
        {"offset inside the directory", [&](std::string& b) { Put32(b, RecordAt(0) + offsetAt, 16); }},
        {"size word inside the directory",
         [&](std::string& b) { Put32(b, RecordAt(0) + offsetAt, static_cast<uint32_t>(RecordAt(3)) + 2); }},
        {"offset zero", [&](std::string& b) { Put32(b, RecordAt(0) + offsetAt, 0); }},
        {"offset and size wrap",
         [&](std::string& b) {
             // Added in 32 bits, 0xFFFFFFF0 + 0x20 wraps to 0x10, which would look like an end
             // well inside the pack.
             Put32(b, RecordAt(1) + offsetAt, 0xFFFFFFF0);
             Put32(b, RecordAt(1) + sizeAt, 0x20);
         }},
        {"size past the end", [&](std::string& b) { Put32(b, RecordAt(2) + sizeAt, Get32(b, 8)); }},
        {"size word differs", [&](std::string& b) { Put32(b, Get32(b, RecordAt(1) + offsetAt) - 4, 5); }},
        {"record size differs", [&](std::string& b) { Put32(b, RecordAt(1) + sizeAt, 5); }},
        {"unterminated name",
         [&](std::string& b) { std::fill_n(b.begin() + RecordAt(0) + 8, 112, 'a'); }},
        {"length field too long", [&](std::string& b) { Put16(b, RecordAt(0), 6); }},
        {"length field over 111", [&](std::string& b) { Put16(b, RecordAt(0), 200); }},
        {"zero hash", [&](std::string& b) { Put16(b, RecordAt(0) + 4, 0); }},
        {"wrong hash", [&](std::string& b) { Put16(b, RecordAt(2) + 4, Get16(b, RecordAt(2) + 4) + 1); }},
        {"names out of order",
         [&](std::string& b) {
             // Whole 128-byte records change places, so each one stays correct in itself and only
             // the order is wrong.
             std::swap_ranges(b.begin() + RecordAt(0), b.begin() + RecordAt(1), b.begin() + RecordAt(1));
         }},
        {"repeated name",
         [&](std::string& b) { std::copy_n(b.begin() + RecordAt(0), 128, b.begin() + RecordAt(1)); }},
    };

    const std::string good = Pack(files);
    // Has the same name as a pack entry but other text, which shows which source was read.
    Loose("a.txt", "loose a");
    {
        // Shows first that the undamaged pack is accepted and wins over the loose file, so a
        // refusal below comes from the damage.
        const zu::CGamePack pack;
        ASSERT_TRUE(pack.IsGamePackPresent());
        ASSERT_EQ(Read(pack, "a.txt"), "pack a");
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from the good bytes, so damage does not add up.
        std::string bytes = good;
        row.damage(bytes);
        // The check is made on the bytes in memory and again, through the constructor, on the
        // file.
        EXPECT_FALSE(zu::IsValidGamePack(bytes.data(), bytes.size()));
        m_Dir.Write("run/game.pack", bytes);

        StartLog();
        const zu::CGamePack pack;
        EXPECT_FALSE(pack.IsGamePackPresent());
        EXPECT_NE(Logged().find("[gamepack][3]: game.pack is invalid\n"), std::string::npos) << Logged();
        EXPECT_EQ(Read(pack, "a.txt"), "loose a");
        // "d.txt" exists only in the pack, so nothing may be served from a refused one, even where
        // the damage lies in another record.
        EXPECT_EQ(Read(pack, "d.txt"), kNowhere);
        // The search behaves as if there were no pack, where an empty prefix lists nothing
        // although a loose "a.txt" is there.
        EXPECT_TRUE(Search(pack, "").empty());
    }
}

TEST_F(GamePackTest, PrefetchRequestHasNoEffect)
{
    Pack({{"a.txt", "a"}});
    const zu::CGamePack pack;
    // Both forms of the request must return normally, the free function even for null, and leave
    // the pack readable.
    pack.RunBackgroundPrefetch();
    zu::GamePackPrefetch(nullptr);
    EXPECT_EQ(Read(pack, "a.txt"), "a");
}

TEST_F(GamePackTest, ProcessWidePackIsMadeOnce)
{
    // Two calls must give the same object, not equal copies.
    EXPECT_EQ(&zu::g_GamePack::Instance(), &zu::g_GamePack::Instance());
    EXPECT_STREQ(zu::g_FileName, "game.pack");
    EXPECT_STREQ(zu::g_LocalizedDirName, "!langs");
}

} // namespace
