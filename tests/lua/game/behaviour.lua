-- What the game's script API does with the calls scripts make: read-only
-- profiles, refused screen modes, the level catalogue and the record
-- iterator, and the entries __QEBindGame gives another state.

-- Runs code in another state; true when it ran without an error.
local function run(state, code)
  return state.Run(std.string(code))
end

local function levelState(id)
  local state = zu.lua.CLua(std.string(id), false)
  zu.lua.BindZU(state)
  __QEBindGame(state)
  return state
end

return {
  { "profiles from GetProfile are read-only, the current one is not", function()
      local profiles = game.g_ProfileManager.Instance()
      profiles.Clear()
      profiles.CreateProfile("Ann", true)
      profiles.GetProfile(0).SetName("Bea")
      check.eq("Ann", tostring(profiles.GetProfile(0).GetName().c_str()))
      profiles.GetCurrentProfile().SetName("Cid")
      check.eq("Cid", tostring(profiles.GetProfile(0).GetName().c_str()))
      profiles.Clear()
    end, errors = { "SetName" } },

  { "a profile's statistics are its own, not a copy", function()
      local profile = game.CProfile()
      profile.GetAchievementsStats().GameTime = 42
      profile.GetAchievementsStats().AddEasyLevel(std.string("level_1"))
      check.eq(42, profile.GetAchievementsStats().GameTime)
      check.eq(1, profile.GetAchievementsStats().EnumEasyLevels())
    end },

  { "screen modes have no script class: both methods refuse", function()
      local options = game.g_GameOptions.Instance()
      check.is_nil(options.GetScreenMode())
      check.is_nil(options.SetScreenMode())
    end, errors = { "GetScreenMode", "SetScreenMode" } },

  { "the record iterator walks the table in order", function()
      local records = game.g_RecordTable.Instance()
      records.Clear()
      local count, it = 0, records.GetRecords()
      while not it.IsEnd() do
        check.eq(0, it.Get().Score)
        count = count + 1
        it.Next()
      end
      check.eq(10, count)
    end },

  { "a profile, and its name, kept over the manager's Clear are gone", function()
      local profiles = game.g_ProfileManager.Instance()
      profiles.Clear()
      profiles.CreateProfile("Ann", true)
      local kept = profiles.GetProfile(0)
      local name = kept.GetName()
      profiles.Clear()
      check.is_nil(kept.GetName())
      check.is_nil(name.c_str())
    end,
    errors = { "game.CProfile is null or was destroyed", "std.wstring is null or was destroyed" } },

  { "a record row kept after the table dropped it is gone", function()
      local records = game.g_RecordTable.Instance()
      records.Clear()
      local it, last = records.GetRecords(), nil
      while not it.IsEnd() do
        last = it.Get()
        it.Next()
      end
      check.eq(0, last.Score)
      local profile = game.CProfile()
      profile.SetGameGUID("another play-through")
      check.eq(1, records.AddRecord(profile, 5), "the new score pushes the last row out")
      check.is_nil(last.Score)
      records.Clear()
    end,
    errors = { "game.RecordInfo is null or was destroyed" } },

  { "the level catalogue without a quest file finds no level", function()
      local quest = game.CGameQuest()
      quest.Load()
      check.is_nil(quest.GetLevelById("level_1"))
    end },

  { "__QEBindGame: constants without the options, and the level helpers", function()
      local state = levelState("game_level_state")
      check.is_true(run(state, "assert(game.CGameOptions.DificultyLevelHard == 1)"))
      check.is_true(run(state, "assert(game.CGameOptions.DificultyLevelNoirmal == 0)"))
      check.is_true(run(state, "assert(game.g_GameOptions == nil and game.g_RecordTable == nil)"))
      check.is_true(run(state, "assert(game.CharToInt == nil and __QEBindGame == nil)"))
      check.is_true(run(state, "assert(type(game.GetDificultyLevel()) == 'number')"))
      check.is_true(run(state, "assert(type(game.g_BackgroundSounds.Instance) == 'function')"))
      check.is_true(run(state, "assert(type(game.misc.RenderBorderedClip) == 'function')"))
      check.is_true(run(state, "assert(game.g_ProfileManager.Instance().EnumProfiles() >= 0)"))
      check.is_true(run(state, "assert(game.CProfile.LevelStateTypeFinished == 2)"))
    end },

  { "__QEBindGame's difficulty is the options'", function()
      local state = levelState("game_level_difficulty")
      local options = game.g_GameOptions.Instance()
      local before = options.GetDificultyLevel()
      options.SetDificultyLevel(1)
      check.is_true(run(state, "assert(game.GetDificultyLevel() == 1)"))
      check.is_true(run(state, "game.SetDificultyLevel(0)"))
      check.eq(0, options.GetDificultyLevel())
      options.SetDificultyLevel(before)
    end },

  { "__QEBindGame on a state that has the game's API is refused and changes nothing", function()
      local state = levelState("game_level_twice")
      __QEBindGame(state)
      check.is_true(run(state, "assert(type(game.GetDificultyLevel()) == 'number')"), "no overload twice")
    end, errors = { "has the game's script API already" } },

  { "binding the main state is left to the main state", function()
      check.is_nil(game.CBackgroundSounds)
      check.is_nil(game.MyStringFormatW)
    end },
}
