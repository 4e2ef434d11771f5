/*
 * Checks how option values move between the default_options constants, the table of profile
 * entries, options.xml and the working copy that the getters read. Load fills the table from the
 * file, SetProfileOptions brings one entry into the working copy, the setters change that copy,
 * UpdateLocalSettings puts it back into the table and Save writes the table out. The apply calls
 * then push the working copy to the window, the tracks and the audio groups, where recording fakes
 * show what arrived. The fixture gives its tests a temporary saves folder, while the last test
 * works on the process-wide singletons.
 */
#include "FakeAudioLink.h"
#include "SavesTestSupport.h"
#include "game/GameOptions.h"
#include "game/ProfileManager.h"
#include "game/TrackManager.h"
#include "support/ApplicationFixture.h"
#include "support/LogCapture.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/Cursor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game::test {
namespace {

using zu::test::ReadFile;

// The two GUIDs differ in their last digit only, so a lookup that compared less than the whole
// text would mix up their entries.
const char kGuid[] = "0a1b2c3d-0000-4000-8000-00000000000a";
const char kOtherGuid[] = "0a1b2c3d-0000-4000-8000-00000000000b";

// An application on the recording platform, the constants of the test's
// choice, and an options store whose volumes go to recording fakes.
class GameOptionsTest : public zu::test::ApplicationFixture
{
protected:
    GameOptionsTest()
    {
        WriteSettings("");
        Make();
        // After the application, which opens a log file of its own.
        m_Log.reset(new zu::test::LogCapture());
    }

    // The constants' default_options, as option elements "id=value" or "id" (no value).
    void SetDefaults(const std::string& options)
    {
        // The constants are read when an options object is constructed, so this has to run before
        // the ProfileOptions, CommonOptions or store that should see them. A failed assertion here
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(application->GetSettings().LoadXmlString(std::string(kDeclaration) +
                                                             "<Constants><default_options>" + options +
                                                             "</default_options></Constants>"));
    }

    std::unique_ptr<CGameOptions> NewOptions()
    {
        // Each store starts with nothing loaded, yet all stores of a test share the saves folder
        // and the fakes. A second store therefore acts like a restart: it knows only what the
        // first one saved.
        std::unique_ptr<CGameOptions> options(new CGameOptions(audio, tracks));
        options->SetSavesFolder(Wide(saves.Path()));
        return options;
    }

    // Reads the disk at each call, so a test sees what Save has written and not what the store
    // holds in memory.
    std::string OptionsFile() const { return ReadFile(saves.File("options.xml")); }
    void WriteOptionsFile(const std::string& text) const { saves.Write("options.xml", kDeclaration + text); }

    const zu::test::LogCapture& Log() const { return *m_Log; }

    // Held by pointer so that its construction can wait for Make in the constructor's body; a
    // plain member would be built before the body runs.
    std::unique_ptr<zu::test::LogCapture> m_Log;
    zu::test::TempDir saves;
    zu::test::FakeAudioLink audio;
    // Built from audio, so it has to stay declared below it: members are constructed in the order
    // of their declaration.
    CTrackManager tracks{audio};
};

TEST_F(GameOptionsTest, DefaultsComeFromTheConstants)
{
    {
        // No default_options are loaded yet, so these are the start values that an absent option
        // falls back to further down.
        const ProfileOptions start;
        const CommonOptions common;
        EXPECT_EQ(start.SoundVolume, 0.0f);
        EXPECT_EQ(start.DificultyLevel, 0);
        EXPECT_TRUE(start.CustomCursors);
        EXPECT_TRUE(start.GUID.empty());
        EXPECT_EQ(common.Width, 1024u);
        EXPECT_EQ(common.Height, 768u);
        EXPECT_FALSE(common.Bits32);
        EXPECT_FALSE(common.FullScreen);
        EXPECT_TRUE(common.KeepProportions);
    }

    // Each option shows one way a value can read: a number, an empty text, a word, no value at
    // all, a flag in the wrong case, and a repeated id whose 10 has to lose to the earlier 75.5.
    SetDefaults("<option id=\"sound_volume\" value=\"75.5\"/>"
                "<option id=\"music_volume\" value=\"\"/>"
                "<option id=\"voice_volume\" value=\"lots\"/>"
                "<option id=\"brightness\"/>"
                "<option id=\"custom_cursors\" value=\"True\"/>"
                "<option id=\"dificulty_level\" value=\"1\"/>"
                "<option id=\"full_screen\" value=\"true\"/>"
                "<option id=\"sound_volume\" value=\"10\"/>");
    const ProfileOptions defaults;
    EXPECT_EQ(defaults.SoundVolume, 75.5f) << "the first option of an id counts";
    EXPECT_EQ(defaults.MusicVolume, 0.0f) << "an empty value is 0";
    EXPECT_EQ(defaults.VoiceVolume, 0.0f) << "a value that is no number leaves the start value";
    EXPECT_EQ(defaults.Brightness, 0.0f);
    // The start value is true, so false shows that "True" was read and taken as false, not
    // skipped.
    EXPECT_FALSE(defaults.CustomCursors) << "only \"true\" is true";
    EXPECT_EQ(defaults.DificultyLevel, CGameOptions::DificultyLevelHard);
    EXPECT_TRUE(Log().Contains("voice_volume holds \"lots\""));

    const CommonOptions common;
    EXPECT_TRUE(common.FullScreen);
    EXPECT_TRUE(common.KeepProportions) << "absent: the start value";

    const auto options = NewOptions();
    EXPECT_EQ(options->GetSoundVolume(), 75.5f) << "the working copy starts with the defaults";
    EXPECT_TRUE(options->GetFullScreenMode());
}

TEST_F(GameOptionsTest, FirstRunCreatesTheProfileEntryAndSavesItExactly)
{
    SetDefaults("<option id=\"sound_volume\" value=\"0.5\"/><option id=\"music_volume\" value=\"1\"/>"
                "<option id=\"voice_volume\" value=\"33.3333\"/>");
    const auto options = NewOptions();
    options->Load();
    EXPECT_EQ(zu::test::ErrorLines(Log().Text()), std::vector<std::string>{}) << "a file not there yet is no fault";

    // Two entries reach the table by different ways. UpdateLocalSettings stores the working copy,
    // brightness -2 included, under the selected GUID, while CreateProfileOptions makes the second
    // one from the defaults, so its brightness is 0.
    options->SetProfileOptions(Wide(kGuid));
    options->SetBrightness(-2.0f);
    options->UpdateLocalSettings();
    options->CreateProfileOptions(L"a&b\"<c>");
    options->Save();
    // The whole text is compared, so the order of the options and the spacing count as part of the
    // format. Whole numbers are written bare and others with three decimals: 1 stays 1, 0.5
    // becomes 0.500 and 33.3333 becomes 33.333. Digits past the third are lost, which is why the
    // reading back below expects 33.333.
    EXPECT_EQ(OptionsFile(), std::string(kDeclaration) +
                                 "<Options >\n"
                                 "<Common_Options >\n"
                                 "<option id=\"full_screen\" value=\"false\" />\n"
                                 "<option id=\"save_proportions\" value=\"true\" />\n"
                                 "</Common_Options>\n"
                                 "<Profiles_Options >\n"
                                 "<profile_options guid=\"0a1b2c3d-0000-4000-8000-00000000000a\" >\n"
                                 "<option id=\"sound_volume\" value=\"0.500\" />\n"
                                 "<option id=\"music_volume\" value=\"1\" />\n"
                                 "<option id=\"voice_volume\" value=\"33.333\" />\n"
                                 "<option id=\"brightness\" value=\"-2\" />\n"
                                 "<option id=\"custom_cursors\" value=\"true\" />\n"
                                 "<option id=\"dificulty_level\" value=\"0\" />\n"
                                 "</profile_options>\n"
                                 "<profile_options guid=\"a&amp;b&quot;&lt;c&gt;\" >\n"
                                 "<option id=\"sound_volume\" value=\"0.500\" />\n"
                                 "<option id=\"music_volume\" value=\"1\" />\n"
                                 "<option id=\"voice_volume\" value=\"33.333\" />\n"
                                 "<option id=\"brightness\" value=\"0\" />\n"
                                 "<option id=\"custom_cursors\" value=\"true\" />\n"
                                 "<option id=\"dificulty_level\" value=\"0\" />\n"
                                 "</profile_options>\n"
                                 "</Profiles_Options>\n"
                                 "</Options>\n");

    // What was saved reads back, the escaped GUID included.
    const auto loaded = NewOptions();
    loaded->Load();
    // For a GUID already in the table CreateProfileOptions returns the existing entry, so it
    // serves as a lookup here: a new entry would have brightness 0.
    EXPECT_EQ(loaded->CreateProfileOptions(Wide(kGuid)).Brightness, -2.0f);
    EXPECT_EQ(loaded->CreateProfileOptions(L"a&b\"<c>").VoiceVolume, 33.333f);
}

TEST_F(GameOptionsTest, NumbersThatDoNotReadAreLoggedAndGiveTheirDefaults)
{
    // The defaults 40 and 1 differ from what the texts below read as, so a fallback can be told
    // from a value that was read.
    SetDefaults("<option id=\"sound_volume\" value=\"40\"/><option id=\"dificulty_level\" value=\"1\"/>");
    // The same text goes to a float option and to an integer one, and clean holds only if both can
    // read it. "0.250" gives the volume 0.25 but leaves the level at its default 1; "99999999999"
    // fits a float as 1e11 but overflows the integer; "1e60" is too large for both, so the volume
    // stays at 40. An empty text is 0 without a warning, not the default.
    const struct
    {
        const char* text;
        float volume; // what sound_volume becomes
        int level;    // what dificulty_level becomes
        bool clean;
    } cases[] = {
        {"25", 25.0f, 25, true},
        {"", 0.0f, 0, true},
        {"-3", -3.0f, -3, true},
        {"0.250", 0.25f, 1, false}, // no integer
        {"1e2", 100.0f, 1, false},
        {" 5", 40.0f, 1, false},
        {"5 ", 40.0f, 1, false},
        {"5x", 40.0f, 1, false},
        {"nan", 40.0f, 1, false},
        {"inf", 40.0f, 1, false},
        {"1e60", 40.0f, 1, false},
        {"99999999999", 1e11f, 1, false},
    };
    for (const auto& entry : cases) {
        WriteOptionsFile(std::string("<Options><Profiles_Options><profile_options guid=\"") + kGuid +
                         "\"><option id=\"sound_volume\" value=\"" + entry.text +
                         "\"/><option id=\"dificulty_level\" value=\"" + entry.text +
                         "\"/></profile_options></Profiles_Options></Options>");
        // The log grows over all the cases, so each pass compares with the count at its own start.
        // The check is for more warnings, not for one more, as a text can fail for one option or
        // for both.
        const size_t warnings = Log().Count("not a number");
        const auto options = NewOptions();
        options->Load();
        const ProfileOptions& read = options->CreateProfileOptions(Wide(kGuid));
        EXPECT_EQ(read.SoundVolume, entry.volume) << '"' << entry.text << '"';
        EXPECT_EQ(read.DificultyLevel, entry.level) << '"' << entry.text << '"';
        EXPECT_EQ(Log().Count("not a number") > warnings, !entry.clean) << '"' << entry.text << '"';
    }
}

TEST_F(GameOptionsTest, LoadReadsTheTableAndTheCommonFlags)
{
    SetDefaults("<option id=\"music_volume\" value=\"70\"/>");
    // The same GUID stands in two elements that hold different options, with an element of another
    // name between them, to show how repeated entries combine and which elements are passed over.
    WriteOptionsFile(std::string("<Options>") +
                     "<Common_Options><option id=\"full_screen\" value=\"true\"/>"
                     "<option id=\"save_proportions\" value=\"TRUE\"/></Common_Options>"
                     "<Profiles_Options>"
                     "<profile_options guid=\"" + kGuid + "\"><option id=\"music_volume\" value=\"10\"/>"
                     "<option id=\"custom_cursors\" value=\"True\"/></profile_options>"
                     "<other guid=\"" + kOtherGuid + "\"/>"
                     "<profile_options guid=\"" + kGuid + "\"><option id=\"sound_volume\" value=\"20\"/>"
                     "<option id=\"brightness\"/></profile_options>"
                     "</Profiles_Options></Options>");
    const auto options = NewOptions();
    options->SetScreenMode(ScreenModeInfo());
    options->Load();
    EXPECT_TRUE(options->GetFullScreenMode());
    EXPECT_FALSE(options->GetProportionsMode()) << "\"TRUE\" is not \"true\"";

    // A GUID twice is one entry, read twice; an element of another name is none.
    options->Save();
    // Taken from the Save before kOtherGuid gets an entry of its own through CreateProfileOptions
    // below.
    const std::string saved = OptionsFile();
    EXPECT_EQ(saved.find(kOtherGuid), std::string::npos);
    const ProfileOptions& entry = options->CreateProfileOptions(Wide(kGuid));
    // The 10 comes from the first element and the 20 from the second. Reading a GUID again sets
    // the options that element holds and keeps the rest; had it started over, the music volume
    // would be back at the default 70.
    EXPECT_EQ(entry.MusicVolume, 10.0f);
    EXPECT_EQ(entry.SoundVolume, 20.0f);
    EXPECT_FALSE(entry.CustomCursors);
    EXPECT_EQ(options->CreateProfileOptions(Wide(kOtherGuid)).MusicVolume, 70.0f) << "new entries take the defaults";

    // The working copy waits for a profile to be selected.
    EXPECT_EQ(options->GetMusicVolume(), 70.0f);
    options->SetProfileOptions(Wide(kGuid));
    EXPECT_EQ(options->GetMusicVolume(), 10.0f);
}

TEST_F(GameOptionsTest, AFileThatDoesNotParseWholeCountsAsMissing)
{
    // Both options stand complete before the cut, so a reader that applied elements as it met them
    // would take full screen and the volume 20. The file has to parse to its end before anything
    // is used.
    const std::string whole = std::string("<Options><Common_Options><option id=\"full_screen\" value=\"true\"/>"
                                          "</Common_Options><Profiles_Options><profile_options guid=\"") +
                              kGuid + "\"><option id=\"sound_volume\" value=\"20\"/></profile_options>";
    WriteOptionsFile(whole); // cut off before its end tags
    const auto options = NewOptions();
    options->Load();
    EXPECT_FALSE(options->GetFullScreenMode());
    EXPECT_TRUE(Log().Contains("options.xml cannot be read whole")) << Log().Text();
    options->SetProfileOptions(Wide(kGuid));
    EXPECT_EQ(options->GetSoundVolume(), 0.0f) << "nothing of the broken file was taken";
}

TEST_F(GameOptionsTest, TheLastSaveThatCouldNotBeWrittenIsKnown)
{
    const auto options = NewOptions();
    EXPECT_FALSE(options->LastSaveFailed());
    // A folder where the file goes: no file can replace it.
    std::filesystem::create_directory(saves.File("options.xml"));
    // LastSaveFailed tells of the latest attempt only: false before any save, true after this one,
    // and false again once the folder is gone and a save succeeds.
    EXPECT_FALSE(options->Save());
    EXPECT_TRUE(options->LastSaveFailed());
    std::filesystem::remove(saves.File("options.xml"));
    EXPECT_TRUE(options->Save());
    EXPECT_FALSE(options->LastSaveFailed());
}

TEST_F(GameOptionsTest, OnlyUpdateLocalSettingsAndSaveKeepAChange)
{
    const auto options = NewOptions();
    options->UpdateLocalSettings(); // no profile yet: nothing
    options->Save();
    // The search minds case and spelling, so a Profiles_Options element would not match; only a
    // profile's own entry would.
    EXPECT_EQ(OptionsFile().find("profile_options"), std::string::npos);

    options->SetProfileOptions(Wide(kGuid));
    options->SetSoundVolume(60.0f);
    options->Save();
    // The 60 is in the working copy alone until UpdateLocalSettings, and Save writes from the
    // table. The search is for a bare 60 because whole numbers are saved without decimals.
    EXPECT_EQ(OptionsFile().find("value=\"60\""), std::string::npos) << "not in the table yet";
    options->UpdateLocalSettings();
    options->Save();
    EXPECT_NE(OptionsFile().find("value=\"60\""), std::string::npos);

    // The window's size and depth are not stored.
    ScreenModeInfo mode;
    mode.Width = 800;
    mode.Height = 600;
    mode.Bits32 = true;
    EXPECT_TRUE(options->SetScreenMode(mode));
    EXPECT_EQ(options->GetScreenMode().Width, 800u);
    options->Save();
    // A second store on the same folder stands for the next start of the game. The 800 by 600 and
    // 32 bits lived in the first store only, so this one is back at 1024 by 768.
    const auto restarted = NewOptions();
    restarted->Load();
    EXPECT_EQ(restarted->GetScreenMode().Width, 1024u);
    EXPECT_EQ(restarted->GetScreenMode().Height, 768u);
    EXPECT_FALSE(restarted->GetScreenMode().Bits32);
}

TEST_F(GameOptionsTest, SelectingAProfileAppliesTheScreenModeCursorsAndVolumes)
{
    // The file's entry below has no custom_cursors, so the false that reaches the cursor comes
    // from these defaults.
    SetDefaults("<option id=\"custom_cursors\" value=\"false\"/>");
    WriteOptionsFile(std::string("<Options><Common_Options><option id=\"save_proportions\" value=\"false\"/>"
                                 "</Common_Options><Profiles_Options><profile_options guid=\"") +
                     kGuid +
                     "\"><option id=\"sound_volume\" value=\"20\"/><option id=\"music_volume\" value=\"30\"/>"
                     "<option id=\"voice_volume\" value=\"40\"/></profile_options></Profiles_Options></Options>");
    // The cursor is a singleton that may hold any state by now. Setting it to true first makes the
    // false seen later the work of SetProfileOptions.
    zu::gui::g_Cursor::Instance()->EnableCustomCursors(true);
    const auto options = NewOptions();
    options->Load();
    options->SetProfileOptions(Wide(kGuid));

    // SetProfileOptions has applied the mode by itself, exactly once. The assertion ends the test
    // if nothing was recorded, as modes[0] would then be out of range.
    ASSERT_EQ(platform.modes.size(), 1u);
    EXPECT_FALSE(platform.modes[0].fullscreen);
    EXPECT_FALSE(platform.modes[0].bits32);
    EXPECT_EQ(platform.modes[0].width, 1024u);
    EXPECT_EQ(platform.modes[0].height, 768u);
    EXPECT_EQ(application->GetRenderer()->GetWidth(), 1024u);
    EXPECT_FALSE(zu::gui::g_Cursor::Instance()->IsCustomCursorsEnabled());
    EXPECT_FALSE(options->GetProportionsMode());

    // Three different volumes make a swapped group show, and none is the 100 that the fake gives
    // for a group never set. The sound volume of 20 goes to the videos as well.
    EXPECT_EQ(tracks.GetVolume(), 30.0f);
    EXPECT_EQ(audio.GroupVolume("music"), 30.0f);
    EXPECT_EQ(audio.GroupVolume("sound"), 20.0f);
    EXPECT_EQ(audio.videoVolume, 20.0f);
    EXPECT_EQ(audio.GroupVolume("voice"), 40.0f);

    // The same mode again is no change.
    EXPECT_FALSE(options->ApplyOptionsChanges());
}

TEST_F(GameOptionsTest, FullScreenAsksForTheDesktopSizeAndReadsTheModeBack)
{
    const auto options = NewOptions();
    ScreenModeInfo mode;
    mode.Width = 800;
    mode.Height = 600;
    mode.FullScreen = true;
    options->SetScreenMode(mode);
    EXPECT_TRUE(options->ApplyOptionsChanges());
    ASSERT_EQ(platform.modes.size(), 1u);
    EXPECT_TRUE(platform.modes[0].fullscreen);
    EXPECT_EQ(platform.modes[0].width, platform.desktopWidth) << "whatever the stored size";
    EXPECT_EQ(platform.modes[0].height, platform.desktopHeight);
    EXPECT_TRUE(options->GetFullScreenMode());
    // Has to follow the successful change: this backup, full screen with a stored size of 800 by
    // 600, is what RestoreResolution returns to at the end of the test.
    options->UpdateBackupOptions();

    // A refused change: the options show the mode in force.
    platform.refuses = true;
    // The options ask for a window, the platform refuses, and ApplyOptionsChanges puts the flag
    // back to true, since full screen is still in force.
    options->SetFullScreenMode(false);
    EXPECT_FALSE(options->ApplyOptionsChanges());
    EXPECT_TRUE(options->GetFullScreenMode());

    // RestoreResolution goes back to the backup's mode.
    platform.refuses = false;
    // Chosen but not applied, so RestoreResolution has a pending choice to discard.
    options->SetFullScreenMode(false);
    options->RestoreResolution();
    EXPECT_TRUE(options->GetFullScreenMode());
    EXPECT_EQ(options->GetScreenMode().Width, 800u);
}

TEST_F(GameOptionsTest, RestoreOptionsLeavesTheAudioUntilTheVolumesAreApplied)
{
    const auto options = NewOptions();
    options->SetProfileOptions(Wide(kGuid));
    options->SetMusicVolume(80.0f);
    options->SetDificultyLevel(CGameOptions::DificultyLevelHard);
    options->ApplyMusicChanges();
    // Resets the working copy alone: the getters read 0 while the music group is still at 80. Only
    // the second ApplyMusicChanges carries the 0 to the group and the tracks, so undoing a change
    // that was already applied takes both calls.
    options->RestoreOptions();
    EXPECT_EQ(options->GetMusicVolume(), 0.0f);
    EXPECT_EQ(options->GetDificultyLevel(), CGameOptions::DificultyLevelNoirmal);
    EXPECT_EQ(audio.GroupVolume("music"), 80.0f);
    options->ApplyMusicChanges();
    EXPECT_EQ(audio.GroupVolume("music"), 0.0f);
    EXPECT_EQ(tracks.GetVolume(), 0.0f);
}

TEST(GameOptionsSingletonTest, TheProfileManagerSelectsTheOptionsOfItsCurrentProfile)
{
    // There is no fixture and so no application here: selecting a profile has to work without one
    // and log that the screen mode could not be applied.
    zu::test::LogCapture log;
    CGameOptions& options = g_GameOptions::Instance();
    CProfileManager& profiles = g_ProfileManager::Instance();
    const CProfile* const profile = profiles.CreateProfile(L"Ann", true);
    // Nothing here calls SetProfileOptions, and UpdateLocalSettings does nothing without a
    // selected profile. Finding 12 under the new profile's GUID therefore proves that
    // CreateProfile selected it in the options.
    options.SetSoundVolume(12.0f);
    options.UpdateLocalSettings();
    EXPECT_EQ(options.CreateProfileOptions(profile->GetGUID()).SoundVolume, 12.0f);
    EXPECT_TRUE(log.Contains("no application to apply the screen mode to"));
    // The manager outlives the test, so the profile is removed for the tests that run after it in
    // the same process.
    profiles.Clear();
}

} // namespace
} // namespace game::test
