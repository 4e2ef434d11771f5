/*
 * Publishes the game's C++ API to Lua. Three functions build tables of classes, functions and
 * singletons under the script scope "game": one for profiles, one for options and records, one for
 * level scripts. LuaBind gives the main state the first two and also publishes __QEBindGame,
 * through which a script gives another state the first and the third. Both enclose their inserts
 * between StartBinding and FinishBinding, and both insert the profile table through BindProfiles,
 * whose CProfile class then marks the state as bound. A few wrappers take the place of calls that
 * scripts cannot make directly.
 */
#include "game/lua/GameLuaBind.h"

#include "game/App.h"
#include "game/BackgroundSounds.h"
#include "game/GameOptions.h"
#include "game/GameQuest.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/RecordTable.h"
#include "game/TrackManager.h"
#include "game/lua/ScriptHelpers.h"
#include "game/misc/ClipHelpers.h"
#include "game/misc/TextHelpers.h"
#include "qe/Level.h"
#include "zu/graphics/Font.h"
#include "zu/graphics/Renderer.h"
#include "zu/gui/BaseWidget.h"
#include "zu/lua/BindingTemplates.h"
#include "zu/lua/Lua.h"
#include "zu/lua/LuaBindSupport.h"
#include "zu/lua/mluabind/impl/Class.h"
#include "zu/lua/mluabind/impl/StdString.h"
#include "zu/misc/animation/Clip.h"

#include <optional>

namespace game {

namespace {

using mluabind::Class;
using mluabind::Declare;
using mluabind::Function;
using mluabind::LivesForTheRun;

// A screen mode has no script class, so scripts can neither receive one nor
// hand one over: both methods refuse the call as a script error.
void GetScreenModeRefused(const CGameOptions&)
{
    // A free function whose first parameter is the options object can be listed with Method beside
    // the real members. The script thus finds GetScreenMode under its usual name and gets an error
    // that gives the full path. The void result means that no made-up mode is handed back.
    zu::lua::ReportScriptError("game.CGameOptions.GetScreenMode", "screen modes have no script class");
}

std::optional<bool> SetScreenModeRefused(CGameOptions&)
{
    // The empty optional goes with the report: the call claims neither success nor failure, which
    // a plain true or false would do.
    zu::lua::ReportScriptError("game.CGameOptions.SetScreenMode", "screen modes have no script class");
    return std::nullopt;
}

// The text functions of the game's helpers take a pointer; a nil text is a
// script error rather than a null handed on.
void CalcTextDrawRect(zu::graphics::CRenderer* renderer, const zu::graphics::CFont& font, const wchar_t* text,
                      zu::misc::Rect<float>& rectangle, unsigned int flags, unsigned int count)
{
    // For a nil text nothing is calculated and the rectangle keeps the caller's values. The misc::
    // prefix is needed because this wrapper has the helper's name and would hide it. The font
    // comes in as a reference and is passed on by its address, so the script binding deals with an
    // object while the helper gets the pointer it takes.
    if (zu::lua::IsText(text, "game.misc.CalcTextDrawRect"))
        misc::CalcTextDrawRect(renderer, &font, text, rectangle, flags, count);
}

// The table common to the main state and the level states. It has to keep the CProfile class,
// because __QEBindGame looks for that class to tell whether a state is bound already. An entry
// added here must not be repeated in the other two tables, or one state would get it twice.
mluabind::i::DeclaratorClass& DeclareProfiles()
{
    typedef CProfileAchievementsStats Stats;
    // These typedefs pick one overload each, since the address of an overloaded method is
    // ambiguous without a target type. GetProfile and SetCurrentProfile are each listed twice
    // under one script name, by index and by name, so the argument's type decides which one runs.
    typedef const CProfile* (CProfileManager::*ProfileByIndex)(unsigned int) const;
    typedef const CProfile* (CProfileManager::*ProfileByName)(const std::wstring&) const;
    // The non-const overload is chosen, so the current profile comes back as a mutable pointer,
    // whereas both forms of GetProfile return a pointer to const.
    typedef CProfile* (CProfileManager::*CurrentProfile)();
    typedef void (CProfileManager::*SelectByName)(const std::wstring&);
    typedef void (CProfileManager::*SelectByIndex)(unsigned int);
    // Chosen for its plain reference: a script that adds a level or sets a time through it changes
    // the profile's own statistics.
    typedef CProfileAchievementsStats& (CProfile::*OwnStats)();

    // Method, Member and Constant calls bind tighter than +, so they extend the class just before
    // them, and each + then adds a finished entry to "game". The parentheses round an inner
    // Declare matter: without them its Function would be added to "game" itself, and the Instance
    // functions of the different singletons would meet there under one name. Classes without a
    // Constructor entry, such as CTrackManager, are not made by scripts but reached through
    // Instance, as in game.g_TrackManager.Instance().
    return *Declare("game") + (*Declare("misc") + Function("ReplaceTextInClipW", &misc::ReplaceTextInClipW)) +
           Class<CTrackManager>("CTrackManager")
               .Method("InitTracks", &CTrackManager::InitTracks)
               .Method("SetActiveGroup", &CTrackManager::SetActiveGroup)
               .Method("ReplayGroup", &CTrackManager::ReplayGroup) +
           (*Declare("g_TrackManager") + Function("Instance", LivesForTheRun<&g_TrackManager::Instance>)) +
           Class<CApp>("CApp")
               .Constant("StateNormal", CApp::StateNormal)
               .Constant("StateRecord", CApp::StateRecord)
               .Constant("StatePlayback", CApp::StatePlayback)
               .Method("GetState", &CApp::GetState)
               .Method("GetStateLevel", &CApp::GetStateLevel) +
           Class<CGameQuest>("CGameQuest")
               .Constructor<>()
               .Method("Load", &CGameQuest::Load)
               .Method("GetLevelById", &CGameQuest::GetLevelById) +
           Class<Stats>("CProfileAchievementsStats")
               .Member("RightClicksInSuccess", &Stats::RightClicksInSuccess)
               .Member("HogObjectsFoundInSuccess", &Stats::HogObjectsFoundInSuccess)
               .Member("GameTime", &Stats::GameTime)
               .Member("HogTime", &Stats::HogTime)
               .Method("AddEasyLevel", &Stats::AddEasyLevel)
               .Method("AddHardLevel", &Stats::AddHardLevel)
               .Method("EnumEasyLevels", &Stats::EnumEasyLevels)
               .Method("EnumHardLevels", &Stats::EnumHardLevels) +
           Class<CProfile>("CProfile")
               .Constructor<>()
               .Constant("SaveGameTypeBase", CProfile::SaveGameTypeBase)
               .Constant("SaveGameTypeBonus", CProfile::SaveGameTypeBonus)
               .Constant("GameStepTypeLevel", CProfile::GameStepTypeLevel)
               .Constant("GameStepTypeComics", CProfile::GameStepTypeComics)
               .Constant("LevelStateTypeNew", CProfile::LevelStateTypeNew)
               .Constant("LevelStateTypeInGame", CProfile::LevelStateTypeInGame)
               .Constant("LevelStateTypeFinished", CProfile::LevelStateTypeFinished)
               .Method("GetGUID", &CProfile::GetGUID)
               .Method("SetName", &CProfile::SetName)
               .Method("GetName", &CProfile::GetName)
               .Method("GetStep", &CProfile::GetStep)
               .Method("SetStep", &CProfile::SetStep)
               .Method("SetSaveGameType", &CProfile::SetSaveGameType)
               .Method("GetSaveGameType", &CProfile::GetSaveGameType)
               .Method("GetStepType", &CProfile::GetStepType)
               .Method("SetStepType", &CProfile::SetStepType)
               .Method("GetPointsCount", &CProfile::GetPointsCount)
               .Method("SetPointsCount", &CProfile::SetPointsCount)
               .Method("GetHintsCount", &CProfile::GetHintsCount)
               .Method("SetHintsCount", &CProfile::SetHintsCount)
               .Method("GetThermometerPoints", &CProfile::GetThermometerPoints)
               .Method("SetThermometerPoints", &CProfile::SetThermometerPoints)
               .Method("GetAlphaThermometerPoints", &CProfile::GetAlphaThermometerPoints)
               .Method("SetAlphaThermometerPoints", &CProfile::SetAlphaThermometerPoints)
               .Method("GetSaveFileName", &CProfile::GetSaveFileName)
               .Method("GetLevelState", &CProfile::GetLevelState)
               .Method("SetLevelState", &CProfile::SetLevelState)
               .Method("GetHintsUseCount", &CProfile::GetHintsUseCount)
               .Method("SetHintsUseCount", &CProfile::SetHintsUseCount)
               .Method("GetHintsUseFlag", &CProfile::GetHintsUseFlag)
               .Method("SetHintsUseFlag", &CProfile::SetHintsUseFlag)
               .Method("GetGameGUID", &CProfile::GetGameGUID)
               .Method("SetGameGUID", &CProfile::SetGameGUID)
               .Method("SetComicsStepAvailable", &CProfile::SetComicsStepAvailable)
               .Method("SetLevelStepAvailable", &CProfile::SetLevelStepAvailable)
               .Method("IsComicsStepAvailable", &CProfile::IsComicsStepAvailable)
               .Method("IsLevelStepAvailable", &CProfile::IsLevelStepAvailable)
               .Method("SetVariableValue", &CProfile::SetVariableValue)
               .Method("GetVariableValue", &CProfile::GetVariableValue)
               .Method("GetAchievementsStats", static_cast<OwnStats>(&CProfile::GetAchievementsStats))
               .Method("UpdateSaveFileCRC", &CProfile::UpdateSaveFileCRC)
               .Method("CheckSaveFileCRC", &CProfile::CheckSaveFileCRC) +
           Class<CProfileManager>("CProfileManager")
               .Method("Save", &CProfileManager::Save)
               .Method("SetCurrentProfile", static_cast<SelectByName>(&CProfileManager::SetCurrentProfile))
               .Method("SetCurrentProfile", static_cast<SelectByIndex>(&CProfileManager::SetCurrentProfile))
               .Method("EnumProfiles", &CProfileManager::EnumProfiles)
               .Method("GetProfile", static_cast<ProfileByIndex>(&CProfileManager::GetProfile))
               .Method("GetProfile", static_cast<ProfileByName>(&CProfileManager::GetProfile))
               .Method("GetCurrentProfile", static_cast<CurrentProfile>(&CProfileManager::GetCurrentProfile))
               .Method("Rename", &CProfileManager::Rename)
               .Method("DeleteProfile", &CProfileManager::DeleteProfile)
               .Method("CreateProfile", &CProfileManager::CreateProfile)
               .Method("Clear", &CProfileManager::Clear)
               .Method("GetSavesFolder", &CProfileManager::GetSavesFolder)
               .Method("GetCorruptFlag", &CProfileManager::GetCorruptFlag)
               .Method("SetCorruptFlag", &CProfileManager::SetCorruptFlag)
               .Method("GetKeptDamagedFile", &CProfileManager::GetKeptDamagedFile) +
           (*Declare("g_ProfileManager") + Function("Instance", LivesForTheRun<&g_ProfileManager::Instance>)) +
           Function("IsValidProfileName", &misc::IsValidProfileName) +
           Function("GetNextClipPhraseTime", &misc::GetNextClipPhraseTime);
}

// The main state's own table, inserted by LuaBind after the profiles. It holds the full
// CGameOptions with its setters and Save, and the record table; level states get neither from
// __QEBindGame.
mluabind::i::DeclaratorClass& DeclareMainStateEntries()
{
    typedef CRecordTable::RecordsIteratorT Records;

    // CalcTextDrawRect here is the wrapper above, so a nil text from a script is caught before the
    // helper runs. The quoted names are what scripts write, the spelling DificultyLevelNoirmal
    // included: changing a string breaks the scripts that use it, even though the C++ side still
    // compiles.
    return *Declare("game") + Function("CharToInt", &CharToInt) +
           (*Declare("misc") + Function("CalcTextDrawRect", &CalcTextDrawRect) +
            Function("CreateGUIDString", &CreateGUIDStringW)) +
           Class<CGameOptions>("CGameOptions")
               .Constant("DificultyLevelNoirmal", CGameOptions::DificultyLevelNoirmal)
               .Constant("DificultyLevelHard", CGameOptions::DificultyLevelHard)
               .Method("UpdateLocalSettings", &CGameOptions::UpdateLocalSettings)
               .Method("Save", &CGameOptions::Save)
               .Method("RestoreOptions", &CGameOptions::RestoreOptions)
               .Method("RestoreResolution", &CGameOptions::RestoreResolution)
               .Method("GetDificultyLevel", &CGameOptions::GetDificultyLevel)
               .Method("SetDificultyLevel", &CGameOptions::SetDificultyLevel)
               .Method("SetSoundVolume", &CGameOptions::SetSoundVolume)
               .Method("GetSoundVolume", &CGameOptions::GetSoundVolume)
               .Method("SetMusicVolume", &CGameOptions::SetMusicVolume)
               .Method("GetMusicVolume", &CGameOptions::GetMusicVolume)
               .Method("SetVoiceVolume", &CGameOptions::SetVoiceVolume)
               .Method("GetVoiceVolume", &CGameOptions::GetVoiceVolume)
               .Method("GetScreenMode", &GetScreenModeRefused)
               .Method("SetScreenMode", &SetScreenModeRefused)
               .Method("GetBrightness", &CGameOptions::GetBrightness)
               .Method("SetBrightness", &CGameOptions::SetBrightness)
               .Method("IsCustomCursors", &CGameOptions::IsCustomCursors)
               .Method("SetCustomCursors", &CGameOptions::SetCustomCursors)
               .Method("GetFullScreenMode", &CGameOptions::GetFullScreenMode)
               .Method("SetFullScreenMode", &CGameOptions::SetFullScreenMode)
               .Method("GetProportionsMode", &CGameOptions::GetProportionsMode)
               .Method("SetProportionsMode", &CGameOptions::SetProportionsMode)
               .Method("ApplyOptionsChanges", &CGameOptions::ApplyOptionsChanges)
               .Method("ApplyMusicChanges", &CGameOptions::ApplyMusicChanges) +
           (*Declare("g_GameOptions") + Function("Instance", LivesForTheRun<&g_GameOptions::Instance>)) +
           Class<RecordInfo>("RecordInfo").Member("Name", &RecordInfo::Name).Member("Score", &RecordInfo::Score) +
           Class<CRecordTable>("CRecordTable")
               .Method("GetRecords", &CRecordTable::GetRecords)
               .Method("Clear", &CRecordTable::Clear)
               .Method("GetLastRecordPos", &CRecordTable::GetLastRecordPos)
               .Method("AddRecord", &CRecordTable::AddRecord)
               .Method("Save", &CRecordTable::Save) +
           (*Declare("CRecordTable") + zu::lua::BindGenericIterator(Records(), "RecordsIteratorT")) +
           (*Declare("g_RecordTable") + Function("Instance", LivesForTheRun<&g_RecordTable::Instance>));
}

// The level states' own table, inserted by __QEBindGame after the profiles. It names CGameOptions
// again, which works because no state gets both this table and the main one: the main state has
// CProfile from LuaBind, so __QEBindGame turns it away.
mluabind::i::DeclaratorClass& DeclareLevelStateEntries()
{
    // CGameOptions carries just its two constants here, with no methods and no g_GameOptions.
    // Level scripts read the volumes and read or set the difficulty through the free functions,
    // and use the constants as the difficulty's values.
    return *Declare("game") + Function("MyStringFormatW", &MyStringFormatW) +
           Function("GetDificultyLevel", &GetDificultyLevel) + Function("SetDificultyLevel", &SetDificultyLevel) +
           Function("GetSoundVolume", &GetSoundVolume) + Function("GetMusicVolume", &GetMusicVolume) +
           Function("AddEffectToWidget", &AddEffectToWidget) +
           Function("AddRemoveEffectToWidget", &AddRemoveEffectToWidget) +
           Class<CGameOptions>("CGameOptions")
               .Constant("DificultyLevelNoirmal", CGameOptions::DificultyLevelNoirmal)
               .Constant("DificultyLevelHard", CGameOptions::DificultyLevelHard) +
           Class<CBackgroundSounds>("CBackgroundSounds")
               .Method("InsertSound", &CBackgroundSounds::InsertSound)
               .Method("AddSceneInfoToSound", &CBackgroundSounds::AddSceneInfoToSound)
               .Method("Stop", &CBackgroundSounds::Stop)
               .Method("Update", &CBackgroundSounds::Update)
               .Method("UpdateSoundsVolume", &CBackgroundSounds::UpdateSoundsVolume)
               .Method("ReplaySound", &CBackgroundSounds::ReplaySound)
               .Method("Init", &CBackgroundSounds::Init) +
           (*Declare("g_BackgroundSounds") +
            Function("Instance", LivesForTheRun<&g_BackgroundSounds::Instance>)) +
           (*Declare("misc") + Function("RenderBorderedClip", &misc::RenderBorderedClip));
}

} // namespace

// Makes no check for an earlier binding, so it is to be called once for a state.
void LuaBind(zu::lua::CLua& lua)
{
    lua.StartBinding();
    // This goes in outside the "game" scope, so scripts call it as a global. It is how a script in
    // the main state gets the API into a level's state.
    lua.Insert(Function("__QEBindGame", &__QEBindGame));
    BindProfiles(lua);
    lua.Insert(DeclareMainStateEntries());
    // FinishBinding closes what StartBinding opened, so every insert has to stand between the two.
    mluabind::CHost::FinishBinding();
}

// Inserts and nothing more: the caller opens the binding before and finishes it after, as LuaBind
// and __QEBindGame do, so that their other tables share the same pass.
void BindProfiles(zu::lua::CLua& lua)
{
    lua.Insert(DeclareProfiles());
}

void __QEBindGame(zu::lua::CLua& lua)
{
    // A class goes into a state once, and a function bound again would be
    // an ambiguous overload of itself: a state that has the profiles (a
    // level state bound before, or the main state) is left as it is.
    if (lua.FindCPPGenericClass(Loki::TypeInfo(typeid(CProfile))) != nullptr) {
        // The check comes before StartBinding, so this early return leaves no binding open. The
        // second call for a state is reported as a script error with the state's id and adds
        // nothing.
        zu::lua::ReportScriptError("__QEBindGame", "the state \"%s\" has the game's script API already",
                                   lua.GetId().c_str());
        return;
    }
    lua.StartBinding();
    BindProfiles(lua);
    // Level entries take the place of DeclareMainStateEntries here. Inserting both into one state
    // would bind CGameOptions twice.
    lua.Insert(DeclareLevelStateEntries());
    mluabind::CHost::FinishBinding();
}

} // namespace game
