// The application's construction: the settings of game.xml, the per-user
// data folder and the log.
#include "zu/core/Application.h"

#include "platform/sys/Bundle.h"
#include "platform/sys/EndState.h"
#include "zu/core/mac/MainBundle.h"
#include "zu/core/mac/StandaloneApplicationMacOSX.h"
#include "zu/diag/Log.h"
#include "zu/diag/Message.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/GamePack.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/StringTable.h"
#include "zu/misc/sys/AppData.h"
#include "zu/misc/sys/FolderLock.h"
#include "zu/misc/sys/Paths.h"
#include "zu/misc/unicode.h"

#include <string>

namespace zu::core {

namespace {

constexpr const char* kLogTag = "app";
constexpr const char* kSettingsGroup = "settings";
constexpr const wchar_t* kLogFileName = L"log.zulog";
constexpr const char* kGameSettingsFile = "game.xml";
// How long a start waits for a copy on its data folder whose end has begun:
// that end's bound, and time for the exit that follows it (a sanitized
// build's checks at the exit take seconds).
constexpr unsigned kEndingCopyWaitMilliseconds = ::platform::sys::kEndMilliseconds + 7000;
// The longest bundle identifier read for the data folder's name.
constexpr size_t kMaxBundleIdentifier = 254;

// A number of the settings. Present and empty reads as 0; a value that is
// no whole number is reported and leaves the field as it was, where the
// original reading ended the program.
template <typename Number>
void ReadNumber(const CSettingsGroup& settings, const char* key, Number& field, std::vector<std::string>& problems)
{
    if (!settings.IsValue(key))
        return;
    const std::string& text = settings.GetValue(key);
    if (text.empty()) {
        field = 0;
        return;
    }
    Number value = 0;
    if (zu::misc::ParseExactNumber(text, value))
        field = value;
    else
        problems.push_back(std::string("game.xml: settings value ") + key + "=\"" + text +
                           "\" is not a whole number; it is ignored");
}

} // namespace

void CApplication::FindGameFiles(const std::vector<std::string>& requiredFiles)
{
    const std::string named = ::platform::sys::MainBundleResourcesFolder();
    m_GameFolder = named;
    if (!EnterMainBundleResourcesFolder()) {
        m_StartProblem = "the game's folder \"" + named + "\" (" + ::platform::sys::kResourcesFolderVariable +
                         ") cannot be opened";
        return;
    }
    wchar_t current[zu::ZUCurrentDirectorySize];
    if (zu::ZUGetCurrentDirectory(current))
        m_GameFolder = zu::misc::WStringToUTF8(current);

    // The string table is the first reader of the game pack, which checks the pack then.
    zu::misc::g_StringTable::Instance().Load();
    const zu::CGamePack& pack = zu::g_GamePack::Instance();
    if (!pack.IsGamePackPresent() && zu::ZUPathFileExists(zu::misc::UTF8ToWString(zu::g_FileName).c_str())) {
        m_StartProblem = std::string(zu::g_FileName) + " in \"" + m_GameFolder + "\" is damaged";
        return;
    }
    if (!m_Settings->LoadXml(kGameSettingsFile)) {
        m_StartProblem = std::string(kGameSettingsFile) +
                         (pack.Access(kGameSettingsFile) ? " in \"" + m_GameFolder + "\" cannot be read"
                                                         : " is missing from \"" + m_GameFolder + "\"");
        return;
    }
    for (const std::string& file : requiredFiles)
        if (!pack.Access(file.c_str())) {
            m_StartProblem = file + " is missing from \"" + m_GameFolder + "\"";
            return;
        }
}

void CApplication::ReadSettings()
{
    const CSettingsGroup& settings = m_Settings->GetChild(kSettingsGroup);
    const zu::misc::CStringTable& strings = zu::misc::g_StringTable::Instance();

    unsigned long debugLevel = m_DebugLevel;
    ReadNumber(settings, "debug", debugLevel, m_EarlyProblems);
    m_DebugLevel = uint32_t(debugLevel);
    m_CompanyName = strings.FormatByStringsID(settings.GetValue("company"));
    m_ProductName = strings.FormatByStringsID(settings.GetValue("product"));
    unsigned long version = m_Version;
    ReadNumber(settings, "version", version, m_EarlyProblems);
    m_Version = uint32_t(version);
    if (settings.IsValue("full_version"))
        m_FullVersion = zu::misc::ANSIToWString(settings.GetValue("full_version"));

    m_WindowTitle = strings.FormatByStringsID(settings.GetValue("window_title"));
    if (m_WindowTitle.empty()) {
        // Version 105 is 1.5 and 120 is 1.20: major and minor as plain numbers.
        m_WindowTitle = m_ProductName + L" ";
        if (!m_FullVersion.empty())
            m_WindowTitle += m_FullVersion;
        else
            m_WindowTitle += std::to_wstring(m_Version / 100) + L"." + std::to_wstring(m_Version % 100);
    }

    if (settings.IsValue("macosx_fs_options")) {
        int options = CStandaloneApplicationMacOSX::GetFullscreenOptions();
        ReadNumber(settings, "macosx_fs_options", options, m_EarlyProblems);
        CStandaloneApplicationMacOSX::SetFullscreenOptions(options);
    }
}

void CApplication::CreateDataFolder()
{
    std::wstring folder = zu::misc::GetAppDataFolderForPlatform();
    if (folder.empty()) {
        m_EarlyProblems.push_back("there is no per-user data folder");
        return;
    }

    // Each name becomes one folder below the per-user folder. They come from
    // data, so a name that would lead elsewhere ("..", "a/b") is left out
    // rather than followed; an empty one adds nothing.
    std::vector<std::wstring> names;
    if (m_Settings->GetChild(kSettingsGroup).GetValue("mac_app_store") == "true") {
        const std::string identifier = GetMainBundleIdentifier().substr(0, kMaxBundleIdentifier);
        if (identifier.empty())
            m_EarlyProblems.push_back("mac_app_store is \"true\" but Info.plist gives no CFBundleIdentifier");
        names.push_back(zu::misc::ANSIToWString(identifier));
    } else {
        names.push_back(m_CompanyName);
        names.push_back(m_ProductName);
    }
    for (const std::wstring& name : names) {
        if (name.empty())
            continue;
        if (!zu::misc::IsPlainFolderName(name)) {
            m_EarlyProblems.push_back("the name \"" + zu::misc::WStringToUTF8(name) +
                                      "\" cannot name a folder of its own; the data folder leaves it out");
            continue;
        }
        const std::wstring longer = zu::misc::AppendPath(folder, name);
        if (longer.empty()) {
            m_EarlyProblems.push_back("the data folder's path would be too long with \"" +
                                      zu::misc::WStringToUTF8(name) + "\"; it is left out");
            continue;
        }
        folder = longer;
    }
    while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();

    // Made when missing; a file in its place is no folder either.
    if (!zu::ZUPathCreateDirectory(folder.c_str())) {
        // Nothing the game writes could be kept: the player must know.
        zu::diag::message::ShowFormatA("Error", "The folder for the game's log and saves cannot be made: %s",
                                       zu::misc::WStringToUTF8(folder).c_str());
        return;
    }
    m_DataFolder = folder;
}

void CApplication::LockDataFolder()
{
    if (m_DataFolder.empty())
        return;
    // A copy whose end has begun goes within its end's bound and its exit.
    m_DataFolderLock.reset(new zu::misc::CFolderLock(m_DataFolder, kEndingCopyWaitMilliseconds));
    if (m_DataFolderLock->GetState() == zu::misc::CFolderLock::State::Unavailable)
        m_EarlyProblems.push_back("the data folder cannot be locked (" + m_DataFolderLock->GetErrorText() +
                                  "): a second copy of the game would not be noticed");
}

void CApplication::OpenLog()
{
    zu::diag::CLog& log = zu::diag::g_Log::Instance();
    // Without a data folder, or with one another copy holds (its log file is
    // that copy's), the log goes to the standard error stream.
    const bool ownFolder = !m_DataFolder.empty() && !IsAnotherInstanceRunning();
    log.Init(ownFolder ? zu::misc::AppendPath(m_DataFolder, kLogFileName).c_str() : nullptr);
    log.LogA(kLogTag, zu::diag::LogInfo, "app created");
    for (const std::string& problem : m_EarlyProblems)
        log.LogA(kLogTag, zu::diag::LogError, "%s", problem.c_str());
    m_EarlyProblems.clear();
}

} // namespace zu::core
