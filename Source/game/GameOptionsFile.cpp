// The `option` elements of options.xml and of default_options: the option
// types' defaults, and the options store's Load and Save.
#include "game/GameOptions.h"

#include "game/SavesFolder.h"
#include "game/SavesXml.h"
#include "game/misc/Constants.h"
#include "platform/sys/EndWatch.h"
#include "zu/core/Settings.h"
#include "zu/diag/Log.h"
#include "zu/misc/FileUtils.h"
#include "zu/misc/ParseNumber.h"
#include "zu/misc/ToString.h"
#include "zu/misc/XmlWriter.h"
#include "zu/misc/sys/Files.h"

#include <cmath>
#include <optional>

namespace game {

namespace {

// Start values, before the defaults.
constexpr uint32_t kStartWidth = 1024;
constexpr uint32_t kStartHeight = 768;

// Where options come from, for the log.
constexpr const char* kDefaultsSource = "default_options";
constexpr const char* kFileSource = "options.xml";

// The value of the group's first `option` child with that id; none when
// there is no such child or it has no value.
std::optional<std::string> FindOptionValue(const zu::core::CSettingsGroup& group, const char* id)
{
    const zu::core::CSettingsGroup* const option = group.GetChildByAttributeRef("option", "id", id);
    if (option == nullptr)
        return std::nullopt;
    const zu::core::CSettingsGroup::KeyVal* const value = option->FindAttribute("value");
    if (value == nullptr)
        return std::nullopt;
    return value->value.Text();
}

// A whole decimal number, empty text giving 0. Volumes are handed on to the
// mixer, so "nan" and "inf" are no numbers here.
bool ReadValue(const std::string& text, float& value)
{
    if (text.empty()) {
        value = 0.0f;
        return true;
    }
    float read = 0.0f;
    if (!zu::misc::ParseExactNumber(text, read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool ReadValue(const std::string& text, int32_t& value)
{
    if (text.empty()) {
        value = 0;
        return true;
    }
    int read = 0;
    if (!zu::misc::ParseExactNumber(text, read))
        return false;
    value = read;
    return true;
}

// Exactly "true", in that letter case; any other text is false.
bool ReadValue(const std::string& text, bool& value)
{
    value = text == "true";
    return true;
}

const char* WrittenValue(float value)
{
    return zu::misc::ToString(value);
}

const char* WrittenValue(int32_t value)
{
    return zu::misc::ToString(static_cast<int>(value));
}

const char* WrittenValue(bool value)
{
    return zu::misc::ToString(value);
}

// Reads the option `id` of the group into field. An absent option leaves
// the field as it is; a value that does not read is logged and fallback
// takes its place.
template <typename T>
void ReadOption(const zu::core::CSettingsGroup& group, const char* id, T& field, const T& fallback,
                const char* source)
{
    const std::optional<std::string> text = FindOptionValue(group, id);
    if (!text)
        return;
    if (ReadValue(*text, field))
        return;
    field = fallback;
    zu::diag::g_Log::Instance().LogA(kGameLogChannel, zu::diag::LogWarning,
                                     "%s: option %s holds \"%s\", not a number; its default stands", source,
                                     id, text->c_str());
}

void WriteOption(zu::misc::CXmlElement& parent, const char* id, const char* value)
{
    zu::misc::CXmlElement option(parent, "option");
    option.Attr("id", id);
    option.Attr("value", value);
}

// Calls visit(id, field, other's field) for the profile options, in the
// order options.xml holds them.
template <class Options, class Other, class Visit>
void VisitProfileOptions(Options& options, Other& other, Visit visit)
{
    visit("sound_volume", options.SoundVolume, other.SoundVolume);
    visit("music_volume", options.MusicVolume, other.MusicVolume);
    visit("voice_volume", options.VoiceVolume, other.VoiceVolume);
    visit("brightness", options.Brightness, other.Brightness);
    visit("custom_cursors", options.CustomCursors, other.CustomCursors);
    visit("dificulty_level", options.DificultyLevel, other.DificultyLevel);
}

template <class Options, class Other, class Visit>
void VisitCommonOptions(Options& options, Other& other, Visit visit)
{
    visit("full_screen", options.FullScreen, other.FullScreen);
    visit("save_proportions", options.KeepProportions, other.KeepProportions);
}

// Reads the options from a group of `option` elements; fallback holds what
// a value that does not read becomes.
void ReadProfileOptions(const zu::core::CSettingsGroup& group, ProfileOptions& options,
                        const ProfileOptions& fallback, const char* source)
{
    VisitProfileOptions(options, fallback, [&](const char* id, auto& field, const auto& other) {
        ReadOption(group, id, field, other, source);
    });
}

void ReadCommonOptions(const zu::core::CSettingsGroup& group, CommonOptions& options, const CommonOptions& fallback,
                       const char* source)
{
    VisitCommonOptions(options, fallback, [&](const char* id, bool& field, const bool& other) {
        ReadOption(group, id, field, other, source);
    });
}

const zu::core::CSettingsGroup& DefaultOptions()
{
    return misc::GetConstants().GetChild("default_options");
}

} // namespace

ScreenModeInfo::ScreenModeInfo()
    : Width(kStartWidth), Height(kStartHeight), Bits32(false), FullScreen(false), KeepProportions(true)
{
}

CommonOptions::CommonOptions()
{
    ResetToDefaults();
}

void CommonOptions::ResetToDefaults()
{
    static_cast<ScreenModeInfo&>(*this) = ScreenModeInfo();
    const CommonOptions start = *this;
    ReadCommonOptions(DefaultOptions(), *this, start, kDefaultsSource);
}

ProfileOptions::ProfileOptions()
{
    ResetToDefaults();
}

void ProfileOptions::ResetToDefaults()
{
    DificultyLevel = 0;
    SoundVolume = 0.0f;
    MusicVolume = 0.0f;
    VoiceVolume = 0.0f;
    Brightness = 0.0f;
    CustomCursors = true;
    const ProfileOptions start = *this;
    ReadProfileOptions(DefaultOptions(), *this, start, kDefaultsSource);
}

const wchar_t CGameOptions::kOptionsFileName[] = L"options.xml";

std::wstring CGameOptions::FilePath() const
{
    return SavesFilePath(m_SavesFolder, kOptionsFileName);
}

void CGameOptions::Load()
{
    const std::wstring path = FilePath();
    // A tree of its own each time, so what an earlier load held cannot mix in.
    m_Settings.reset(new zu::core::CSettings());
    // A file not there yet (the first start) is no fault: the defaults stand,
    // and the profile manager's line tells of the first start. Without a
    // saves folder there is no file to read.
    if (!path.empty() && zu::ZUaccess(path.c_str(), 0) == 0 && !m_Settings->LoadXmlDirect(path)) {
        // Cut off or broken by hand: what was read before the fault is not
        // the whole file, so none of it counts.
        zu::diag::g_Log::Instance().LogA(kGameLogChannel, zu::diag::LogError,
                                         "options.xml cannot be read whole; the default options stand");
        m_Settings.reset(new zu::core::CSettings());
    }

    m_Options.clear();
    const zu::core::CSettingsGroup& root = m_Settings->GetChild("Options");
    const ProfileOptions defaults;
    const zu::core::CSettingsGroup& profiles = root.GetChild("Profiles_Options");
    for (const zu::core::CSettingsGroup* child = profiles.GetFirstChildRef(); child;
         child = child->GetNextSiblingRef()) {
        if (!IsElement(*child, "profile_options"))
            continue;
        const std::wstring guid = ReadWideAttribute(*child, "guid");
        ProfileOptions& entry = CreateProfileOptions(guid);
        entry.GUID = guid;
        ReadProfileOptions(*child, entry, defaults, kFileSource);
    }
    if (const zu::core::CSettingsGroup* common = root.GetChildRef("Common_Options")) {
        const CommonOptions commonDefaults;
        ReadCommonOptions(*common, m_CommonOptions, commonDefaults, kFileSource);
    }
    m_BackupCommonOptions = m_CommonOptions;
}

bool CGameOptions::Save()
{
    const ::platform::sys::CSaveInProgress saving(kFileSource);
    zu::misc::CXmlWriter writer(true);
    {
        zu::misc::CXmlElement root(writer, "Options");
        {
            zu::misc::CXmlElement common(root, "Common_Options");
            VisitCommonOptions(m_CommonOptions, m_CommonOptions, [&](const char* id, bool value, bool) {
                WriteOption(common, id, WrittenValue(value));
            });
        }
        zu::misc::CXmlElement profiles(root, "Profiles_Options");
        for (const auto& entry : m_Options) {
            zu::misc::CXmlElement element(profiles, "profile_options");
            element.Attr("guid", entry.first.c_str());
            VisitProfileOptions(entry.second, entry.second, [&](const char* id, const auto& value, const auto&) {
                WriteOption(element, id, WrittenValue(value));
            });
        }
    }
    const std::wstring path = FilePath();
    // The writer logs a failure; the file on disk then stays as it was.
    // Without a saves folder nothing is written, and the start said why.
    m_LastSaveFailed = path.empty() || !writer.SaveToFile(path);
    if (!m_LastSaveFailed)
        zu::misc::SetNamedFullAccess(path);
    UpdateBackupOptions();
    return !m_LastSaveFailed;
}

} // namespace game
