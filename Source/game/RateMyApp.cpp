#include "game/RateMyApp.h"

#include "game/BundleInfoDictionaryHelper.h"
#include "game/ProfileManager.h"
#include "game/RateMyAppDialog.h"
#include "game/SavesXml.h"
#include "platform/sys/Launch.h"
#include "zu/core/TimeManager.h"
#include "zu/diag/Log.h"

#include <cstdint>
#include <strings.h>

namespace game {

const char kRateStateVariable[] = "app_rate_state";

namespace {

constexpr int kDefaultFirstSessionMinutes = 30;
constexpr int kDefaultSecondSessionMinutes = 60;
constexpr int64_t kMillisecondsPerMinute = 60000;
constexpr char kSecureScheme[] = "https://";

// The run a session time asks for. Formed in 64 bits: a large value from
// the bundle must not wrap round into a negative time that is always due.
float SessionMilliseconds(int minutes)
{
    return static_cast<float>(static_cast<int64_t>(minutes) * kMillisecondsPerMinute);
}

// The address comes from the bundle: only an https address with something
// after the scheme, in printable characters without blanks, is handed to
// the desktop, so no other scheme (a file, a program) can be opened.
bool IsSecureWebAddress(const std::string& address)
{
    const size_t schemeLength = sizeof(kSecureScheme) - 1;
    if (address.size() <= schemeLength || strncasecmp(address.c_str(), kSecureScheme, schemeLength) != 0)
        return false;
    for (const char character : address)
        if (static_cast<unsigned char>(character) <= ' ' || static_cast<unsigned char>(character) >= 0x7F)
            return false;
    return true;
}

void OpenRatingAddress()
{
    zu::diag::CLog& log = zu::diag::g_Log::Instance();
    const std::string address = extra_stuff::CBundleInfoDictionaryHelper::GetStringValue("RateAppUrl", "");
    if (address.empty()) {
        log.LogA(kGameLogChannel, zu::diag::LogWarning, "rate the game: the bundle names no RateAppUrl");
        return;
    }
    if (!IsSecureWebAddress(address)) {
        log.LogA(kGameLogChannel, zu::diag::LogWarning, "rate the game: RateAppUrl \"%s\" is no https address; not opened",
                 address.c_str());
        return;
    }
    if (!platform::sys::OpenAddress(address))
        log.LogA(kGameLogChannel, zu::diag::LogError, "rate the game: cannot open %s", address.c_str());
}

} // namespace

void ProcessRateMyApp(CProfileManager& profiles, float runMilliseconds)
{
    CProfile* const profile = profiles.GetCurrentProfile();
    if (profile == nullptr)
        return;
    const int firstMinutes =
        extra_stuff::CBundleInfoDictionaryHelper::GetIntValue("FirstRateSessionTime", kDefaultFirstSessionMinutes);
    const int secondMinutes =
        extra_stuff::CBundleInfoDictionaryHelper::GetIntValue("SecondRateSessionTime", kDefaultSecondSessionMinutes);
    const int state = profile->GetVariableValue(kRateStateVariable);
    const bool due = (state == RateStateNotAsked && runMilliseconds >= SessionMilliseconds(firstMinutes)) ||
                     (state == RateStateLater && runMilliseconds >= SessionMilliseconds(secondMinutes));
    if (!due)
        return;

    const int answer = extra_stuff::CRateMyAppDialog::Show(state == RateStateNotAsked);
    switch (answer) {
    case extra_stuff::CRateMyAppDialog::ResultNotAnswered:
        // Nobody chose: the player is asked again at a later close.
        zu::diag::g_Log::Instance().LogA(kGameLogChannel, zu::diag::LogWarning,
                                         "rate the game: the prompt went unanswered");
        return;
    case extra_stuff::CRateMyAppDialog::ResultRate:
        OpenRatingAddress();
        profile->SetVariableValue(kRateStateVariable, RateStateRated);
        break;
    case extra_stuff::CRateMyAppDialog::ResultLater:
        profile->SetVariableValue(kRateStateVariable, RateStateLater);
        break;
    default:
        profile->SetVariableValue(kRateStateVariable, RateStateNever);
        break;
    }
    profiles.Save();
}

void ProcessRateMyApp()
{
    ProcessRateMyApp(g_ProfileManager::Instance(), zu::core::g_TimeManager::Instance().GetSysTime());
}

} // namespace game
