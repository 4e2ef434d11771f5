-- Starting and ending a level of the quest, for the main script (state
-- "main"):
--
--     StartQuestLevel(window, "level1")   -- the level plays in the window
--     EndQuestLevel()                     -- before another level starts
--
-- A level runs in a script state of its own, "qe_level", holding the
-- framework's script API; qe.StartLevel adds the quest engine's, runs
-- scripts/game_engine/quest.lua in it and hands over to quest.StartLevel.

function StartQuestLevel(window, level_id)
    EndQuestLevel()
    local state = zu.lua.CLua("qe_level", false)
    zu.lua.BindZU(state)
    local level = qe.CLevelPtrT(qe.g_QuestData.Instance().CreateLevel(level_id))
    quest_level = { state = state, level = level, window = window }
    zu.diag.LogA("quest", zu.diag.LogInfo, "starting level: " .. level_id)
    return qe.StartLevel(state, window, level.get(), level_id, nil, "", "", "", false)
end

function EndQuestLevel()
    if quest_level == nil then
        return
    end
    qe.g_LuaThreadManager.Instance().Clear()
    quest_level.window.RemoveAllWidgets()
    quest_level = nil
    collectgarbage("collect")
end
