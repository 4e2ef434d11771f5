// The clips block: lookup by id, the dump round trip, and the check that
// refuses damaged dumps.
#include "ClipsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zu::test;

// Clips with an object of every kind, every payload string and every point.
const char* const kEveryKind = R"(
    <Clip id="alpha" w="64" h="32">
      <image id="i" i_id="tex" vis="true"><kp t="0" c="-1" itpl="true"/><sd k="0" id="snd"/></image>
      <text id="t" ft="font" bk="back" tx="hello"/>
    </Clip>
    <Clip id="beta">
      <path id="p" closed="1"><p a="1 1"/></path>
      <particle id="s" p_id="fx" fix_emit="true"/>
      <clip id="c" clip_id="alpha"/>
    </Clip>)";

// Drives the loader in a temporary work folder and looks at the block it holds as raw bytes.
// Blocks are built from XML, altered at known byte offsets, then given to FindDumpFault directly
// or written as properties/clips.bindump and loaded again. IsBuilt tells the two sources apart:
// true for a block made from XML, false for one taken from a dump. The numeric offsets follow the
// record layout, so a change to the size or order of a record's fields has to be carried into
// them.
class ClipsLoaderTest : public ClipsFixture
{
protected:
    // The block that kEveryKind builds.
    std::string BuildEveryKind()
    {
        // Must run before the work folder holds a dump: LoadClips prefers properties/clips.bindump
        // to the XML, and the IsBuilt check below would then fail. The XML file stays in the
        // folder, where the damaged dump cases need it as their fallback.
        WriteClipsXml(kEveryKind);
        CClipsLoader loader;
        loader.LoadClips();
        EXPECT_TRUE(loader.IsBuilt());
        // Bytes copies the block, so the result outlives this local loader.
        return Bytes(loader);
    }
};

// Overwrites two bytes in place, in the machine's own byte order. memcpy is used because the
// string's buffer gives no alignment for a uint16_t; at + 2 must not pass the end.
void Put16(std::string& bytes, size_t at, uint16_t value)
{
    std::memcpy(&bytes[at], &value, sizeof(value));
}

uint16_t Get16(const std::string& bytes, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

// The fault the dump check finds in a block copied to an aligned buffer of
// exactly its size; null for a sound block.
const char* FaultOf(const std::string& block)
{
    // Dividing by 4 and adding one word leaves room for a size that is not a multiple of 4: a
    // 6-byte block gets 2 words, an empty one gets 1. Words rather than chars give the 4-byte
    // alignment that FindDumpFault demands.
    std::unique_ptr<uint32_t[]> copy(new uint32_t[block.size() / 4 + 1]);
    std::memcpy(copy.get(), block.data(), block.size());
    const char* fault = CClipsLoader::FindDumpFault(copy.get(), block.size());
    // The copy is freed on return, so the fault text must not point into the block.
    return fault;
}

TEST_F(ClipsLoaderTest, LookupByIdFindsEveryClipAndNothingElse)
{
    std::vector<std::string> ids;
    // 7 and 40 share no factor, so i * 7 % 40 gives each number from 0 to 39 once but out of
    // order: m0, m7, m14, m21, m28, m35, m2 and so on. A lookup that relied on the order of the
    // document would miss some.
    for (int i = 0; i < 40; ++i)
        ids.push_back("m" + std::to_string(i * 7 % 40));
    ids.push_back("\xC3\xA9t\xC3\xA9"); // bytes above 127 sort after ASCII
    ids.push_back("A");
    std::string clips;
    for (const std::string& id : ids)
        clips += "<Clip id=\"" + id + "\"/>";
    WriteClipsXml(clips);
    CClipsLoader loader;
    ASSERT_TRUE(loader.LoadClips());
    for (const std::string& id : ids) {
        const Clip* clip = Find(loader, id.c_str());
        ASSERT_NE(nullptr, clip) << id;
        EXPECT_EQ(id, clip->id.c_str());
    }
    // These probe the gaps of a sorted search: before the first id "A" ("" and "0"), a prefix
    // shared by many ids ("m"), existing ids with something appended ("m10x", "m39 "), between the
    // ASCII ids and the last one ("zzz"), and the first byte alone of that last id.
    for (const char* missing : {"", "0", "m", "m10x", "m39 ", "zzz", "\xC3"})
        EXPECT_EQ(nullptr, Find(loader, missing)) << missing;
    // A loader that has loaded nothing answers null, also for an id that another loader knows.
    EXPECT_EQ(nullptr, CClipsLoader().FindById(CClipsLoader::Id("m1")));
}

TEST_F(ClipsLoaderTest, TheDumpGivesBackWhatTheXmlBuilt)
{
    // Built once here and once more in the block below, so comparing this with the file also shows
    // that the same XML gives the same bytes twice.
    const std::string built = BuildEveryKind();
    {
        WriteClipsXml(kEveryKind);
        CClipsLoader loader;
        loader.LoadClips();
        ASSERT_TRUE(loader.WriteBinaryDump());
    }
    // The dump file is the block byte for byte, with nothing added around it.
    EXPECT_EQ(built, ReadFile(m_Dir.File("properties/clips.bindump")));

    // The dump is preferred to the XML from now on, and used in place.
    WriteClipsXml("<Clip id=\"other\"/>");
    CClipsLoader mapped;
    ASSERT_TRUE(mapped.LoadClips());
    // False means that the block came from the dump; the comparison of bytes alone would not show
    // which source was used.
    EXPECT_FALSE(mapped.IsBuilt());
    EXPECT_EQ(built, Bytes(mapped));
    EXPECT_EQ(nullptr, Find(mapped, "other"));
    const auto objects = Objects(Find(mapped, "alpha"));
    ASSERT_EQ(2u, objects.size());
    EXPECT_STREQ("tex", static_cast<const CClipsLoader::ImageObject*>(objects[0]->GetPayload())->textureId.c_str());
    EXPECT_STREQ("snd", objects[0]->GetSoundPoints()[0].soundId.c_str());
    EXPECT_STREQ("hello", static_cast<const CClipsLoader::TextObject*>(objects[1]->GetPayload())->textId.c_str());
    // The path, the particle and the nested clip, reached through the record sizes stored in the
    // dump.
    EXPECT_EQ(3u, Objects(Find(mapped, "beta")).size());
    // Dump mode leaves a dump it loaded as it is.
    EXPECT_FALSE(mapped.WriteBinaryDump());
    EXPECT_TRUE(m_Log.Contains("Clips loaded"));
}

TEST_F(ClipsLoaderTest, ADumpThatCannotBeWrittenIsReported)
{
    // Without a properties folder the dump has nowhere to go.
    m_Dir.Write("clips/a.xml", Document("<Clip id=\"a\"/>"));
    CClipsLoader loader;
    // Loading succeeds from the clips folder alone, so the failure below belongs to the writing.
    ASSERT_TRUE(loader.LoadClips());
    EXPECT_FALSE(loader.WriteBinaryDump());
    EXPECT_TRUE(m_Log.Contains("Cannot write properties/clips.bindump"));
}

TEST_F(ClipsLoaderTest, DamagedDumpsAreRefusedForTheXml)
{
    const std::string good = BuildEveryKind();
    ASSERT_EQ(nullptr, FaultOf(good));
    // The block opens with 8 bytes, the magic and the clip count. One 100-byte tag per clip
    // follows, a 96-byte id string and then the clip's offset from the start of the block. Tags
    // are sorted by id, so alpha's is at 8 and beta's at 108.
    const size_t tag0 = 8;
    const size_t tag1 = 108;
    const size_t alpha = Get32(good, tag0 + 96);
    const size_t beta = Get32(good, tag1 + 96);
    // A clip's head takes 116 bytes: size 4, id 96, and four floats 16. The first object record
    // follows, and adding a record's own size leads to the next one.
    const size_t image = alpha + 116;
    const size_t text = image + Get32(good, image);
    // An image record is 372 bytes before its points. Its single 72-byte key point comes next,
    // then the sound point.
    const size_t keyPoint = image + 372;
    const size_t soundPoint = keyPoint + 72;
    const size_t path = beta + 116;
    const size_t particle = path + Get32(good, path);

    struct Row
    {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* fault;
    };
    // Each row breaks one rule in a block that is otherwise sound, and names the fault expected
    // first. For instance, a clip size of 116 leaves no room for the 4-byte terminator after the
    // head, and an image size of 0 reads as that terminator long before the clip's stated end.
    // Growing the text record by 4 makes it swallow the terminator.
    const std::vector<Row> rows = {
        {"empty", [](std::string& b) { b.clear(); }, "shorter than its header"},
        {"header cut", [](std::string& b) { b.resize(6); }, "shorter than its header"},
        {"count beyond the tags", [](std::string& b) { Put32(b, 4, 1000); }, "tags beyond the end"},
        {"huge count", [](std::string& b) { Put32(b, 4, 0xFFFFFFFF); }, "tags beyond the end"},
        {"cut by one byte", [](std::string& b) { b.pop_back(); }, "clip size out of bounds"},
        {"tag id not terminated", [&](std::string& b) { b.replace(tag0 + 8, 88, std::string(88, 'a')); },
         "tag id damaged"},
        {"tag hash wrong", [&](std::string& b) { Put16(b, tag0 + 4, Get16(b, tag0 + 4) ^ 1); }, "tag id damaged"},
        {"tag hash missing", [&](std::string& b) { Put16(b, tag0 + 4, 0); }, "tag id damaged"},
        {"tags out of order",
         [&](std::string& b) {
             // Whole tags are swapped, id, hash and offset together, so each still fits its clip
             // and only the order is wrong.
             const std::string first = b.substr(tag0, 100);
             b.replace(tag0, 100, b.substr(tag1, 100));
             b.replace(tag1, 100, first);
         },
         "tag ids not strictly ascending"},
        {"tag ids repeat", [&](std::string& b) { b.replace(tag1, 100, b.substr(tag0, 100)); },
         "tag ids not strictly ascending"},
        {"offset into the tags", [&](std::string& b) { Put32(b, tag0 + 96, 8); }, "clip offset out of bounds"},
        {"offset not aligned", [&](std::string& b) { Put32(b, tag0 + 96, alpha + 2); }, "clip offset out of bounds"},
        {"offset at the end", [&](std::string& b) { Put32(b, tag1 + 96, b.size()); }, "clip offset out of bounds"},
        {"clip size beyond the block", [&](std::string& b) { Put32(b, alpha, b.size() - alpha + 4); },
         "clip size out of bounds"},
        {"clip size below its head", [&](std::string& b) { Put32(b, beta, 116); }, "clip size out of bounds"},
        {"clip size not whole words", [&](std::string& b) { Put32(b, alpha, Get32(b, alpha) + 2); },
         "clip size out of bounds"},
        {"clip id differs from its tag",
         [&](std::string& b) {
             // Skips the 4-byte clip size and the 8 bytes in front of the characters, turning
             // "alpha" into "Alpha" in the clip but not in its tag.
             b[alpha + 4 + 8] = 'A';
             // The old hash belongs to the old text. Clearing it leaves the difference from the
             // tag as the fault to be found.
             Put16(b, alpha + 4 + 4, 0);
         },
         "clip id differs from its tag"},
        {"clip ends before its size", [&](std::string& b) { Put32(b, image, 0); }, "clip ends before its size"},
        {"terminator not 0", [&](std::string& b) { Put32(b, alpha + Get32(b, alpha) - 4, 1); },
         "object record out of bounds"},
        {"record over the terminator", [&](std::string& b) { Put32(b, text, Get32(b, text) + 4); },
         "object record out of bounds"},
        {"record size off by a word", [&](std::string& b) { Put32(b, image, Get32(b, image) + 4); },
         "object record size does not match its counts"},
        {"one key point more", [&](std::string& b) { b[image + 271] = 2; },
         "object record size does not match its counts"},
        {"one sound point more", [&](std::string& b) { b[image + 272] = 2; },
         "object record size does not match its counts"},
        {"one path point more", [&](std::string& b) { b[path + 277] = 2; },
         "object record size does not match its counts"},
        {"unknown object type", [&](std::string& b) { Put32(b, image + 4, 9); }, "unknown object type"},
        {"object id capacity changed", [&](std::string& b) { Put16(b, image + 8 + 2, 87); }, "object id damaged"},
        {"path id length wrong", [&](std::string& b) { Put16(b, image + 172, 3); }, "object id damaged"},
        {"visible byte 2", [&](std::string& b) { b[image + 270] = 2; }, "object flag is not 0 or 1"},
        {"colour component 256", [&](std::string& b) { Put16(b, image + 148, 256); }, "object colour out of range"},
        {"texture id hash wrong", [&](std::string& b) { Put16(b, image + 276 + 4, Get16(b, image + 276 + 4) ^ 2); },
         "texture id damaged"},
        {"key point interpolate 2", [&](std::string& b) { b[keyPoint + 68] = 2; }, "key point damaged"},
        {"key point colour negative", [&](std::string& b) { Put16(b, keyPoint + 58, 0xFFFF); }, "key point damaged"},
        {"sound id not terminated", [&](std::string& b) { b.replace(soundPoint + 12, 88, std::string(88, 's')); },
         "sound id damaged"},
        {"text id not terminated", [&](std::string& b) { b.replace(text + 276 + 236 + 8, 56, std::string(56, 't')); },
         "text id damaged"},
        {"text back colour 300", [&](std::string& b) { Put16(b, text + 276 + 212, 300); },
         "text back colour out of range"},
        {"path closed 2", [&](std::string& b) { b[path + 276] = 2; }, "path closed flag is not 0 or 1"},
        {"particle fix emitter 2", [&](std::string& b) { b[particle + 276 + 100] = 2; }, "particle flag is not 0 or 1"},
        {"nested clip id capacity 0", [&](std::string& b) { Put16(b, particle + 380 + 276 + 2, 0); },
         "nested clip id damaged"},
        {"particle id length past its text", [&](std::string& b) { Put16(b, particle + 276, 10); },
         "particle id damaged"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from the sound block, so damage does not add up.
        std::string dump = good;
        row.damage(dump);
        const char* fault = FaultOf(dump);
        // Fatal on null, because the fault is joined into a std::string further down.
        ASSERT_NE(nullptr, fault);
        EXPECT_STREQ(row.fault, fault);
        // A damaged dump is not used: the XML stands in for it.
        m_Dir.Write("properties/clips.bindump", dump);
        CClipsLoader loader;
        ASSERT_TRUE(loader.LoadClips());
        EXPECT_TRUE(loader.IsBuilt());
        // properties/clips.xml is still the one BuildEveryKind wrote, so the fallback must give
        // the very same block.
        EXPECT_EQ(good, Bytes(loader));
        // The message is expected where the magic survived. The empty dump has no four bytes to
        // read, while the one cut to 6 bytes still has its magic and is reported.
        if (dump.size() >= 4 && Get32(dump, 0) == CClipsLoader::kMagic) {
            EXPECT_TRUE(m_Log.Contains(std::string("'properties/clips.bindump' is damaged (") + fault +
                                       "); the XML declarations are used instead"));
        }
    }
}

TEST_F(ClipsLoaderTest, ADumpOfAnotherVersionIsRefusedWithAMessageAndNoXml)
{
    const std::string good = BuildEveryKind();
    struct Row
    {
        const char* name;
        std::string dump;
        int version;
    };
    std::string version2 = good;
    // The last byte of the magic is the format version, 1 in a block built here.
    version2[3] = 2;
    // The version shown is the fourth byte even if the first three are foreign: "XYZ\x07" gives 7.
    // A file of two bytes has no fourth, and 0 is shown.
    const std::vector<Row> rows = {
        {"another format version", version2, 2},
        {"version 0", good.substr(0, 3) + std::string(1, '\0') + good.substr(4), 0},
        {"another magic", "XYZ\x07" + good.substr(4), 7},
        {"too short for a magic", "CL", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Length is judged before the magic, so the two-byte file is called too short rather than
        // wrong.
        EXPECT_STREQ(row.dump.size() >= 8 ? "wrong magic" : "shorter than its header", FaultOf(row.dump));
        m_Dir.Write("properties/clips.bindump", row.dump);
        // A new recorder for each row keeps the count of boxes at one.
        MessageRecorder messages;
        CClipsLoader loader;
        // LoadClips still returns true here, with no storage behind it. Unlike a damaged dump, one
        // with a foreign magic does not fall back to the XML.
        ASSERT_TRUE(loader.LoadClips());
        EXPECT_EQ(nullptr, loader.GetStorage());
        EXPECT_FALSE(loader.IsBuilt());
        EXPECT_EQ(nullptr, Find(loader, "alpha")) << "the XML is not read in its place";
        ASSERT_EQ(1u, messages.Boxes().size());
        EXPECT_EQ("Error", messages.Boxes()[0].caption);
        EXPECT_EQ("'properties/clips.bindump' has wrong format version or is corrupted.\nSupported format: 1, "
                  "format in bindump: " + std::to_string(row.version),
                  messages.Boxes()[0].text);
        EXPECT_FALSE(loader.WriteBinaryDump()) << "nothing built, nothing to write";
    }
}

TEST_F(ClipsLoaderTest, AClipLyingInsideAnotherIsRefused)
{
    // Clip b's head copied over the key points of clip a's image passes
    // every check of its own; only the overlap gives it away.
    WriteClipsXml(R"(<Clip id="a"><image><kp/><kp/></image></Clip><Clip id="b"/>)");
    CClipsLoader loader;
    ASSERT_TRUE(loader.LoadClips());
    std::string block = Bytes(loader);
    // The first key point of a's image: the clip's offset, its 116-byte head, then the 372-byte
    // record.
    const size_t keyPoints = Get32(block, 8 + 96) + 116 + 372;
    const size_t b = Get32(block, 108 + 96);
    // 120 bytes are all of clip b, its head and terminator. One key point of 72 bytes could not
    // hold them, two with 144 can. The replacement has equal length, so no offset shifts.
    block.replace(keyPoints, 120, block.substr(b, 120));
    Put32(block, 108 + 96, keyPoints);
    EXPECT_STREQ("clips overlap", FaultOf(block));
}

TEST_F(ClipsLoaderTest, ADumpWithoutItsStringHashesIsUsedFromACopy)
{
    const std::string good = BuildEveryKind();
    std::string dump = good;
    const size_t image = Get32(good, 8 + 96) + 116;
    // A writer that leaves unset strings unhashed, as an empty path id.
    Put16(dump, image + 172 + 4, 0);
    // This is the hash of the object's own id, "i", so a string with text may lack its hash too.
    // In a tag a missing hash is a fault.
    Put16(dump, image + 8 + 4, 0);
    EXPECT_EQ(nullptr, FaultOf(dump));
    m_Dir.Write("properties/clips.bindump", dump);
    CClipsLoader loader;
    ASSERT_TRUE(loader.LoadClips());
    EXPECT_FALSE(loader.IsBuilt());
    // The hashes are back, in the loader's own block.
    EXPECT_EQ(good, Bytes(loader));
    // A block completed from a dump does not count as built, so it is not written back.
    EXPECT_FALSE(loader.WriteBinaryDump());
}

TEST_F(ClipsLoaderTest, AnUnalignedBlockIsRefusedByTheCheck)
{
    const std::string good = BuildEveryKind();
    // Two words more than the whole ones leave room for the shift by 2 bytes. The array itself is
    // aligned to 4, so the shifted start cannot be.
    std::unique_ptr<uint32_t[]> copy(new uint32_t[good.size() / 4 + 2]);
    char* shifted = reinterpret_cast<char*>(copy.get()) + 2;
    std::memcpy(shifted, good.data(), good.size());
    EXPECT_STREQ("not aligned for its records", CClipsLoader::FindDumpFault(shifted, good.size()));
    // No bytes at all are reported by length, even with a null pointer.
    EXPECT_STREQ("shorter than its header", CClipsLoader::FindDumpFault(nullptr, 0));
}

TEST_F(ClipsLoaderTest, TheGameHasOneLoader)
{
    CClipsLoader* loader = zu::misc::anim::g_ClipsLoader::Instance();
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ(loader, zu::misc::anim::g_ClipsLoader::Instance());
}

} // namespace
