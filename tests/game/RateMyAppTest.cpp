/*
 * Drives ProcessRateMyApp against a real profile manager and checks when the rating prompt shows,
 * what each answer stores and which addresses get opened. The fixture points the resources and
 * saves at temporary folders and replaces the alert and the address opener with recorders. A test
 * sets the state and the answer, passes a run time in milliseconds, then compares the recorders,
 * the profile in memory and saves.xml on disk. The folders last for the whole test, so rows of a
 * case table clear the profiles and the recorders they check between runs.
 */
#include "SavesTestSupport.h"
#include "game/BundleInfoDictionaryHelper.h"
#include "game/ProfileManager.h"
#include "game/RateMyApp.h"
#include "platform/sys/EndWatch.h"
#include "platform/sys/Launch.h"
#include "platform/window/Alert.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace game::test {
namespace {

using zu::platform::window::AlertRequest;

// Run times are passed in milliseconds while Info.plist holds minutes. A float keeps the values
// used here exact: 30 minutes less 1 is 1799999, so the tests one millisecond before a limit are
// meaningful.
constexpr float kMinute = 60000.0f;

// A resources folder with an Info.plist of the test's values, a profile
// manager on a saves folder, an alert that answers what the test says and
// records what it was asked, and an address opener that records.
class RateMyAppTest : public ::testing::Test
{
protected:
    RateMyAppTest()
    {
        m_Environment.Set("ZU_RESOURCES", m_Resources.Path());
        m_Profiles.SetSavesFolder(Wide(m_Saves.Path()));
        // Both recorders capture this, so they must not outlive the fixture. The setters return
        // what was installed before, which the destructor needs.
        m_PreviousAlert = zu::platform::window::SetAlertSink([this](const AlertRequest& request) {
            alerts.push_back(request);
            // Read when the prompt is shown, so a test may change the answer between two calls.
            return answer;
        });
        m_PreviousOpener = platform::sys::SetAddressOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
    }
    ~RateMyAppTest() override
    {
        // Runs before the members are destroyed, so no alert or address can reach a recorder whose
        // vectors are gone.
        zu::platform::window::SetAlertSink(m_PreviousAlert);
        platform::sys::SetAddressOpener(m_PreviousOpener);
    }

    // Info.plist with these entries of the top-level dict.
    void WriteInfo(const std::string& entries)
    {
        // The entries go in unescaped: a caller writes &amp; for an ampersand.
        m_Resources.Write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
                                            entries + "</dict>\n</plist>\n");
    }

    // Sets the state in memory without writing saves.xml, so a file found later comes from
    // ProcessRateMyApp. After a Clear, call this again rather than use the old reference.
    CProfile& Player(int state)
    {
        CProfile& profile = *m_Profiles.CreateProfile(L"Ann", true);
        profile.SetVariableValue(kRateStateVariable, state);
        return profile;
    }

    // The state as saves.xml holds it; none when nothing was saved.
    std::optional<int> SavedState() const
    {
        // An empty optional keeps "nothing was saved" apart from a saved state whose value is 0.
        if (!FileExists(m_Saves.File("saves.xml")))
            return std::nullopt;
        // A second manager reads the folder, so the result comes from the disk and not from
        // m_Profiles. Index 0 is enough because the tests keep one profile at a time.
        CProfileManager loaded;
        loaded.SetSavesFolder(Wide(m_Saves.Path()));
        loaded.Load();
        return loaded.GetProfile(0u)->GetVariableValue(kRateStateVariable);
    }

    CProfileManager m_Profiles;
    std::vector<AlertRequest> alerts;
    std::vector<std::string> opened;
    // Index of the button pressed. Its meaning depends on the prompt: 1 is later among three
    // buttons but never among two.
    int answer = 0;
    zu::test::LogCapture log;

private:
    zu::test::TempDir m_Resources;
    zu::test::TempDir m_Saves;
    // Declared after the folders and so destroyed before them, ahead of the folder that
    // ZU_RESOURCES names.
    zu::test::ScopedEnvironment m_Environment;
    zu::platform::window::AlertSink m_PreviousAlert;
    platform::sys::AddressOpener m_PreviousOpener;
};

TEST_F(RateMyAppTest, NothingWithoutACurrentProfile)
{
    // Ten hours is past both default limits, so the missing profile is what holds the prompt back.
    ProcessRateMyApp(m_Profiles, 600 * kMinute);
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(SavedState());
}

TEST_F(RateMyAppTest, ThePromptComesWhenItsRunTimeIsReached)
{
    // No Info.plist is written, so the defaults of 30 and 60 minutes apply. A limit counts as
    // reached at its exact millisecond. The 45 minute row shows that a player who chose later
    // waits for the second limit, and state 5 that a value outside the four known states is not
    // asked.
    const struct
    {
        int state;
        float run;
        bool shown;
    } cases[] = {
        {RateStateNotAsked, 30 * kMinute, true}, {RateStateNotAsked, 30 * kMinute - 1, false},
        {RateStateLater, 45 * kMinute, false},   {RateStateLater, 60 * kMinute, true},
        {RateStateRated, 600 * kMinute, false},  {RateStateNever, 600 * kMinute, false},
        {5, 600 * kMinute, false},
    };
    for (const auto& entry : cases) {
        m_Profiles.Clear();
        alerts.clear();
        Player(entry.state);
        ProcessRateMyApp(m_Profiles, entry.run);
        EXPECT_EQ(alerts.size(), entry.shown ? 1u : 0u) << entry.state << " after " << entry.run << " ms";
    }
}

TEST_F(RateMyAppTest, TheAnswerIsRecordedAndSaved)
{
    // The address is expected back with a plain ampersand, after the XML reader has resolved the
    // entity.
    WriteInfo("<key>RateAppUrl</key><string>https://store.example/rate?id=1&amp;a=2</string>\n");
    const struct
    {
        int state;
        int answer;
        size_t buttons;
        int recorded;
    } cases[] = {
        {RateStateNotAsked, 0, 3, RateStateRated},
        {RateStateNotAsked, 1, 3, RateStateLater},
        {RateStateNotAsked, 2, 3, RateStateNever},
        {RateStateLater, 0, 2, RateStateRated},
        {RateStateLater, 1, 2, RateStateNever}, // the second prompt's second button is never
    };
    for (const auto& entry : cases) {
        m_Profiles.Clear();
        alerts.clear();
        opened.clear();
        const CProfile& player = Player(entry.state);
        answer = entry.answer;
        ProcessRateMyApp(m_Profiles, 600 * kMinute);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].buttons.size(), entry.buttons);
        EXPECT_EQ(player.GetVariableValue(kRateStateVariable), entry.recorded);
        // Comparing with the optional fails when nothing was saved. Neighbouring rows record
        // different states, so a saves.xml left by the row before cannot pass for a new save.
        EXPECT_EQ(SavedState(), entry.recorded);
        EXPECT_EQ(opened, entry.recorded == RateStateRated
                              ? std::vector<std::string>{"https://store.example/rate?id=1&a=2"}
                              : std::vector<std::string>{});
    }

    // The texts come from the string table (here its placeholders), the buttons rate, later, never.
    EXPECT_NE(alerts[0].message.find("10001"), std::string::npos);
    // alerts is cleared in each row, so its first entry is the prompt of the last row, the one
    // with two buttons.
    EXPECT_NE(alerts[0].information.find("10002"), std::string::npos);
    m_Profiles.Clear();
    Player(RateStateNotAsked);
    ProcessRateMyApp(m_Profiles, 600 * kMinute);
    // alerts was not cleared before this call, so the first prompt with its three buttons is the
    // last entry.
    const std::vector<std::string>& buttons = alerts.back().buttons;
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_NE(buttons[0].find("10004"), std::string::npos);
    EXPECT_NE(buttons[1].find("10011"), std::string::npos);
    EXPECT_NE(buttons[2].find("10003"), std::string::npos);
}

TEST_F(RateMyAppTest, AnUnansweredPromptRecordsNothing)
{
    const CProfile& player = Player(RateStateNotAsked);
    answer = zu::platform::window::kAlertNotAnswered;
    ProcessRateMyApp(m_Profiles, 600 * kMinute);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(player.GetVariableValue(kRateStateVariable), RateStateNotAsked);
    // With the state unchanged and no file written, the player counts as not yet asked.
    EXPECT_FALSE(SavedState());
}

// The close asks before it saves: while the game's end is forced (a
// session that ends, a player who insists) nobody is there to answer, and
// the prompt must not hold the save. The player is asked at a later close.
TEST_F(RateMyAppTest, WhileTheEndIsForcedNoPromptHoldsTheClose)
{
    const CProfile& player = Player(RateStateNotAsked);
    platform::sys::ForceEnd(60000);
    ProcessRateMyApp(m_Profiles, 600 * kMinute);
    // Needed before the second call below, which expects a prompt again.
    platform::sys::EndOver();
    // The alert recorder is not even reached, yet the outcome matches that of an unanswered
    // prompt.
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(player.GetVariableValue(kRateStateVariable), RateStateNotAsked);
    EXPECT_FALSE(SavedState());
    EXPECT_TRUE(log.Contains("rate the game: the prompt went unanswered")) << log.Text();

    ProcessRateMyApp(m_Profiles, 600 * kMinute);
    EXPECT_EQ(alerts.size(), 1u) << "asked at the next close";
}

TEST_F(RateMyAppTest, OnlyHttpsAddressesAreOpened)
{
    // The scheme matches in either case and something must follow it. A space or control character
    // refuses the address, and a leading space is not trimmed away.
    const struct
    {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://store.example/app", true},
        {"HTTPS://store.example/app", true},
        {"http://store.example/app", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"https://store.example/a b", false},
        {"https://store.example/\x01", false},
        {" https://store.example/app", false},
    };
    for (const auto& entry : cases) {
        WriteInfo(std::string("<key>RateAppUrl</key><string>") + entry.address + "</string>\n");
        m_Profiles.Clear();
        opened.clear();
        const CProfile& player = Player(RateStateNotAsked);
        ProcessRateMyApp(m_Profiles, 600 * kMinute);
        EXPECT_EQ(opened.size(), entry.opens ? 1u : 0u) << entry.address;
        // The state records the player's answer, not whether an address was opened.
        EXPECT_EQ(player.GetVariableValue(kRateStateVariable), RateStateRated) << entry.address;
    }
    EXPECT_TRUE(log.Contains("is no https address; not opened"));

    // No address at all: rated all the same, nothing opened.
    WriteInfo("");
    m_Profiles.Clear();
    opened.clear();
    const CProfile& player = Player(RateStateNotAsked);
    ProcessRateMyApp(m_Profiles, 600 * kMinute);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(player.GetVariableValue(kRateStateVariable), RateStateRated);
}

TEST_F(RateMyAppTest, TheRunTimesComeFromTheBundle)
{
    WriteInfo("<key>FirstRateSessionTime</key><integer>2</integer>\n"
              "<key>SecondRateSessionTime</key><string> 5 minutes</string>\n");
    Player(RateStateNotAsked);
    // One millisecond short leaves the state as it was, so the same player can be asked by the
    // next call at 2 * 60000 = 120000 ms.
    ProcessRateMyApp(m_Profiles, 2 * kMinute - 1);
    EXPECT_TRUE(alerts.empty());
    ProcessRateMyApp(m_Profiles, 2 * kMinute);
    EXPECT_EQ(alerts.size(), 1u);

    // Run times that would wrap round 32 bits never come due.
    WriteInfo("<key>FirstRateSessionTime</key><integer>2147483647</integer>\n");
    // In 32 bits 2147483647 * 60000 would wrap to -60000, a limit that any run time has already
    // passed, and the prompt would show at once.
    m_Profiles.Clear();
    alerts.clear();
    Player(RateStateNotAsked);
    ProcessRateMyApp(m_Profiles, 600 * kMinute);
    EXPECT_TRUE(alerts.empty());

    // A value is read as its leading whole number after spaces, so 45.7 gives 45 and text without
    // digits gives 0. The 30 is the fallback passed in below, returned for a string element with
    // no text.
    const struct
    {
        const char* value;
        int read;
    } cases[] = {
        {"<integer>45</integer>", 45}, {"<string> 12abc</string>", 12}, {"<string>abc</string>", 0},
        {"<real>45.7</real>", 45},     {"<string></string>", 30},       {"<true/>", 0},
    };
    for (const auto& entry : cases) {
        WriteInfo(std::string("<key>FirstRateSessionTime</key>") + entry.value + "\n");
        EXPECT_EQ(extra_stuff::CBundleInfoDictionaryHelper::GetIntValue("FirstRateSessionTime", 30), entry.read)
            << entry.value;
    }
    EXPECT_EQ(extra_stuff::CBundleInfoDictionaryHelper::GetIntValue("Missing", 60), 60);
    EXPECT_EQ(extra_stuff::CBundleInfoDictionaryHelper::GetStringValue("Missing", "none"), "none");
}

} // namespace
} // namespace game::test
