-- The game's script API in the main state (BindZU, then game::LuaBind): every
-- name it registers, by kind, and what it leaves to states bound by
-- __QEBindGame.

local presence = dofile(__case_file:match("^(.*/)") .. "../lib/presence.lua")

local functions = {
  "__QEBindGame",
  "game.misc.ReplaceTextInClipW", "game.g_TrackManager.Instance", "game.g_ProfileManager.Instance",
  "game.IsValidProfileName", "game.GetNextClipPhraseTime",
  "game.CharToInt", "game.misc.CalcTextDrawRect", "game.misc.CreateGUIDString",
  "game.g_GameOptions.Instance", "game.g_RecordTable.Instance",
}

-- Only a state bound by __QEBindGame has these.
local levelOnly = {
  "game.MyStringFormatW", "game.GetDificultyLevel", "game.SetDificultyLevel", "game.GetSoundVolume",
  "game.GetMusicVolume", "game.AddEffectToWidget", "game.AddRemoveEffectToWidget", "game.CBackgroundSounds",
  "game.g_BackgroundSounds", "game.misc.RenderBorderedClip",
}

local constants = {
  ["game.CApp.StateNormal"] = 0, ["game.CApp.StateRecord"] = 1, ["game.CApp.StatePlayback"] = 2,
  ["game.CProfile.SaveGameTypeBase"] = 0, ["game.CProfile.SaveGameTypeBonus"] = 1,
  ["game.CProfile.GameStepTypeLevel"] = 0, ["game.CProfile.GameStepTypeComics"] = 1,
  ["game.CProfile.LevelStateTypeNew"] = 0, ["game.CProfile.LevelStateTypeInGame"] = 1,
  ["game.CProfile.LevelStateTypeFinished"] = 2,
  ["game.CGameOptions.DificultyLevelNoirmal"] = 0, ["game.CGameOptions.DificultyLevelHard"] = 1,
}

local profileMethods = {
  "GetGUID", "SetName", "GetName", "GetStep", "SetStep", "SetSaveGameType", "GetSaveGameType", "GetStepType",
  "SetStepType", "GetPointsCount", "SetPointsCount", "GetHintsCount", "SetHintsCount", "GetThermometerPoints",
  "SetThermometerPoints", "GetAlphaThermometerPoints", "SetAlphaThermometerPoints", "GetSaveFileName",
  "GetLevelState", "SetLevelState", "GetHintsUseCount", "SetHintsUseCount", "GetHintsUseFlag", "SetHintsUseFlag",
  "GetGameGUID", "SetGameGUID", "SetComicsStepAvailable", "SetLevelStepAvailable", "IsComicsStepAvailable",
  "IsLevelStepAvailable", "SetVariableValue", "GetVariableValue", "GetAchievementsStats", "UpdateSaveFileCRC",
  "CheckSaveFileCRC",
}

-- path, an object of the class (engine: one the engine hands out), names.
local classes = {
  { "game.CTrackManager", engine = true, function() return game.g_TrackManager.Instance() end,
    methods = { "InitTracks", "SetActiveGroup", "ReplayGroup" } },
  { "game.CApp" },
  { "game.CGameQuest", function() return game.CGameQuest() end, methods = { "Load", "GetLevelById" } },
  { "game.CProfileAchievementsStats", engine = true, function() return game.CProfile().GetAchievementsStats() end,
    members = { "RightClicksInSuccess", "HogObjectsFoundInSuccess", "GameTime", "HogTime" },
    methods = { "AddEasyLevel", "AddHardLevel", "EnumEasyLevels", "EnumHardLevels" } },
  { "game.CProfile", function() return game.CProfile() end, methods = profileMethods },
  { "game.CProfileManager", engine = true, function() return game.g_ProfileManager.Instance() end,
    methods = { "Save", "SetCurrentProfile", "EnumProfiles", "GetProfile", "GetCurrentProfile", "Rename",
                "DeleteProfile", "CreateProfile", "Clear", "GetSavesFolder", "GetCorruptFlag", "SetCorruptFlag",
                "GetKeptDamagedFile" } },
  { "game.CGameOptions", engine = true, function() return game.g_GameOptions.Instance() end,
    methods = { "UpdateLocalSettings", "Save", "RestoreOptions", "RestoreResolution", "GetDificultyLevel",
                "SetDificultyLevel", "SetSoundVolume", "GetSoundVolume", "SetMusicVolume", "GetMusicVolume",
                "SetVoiceVolume", "GetVoiceVolume", "GetScreenMode", "SetScreenMode", "GetBrightness",
                "SetBrightness", "IsCustomCursors", "SetCustomCursors", "GetFullScreenMode", "SetFullScreenMode",
                "GetProportionsMode", "SetProportionsMode", "ApplyOptionsChanges", "ApplyMusicChanges" } },
  { "game.RecordInfo", engine = true, function()
      local records = game.g_RecordTable.Instance()
      records.Clear()
      return records.GetRecords().Get()
    end, members = { "Name", "Score" } },
  { "game.CRecordTable", engine = true, function() return game.g_RecordTable.Instance() end,
    methods = { "GetRecords", "Clear", "GetLastRecordPos", "AddRecord", "Save" } },
  { "game.CRecordTable.RecordsIteratorT", engine = true, function() return game.g_RecordTable.Instance().GetRecords() end,
    methods = { "Get", "Next", "IsEnd" } },
}

local cases = presence { functions = functions, constants = constants, classes = classes }
cases[#cases + 1] = { "entries of the level states only are absent", function()
    for _, path in ipairs(levelOnly) do
      local value = _G
      for part in path:gmatch("[^.]+") do value = type(value) == "table" and value[part] or nil end
      check.is_nil(value, path)
    end
  end }
cases[#cases + 1] = { "the game API declares no pointer or pair classes", function()
    for name in pairs(game) do
      check.is_nil(name:find("PtrT$"), name)
      check.is_nil(name:find("Pair$"), name)
    end
  end }

return cases
