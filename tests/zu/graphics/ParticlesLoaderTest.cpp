// Particle declarations: the XML attributes into records, the order and the
// lookup by id, the refusal of values too long for the value buffer, the
// dump round trip, and damaged dumps falling back to the XML.
#include "ParticleTestSupport.h"

#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zu::test;
using zu::graphics::Color;
using ParticleStaticParams = CParticleSystem::ParticleStaticParams;

// Each test writes XML declarations or a binary dump into the temporary folder, has the loader
// read them, and then checks records, image bytes and log lines. The loader is one shared instance
// and the fixture does not reset it, so a test loads before it reads anything. A dump, when
// present, is tried before the XML: a usable one is taken, a damaged one gives way to the XML, and
// one with a wrong version or magic leaves no image at all. The dump tests keep the bytes of a
// built image and change single fields at fixed offsets.
class ParticlesLoaderTest : public ParticleFixture
{
protected:
    CParticlesLoader& Loader() { return *g_ParticlesLoader::Instance(); }

    // The pointer leads into the loader's own record array, so the tests look a record up again
    // after each load instead of keeping the old pointer.
    const ParticleStaticParams* Find(const char* id) { return Loader().Find(CParticleSystem::Id(id)); }

    // The explicit size keeps the zero bytes inside the records, which a plain C string would stop
    // at. The result is a copy, so it can still be compared after the loader has read something
    // else.
    std::string Image() { return std::string(static_cast<const char*>(Loader().GetImage()), Loader().GetSize()); }

    void WriteDump(const std::string& bytes) const { m_Dir.Write("properties/particles.bindump", bytes); }
};

void ExpectColor(const Color& actual, int r, int g, int b, int a)
{
    EXPECT_EQ(actual.r, r);
    EXPECT_EQ(actual.g, g);
    EXPECT_EQ(actual.b, b);
    EXPECT_EQ(actual.a, a);
}

TEST_F(ParticlesLoaderTest, AttributesFillTheRecord)
{
    // The surrounding group shows that a particle need not sit directly under the root, and the
    // unknown attribute that a name without a field does no harm.
    Declare("<group><particle id='full' tex_id='spark' pos='10.5 -2' emiter_size='30 40' size='1 2 3 0.5 0.25'"
            " spin='0.1 0.2 0.3 0.4 0.5' emiter_angle='0.5' emission='25' direction='1.5' wind_direction='3'"
            " spread='0.75' start_speed_min='10' start_speed_max='20' life_time_min='100' life_time_max='200'"
            " grav_min='-1' grav_max='1' wind_min='2' wind_max='3' rad_acc_min='4' rad_acc_max='5'"
            " tang_acc_min='6' tang_acc_max='7' system_life_time='5000' emiter_type='1' flags='2048'"
            " max_life_particles='64' start_color='-16777216' mid_color='16711935' end_color='-1'"
            " var_color='0' base_var_color='4278255360' unknown='9'>"
            "<particle_extra emission='99'/></particle></group>");
    // One record, not two: the nested particle_extra element is not taken for a declaration.
    ASSERT_EQ(Loader().GetCount(), 1u);
    const ParticleStaticParams* record = Find("full");
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->textureId.c_str(), "spark");
    EXPECT_EQ(record->pos.x, 10.5f);
    EXPECT_EQ(record->pos.y, -2.0f);
    EXPECT_EQ(record->emitterSize.x, 30.0f);
    EXPECT_EQ(record->emitterSize.y, 40.0f);
    // The five numbers go in the order start, middle, end, variation, base variation, so '1 2 3
    // 0.5 0.25' puts 1 first and 0.25 last.
    EXPECT_EQ(record->size.start, 1.0f);
    EXPECT_EQ(record->size.baseVariation, 0.25f);
    // 0.4 has no exact binary form, hence the tolerant comparison; values such as 0.25 or 10.5 are
    // exact and can be compared directly.
    EXPECT_FLOAT_EQ(record->spin.variation, 0.4f);
    EXPECT_EQ(record->emitterAngle, 0.5f);
    EXPECT_EQ(record->emission, 25.0f) << "the inner element's attributes are not the particle's";
    EXPECT_EQ(record->direction, 1.5f);
    EXPECT_EQ(record->windDirection, 3.0f);
    EXPECT_EQ(record->spread, 0.75f);
    EXPECT_EQ(record->startSpeedMin, 10.0f);
    EXPECT_EQ(record->startSpeedMax, 20.0f);
    EXPECT_EQ(record->lifeTimeMin, 100.0f);
    EXPECT_EQ(record->lifeTimeMax, 200.0f);
    EXPECT_EQ(record->gravityMin, -1.0f);
    EXPECT_EQ(record->gravityMax, 1.0f);
    EXPECT_EQ(record->windMin, 2.0f);
    EXPECT_EQ(record->windMax, 3.0f);
    EXPECT_EQ(record->radialAccelerationMin, 4.0f);
    EXPECT_EQ(record->radialAccelerationMax, 5.0f);
    EXPECT_EQ(record->tangentialAccelerationMin, 6.0f);
    EXPECT_EQ(record->tangentialAccelerationMax, 7.0f);
    EXPECT_EQ(record->systemLifeTime, 5000.0f);
    EXPECT_EQ(record->emitterType, 1);
    EXPECT_EQ(record->flags, 0x800);
    EXPECT_EQ(record->maxLifeParticles, 64);
    // 0xAARRGGBB in decimal, signed or unsigned.
    ExpectColor(record->startColor, 0, 0, 0, 255);
    // 16711935 is 0x00FF00FF: alpha 0, red 255, green 0, blue 255.
    ExpectColor(record->midColor, 255, 0, 255, 0);
    ExpectColor(record->endColor, 255, 255, 255, 255);
    ExpectColor(record->varColor, 0, 0, 0, 0);
    // 4278255360 is 0xFF00FF00, above the largest signed 32-bit number, so it has to be read as
    // unsigned: opaque green.
    ExpectColor(record->baseVarColor, 0, 255, 0, 255);
    EXPECT_EQ(record->windCos, 0.0f) << "set only when a system loads the record";
    EXPECT_NE(record->id.m_Hash, 0) << "hashed as it is read";
    EXPECT_NE(record->textureId.m_Hash, 0);
}

TEST_F(ParticlesLoaderTest, ARecordWithoutAttributesKeepsTheDefaults)
{
    Declare("<particle/>");
    ASSERT_EQ(Loader().GetCount(), 1u);
    // Taken by index because the declaration has no id; it still counts as a record.
    const ParticleStaticParams& record = Loader().GetRecords()[0];
    EXPECT_TRUE(record.id.empty());
    EXPECT_TRUE(record.textureId.empty());
    EXPECT_EQ(record.emission, 0.0f);
    EXPECT_EQ(record.maxLifeParticles, 0);
    EXPECT_EQ(record.reserved, 0.0001f);
    // A colour that is not given stays opaque white, unlike one given but unreadable, which
    // becomes all zeros.
    for (const Color* colour :
         {&record.startColor, &record.midColor, &record.endColor, &record.varColor, &record.baseVarColor})
        ExpectColor(*colour, 255, 255, 255, 255);
}

TEST_F(ParticlesLoaderTest, NumbersAreReadAsTheCLibraryReadsThem)
{
    // Each value breaks in its own way: too few numbers, text after a number, no number at all, a
    // leading space, a hexadecimal prefix, or a number too large for an int.
    Declare("<particle id='m' pos='7' emiter_size='1 x' emission='lots' direction=' 1.5rad' flags='0x10'"
            " start_color='red' mid_color='4278190335' max_life_particles='99999999999' size='1 2'/>");
    const ParticleStaticParams* record = Find("m");
    ASSERT_NE(record, nullptr);
    // A scan of "%f %f" stores the numbers it reads and leaves the rest.
    EXPECT_EQ(record->pos.x, 7.0f);
    EXPECT_EQ(record->pos.y, 0.0f);
    EXPECT_EQ(record->emitterSize.x, 1.0f);
    EXPECT_EQ(record->emitterSize.y, 0.0f);
    EXPECT_EQ(record->size.start, 1.0f);
    EXPECT_EQ(record->size.middle, 2.0f);
    EXPECT_EQ(record->size.end, 0.0f);
    // atof and atoi: the leading number, 0 without one; too large saturates.
    EXPECT_EQ(record->emission, 0.0f);
    EXPECT_EQ(record->direction, 1.5f);
    // Reading is decimal and stops at the x, so '0x10' gives 0 and not 16.
    EXPECT_EQ(record->flags, 0);
    EXPECT_EQ(record->maxLifeParticles, 2147483647);
    ExpectColor(record->startColor, 0, 0, 0, 0);
    ExpectColor(record->midColor, 0, 0, 255, 255); // the unsigned form of a packed word
    EXPECT_TRUE(m_Log.Contains("Malformed number \"lots\" of \"emission\" in 'properties/particle.xml'"));
    EXPECT_TRUE(m_Log.Contains("Malformed number \"99999999999\" of \"max_life_particles\""));
    // A list is logged with its whole text even though its first number was stored.
    EXPECT_TRUE(m_Log.Contains("Malformed number \"1 x\" of \"emiter_size\""));
}

TEST_F(ParticlesLoaderTest, RecordsAreSortedByIdAndFoundByIt)
{
    std::string elements = "<particle id='b' emission='2'/><particle id='a' emission='1'/>";
    // 7 and 30 share no factor, so i * 7 % 30 gives each number from 0 to 29 once but out of
    // order: 0, 7, 14, 21, 28, 5 and so on. The loader has to sort them itself.
    for (int i = 0; i < 30; ++i)
        elements += "<particle id='m" + std::to_string(i * 7 % 30) + "'/>";
    elements += "<particle id='\xC3\xA9t\xC3\xA9'/>"; // bytes above 127 sort last
    Declare(elements);
    ASSERT_EQ(Loader().GetCount(), 33u);
    const ParticleStaticParams* records = Loader().GetRecords();
    EXPECT_STREQ(records[0].id.c_str(), "a");
    EXPECT_STREQ(records[1].id.c_str(), "b");
    // The bytes must compare as unsigned. As signed chars, 0xC3 would be negative and this id
    // would come before "a".
    EXPECT_STREQ(records[32].id.c_str(), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(Find("a"), &records[0]);
    EXPECT_EQ(Find("a")->emission, 1.0f);
    // Only the lookup is checked here, not the index, because text order differs from number
    // order: m10 comes before m2.
    for (int i = 0; i < 30; ++i) {
        const std::string id = "m" + std::to_string(i);
        ASSERT_NE(Find(id.c_str()), nullptr) << id;
        EXPECT_EQ(Find(id.c_str())->id.c_str(), id);
    }
    // The misses fall at different places of the sorted array: before the first record, between b
    // and the m ids, on a bare prefix of existing ids, between m3 and m4, and just before the last
    // record.
    for (const char* missing : {"", "c", "m", "m30", "\xC3"})
        EXPECT_EQ(Find(missing), nullptr) << missing;
    EXPECT_EQ(CParticlesLoader().Find(CParticleSystem::Id("a")), nullptr) << "no image";
}

TEST_F(ParticlesLoaderTest, AValueTooLongForTheBufferRefusesItsDeclaration)
{
    // 255 characters are the most a value may have and 256 the first length refused, so the pair
    // pins the limit from both sides.
    const std::string fits(255, 'x');
    const std::string tooLong(256, 'x');
    Declare("<particle id='kept' tex_id='" + fits + "'/><particle id='refused' spin='" + tooLong +
            "'/><particle id='after'/>");
    // Only the declaration with the long value is dropped; those before and after it are kept.
    EXPECT_EQ(Loader().GetCount(), 2u);
    EXPECT_EQ(Find("refused"), nullptr);
    EXPECT_TRUE(m_Log.Contains("Particle declaration 2 of 'properties/particle.xml' refused: the value of \"spin\" is "
                               "256 characters long, more than 255"));
    ASSERT_NE(Find("kept"), nullptr);
    // The 255 characters pass the value limit and then meet the smaller one of the id: 88 bytes of
    // text, the last of them for the terminator, leave 87.
    EXPECT_EQ(Find("kept")->textureId.c_str(), std::string(87, 'x')) << "an id is cut to its string";
    EXPECT_TRUE(m_Log.Contains("cut to 87 characters"));
    EXPECT_NE(Find("after"), nullptr);
}

TEST_F(ParticlesLoaderTest, WithoutTheSingleFileEveryFileOfTheFolderIsRead)
{
    m_Dir.Write("properties/particles/one.xml", Document("<particle id='one'/>"));
    m_Dir.Write("properties/particles/two.xml", Document("<particle id='two'/><particle id='zero'/>"));
    m_Dir.Write("properties/particles/broken.xml", Document("<particle id='half'"));
    // The literal is split because c is a hexadecimal digit and would otherwise be read as part of
    // the \xa9 escape. A complete declaration stands before the break, to show that it survives.
    m_Dir.Write("properties/particles/\xc3\xa9" "clat.xml", Document("<particle id='spark'/><particle id='half'"));
    // Called directly, since Declare would write the single file and the folder would then not be
    // read.
    ASSERT_TRUE(Loader().LoadParticles());
    EXPECT_TRUE(Loader().IsBuilt());
    EXPECT_NE(Find("one"), nullptr);
    EXPECT_NE(Find("two"), nullptr);
    EXPECT_NE(Find("zero"), nullptr);
    EXPECT_TRUE(m_Log.Contains("'properties/particles/broken.xml' is not a complete document"));
    EXPECT_NE(Find("spark"), nullptr);
    EXPECT_TRUE(m_Log.Contains("'properties/particles/\xc3\xa9" "clat.xml' is not a complete document"))
        << "the name as it stands";

    // The single file, once there, is the only source.
    Declare("<particle id='single'/>");
    // The folder's files are still on disk, so a count of 1 shows they were not read as well.
    EXPECT_EQ(Loader().GetCount(), 1u);
    EXPECT_NE(Find("single"), nullptr);

    // Neither: an empty image.
    std::remove(m_Dir.File("properties/particle.xml").c_str());
    for (const char* name : {"one", "two", "broken", "\xc3\xa9" "clat"})
        std::remove(m_Dir.File(std::string("properties/particles/") + name + ".xml").c_str());
    // Having nothing to read is still a success, and it replaces the earlier records instead of
    // leaving them in place.
    ASSERT_TRUE(Loader().LoadParticles());
    EXPECT_EQ(Loader().GetCount(), 0u);
    EXPECT_EQ(Find("single"), nullptr);
}

const char* const kTwoDeclarations = "<particle id='fire' tex_id='flame' emission='30' flags='512'/>"
                                     "<particle id='smoke' pos='1 2' start_color='-16777216'/>";

TEST_F(ParticlesLoaderTest, TheDumpGivesBackWhatTheXmlBuilt)
{
    Declare(kTwoDeclarations);
    const std::string built = Image();
    // The image is an 8-byte header followed by 384 bytes for each record: 776 bytes for two.
    ASSERT_EQ(built.size(), 8u + 2 * 384);
    ASSERT_TRUE(Loader().WriteBinaryDump());
    EXPECT_EQ(ReadFile(m_Dir.File("properties/particles.bindump")), built);

    // The dump is used from now on, in place of the XML.
    Declare("<particle id='other'/>");
    // IsBuilt is true for an image made from XML and false for one taken from a dump, so it tells
    // which source won.
    EXPECT_FALSE(Loader().IsBuilt());
    EXPECT_EQ(Image(), built);
    EXPECT_EQ(Find("other"), nullptr);
    ASSERT_NE(Find("fire"), nullptr);
    EXPECT_STREQ(Find("fire")->textureId.c_str(), "flame");
    EXPECT_EQ(Find("fire")->flags, 0x200);
    EXPECT_EQ(Find("smoke")->pos.y, 2.0f);
    // Dump mode leaves a dump it loaded as it is.
    EXPECT_FALSE(Loader().WriteBinaryDump());
}

// Copies bytes because the offset need not be aligned for the type. The caller keeps the whole
// value inside the string.
void Put32(std::string& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, sizeof(value));
}

void Put16(std::string& bytes, size_t at, uint16_t value)
{
    std::memcpy(&bytes[at], &value, sizeof(value));
}

uint16_t Get16(const std::string& bytes, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, &bytes[at], sizeof(value));
    return value;
}

TEST_F(ParticlesLoaderTest, DamagedDumpsAreRefusedForTheXml)
{
    Declare(kTwoDeclarations);
    const std::string good = Image();
    const size_t smoke = 8 + 384; // records sort fire, smoke
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    std::vector<Case> cases;
    // Every case starts from a fresh copy of the good image, so it carries exactly one kind of
    // damage. The change parameter is generic because each lambda has its own type.
    const auto damaged = [&](const char* name, const char* logged, auto change) {
        std::string bytes = good;
        change(bytes);
        cases.push_back({name, bytes, logged});
    };
    // The count is the 32-bit word at offset 4. Three records would need 8 + 3 * 384 = 1160 bytes,
    // and the file has 776.
    damaged("one record more than the file holds", "the record count does not match the file size",
            [](std::string& b) { Put32(b, 4, 3); });
    damaged("a huge count", "the record count does not match", [](std::string& b) { Put32(b, 4, 0xFFFFFFFFu); });
    damaged("a record cut short", "the record count does not match", [](std::string& b) { b.resize(b.size() - 1); });
    // An id begins with three 16-bit fields: length at 0, capacity at 2 and hash at 4; its text
    // starts at 8. A length of 200 cannot fit into 88 bytes of text.
    damaged("an id longer than its text", "a record's id is not a valid string",
            [&](std::string& b) { Put16(b, smoke, 200); });
    damaged("an id of another capacity", "a record's id is not a valid string",
            [&](std::string& b) { Put16(b, smoke + 2, 40); });
    // Flipping bits with a nonzero mask gives a different hash whatever the right one is.
    damaged("an id with a wrong hash", "a record's id is not a valid string",
            [&](std::string& b) { Put16(b, smoke + 4, uint16_t(Get16(b, smoke + 4) ^ 0x0101)); });
    // The texture id is at 288 in the record and its text 8 bytes further. From offset 304, 88
    // bytes reach exactly to 392, where the next record starts, so no terminator is left and the
    // neighbour is untouched.
    damaged("a texture id without terminator", "a record's texture id is not a valid string",
            [&](std::string& b) { std::memset(&b[8 + 288 + 8], 'x', 88); });

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WriteDump(test.bytes);
        ASSERT_TRUE(Loader().LoadParticles());
        EXPECT_TRUE(Loader().IsBuilt()) << "the XML stands in";
        // The XML from Declare is still on disk, so falling back to it must give the same bytes
        // again.
        EXPECT_EQ(Image(), good);
        EXPECT_TRUE(m_Log.Contains(test.logged));
    }
    EXPECT_TRUE(m_Log.Contains("'properties/particles.bindump' is damaged ("));
    EXPECT_TRUE(m_Log.Contains("the XML declarations are used instead"));
}

TEST_F(ParticlesLoaderTest, ADumpOfAnotherVersionIsShownAndLeavesNoDeclarations)
{
    Declare(kTwoDeclarations);
    const std::string good = Image();
    struct Row
    {
        const char* name;
        std::string dump;
        int version;
    };
    // The version is the fourth byte, after three bytes of magic. It is reported as found even
    // when the magic is wrong, and as 0 when the file is too short to hold it.
    const std::vector<Row> rows = {
        {"version 2", good.substr(0, 3) + "\x02" + good.substr(4), 2},
        {"another magic", "XYZ\x07" + good.substr(4), 7},
        {"too short for a magic", "PA", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteDump(row.dump);
        // Made anew for each row and before the load, so that it holds only the boxes of that
        // load.
        MessageRecorder messages;
        // The load reports success although no image is left, so the result alone does not tell
        // whether there are declarations.
        ASSERT_TRUE(Loader().LoadParticles());
        EXPECT_EQ(Loader().GetImage(), nullptr);
        EXPECT_FALSE(Loader().IsBuilt());
        EXPECT_EQ(Find("fire"), nullptr) << "the XML is not read in its place";
        ASSERT_EQ(messages.Boxes().size(), 1u);
        EXPECT_EQ(messages.Boxes()[0].caption, "Error");
        EXPECT_EQ(messages.Boxes()[0].text, "'properties/particles.bindump' has wrong format version or is "
                                            "corrupted.\nSupported format: 1, format in bindump: " +
                                                std::to_string(row.version));
        EXPECT_FALSE(Loader().WriteBinaryDump()) << "nothing built, nothing to write";
    }
}

TEST_F(ParticlesLoaderTest, DumpsWithTrailingBytesOrWithoutHashesAreTaken)
{
    Declare(kTwoDeclarations);
    const std::string good = Image();

    // 100 extra bytes are less than one record, so the space after the header still holds two
    // whole records, as the count says.
    std::string trailing = good + std::string(100, '\0');
    WriteDump(trailing);
    ASSERT_TRUE(Loader().LoadParticles());
    EXPECT_FALSE(Loader().IsBuilt());
    EXPECT_NE(Find("smoke"), nullptr);

    // Up to 383 bytes; a whole record more is a count that does not match.
    WriteDump(good + std::string(384, '\0'));
    ASSERT_TRUE(Loader().LoadParticles());
    EXPECT_TRUE(Loader().IsBuilt());

    // A writer that left the hashes out: searched from a copy that has them.
    std::string unhashed = good;
    // Clears the id hashes of both records, at offsets 12 and 396. A zero hash is accepted as left
    // out, whereas a wrong nonzero one makes the dump damaged.
    Put16(unhashed, 8 + 4, 0);
    Put16(unhashed, 8 + 384 + 4, 0);
    WriteDump(unhashed);
    ASSERT_TRUE(Loader().LoadParticles());
    EXPECT_FALSE(Loader().IsBuilt());
    ASSERT_NE(Find("fire"), nullptr);
    ASSERT_NE(Find("smoke"), nullptr);
    // The image has the hashes filled in again, so it equals the built one and not the file just
    // read.
    EXPECT_EQ(Image(), good);
}

} // namespace
