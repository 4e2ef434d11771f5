/*
 * Drives the loader of sound declarations with files in a temporary directory, which is also the
 * working directory, so the loader's relative paths lead there. XML is turned into one block, a
 * header with a magic number and a count followed by records of fixed size, and the binary dump
 * holds that same block byte for byte. A valid dump is taken before the XML, and a damaged one
 * makes the loader fall back to the XML. A loader that read a dump refuses to write one. The last
 * test reads a dump out of a game pack.
 */
#include "zu/sound/SoundDeclarationsLoader.h"

#include "support/PackFiles.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/diag/Log.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/GamePackBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using zu::sound::CSoundDeclarationsLoader;
using SoundDesc = CSoundDeclarationsLoader::SoundDesc;

// What a test expects of one record.
struct Expected
{
    // The defaults equal what the loader gives for a missing attribute, so a row names only what
    // differs, and {"a"} stands for a record with nothing but an id. Arguments are positional: to
    // set flags, the values before it must be written out. In the initializers the names inside
    // std::move mean the parameters, not the members.
    Expected(std::string id, std::string file = "", std::string group = "", float balance = 0.0f,
             float volume = 100.0f, int priority = 0, int repeat = 1, int maxConcurrent = -1, int flags = 0,
             float delay = -1.0f, float speed = 1.0f)
        : id(std::move(id)), file(std::move(file)), group(std::move(group)), balance(balance), volume(volume),
          priority(priority), repeat(repeat), maxConcurrent(maxConcurrent), flags(flags), delay(delay), speed(speed)
    {
    }

    std::string id;
    std::string file;
    std::string group;
    float balance;
    float volume;
    int priority;
    int repeat;
    int maxConcurrent;
    // A value of 1 is what load_on_demand on the enclosing group gives.
    int flags;
    float delay;
    float speed;
};

// Numbers are compared exactly, without a tolerance, so a row must state the very float that the
// parser ends up with.
void ExpectRecord(const Expected& expected, const SoundDesc& record)
{
    EXPECT_STREQ(expected.id.c_str(), record.id.c_str());
    EXPECT_STREQ(expected.file.c_str(), record.file.c_str());
    EXPECT_STREQ(expected.group.c_str(), record.group.c_str());
    EXPECT_EQ(expected.balance, record.balance);
    EXPECT_EQ(expected.volume, record.volume);
    EXPECT_EQ(expected.priority, record.priority);
    EXPECT_EQ(expected.repeat, record.repeat);
    EXPECT_EQ(expected.maxConcurrent, record.maxConcurrent);
    EXPECT_EQ(expected.flags, record.flags);
    EXPECT_EQ(expected.delay, record.concurrentDelay);
    EXPECT_EQ(expected.speed, record.speed);
    // Given texts carry their hash, missing ones none.
    EXPECT_EQ(expected.id.empty(), record.id.m_Hash == 0);
    EXPECT_EQ(expected.file.empty(), record.file.m_Hash == 0);
    EXPECT_EQ(expected.group.empty(), record.group.m_Hash == 0);
}

// XML allows a single root element, so the body, which may hold several siblings or none, is
// wrapped in one.
std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<sounds>" + body + "</sounds>";
}

class SoundDeclarationsLoaderTest : public ::testing::Test
{
protected:
    zu::test::TempDir m_Dir;
    // Must stay declared after m_Dir, whose path its initializer reads. Members are destroyed in
    // reverse order, so this one goes before the directory object does.
    zu::test::WorkingDirectory m_WorkingDirectory{m_Dir.Path()};

    std::string LogText()
    {
        // The file is read back directly, so lines still held by the logger have to be written out
        // first.
        zu::diag::g_Log::Instance().Flush();
        return zu::test::ReadFile(m_Dir.File("log.zulog"));
    }
    void StartLog()
    {
        const std::string path = m_Dir.File("log.zulog");
        // Each byte is widened by itself, so the directory's path has to be plain ASCII.
        zu::diag::g_Log::Instance().Init(std::wstring(path.begin(), path.end()).c_str());
    }
};

struct ParseRow
{
    const char* name;
    std::string body;
    std::vector<Expected> records;
};

TEST_F(SoundDeclarationsLoaderTest, XmlDeclarationsBecomeRecordsInDocumentOrder)
{
    // Group flags go by the nearest group only: d sits in an inner group without flags and gets 0,
    // while e, behind the end of that group, gets 1 again. String limits count the terminator, so
    // 87 characters fit an id and 119 a file name, and one more drops the whole sound but not its
    // neighbours. A delay of 1e99 does not fit a float and therefore counts as not finite.
    const std::vector<ParseRow> rows = {
        {"every attribute",
         R"(<sound id="door" file="sfx/door.ogg" group_template="sfx" balance="-0.5" volume="80" priority="3"
                   repeat="-1" max_concurrent_sound_play="2" concurrent_sound_play_delay="300" speed="1.5"/>)",
         {{"door", "sfx/door.ogg", "sfx", -0.5f, 80.0f, 3, -1, 2, 0, 300.0f, 1.5f}}},
        {"missing attributes take the defaults", R"(<sound id="a"/>)", {{"a"}}},
        {"file is lower-cased with slashes", R"(<sound id="b" file="SFX\Music\Theme.OGG"/>)",
         {{"b", "sfx/music/theme.ogg"}}},
        {"load_on_demand among other words",
         R"(<sound_group flags="streamed load_on_demand big"><sound id="c"/>
              <sound_group><sound id="d"/></sound_group><sound id="e"/></sound_group><sound id="f"/>)",
         {{"c", "", "", 0, 100, 0, 1, -1, 1}, {"d"}, {"e", "", "", 0, 100, 0, 1, -1, 1}, {"f"}}},
        {"flags of a sound itself are ignored", R"(<sound id="g" flags="load_on_demand"/>)", {{"g"}}},
        {"other elements and attributes are ignored", R"(<music id="x"/><sound id="h" colour="red"/>)", {{"h"}}},
        {"numbers read as the C library reads them", R"(<sound id="i" volume=" 50abc" priority="7.9" speed="2e0"/>)",
         {{"i", "", "", 0, 50, 7, 1, -1, 0, -1, 2}}},
        {"reals too small to represent read as 0", R"(<sound id="n" volume="1e-60" speed="1e-50"/>)",
         {{"n", "", "", 0, 0, 0, 1, -1, 0, -1, 0}}},
        {"text without a number reads as 0, integers beyond 32 bits saturate",
         R"(<sound id="j" volume="loud" balance="" priority="x" repeat="99999999999" speed="fast" max_concurrent_sound_play="-"/>)",
         {{"j", "", "", 0, 0, 0, INT32_MAX, 0, 0, -1, 0}}},
        {"reals that are not finite keep the defaults",
         R"(<sound id="o" volume="inf" speed="nan" concurrent_sound_play_delay="1e99"/>)", {{"o"}}},
        {"an id too long for its string refuses the sound",
         "<sound id=\"" + std::string(88, 'k') + "\"/><sound id=\"" + std::string(87, 'k') + "\"/>",
         {{std::string(87, 'k')}}},
        {"a file too long for its string refuses the sound",
         "<sound id=\"l\" file=\"" + std::string(120, 'f') + "\"/><sound id=\"m\" file=\"" + std::string(119, 'f') +
             "\"/>",
         {{"m", std::string(119, 'f')}}},
        {"no sound at all", "<sound_group/>", {}},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row overwrites the same file. No dump is written in this test, since later rows
        // would then read the dump instead of their XML.
        m_Dir.Write("properties/sounds.xml", Document(row.body));
        CSoundDeclarationsLoader loader;
        ASSERT_TRUE(loader.LoadData());
        ASSERT_EQ(row.records.size(), loader.GetCount());
        // The header takes 8 bytes and a record 352, so four records make 1416 bytes and a
        // document without sounds still gives the 8 bytes of the header.
        EXPECT_EQ(8 + 352 * row.records.size(), loader.GetSize());
        EXPECT_EQ(CSoundDeclarationsLoader::kMagic, static_cast<const uint32_t*>(loader.GetData())[0]);
        // The check above compares an integer; this one pins the order of its bytes in memory,
        // which is also their order in the dump.
        EXPECT_EQ(0, std::memcmp(loader.GetData(), "SNDS", 4));
        for (size_t i = 0; i < row.records.size(); ++i)
            ExpectRecord(row.records[i], loader.GetRecords()[i]);
    }
}

TEST_F(SoundDeclarationsLoaderTest, MalformedNumbersAreLogged)
{
    // The log has to be open before the load that writes to it. The bad number itself does not
    // make LoadData fail.
    StartLog();
    m_Dir.Write("properties/sounds.xml", Document(R"(<sound id="a" volume="loud"/>)"));
    CSoundDeclarationsLoader loader;
    ASSERT_TRUE(loader.LoadData());
    EXPECT_NE(std::string::npos, LogText().find("Malformed number \"loud\" of \"volume\""));
}

TEST_F(SoundDeclarationsLoaderTest, ACutDocumentKeepsTheCompletedSounds)
{
    m_Dir.Write("properties/sounds.xml",
                "<?xml version=\"1.0\"?>\n<sounds><sound id=\"a\"/><sound id=\"b\" volume=\"5\">");
    CSoundDeclarationsLoader loader;
    ASSERT_TRUE(loader.LoadData());
    // Sound b has its attributes but no end, so it does not count as completed, and the missing
    // end tags do not make the load fail.
    ASSERT_EQ(1u, loader.GetCount());
    ExpectRecord({"a"}, loader.GetRecords()[0]);
}

TEST_F(SoundDeclarationsLoaderTest, NeitherDumpNorXmlLoadsNothing)
{
    // The temporary directory is still empty here, so there is no block to hand out and none to
    // write.
    CSoundDeclarationsLoader loader;
    EXPECT_FALSE(loader.LoadData());
    EXPECT_EQ(nullptr, loader.GetData());
    EXPECT_EQ(0u, loader.GetCount());
    EXPECT_FALSE(loader.WriteBinaryDump());
}

TEST_F(SoundDeclarationsLoaderTest, DumpRoundTripGivesTheSameRecords)
{
    m_Dir.Write("properties/sounds.xml",
                Document(R"(<sound_group flags="load_on_demand"><sound id="a" file="A.ogg" volume="20"/></sound_group>
                            <sound id="b" group_template="ui" repeat="3" speed="0.5"/>)"));
    CSoundDeclarationsLoader built;
    ASSERT_TRUE(built.LoadData());
    ASSERT_TRUE(built.WriteBinaryDump());
    const std::string dump = zu::test::ReadFile(m_Dir.File("properties/sounds.bindump"));
    // Two records make 8 + 2 * 352 = 712 bytes.
    ASSERT_EQ(built.GetSize(), dump.size());
    EXPECT_EQ(0, std::memcmp(built.GetData(), dump.data(), dump.size()));

    // The dump is preferred to the XML from now on.
    m_Dir.Write("properties/sounds.xml", Document(""));
    CSoundDeclarationsLoader mapped;
    ASSERT_TRUE(mapped.LoadData());
    // The XML on disk now holds no sound, so a count of 2 can only come from the dump.
    ASSERT_EQ(2u, mapped.GetCount());
    ExpectRecord({"a", "a.ogg", "", 0, 20, 0, 1, -1, 1}, mapped.GetRecords()[0]);
    ExpectRecord({"b", "", "ui", 0, 100, 0, 3, -1, 0, -1, 0.5f}, mapped.GetRecords()[1]);
    // Dump mode leaves an existing dump as it is.
    EXPECT_FALSE(mapped.WriteBinaryDump());
    EXPECT_EQ(dump, zu::test::ReadFile(m_Dir.File("properties/sounds.bindump")));
}

TEST_F(SoundDeclarationsLoaderTest, DamagedDumpsAreRefused)
{
    m_Dir.Write("properties/sounds.xml", Document(R"(<sound id="a" file="a.wav"/><sound id="b"/>)"));
    CSoundDeclarationsLoader built;
    ASSERT_TRUE(built.LoadData());
    const std::string good(static_cast<const char*>(built.GetData()), built.GetSize());
    ASSERT_TRUE(CSoundDeclarationsLoader::IsValidDump(good.data(), good.size()));

    // Overwrites bytes in a copy and keeps the length, so such a row tests one wrong field and not
    // a wrong size.
    auto damaged = [&good](size_t at, const std::string& bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // Offset of the first record. Within a record the file string starts at 0, the id at 128 and
    // the group at 224; each string has its length at 0, its capacity at 2 and its text at 8.
    constexpr size_t kRecord = 8;
    // The good dump is 712 bytes long. A count of 3 would need 8 + 3 * 352 = 1064, a file length
    // of 0x78 is 120 where 119 is the most that fits, and 88 letters fill the group text of the
    // second record up to its last byte.
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"empty", ""},
        {"header cut", good.substr(0, 6)},
        {"wrong magic", damaged(0, "SNDX")},
        {"count beyond the size", damaged(4, std::string("\x03\x00\x00\x00", 4))},
        {"huge count", damaged(4, std::string("\xff\xff\xff\xff", 4))},
        {"last record cut", good.substr(0, good.size() - 1)},
        {"file length at capacity", damaged(kRecord + 0, std::string("\x78\x00", 2))},
        {"id capacity changed", damaged(kRecord + 128 + 2, std::string("\x10\x00", 2))},
        {"group text not terminated", damaged(kRecord + 352 + 224 + 8, std::string(88, 'g'))},
    };
    StartLog();
    for (const auto& [name, dump] : rows) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CSoundDeclarationsLoader::IsValidDump(dump.data(), dump.size()));
        // A damaged dump is not used: the XML stands in for it.
        m_Dir.Write("properties/sounds.bindump", dump);
        CSoundDeclarationsLoader loader;
        ASSERT_TRUE(loader.LoadData());
        EXPECT_EQ(2u, loader.GetCount());
        // Writing succeeds because the block was built from the XML, and it replaces the damaged
        // dump. Each row therefore has to put its own damage in place first.
        EXPECT_TRUE(loader.WriteBinaryDump());
        EXPECT_EQ(good, zu::test::ReadFile(m_Dir.File("properties/sounds.bindump")));
    }
    EXPECT_NE(std::string::npos, LogText().find("properties/sounds.bindump is damaged"));
    // Trailing bytes behind the counted records do no harm.
    const std::string longer = good + "tail";
    // The size only has to reach what the count asks for; it need not match it exactly.
    EXPECT_TRUE(CSoundDeclarationsLoader::IsValidDump(longer.data(), longer.size()));
}

// The game pack is mapped when it is first used, so this runs only as the
// first test of its process (as CTest runs each test); otherwise it is skipped.
TEST_F(SoundDeclarationsLoaderTest, ADumpAtAnUnalignedPackOffsetIsRead)
{
    SoundDesc record{};
    record.id = "door";
    // ExpectRecord wants a non-zero m_Hash with every text that is given, so id and file are
    // hashed by hand here. The group stays empty with a hash of 0.
    record.id.Hash(1);
    record.file = "sfx/door.wav";
    record.file.Hash(1);
    record.volume = 40.0f;
    record.repeat = 2;
    record.maxConcurrent = -1;
    record.concurrentDelay = -1.0f;
    record.speed = 1.0f;
    const CSoundDeclarationsLoader::Header header = {CSoundDeclarationsLoader::kMagic, 1};
    std::string dump(sizeof(header) + sizeof(record), '\0');
    std::memcpy(&dump[0], &header, sizeof(header));
    std::memcpy(&dump[sizeof(header)], &record, sizeof(record));
    m_Dir.Write("content/properties/sounds.bindump", dump);
    std::string error;
    ASSERT_TRUE(zu::BuildGamePack(m_Dir.File("content"), m_Dir.File("packed"), error)) << error;

    // The builder aligns its entries; a pack made by another tool need not.
    m_Dir.Write("game.pack", zu::test::MisalignPackEntries(zu::test::ReadFile(m_Dir.File("packed")), 2));
    // This has to come after game.pack is written: asking earlier would open the pack too soon,
    // and the test would skip itself.
    if (!zu::g_GamePack::Instance().IsGamePackPresent())
        GTEST_SKIP() << "the game pack was opened by an earlier test of this process";

    // The directory holds neither a loose dump nor XML at the path the loader reads, so the record
    // can only come from the pack.
    CSoundDeclarationsLoader loader;
    ASSERT_TRUE(loader.LoadData());
    ASSERT_EQ(1u, loader.GetCount());
    ExpectRecord({"door", "sfx/door.wav", "", 0, 40, 0, 2}, loader.GetRecords()[0]);
    // Reading floats and ints through a misaligned pointer is undefined behaviour, so the records
    // must sit at an aligned address even though the pack entry does not.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(loader.GetRecords()) % alignof(SoundDesc));
    // Still a dump, not a block built from the XML.
    EXPECT_FALSE(loader.WriteBinaryDump());
}

} // namespace
