/*
 * Pins down the XML text of a single profile and what reading such text does to a profile that
 * already holds values. Text is made with ProfileElementText and read with LoadProfileFrom, so a
 * profile can be compared by what it writes. Other tests cover the rules for GUIDs, the matching
 * of names and the two save slots, where the step, its type, the level state and the checksum
 * belong to the slot selected at the time. The checksum test alone needs the shared profile
 * manager, as it supplies the folder of the save files.
 */
#include "SavesTestSupport.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "zu/misc/FileUtils.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

const char kGUID[] = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";

// A profile made without a name gets no GUID either. The -1 values are starting values of their
// own: no save file for the checksum, no type for the step.
TEST(ProfileTest, FreshProfileWritesItsThirteenAttributesAndEmptyStatistics)
{
    const CProfile profile;
    EXPECT_EQ(ProfileElementText(profile),
              "<profile name=\"\" guid=\"\" save_game_CRC=\"-1\" game_guid=\"\" step=\"\" points_count=\"0\" "
              "hints_count=\"0\" thermometer_points=\"0\" alpha_thermometer_points=\"0\" step_type=\"-1\" "
              "level_state=\"0\" hints_use_count=\"0\" hints_use_flag=\"0\" >\n"
              "<ach_stats right_clicks=\"0\" hog_objects=\"0\" game_time=\"0\" hog_time=\"0\" >\n"
              "<easy />\n<hard />\n</ach_stats>\n</profile>\n");
}

// The GUID comes with the name, and equal names still give different ones, so two players called
// Ann don't share a save file.
TEST(ProfileTest, NamedProfileGetsACanonicalGUIDOfItsOwn)
{
    const CProfile a(L"Ann");
    const CProfile b(L"Ann");
    EXPECT_TRUE(IsCanonicalGUID(a.GetGUID()));
    EXPECT_NE(a.GetGUID(), b.GetGUID());
    EXPECT_TRUE(CProfile().GetGUID().empty());
}

// Puts a value that differs from the default into nearly every part of a profile. The expected
// text below repeats them, so the two have to be changed together.
CProfile FullProfile()
{
    CProfile profile;
    // The GUID is read from XML because one created with the profile would differ in each run and
    // couldn't stand in the expected text.
    LoadProfileFrom(profile, std::string("<profile guid=\"") + kGUID + "\" />");
    profile.SetName(L"Tom & \"Jerry\" <3>");
    profile.SetGameGUID(L"game-1");
    profile.SetPointsCount(-5);
    profile.SetHintsCount(2);
    profile.SetThermometerPoints(3);
    profile.SetAlphaThermometerPoints(4);
    profile.SetHintsUseCount(6);
    profile.SetHintsUseFlag(1);
    profile.SetStep(L"level_1");
    profile.SetStepType(CProfile::GameStepTypeLevel);
    profile.SetLevelState(CProfile::LevelStateTypeInGame);
    // From here on the step, its type and the level state go to the bonus slot; the values set
    // above stay in the base slot.
    profile.SetSaveGameType(CProfile::SaveGameTypeBonus);
    profile.SetStep(L"b\u00e9");
    profile.SetStepType(CProfile::GameStepTypeComics);
    profile.SetLevelState(CProfile::LevelStateTypeFinished);
    // Back to base, so that the written attributes of the profile are those of the base slot.
    profile.SetSaveGameType(CProfile::SaveGameTypeBase);
    profile.SetVariableValue("z", 1);
    profile.SetVariableValue("a\"b<c&d>'\n", -2);
    profile.SetVariableValue("caf\xC3\xA9\xFF", 4); // bytes that are not UTF-8 ...
    // In UTF-8 this byte opens a sequence of three. A writer that trusted it would swallow the
    // quote that follows, so it has to be written as a character reference.
    profile.SetVariableValue("\xE0", 5);              // ... must not take the closing quote
    profile.SetComicsStepAvailable("c&1");
    profile.SetLevelStepAvailable("l<2");
    profile.SetLevelStepAvailable("l1");
    CProfileAchievementsStats& stats = profile.GetAchievementsStats();
    stats.RightClicksInSuccess = 7;
    stats.HogObjectsFoundInSuccess = 8;
    stats.GameTime = 9;
    stats.HogTime = 10;
    stats.AddEasyLevel("e\"1");
    // Added out of order on purpose, as are the level steps above: the text must list them sorted.
    stats.AddHardLevel("h1");
    stats.AddHardLevel("h0");
    return profile;
}

// The base slot goes into the attributes and the bonus slot into a child element with index 1.
// Variables are sorted by unsigned bytes, so 0xE0 comes after "z". The line feed is written as a
// reference, because an XML reader turns a bare one in an attribute into a space.
TEST(ProfileTest, FullProfileWritesEveryPartInOrderWithEveryValueEscaped)
{
    EXPECT_EQ(ProfileElementText(FullProfile()),
              std::string("<profile name=\"Tom &amp; &quot;Jerry&quot; &lt;3&gt;\" guid=\"") + kGUID +
                  "\" save_game_CRC=\"-1\" game_guid=\"game-1\" step=\"level_1\" points_count=\"-5\" "
                  "hints_count=\"2\" thermometer_points=\"3\" alpha_thermometer_points=\"4\" step_type=\"0\" "
                  "level_state=\"1\" hints_use_count=\"6\" hints_use_flag=\"1\" >\n"
                  "<aditional_levels_info index=\"1\" step=\"b\xC3\xA9\" level_state=\"2\" step_type=\"1\" "
                  "save_game_CRC=\"-1\" />\n"
                  "<var name=\"a&quot;b&lt;c&amp;d&gt;&apos;&#x0A;\" value=\"-2\" />\n"
                  "<var name=\"caf\xC3\xA9&#xFF;\" value=\"4\" />\n"
                  "<var name=\"z\" value=\"1\" />\n"
                  "<var name=\"&#xE0;\" value=\"5\" />\n"
                  "<step id=\"c&amp;1\" type=\"comics\" />\n"
                  "<step id=\"l1\" type=\"level\" />\n"
                  "<step id=\"l&lt;2\" type=\"level\" />\n"
                  "<ach_stats right_clicks=\"7\" hog_objects=\"8\" game_time=\"9\" hog_time=\"10\" >\n"
                  "<easy >\n<level id=\"e&quot;1\" />\n</easy>\n"
                  "<hard >\n<level id=\"h0\" />\n<level id=\"h1\" />\n</hard>\n"
                  "</ach_stats>\n</profile>\n");
}

TEST(ProfileTest, EverythingWrittenReadsBackTheSame)
{
    const CProfile saved = FullProfile();
    const std::string text = ProfileElementText(saved);
    // The constructor gives this profile a GUID of its own, which the one in the text has to
    // replace.
    CProfile loaded(saved.GetName());
    LoadProfileFrom(loaded, text);

    EXPECT_EQ(ProfileElementText(loaded), text);
    EXPECT_EQ(loaded.GetGUID(), Wide(kGUID));
    EXPECT_EQ(loaded.GetVariableValue("a\"b<c&d>'\n"), -2);
    EXPECT_EQ(loaded.GetVariableValue("caf\xC3\xA9\xFF"), 4);
    EXPECT_EQ(loaded.GetVariableValue("\xE0"), 5);
    EXPECT_TRUE(loaded.IsComicsStepAvailable("c&1"));
    EXPECT_TRUE(loaded.IsLevelStepAvailable("l<2"));
    // Comics steps and level steps are separate sets; an id in one isn't available in the other.
    EXPECT_FALSE(loaded.IsLevelStepAvailable("c&1"));
    EXPECT_EQ(loaded.GetAchievementsStats().EnumHardLevels(), 2);
    // The getters answer for the selected slot, so the bonus values can be seen after switching.
    loaded.SetSaveGameType(CProfile::SaveGameTypeBonus);
    EXPECT_EQ(loaded.GetStep(), L"b\u00e9");
    EXPECT_EQ(loaded.GetLevelState(), CProfile::LevelStateTypeFinished);
}

// Selecting the bonus slot is enough to have it written, even with default values and after going
// back to the base slot. A profile that hasn't used it has no such element.
TEST(ProfileTest, BonusSlotOnceSelectedIsWrittenFromThenOn)
{
    CProfile profile(L"p");
    EXPECT_EQ(ProfileElementText(profile).find("aditional_levels_info"), std::string::npos);
    profile.SetSaveGameType(CProfile::SaveGameTypeBonus);
    profile.SetSaveGameType(CProfile::SaveGameTypeBase);
    EXPECT_NE(ProfileElementText(profile).find("<aditional_levels_info index=\"1\" step=\"\" level_state=\"0\" "
                                               "step_type=\"-1\" save_game_CRC=\"-1\" />"),
              std::string::npos);
}

// An empty GUID or step leaves the old value, an empty number becomes 0, and text that isn't a
// whole number such as "12x" keeps the old number and is logged. Variables and steps are replaced
// as a whole, so entries from before the reading disappear.
TEST(ProfileTest, ReadingKeepsWhatIsAbsentAndTakesWhatIsThere)
{
    zu::test::LogCapture log;
    CProfile profile(L"p");
    const std::wstring guid = profile.GetGUID();
    profile.SetPointsCount(5);
    profile.SetHintsCount(6);
    profile.SetStep(L"kept");
    profile.SetVariableValue("dropped", 1);
    profile.SetLevelStepAvailable("dropped");
    profile.GetAchievementsStats().GameTime = 11;
    profile.GetAchievementsStats().AddEasyLevel("dropped");
    LoadProfileFrom(profile, "<profile guid=\"\" step=\"\" points_count=\"\" hints_count=\"12x\" game_guid=\"g\" >"
                             "<var name=\"v\" value=\"1\" /><var name=\"v\" value=\"2\" /><var name=\"w\" />"
                             "<step id=\"s1\" type=\"Comics\" /><step id=\"s2\" type=\"comics\" /><step id=\"s3\" />"
                             "<unknown />"
                             "</profile>");

    EXPECT_EQ(profile.GetGUID(), guid);
    EXPECT_EQ(profile.GetStep(), L"kept");
    EXPECT_EQ(profile.GetPointsCount(), 0);
    EXPECT_EQ(profile.GetHintsCount(), 6);
    EXPECT_TRUE(log.Contains("hints_count holds \"12x\""));
    EXPECT_EQ(profile.GetGameGUID(), L"g");
    // With a repeated name the last value wins; a variable without a value reads 0, just like one
    // that doesn't exist.
    EXPECT_EQ(profile.GetVariableValue("v"), 2);
    EXPECT_EQ(profile.GetVariableValue("w"), 0);
    EXPECT_EQ(profile.GetVariableValue("dropped"), 0);
    // The type is compared exactly: "Comics" with a capital isn't "comics". Any other type, or
    // none, makes a level step.
    EXPECT_TRUE(profile.IsLevelStepAvailable("s1"));
    EXPECT_TRUE(profile.IsComicsStepAvailable("s2"));
    EXPECT_TRUE(profile.IsLevelStepAvailable("s3"));
    EXPECT_FALSE(profile.IsLevelStepAvailable("dropped"));
    // Without ach_stats the counters stay and the sets are emptied.
    EXPECT_EQ(profile.GetAchievementsStats().GameTime, 11);
    EXPECT_EQ(profile.GetAchievementsStats().EnumEasyLevels(), 0);
}

TEST(ProfileTest, StatisticsTakeEveryChildsIdWhateverItsName)
{
    CProfile profile;
    LoadProfileFrom(profile, "<profile><ach_stats hog_time=\"4\"><easy><level id=\"a\" /><x id=\"b\" /><level />"
                             "</easy><hard><level id=\"a\" /></hard></ach_stats></profile>");
    EXPECT_EQ(profile.GetAchievementsStats().HogTime, 4);
    // The three ids are "a", "b" and the empty one of the element without an id.
    EXPECT_EQ(profile.GetAchievementsStats().EnumEasyLevels(), 3);
    EXPECT_EQ(profile.GetAchievementsStats().EnumHardLevels(), 1);
    // The levels form a set, so adding an id read from the file doesn't raise the count.
    profile.GetAchievementsStats().AddHardLevel("a");
    EXPECT_EQ(profile.GetAchievementsStats().EnumHardLevels(), 1);
}

// The GUID becomes part of a file name, so its form is checked strictly: 36 characters, hyphens in
// their places and hex digits elsewhere. Capitals are accepted and kept as written. The refused
// rows are a path, one character too few, one too many, a slash for a hyphen and a letter beyond
// f.
TEST(ProfileTest, OnlyACanonicalGUIDIsTakenFromTheFile)
{
    zu::test::LogCapture log;
    struct Case
    {
        const char* guid;
        bool taken;
    } const cases[] = {
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", true},
        {"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", true},
        {"../../x", false},
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f", false},
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9/", false},
        {"0a1b2c3d/4e5f-6071-8293-a4b5c6d7e8f9", false},
        {"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8fg", false},
    };
    for (const Case& c : cases) {
        CProfile profile(L"p");
        const std::wstring created = profile.GetGUID();
        LoadProfileFrom(profile, std::string("<profile guid=\"") + c.guid + "\" />");
        EXPECT_EQ(profile.GetGUID(), c.taken ? Wide(c.guid) : created) << c.guid;
    }
    // Without a name there is no earlier GUID to fall back on, so a refused one has to be replaced
    // by a new one.
    CProfile unnamed;
    LoadProfileFrom(unnamed, "<profile guid=\"../x\" />");
    EXPECT_TRUE(IsCanonicalGUID(unnamed.GetGUID()));
    EXPECT_TRUE(log.Contains("is not a GUID"));
}

// An empty index counts as 0, but a missing one makes the element invalid. Numbers outside 0 and 1
// and text such as "1x" are ignored rather than moved to the nearest slot.
TEST(ProfileTest, AdditionalLevelsInfoFillsOnlyTheSlotItNames)
{
    struct Case
    {
        const char* index; // null: no index attribute
        int slot;          // -1: the element is ignored
    } const cases[] = {
        {"1", 1}, {"0", 0}, {"", 0}, {nullptr, -1}, {"2", -1}, {"-1", -1}, {"1x", -1}, {"100000", -1},
    };
    for (const Case& c : cases) {
        CProfile profile(L"p");
        std::string element = "<profile><aditional_levels_info step=\"s\" level_state=\"2\" step_type=\"1\" "
                              "save_game_CRC=\"-7\" ";
        if (c.index)
            element += std::string("index=\"") + c.index + "\" ";
        LoadProfileFrom(profile, element + "/></profile>");
        // Has to be asked before the loop below: selecting slot 1 there would by itself make the
        // bonus element appear.
        const bool bonusWritten = ProfileElementText(profile).find("aditional_levels_info") != std::string::npos;
        EXPECT_EQ(bonusWritten, c.slot == 1) << (c.index ? c.index : "none");
        for (int slot = 0; slot < 2; ++slot) {
            profile.SetSaveGameType(slot);
            // The slot that wasn't named must still show its defaults: an empty step, state 0 and
            // type -1.
            const bool filled = slot == c.slot;
            EXPECT_EQ(profile.GetStep(), filled ? L"s" : L"") << (c.index ? c.index : "none") << " slot " << slot;
            EXPECT_EQ(profile.GetLevelState(), filled ? 2 : 0);
            EXPECT_EQ(profile.GetStepType(), filled ? 1 : -1);
        }
    }
}

// A refused number leaves the selected slot as it was and logs one line per attempt. Falling back
// to the base slot would make the next save go to the wrong file.
TEST(ProfileTest, SaveSlotOutsideTheTwoIsRefused)
{
    zu::test::LogCapture log;
    CProfile profile(L"p");
    profile.SetSaveGameType(CProfile::SaveGameTypeBonus);
    profile.SetSaveGameType(2);
    profile.SetSaveGameType(-1);
    EXPECT_EQ(profile.GetSaveGameType(), CProfile::SaveGameTypeBonus);
    EXPECT_EQ(log.Count("is no save slot"), 2u);
}

// Letters are folded one by one without regard to the locale, so names of different length can't
// match, and blanks count.
TEST(ProfileTest, NamesMatchInAnyLetterCase)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* other;
        bool match;
    } const cases[] = {
        {L"Anna", L"aNNA", true},
        {L"Anna", L"Anna ", false},
        {L"Anna", L"Ann", false},
        {L"", L"", true},
        {L"\u00c9lodie", L"\u00e9LODIE", true},          // Latin-1 letters
        {L"\u041e\u043b\u044f", L"\u043e\u041b\u042f", true}, // Cyrillic
        {L"\u03a3\u03bf\u03c6\u03b9\u03b1", L"\u03c3\u039f\u03a6\u0399\u0391", true}, // Greek
        {L"\u03c3", L"\u03c2", true},                     // final sigma folds to sigma
        {L"stra\u00dfe", L"STRASSE", false},             // one character never matches two
        {L"I", L"\u0131", false},                        // dotless i has no simple folding
    };
    for (const Case& c : cases) {
        const CProfile profile(c.name);
        // Prints the code of the first character, since the wide names themselves may not be
        // printable in the test's output.
        EXPECT_EQ(profile == c.other, c.match) << static_cast<int>(c.name[0]);
    }
}

TEST(ProfileTest, SaveFileChecksumFollowsTheFileOfTheCurrentSlot)
{
    zu::test::TempDir folder;
    // The profile asks the shared manager for the folder, so it has to be set before any file name
    // is requested.
    g_ProfileManager::Instance().SetSavesFolder(Wide(folder.Path()));
    CProfile profile(L"p");
    // A GUID holds nothing but ASCII, so its characters can be narrowed one by one.
    const std::string base = folder.File(std::string(profile.GetGUID().begin(), profile.GetGUID().end()) + ".sav");
    EXPECT_EQ(profile.GetSaveFileName(), Wide(base));

    profile.UpdateSaveFileCRC();
    EXPECT_TRUE(profile.CheckSaveFileCRC()); // no file: -1 both
    folder.Write(base.substr(folder.Path().size() + 1), "level state");
    // The file has appeared since the checksum was recorded, so the recorded -1 no longer fits.
    EXPECT_FALSE(profile.CheckSaveFileCRC());
    profile.UpdateSaveFileCRC();
    EXPECT_TRUE(profile.CheckSaveFileCRC());
    // The attribute holds a signed number: a checksum above 2147483647 is written as a negative
    // one, and the expected text needs the same conversion.
    const int checksum = static_cast<int>(zu::misc::CalcFileCRC(Wide(base).c_str()));
    EXPECT_NE(ProfileElementText(profile).find("save_game_CRC=\"" + std::to_string(checksum) + "\""),
              std::string::npos);

    profile.SetSaveGameType(CProfile::SaveGameTypeBonus);
    // Dropping four characters removes ".sav", so that "_bonus.sav" can follow the GUID.
    EXPECT_EQ(profile.GetSaveFileName(), Wide(base.substr(0, base.size() - 4) + "_bonus.sav"));
    // The bonus slot has its own checksum, still -1, and no file, so the two agree whatever was
    // recorded for the base slot.
    EXPECT_TRUE(profile.CheckSaveFileCRC());
    // The manager outlives this test and must not go on using its temporary folder.
    g_ProfileManager::Instance().SetSavesFolder(L"");
}

} // namespace
} // namespace game::test
