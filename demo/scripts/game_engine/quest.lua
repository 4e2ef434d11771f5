-- The quest script. qe.StartLevel loads it into the level's script state
-- "qe_level" and hands over with quest.StartLevel. It keeps the pieces every
-- level needs: the script threads that object scripts run in, the click
-- frame around them, the scene widgets, the inventory box and the item on
-- the game cursor, the texts for the player (what is left to find, why a
-- click did nothing), mini-games and their ways out, the video player, and
-- the level's end. What happens in a level lives in that level's script (the
-- level's "s1" loads it).
--
-- Lines of the log channel "quest" tell what the player did; the road test
-- reads them.

quest = quest or {}

local LEVEL_STATE = "qe_level"
local SOURCE_WIDTH, SOURCE_HEIGHT = 1024, 768
-- Widget layers, back to front; the window's own widgets (its Menu button,
-- gui.xml) lie between the inventory and the mini-game.
local LAYER_SCENE, LAYER_NOTICE, LAYER_INVENTORY, LAYER_MINIGAME, LAYER_VIDEO = 1, 3, 5, 10, 20

-- The font of the hover hints (declared in properties/fonts.xml).
quest.hint_font = quest.hint_font or "basefont"

local Flags = qe.CBaseSceneObject

function quest.log(text)
    zu.diag.LogA("quest", zu.diag.LogInfo, text)
end

local function vector(x, y)
    return zu.misc.FloatVector(x, y)
end

-- An id or text of the engine as a Lua string.
function quest.text(value)
    if type(value) == "string" then
        return value
    end
    return value.c_str()
end

----------------------------------------------------------------------------
-- Script threads: every object script runs as a coroutine. A click script
-- runs its first step at once, so that the click frame sees what it did; the
-- rest (after a wait) runs one step per frame from ManageThreads.

local threads = {}
local next_is_click = false
local click_thread = nil

local function report(text)
    qe.g_LuaThreadManager.Instance().Error(text)
end

local function step(entry)
    local ok, message = coroutine.resume(entry.thread, entry.object)
    if not ok then
        report(tostring(message))
    end
    return coroutine.status(entry.thread) ~= "dead"
end

function CreateScript(name, object)
    local body = _G[name]
    local click = next_is_click
    next_is_click = false
    if type(body) ~= "function" then
        report("CreateScript: no function " .. tostring(name))
        return
    end
    -- The object the engine hands over keeps itself alive while the entry
    -- holds it, even when the script removes it from its scene and the thread
    -- goes on after a yield.
    local entry = { thread = coroutine.create(body), object = object }
    if step(entry) then
        threads[#threads + 1] = entry
        if click then
            click_thread = entry.thread
        end
    end
end

function IsClikThread()
    return click_thread ~= nil and coroutine.status(click_thread) ~= "dead"
end

-- Called by the engine once per frame.
function ManageThreads()
    quest.frame()
    local running = threads
    threads = {}
    for _, entry in ipairs(running) do
        if step(entry) then
            threads[#threads + 1] = entry
        end
    end
    if click_thread ~= nil and coroutine.status(click_thread) == "dead" then
        click_thread = nil
    end
end

-- Inside a script thread: go on after `ms` milliseconds of level time.
function wait(ms)
    local manager = qe.g_LuaThreadManager.Instance()
    local stop = manager.GetElapsedTime() + ms
    repeat
        coroutine.yield()
    until manager.GetElapsedTime() >= stop
end

-- Runs `action` after `ms` milliseconds of level time, unless the player
-- has left the level by then (the state lives on until the next level).
function quest.after(ms, action)
    local entry = {
        thread = coroutine.create(function()
            wait(ms)
            if not quest.left then
                action()
            end
        end),
    }
    if step(entry) then
        threads[#threads + 1] = entry
    end
end

----------------------------------------------------------------------------
-- The click frame: the scene widget wraps each click script between
-- pre_click_event() and wrone_item_click()/post_click_event(), then calls
-- quest.right_click or wrong_click and clear_cursor. A script that did
-- something with the click says so with quest.SetModifyFlag(true).

quest.modified = false

function quest.SetModifyFlag(flag)
    quest.modified = flag
end

function quest.GetModifyFlag()
    return quest.modified
end

function quest.SetClickPos(pos)
    quest.click_pos = pos
end

function quest.SetScriptObject(object)
    quest.script_object = object
    next_is_click = true
end

function pre_click_event()
end

-- After the object's own script: an item carried on the cursor that the
-- script did not use stays carried until the click ends.
function wrone_item_click()
end

function post_click_event()
end

function empty_script_function(self)
end

function quest.right_click(pos)
end

-- A click that did nothing: the carried item goes back to the inventory.
function wrong_click(pos)
    if quest.carried ~= nil then
        quest.drop_item()
    end
end

-- The last call of every click: what the click did (a thing found and
-- gone, a close-up opened) may have changed what lies under the mouse, so
-- the hover and its hint follow at the next frame, as if the mouse moved.
function clear_cursor()
    quest.hover_moved = true
end

----------------------------------------------------------------------------
-- Handler tables of script widgets: the table itself serves every widget
-- that names it.

local function handler_table(name)
    local handlers = _G[name] or {}
    handlers.__CreateInstance = function()
        return ""
    end
    return handlers
end

----------------------------------------------------------------------------
-- The game cursor: the item carried on the mouse and the hover hint, drawn
-- by a script widget in front of everything.

cursor_lua_widget = handler_table("cursor_lua_widget")

function cursor_lua_widget.SetGameCursor(full_id)
    quest.hovered = full_id
end

function cursor_lua_widget.DropGameCursor()
    quest.hovered = nil
end

function cursor_lua_widget.AllowChangeCursor()
end

function cursor_lua_widget.DoDraw(widget, renderer)
    qe.g_Cursor.Instance().Draw(renderer)
    return true
end

----------------------------------------------------------------------------
-- The inventory: a box of found items shown by an inventory widget inside a
-- script widget, which hears which item the player picks.

inventory_lua_widget = handler_table("inventory_lua_widget")

function inventory_lua_widget.DoDraw(widget, renderer)
    renderer.RenderTexture(quest.inventory_texture, 0, 0, 0, zu.graphics.Color())
    widget.BaseDoDraw(renderer)
    return true
end

-- Script widgets' handlers answer whether they took the event.
function inventory_lua_widget.OnChildAction(widget, action, child)
    if action ~= "object_selected" then
        return false
    end
    local item = quest.inventory_widget.GetSelectedObject()
    if item ~= nil then
        quest.carry_item(item)
    end
    return true
end

function quest.take_item(object)
    object.RaiseObjectFlag(Flags.ObjectFlagRemoved)
    quest.box.InsertObject(object, nil)
    quest.log("item taken: " .. quest.text(object.GetId()))
end

function quest.has_item(id)
    return quest.box.FindObjectInBox(id)
end

function quest.use_item(full_id)
    if quest.carried == full_id then
        quest.drop_item()
    end
    quest.box.RemoveObject(full_id)
end

-- Where the hover hint stands beside the mouse: lower with an item on the
-- cursor, so that the item does not cover it.
local HINT_OFFSET = { x = 18, y = 18 }
local HINT_OFFSET_CARRYING = { x = 18, y = 60 }
-- The transparency of an object drawn as itself (none).
local OPAQUE = -1

-- An item on the cursor leaves its cell empty while it is carried.
function quest.carry_item(object)
    if quest.carried ~= nil then
        quest.drop_item()
    end
    local cursor = qe.g_Cursor.Instance()
    cursor.SetCursorObject(object)
    cursor.SetHintOffset(vector(HINT_OFFSET_CARRYING.x, HINT_OFFSET_CARRYING.y))
    object.SetTransparency(0)
    quest.carried = quest.text(object.GetFullId())
    quest.carried_object = object
    quest.log("item carried: " .. quest.text(object.GetId()))
end

function quest.drop_item()
    local cursor = qe.g_Cursor.Instance()
    cursor.ClearCursor(false)
    cursor.SetHintOffset(vector(HINT_OFFSET.x, HINT_OFFSET.y))
    if quest.carried_object ~= nil then
        quest.carried_object.SetTransparency(OPAQUE)
    end
    quest.carried = nil
    quest.carried_object = nil
end

-- The full id of the item on the cursor, or nil.
function quest.carried_item()
    return quest.carried
end

----------------------------------------------------------------------------
-- Hover: the scene widget tells the level what is under the mouse when the
-- mouse moves. A shade in front of the scenes (a mini-game, the video)
-- takes the mouse itself, and the focus is let go when it comes, so no
-- hint of what lies behind it shows.

local function shaded()
    return quest.minigame ~= nil or quest.video ~= nil
end

-- The window's own buttons (the level's Menu, gui.xml) lie behind the
-- shade: dimmed while it is up, they neither answer nor show the hand.
local WINDOW_BUTTONS = { "menu" }

local function dim_window_buttons()
    if quest.window == nil or quest.left then
        return
    end
    for _, id in ipairs(WINDOW_BUTTONS) do
        local holder = quest.window.GetWidget(id, false)
        local button = holder and holder.get()
        if button ~= nil then
            __cast(button, zu.gui.CButtonWidget).DisableButton(shaded())
        end
    end
end

function quest.refresh_hover()
    if shaded() then
        quest.level.UpdateFocusedObject(nil)
    elseif quest.scene_widget ~= nil then
        quest.scene_widget.UpdateFocusedObject()
    end
end

----------------------------------------------------------------------------
-- Texts for the player: what is left to find, at the left end of the
-- inventory strip, and a notice at the top of the screen (over bare wall,
-- hiding nothing to find) that tells why a click did nothing: its sound
-- alone tells nothing without a sound device.

-- Lines of the hint font broken at words, in `parent` at (x, y) of `size`;
-- nil where no game application gives fonts.
function quest.add_label(parent, id, x, y, size, justification, layer)
    local application = zu.core.g_Application
    local font = application and application.GetFontManager().GetItem(quest.hint_font)
    if font == nil then
        return nil
    end
    local label = zu.gui.CLabelWidget(font, std.wstring(""), id, layer or 0, 0)
    parent.AddWidget(label)
    label.SetWordBreak(true)
    label.SetJustifications(justification, zu.gui.JustifyTop)
    label.SetOffset(x, y)
    label.SetSize(size.X, size.Y)
    return label
end

-- The list of what is left to find (a wide text), shown from the level's
-- start on.
function quest.set_goals(text)
    quest.goals = text
    if quest.goals_label ~= nil then
        quest.goals_label.SetText(text)
    end
end

local NOTICE_MS = 3000
local NOTICE_ALPHA = 170
local NOTICE_LEFT, NOTICE_TOP, NOTICE_WIDTH, NOTICE_HEIGHT = 152, 20, 720, 44
local NOTICE_TEXT_INSET = 12

local function show_notice(shown)
    for _, widget in ipairs({ quest.notice_back, quest.notice_label }) do
        if shown then
            widget.RemFlags(zu.gui.CBaseWidget.FlagHidden)
        else
            widget.AddFlags(zu.gui.CBaseWidget.FlagHidden)
        end
    end
end

-- The text of the string table entry `id` ("$74") for a few seconds.
function quest.notice(id)
    quest.log("notice: " .. id)
    if quest.notice_label == nil then
        return
    end
    quest.notice_label.SetText(zu.misc.g_StringTable.Instance().FormatByStringsID(id))
    quest.notice_until = qe.g_LuaThreadManager.Instance().GetElapsedTime() + NOTICE_MS
    show_notice(true)
end

local function update_notice()
    if quest.left then
        return
    end
    if quest.notice_until ~= nil and qe.g_LuaThreadManager.Instance().GetElapsedTime() >= quest.notice_until then
        quest.notice_until = nil
        show_notice(false)
    end
end

local function build_texts()
    quest.goals_label = quest.add_label(quest.inventory_host, "goals", 14, 10, vector(190, 80), zu.gui.JustifyLeft)
    if quest.goals_label ~= nil and quest.goals ~= nil then
        quest.goals_label.SetText(quest.goals)
    end
    local back = zu.gui.CImageWidget("l1_shade", "notice_back", LAYER_NOTICE, 0)
    quest.window.AddWidget(back)
    back.SetOffset(NOTICE_LEFT, NOTICE_TOP)
    back.SetSize(NOTICE_WIDTH, NOTICE_HEIGHT)
    back.SetColor(zu.graphics.Color(NOTICE_ALPHA, 255, 255, 255))
    quest.notice_back = back
    quest.notice_label = quest.add_label(quest.window, "notice", NOTICE_LEFT, NOTICE_TOP + NOTICE_TEXT_INSET,
                                         vector(NOTICE_WIDTH, NOTICE_HEIGHT - NOTICE_TEXT_INSET),
                                         zu.gui.JustifyCenterH, LAYER_NOTICE + 1)
    if quest.notice_label == nil then
        quest.notice_back = nil
        quest.window.RemoveWidget(back)
        return
    end
    show_notice(false)
end

----------------------------------------------------------------------------
-- Scenes. The main scene fills the level's scene widget; a close-up opens
-- as a child scene widget of it, placed by its scene's offset, and closes
-- when a script calls quest.close_scene.

quest.scene_widgets = {}
local closing = {}

function quest.show_scene(scene_id)
    local scene = quest.level.GetSceneById(scene_id)
    quest.scene_widget.SetScene(scene)
    quest.main_scene = scene_id
    scene.RunSceneScript()
    quest.log("scene shown: " .. scene_id)
end

function quest.open_scene(scene_id)
    if quest.scene_widgets[scene_id] ~= nil then
        return
    end
    local scene = quest.level.GetSceneById(scene_id)
    local widget = qe.CSceneWidget()
    local holder = qe.CSceneWidgetPtrT(widget)
    quest.scene_widget.AddWidget(widget)
    widget.SetScene(scene)
    quest.scene_widgets[scene_id] = holder
    scene.RunSceneScript()
    quest.log("scene opened: " .. scene_id)
end

function quest.close_scene(scene_id)
    if quest.scene_widgets[scene_id] ~= nil then
        closing[#closing + 1] = scene_id
        quest.scene_widget.CloseChildSceneById(scene_id, false)
    end
end

function quest.is_scene_open(scene_id)
    return quest.scene_widgets[scene_id] ~= nil
end

function quest._OnCloseScene(widget, flag)
end

function quest.OnCloseScene(widget, flag)
end

function quest.OnLevelChanged()
    if quest.on_level_changed then
        quest.on_level_changed()
    end
end

-- Work that must not happen inside the widget that asked for it: a closed
-- scene widget and an ended mini-game leave their parents at the next frame.
function quest.frame()
    for _, scene_id in ipairs(closing) do
        local holder = quest.scene_widgets[scene_id]
        if holder ~= nil then
            quest.scene_widget.RemoveWidget(holder.get())
            quest.scene_widgets[scene_id] = nil
            quest.log("scene closed: " .. scene_id)
        end
    end
    closing = {}
    if quest.ended_minigame ~= nil then
        quest.minigame_host.RemoveWidget(quest.ended_minigame.get())
        quest.ended_minigame = nil
    end
    if quest.video ~= nil then
        quest.update_video()
    end
    update_notice()
    if quest.hover_moved then
        quest.hover_moved = false
        quest.refresh_hover()
    end
    game.g_BackgroundSounds.Instance().Update()
end

-- Black over the whole screen, `alpha` (0..255) opaque.
function quest.draw_shade(renderer, alpha)
    local shade = zu.core.g_Application.GetTextureManager().GetItem("l1_shade")
    local white = 255
    renderer.RenderTexture(shade, zu.misc.FloatRect(0, 0, SOURCE_WIDTH, SOURCE_HEIGHT), 0,
                           zu.graphics.Color(alpha, white, white, white))
end

----------------------------------------------------------------------------
-- Find effects: each scene holds a hidden, disabled clip object "found_fx"
-- that plays where an object was found.

function quest.play_found_effect(object)
    local scene = object.GetParentScene()
    local found = scene.FindObjectById("found_fx", false, true)
    if found ~= nil then
        local effect = __cast(found, qe.CClipObject)
        -- Loading the clip again starts it from its first key point.
        effect.SetClipId("l1_found_fx")
        effect.SetPos(object.GetPos())
        effect.ClearObjectFlag(Flags.ObjectFlagHidden)
    end
    quest.play_sound("l1_found")
end

-- A declared sound with its declared balance, volume, priority, repeat
-- count and speed (-2 keeps each).
local KEEP = -2

function quest.play_sound(id)
    local application = zu.core.g_Application
    if application ~= nil then
        application.GetAudioManager().Play(id, KEEP, KEEP, KEEP, KEEP, KEEP)
    end
end

-- A scene object as the class of its kind, for the methods of that kind.
function quest.as_group(object)
    return __cast(object, qe.CSceneGroup)
end

----------------------------------------------------------------------------
-- Mini-games: a mini-game widget inside a script widget, which hears the
-- game's "end_game" and hands its result to the level's callback.

minigame_lua_widget = handler_table("minigame_lua_widget")

-- The level dims behind a mini-game.
function minigame_lua_widget.DoDraw(widget, renderer)
    quest.draw_shade(renderer, 150)
    widget.BaseDoDraw(renderer)
    return true
end

-- The shade is modal: while a game is up, the mouse goes to the game where
-- it lies over it, and never to the level behind the shade. (The hidden
-- host still hears the mouse: then it lets it pass.)
local function over_minigame(pos)
    local game = quest.minigame ~= nil and quest.minigame.get() or nil
    if game == nil then
        return nil
    end
    local at = game.AdaptPos(pos)
    local size = game.GetSize()
    if at.X < 0 or at.Y < 0 or at.X >= size.X or at.Y >= size.Y then
        return nil
    end
    return game, at
end

function minigame_lua_widget.OnMouseMove(widget, pos, keys, broadcast)
    return quest.minigame ~= nil
end

-- A press or release on the shade is taken while a game is up, also when it
-- ends the game; over the board it goes on to the game.
local function pass_to_minigame(handler)
    return function(widget, pos, button, keys, broadcast)
        local shaded = quest.minigame ~= nil
        local game, at = over_minigame(pos)
        if game ~= nil then
            game[handler](at, button, keys, broadcast)
        end
        return shaded
    end
end

minigame_lua_widget.OnMouseDown = pass_to_minigame("OnMouseDown")
minigame_lua_widget.OnMouseUp = pass_to_minigame("OnMouseUp")

-- The game ends from inside its own input handler, so it leaves its host
-- at the next frame, not now; the level behind the shade comes back.
local function take_down_minigame()
    quest.ended_minigame = quest.minigame
    quest.minigame = nil
    quest.minigame_finished = nil
    quest.minigame_host.AddFlags(zu.gui.CBaseWidget.FlagHidden)
    quest.hover_moved = true
    dim_window_buttons()
end

function minigame_lua_widget.OnChildAction(widget, action, child)
    if action ~= "end_game" or quest.minigame == nil then
        return false
    end
    local result = quest.minigame.GetGameResult()
    quest.log("mini-game ended: " .. quest.minigame_name .. " result " .. result)
    local finished = quest.minigame_finished
    take_down_minigame()
    if finished then
        finished(result)
    end
    return true
end

-- The player's way out of a mini-game (its close button, Escape): it goes
-- unsolved, and the level is as it was before the game came.
function quest.close_minigame()
    if quest.minigame == nil then
        return
    end
    quest.log("mini-game closed: " .. quest.minigame_name)
    take_down_minigame()
end

-- Escape leaves what covers the level: a mini-game, or the video.
function quest.escape()
    if quest.minigame ~= nil then
        quest.close_minigame()
    elseif quest.video ~= nil then
        quest.video_skipped = true
    end
end

-- Starts the mini-game whose script table is `name` (its on-load function
-- is name.Init) in a widget of `size` centred on the screen; `finished`
-- receives the game's result.
function quest.start_minigame(name, size, finished)
    local game = sminigames.CMiniGameWidget(name)
    quest.minigame = sminigames.CMiniGameWidgetPtrT(game)
    quest.minigame_name = name
    quest.minigame_finished = finished
    quest.minigame_host.RemFlags(zu.gui.CBaseWidget.FlagHidden)
    quest.minigame_host.AddWidget(game)
    game.SetOffset((SOURCE_WIDTH - size.X) / 2, (SOURCE_HEIGHT - size.Y) / 2)
    game.SetSize(size.X, size.Y)
    game.SetOnLoadScriptName(name .. ".Init", LEVEL_STATE)
    quest.refresh_hover()
    dim_window_buttons()
    quest.log("mini-game started: " .. name)
end

----------------------------------------------------------------------------
-- Video: played full screen in front of the level; `finished` runs when it
-- has played to its end.

video_lua_widget = handler_table("video_lua_widget")

function video_lua_widget.DoDraw(widget, renderer)
    if quest.video ~= nil then
        quest.draw_shade(renderer, 255)
        quest.video.Draw(renderer, 0, 0, SOURCE_WIDTH, SOURCE_HEIGHT)
    end
    return true
end

-- The video takes the mouse while it plays; a click skips it.
function video_lua_widget.OnMouseMove(widget, pos, keys, broadcast)
    return quest.video ~= nil
end

function video_lua_widget.OnMouseDown(widget, pos, button, keys, broadcast)
    if quest.video == nil then
        return false
    end
    quest.video_skipped = true
    return true
end

-- A video whose clock stops (its sound stream silent) still ends this long
-- after its own length.
local VIDEO_GRACE_MS = 1000

function quest.play_video(path, finished)
    quest.video = zu.graphics.CVideoPlayer(quest.timer)
    if not quest.video.LoadFromFile(path) then
        quest.video = nil
        finished()
        return
    end
    quest.video_finished = finished
    quest.video_skipped = false
    quest.video_deadline = qe.g_LuaThreadManager.Instance().GetElapsedTime() + quest.video.GetDuration() +
                           VIDEO_GRACE_MS
    quest.video_host.RemFlags(zu.gui.CBaseWidget.FlagHidden)
    quest.refresh_hover()
    dim_window_buttons()
    quest.log("video started: " .. path)
end

function quest.update_video()
    quest.video.Update()
    local played = quest.video.GetTime() >= quest.video.GetDuration()
    local overdue = qe.g_LuaThreadManager.Instance().GetElapsedTime() > quest.video_deadline
    if not (played or overdue or quest.video_skipped) then
        return
    end
    quest.log(quest.video_skipped and "video skipped" or "video ended")
    quest.video = nil
    quest.video_host.AddFlags(zu.gui.CBaseWidget.FlagHidden)
    dim_window_buttons()
    local finished = quest.video_finished
    quest.video_finished = nil
    finished()
end

----------------------------------------------------------------------------
-- Sound: the level's music group (tracks_options in the constants) in the
-- main state, and the ambience through the background sounds.

local function in_main_state(code)
    local main = zu.lua.CLua.GetLua("main")
    if main ~= nil then
        -- Run takes narrow and wide text: the narrow one is meant.
        main.Run(std.string(code))
    end
end

-- The track manager starts its groups once per run, the first time a level
-- asks for music.
function quest.play_music(group)
    in_main_state(string.format([[
local tracks = game.g_TrackManager.Instance()
if not __quest_tracks_started then
    tracks.InitTracks()
    __quest_tracks_started = true
end
tracks.SetActiveGroup(%q)]], group))
end

function quest.stop_music()
    in_main_state('game.g_TrackManager.Instance().SetActiveGroup("")')
end

quest.ambience = {}

function quest.add_ambience(sound_id, scenes)
    quest.ambience[#quest.ambience + 1] = sound_id
    local sounds = game.g_BackgroundSounds.Instance()
    local slot = sounds.InsertSound(sound_id, 0, -1, -1, true)
    for scene_id, share in pairs(scenes) do
        sounds.AddSceneInfoToSound(slot, scene_id, share)
    end
end

function quest.hear_scene(scene_id)
    game.g_BackgroundSounds.Instance().UpdateSoundsVolume(scene_id)
end

function quest.stop_ambience()
    for _, sound_id in ipairs(quest.ambience) do
        game.g_BackgroundSounds.Instance().Stop(sound_id)
    end
    quest.ambience = {}
end

----------------------------------------------------------------------------
-- The level's end: the music and ambience stop, and the main script takes
-- the score with its OnLevelEnd(score) (profile, record table, menu). A main
-- script without one gets the score into the record table and the player's
-- profile here.

function quest.finish_level(score)
    local seconds = math.floor(qe.g_LuaThreadManager.Instance().GetElapsedTime() / 1000)
    quest.log(string.format("level finished: %s score %d time %d", quest.level_id, score, seconds))
    quest.stop_ambience()
    quest.stop_music()
    in_main_state(string.format([[
if OnLevelEnd then
    OnLevelEnd(%d)
    return
end
local profile = game.g_ProfileManager.Instance().GetCurrentProfile()
if profile ~= nil then
    local records = game.g_RecordTable.Instance()
    if records.GetRecords().IsEnd() then records.Clear() end
    local place = records.AddRecord(profile, %d)
    zu.diag.LogA("quest", zu.diag.LogInfo, "record place: " .. place)
    profile.SetLevelState(game.CProfile.LevelStateTypeFinished)
    profile.SetVariableValue(%q, %d)
    game.g_ProfileManager.Instance().Save()
end]], score, score, quest.level_id .. "_score", score))
end

-- The player leaves the level for the menu: its sounds stop, and nothing
-- stays on the game cursor.
function quest.leave_level()
    quest.left = true
    quest.stop_ambience()
    quest.stop_music()
    quest.drop_item()
    qe.g_Cursor.Instance().ClearCursor(true)
    quest.log("level left: " .. quest.level_id)
end

-- Closing the game, during the level too, calls quest.OnClose of the main
-- script's state (scripts/main.lua) only: the engine never asks this state,
-- so the level has none.

-- game.OnActivate, given to the game's table once the level has it (see
-- quest.prepare). The engine calls it in this state whenever the game goes
-- to the background (false: another window took the focus, or the window
-- was minimized) and when it comes back (true). The engine holds its clock,
-- the sounds and the video meanwhile; the level holds its own clock as well
-- (the script threads wait on it, the notice and the video run on it): the
-- level's time is the time played.
local function on_activate(active)
    if quest.timer ~= nil then
        quest.timer.Pause(not active)
    end
    quest.log(active and "game in the foreground" or "game in the background")
end

----------------------------------------------------------------------------
-- Start: the window the main script gave, the level from the quest data.

local function script_widget(id, layer, table_name)
    local widget = zu.gui.CLuaWidget(id, layer, 0)
    quest.window.AddWidget(widget)
    widget.SetLua(LEVEL_STATE)
    widget.SetOverloadTable(table_name)
    return widget
end

local function build_widgets()
    local scene_widget = qe.CSceneWidget()
    quest.scene_widget = qe.CSceneWidgetPtrT(scene_widget)
    -- Its layer given first: a widget of layer 0 would go in front of all
    -- that the window holds already.
    scene_widget.SetLayer(LAYER_SCENE)
    quest.window.AddWidget(scene_widget)

    -- The inventory's cells come from its layout element.
    local layout = zu.core.CSettings()
    layout.LoadXml("levels/level1/layout.xml")
    local root = layout.GetChild("layout", false)
    local templates = root.GetChild("templates", false)
    quest.inventory_host = script_widget("inventory_host", LAYER_INVENTORY, "inventory_lua_widget")
    quest.inventory_host.Load(root.GetChild("inventory_host", false), templates)
    quest.inventory_texture = zu.core.g_Application.GetTextureManager().GetItem("l1_inventory")
    local inventory = qe.CObjectsBoxWidget()
    quest.inventory_widget = qe.CObjectsBoxWidgetPtrT(inventory)
    inventory.Load(root.GetChild("inventory", false), templates)
    quest.inventory_host.AddWidget(inventory)
    inventory.SetObjectsBox(quest.box.get())

    quest.minigame_host = script_widget("minigame_host", LAYER_MINIGAME, "minigame_lua_widget")
    quest.minigame_host.SetSize(SOURCE_WIDTH, SOURCE_HEIGHT)
    quest.minigame_host.AddFlags(zu.gui.CBaseWidget.FlagHidden)
    quest.video_host = script_widget("video_host", LAYER_VIDEO, "video_lua_widget")
    quest.video_host.SetSize(SOURCE_WIDTH, SOURCE_HEIGHT)
    quest.video_host.AddFlags(zu.gui.CBaseWidget.FlagHidden)
    script_widget("cursor", zu.gui.CWidget.LayerAlwaysOnTop, "cursor_lua_widget")
    build_texts()
end

local function set_up_cursor()
    local cursor = qe.g_Cursor.Instance()
    cursor.ClearCursor(true)
    cursor.SetHintFont(quest.hint_font)
    cursor.SetWorkAreaSize(vector(SOURCE_WIDTH, SOURCE_HEIGHT))
    cursor.SetWorkAreaOffset(vector(0, 0))
    cursor.SetHintOffset(vector(HINT_OFFSET.x, HINT_OFFSET.y))
    cursor.SetObjectWidth(64)
    cursor.SetObjectOffset(vector(24, 24))
end

-- What a level needs before its widgets: the thread manager on this state
-- with a clock of its own, the background sounds, the game cursor and an
-- empty inventory box.
function quest.prepare(level, level_id)
    quest.level = level
    quest.level_id = level_id
    level.SetShowChildSceneAreas(false)

    local time_manager = zu.core.g_Application.GetTimeManager()
    quest.timer = time_manager.AttachGroupTimer(LEVEL_STATE, nil)
    local manager = qe.g_LuaThreadManager.Instance()
    manager.SetLua(zu.lua.CLua.GetLua(LEVEL_STATE))
    manager.SetTimer(quest.timer)

    -- The part of the game's API a level state may use, given once.
    if game == nil or game.g_BackgroundSounds == nil then
        in_main_state(string.format("__QEBindGame(zu.lua.CLua.GetLua(%q))", LEVEL_STATE))
    end
    game.OnActivate = on_activate
    game.g_BackgroundSounds.Instance().Init()
    quest.box = qe.CObjectsBoxPtrT(qe.CObjectsBox())
    set_up_cursor()
end

-- window: the level's window; level: the level made from the quest data;
-- the other arguments pass through from the main script.
function quest.StartLevel(window, level, level_id, settings, text1, text2, flag)
    quest.window = window
    quest.settings = settings
    quest.prepare(level, level_id)
    if __g_InitScript then
        __g_InitScript()
    end
    build_widgets()
    quest.log("level started: " .. level_id)
    -- The level's own script ("s1") and its start ("s2").
    level.RunLevelScript()
    level.RunStartLevelScript()
    return 1
end

-- Runs a level's script file in the level state.
function quest.load_level_script(path)
    zu.lua.CLua.GetLua(LEVEL_STATE).LoadScript(path)
end
