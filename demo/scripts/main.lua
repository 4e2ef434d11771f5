-- The demo's main script, run in the script state "main". The engine calls
-- Init(app) during start-up and Run() when the loading window is done; from
-- then on this script leads the player along the road:
--
--   menu -> New player (a typed name) / Choose player (a list of every
--   player, to choose one or delete one) -> Options (volumes, full screen)
--   -> Play (level "level1" of the quest, through qe.StartLevel) -> the level
--   ends (OnLevelEnd) or the player leaves it (LeaveLevel) -> the record
--   table -> menu -> Quit.
--
-- The windows come from properties/gui.xml; each window's script table
-- (MainMenu, NewPlayerDialog, ...) receives its widgets' actions. Lines
-- "demo: ..." in the log mark each step of the road for tests.
--
-- The level's side: the quest script (scripts/game_engine/quest.lua) runs in
-- the state "qe_level" and, when the level is over, calls OnLevelEnd(score)
-- here:  zu.lua.CLua.GetLua("main").Run(std.string("OnLevelEnd(" .. score .. ")"))

Demo = Demo or {}

local LEVEL_ID = "level1"
local LogInfo = 1
local LogError = 3

local function Log(text)
    zu.diag.LogA("demo", LogInfo, "demo: " .. text)
end

local function LogProblem(text)
    zu.diag.LogA("demo", LogError, "demo: " .. text)
end

-- A localized text of properties/strings.xml, as a wide string (umlauts
-- survive only in wide strings).
local function Text(id)
    return zu.misc.g_StringTable.Instance().FormatByStringsID("$" .. id)
end

-- A wide string as UTF-8: what the log is given (it keeps every character
-- as it stands) and what names are compared by (names that differ only
-- beyond ASCII stay apart).
local function Utf8(text)
    local narrow = T_(text)
    return narrow and narrow.c_str() or ""
end

local function App()
    return zu.core.g_Application
end

local function Profiles()
    return game.g_ProfileManager.Instance()
end

local function Options()
    return game.g_GameOptions.Instance()
end

---------------------------------------------------------------- windows

-- A window built from the gui.xml node with this id. The holder owns it on
-- the engine's side; keep the holder while the window is wanted.
local function LoadWindow(id)
    local settings = App().GetSettings()
    local node = settings.GetChildByAttribute("window", "id", id, true)
    local templates = settings.GetChild("GUITemplates", false)
    local window = zu.gui.CWindow()
    local holder = zu.gui.CBaseWindowPtrT(window)
    window.Load(node, templates)
    return window, holder
end

-- A widget of a window by id, seen as the given widget class.
local function Widget(window, id, class)
    local holder = window.GetWidget(id, true)
    local widget = holder and holder.get()
    if widget == nil then
        LogProblem("no widget " .. id)
        return nil
    end
    if class then
        return __cast(widget, class)
    end
    return widget
end

-- The text of a label or a button (both have SetText).
local function SetWidgetText(window, id, class, text)
    local widget = Widget(window, id, class)
    if widget then
        widget.SetText(text)
    end
end

local function SetLabel(window, id, text)
    SetWidgetText(window, id, zu.gui.CLabelWidget, text)
end

local function SetButton(window, id, text)
    SetWidgetText(window, id, zu.gui.CButtonWidget, text)
end

local function WidgetId(widget)
    return widget.GetId().c_str()
end

-- A window's action handler that answers the presses of its buttons only,
-- by the button's id.
local function OnPressed(handler)
    return function(window, action, widget)
        if action == "pressed" then
            handler(window, WidgetId(widget))
        end
    end
end

-- A dialog's key handler: Enter and Escape press the dialog's buttons of
-- these ids (`enter`, `escape`, either may be nil) as a click would; every
-- other key goes on to the focused widget.
local function DialogKeys(enter, escape)
    return function(window, key, keys, platformWord, broadcast)
        local id = (key == zu.gui.ZU_RETURN and enter) or (key == zu.gui.ZU_ESC and escape) or nil
        if id then
            local button = Widget(window, id, zu.gui.CButtonWidget)
            if button then
                button.OnButtonPressed()
            end
            return true
        end
        return window.SuperOnKeyDown(key, keys, platformWord, broadcast)
    end
end

-- Opens a dialog above the menu; one at a time.
local function OpenDialog(id, texts)
    CloseDialog()
    local window, holder = LoadWindow(id)
    for widgetId, textId in pairs(texts.labels or {}) do
        SetLabel(window, widgetId, Text(textId))
    end
    for widgetId, textId in pairs(texts.buttons or {}) do
        SetButton(window, widgetId, Text(textId))
    end
    Demo.dialog = window
    Demo.dialogHolder = holder
    Demo.menu.AddChildWindow(holder)
    Log("dialog " .. id .. " open")
    return window
end

function CloseDialog()
    if Demo.dialog then
        Demo.menu.RemoveChildWindow()
        Demo.dialog = nil
        Demo.dialogHolder = nil
    end
end

---------------------------------------------------------------- players

local function CurrentProfile()
    return Profiles().GetCurrentProfile()
end

-- A line under the menu's buttons that tells the player what went wrong
-- (nil: nothing); kept while the menu is away (the level) and shown on its
-- return.
local function ShowNotice(text)
    Demo.notice = text
    if Demo.menu then
        SetLabel(Demo.menu, "notice", text or std.wstring(""))
    end
end

-- The files whose last save failed: "players" (saves.xml), "options"
-- (options.xml).
Demo.unsaved = Demo.unsaved or {}

-- What the player is told of the files not saved; nil when every one was.
local function NotSavedText()
    local players, options = Demo.unsaved.players, Demo.unsaved.options
    if players and options then
        return Text(56)
    elseif players then
        return Text(50)
    elseif options then
        return Text(55)
    end
    return nil
end

-- The outcome of a save of one of the files. One that could not be written
-- (a folder that cannot be written, a full disk) is logged and told to the
-- player, not left to be believed written; the notice goes once every file
-- has been written again.
local function NoteSave(file, saved, problem)
    local told = NotSavedText()
    Demo.unsaved[file] = not saved or nil
    if not saved then
        LogProblem(problem)
    end
    local text = NotSavedText()
    if text or told then
        ShowNotice(text)
    end
    return saved
end

local function SaveProfiles(what)
    return NoteSave("players", Profiles().Save(), "players not saved (" .. what .. ")")
end

local function SaveOptions(what)
    return NoteSave("options", Options().Save(), "options not saved (" .. what .. ")")
end

-- A players' file that the start found damaged was kept aside, and the game
-- starts without players: the player is told, with where the file is.
local function TellOfADamagedPlayersFile()
    local profiles = Profiles()
    if not profiles.GetCorruptFlag() then
        return
    end
    local kept = profiles.GetKeptDamagedFile()
    if kept.empty() then
        LogProblem("the players' file was damaged")
        ShowNotice(Text(54))
    else
        LogProblem("the players' file was damaged; kept as " .. Utf8(kept))
        ShowNotice(Text(53) .. "\n" .. kept)
    end
end

-- What the menu says about the player and the progress.
local function UpdatePlayerLabel()
    if not Demo.menu then
        return
    end
    local profile = CurrentProfile()
    if profile == nil then
        SetLabel(Demo.menu, "player_label", Text(17))
        return
    end
    -- With a player, Play has nothing to ask for.
    SetLabel(Demo.menu, "play_hint", std.wstring(""))
    local text = Text(16) .. profile.GetName()
    if profile.GetVariableValue("level1_done") ~= 0 then
        text = text .. "  (" .. Text(45) .. profile.GetPointsCount() .. ")"
    end
    SetLabel(Demo.menu, "player_label", text)
end

local function DescribePlayer(profile)
    local done = profile.GetVariableValue("level1_done") ~= 0
    return "player " .. Utf8(profile.GetName()) .. (done and (" level1 finished, points " .. profile.GetPointsCount())
        or " level1 not finished")
end

local function SelectPlayer(index)
    local profiles = Profiles()
    profiles.SetCurrentProfile(index)
    SaveProfiles("chosen player")
    local profile = CurrentProfile()
    if profile then
        Options().ApplyOptionsChanges()
        Options().ApplyMusicChanges()
        Log("selected " .. DescribePlayer(profile))
    end
    UpdatePlayerLabel()
end

---------------------------------------------------------------- the menu

MainMenu = {}

local MENU_BUTTONS = { new_player = 10, choose_player = 11, play = 12, options = 13, records = 14, quit = 15 }

function ShowMenu()
    local window, holder = LoadWindow("main_menu")
    for id, textId in pairs(MENU_BUTTONS) do
        SetButton(window, id, Text(textId))
    end
    Demo.menu = window
    Demo.menuHolder = holder
    Demo.dialog = nil
    App().SetMainWindow(holder)
    UpdatePlayerLabel()
    if Demo.notice then
        SetLabel(window, "notice", Demo.notice)
    end
    Log("menu shown")
end

MainMenu.OnChildAction = OnPressed(function(window, id)
    if Demo.dialog then
        return
    end
    Log("menu " .. id)
    if id == "new_player" then
        OpenNewPlayer()
    elseif id == "choose_player" then
        OpenChoosePlayer()
    elseif id == "play" then
        Play()
    elseif id == "options" then
        OpenOptions()
    elseif id == "records" then
        OpenRecords(nil)
    elseif id == "quit" then
        Quit()
    end
end)

---------------------------------------------------------------- new player

NewPlayerDialog = {}

local function NameEdit(window)
    return Widget(window, "name_edit", zu.gui.CEditWidget)
end

-- The typed name as it would be stored.
local function TypedName(window)
    local edit = NameEdit(window)
    return edit and qe.PrepareProfileName(edit.GetText())
end

-- The field has the keyboard as the dialog opens: the player types at once.
function OpenNewPlayer()
    local window = OpenDialog("new_player", { labels = { title = 20, prompt = 21 }, buttons = { ok = 22, cancel = 23 } })
    local edit = NameEdit(window)
    if edit then
        window.SetChildFocused(edit)
    end
end

local OnNewPlayerPressed = OnPressed(function(window, id)
    if id == "cancel" then
        CloseDialog()
    elseif id == "ok" then
        CreatePlayer(window)
    end
end)

-- A name typed takes the line under the field away.
function NewPlayerDialog.OnChildAction(window, action, widget)
    if action == "text_changed" then
        local name = TypedName(window)
        if name and game.IsValidProfileName(name) then
            SetLabel(window, "error", std.wstring(""))
        end
        return
    end
    OnNewPlayerPressed(window, action, widget)
end

NewPlayerDialog.OnKeyDown = DialogKeys("ok", "cancel")

-- Characters that type nothing: the keys' own (Return, Backspace, the
-- arrows and the other keys of the private-use range).
local function TypesNothing(character)
    return character < 32 or character == 127 or (character >= 0xF700 and character <= 0xF8FF)
end

-- The field refuses what its font cannot draw, the punctuation the game
-- keeps out of names and a character past the length: the player is told,
-- not left to watch the key do nothing.
function NewPlayerDialog.OnChar(window, character, keys, platformWord, broadcast)
    local typed = window.SuperOnChar(character, keys, platformWord, broadcast)
    local edit = NameEdit(window)
    local shortcut = zu.misc.BitwiseAnd(keys, zu.gui.CBaseWidget.ControlPressed) ~= 0
    if not typed and not shortcut and not TypesNothing(character) and edit and edit.IsFocused() then
        SetLabel(window, "error", Text(52))
        Log("new player: a character refused")
    end
    return typed
end

function CreatePlayer(window)
    local name = TypedName(window)
    if name == nil then
        return
    end
    if not game.IsValidProfileName(name) then
        SetLabel(window, "error", Text(24))
        Log("new player refused: no name")
        return
    end
    local profiles = Profiles()
    if profiles.GetProfile(name) ~= nil then
        SetLabel(window, "error", Text(25))
        Log("new player refused: name taken")
        return
    end
    local profile = profiles.CreateProfile(name, true)
    profile.SetGameGUID(game.misc.CreateGUIDString())
    SaveProfiles("new player")
    Options().UpdateLocalSettings()
    SaveOptions("new player")
    Log("new player " .. Utf8(name))
    CloseDialog()
    UpdatePlayerLabel()
end

---------------------------------------------------------------- choose player

-- Every player in a list that scrolls past its four lines: a click on a line
-- marks the player, OK chooses the marked one, Delete (pressed twice, the
-- first press asks) deletes it.
ChoosePlayerDialog = {}

local PLAYER_LINES = 4

local function PlayerList(window)
    return Widget(window, "players", zu.gui.CListWidget)
end

local function FillPlayerList(window)
    local list = PlayerList(window)
    local profiles = Profiles()
    local count = profiles.EnumProfiles()
    list.ClearLines()
    local chosen = CurrentProfile()
    chosen = chosen and Utf8(chosen.GetName())
    local current = -1
    for index = 0, count - 1 do
        local name = profiles.GetProfile(index).GetName()
        list.AddLine(name)
        if current < 0 and Utf8(name) == chosen then
            current = index
        end
    end
    list.SelectLine(current >= 0 and current or (count > 0 and 0 or -1), false)
    -- The current player in sight: the list's scroll bar (it takes the id of
    -- the list's template) goes down as far as that line.
    if current >= PLAYER_LINES then
        local scroll = list.GetWidget("player_list", false)
        if scroll ~= nil then
            __cast(scroll.get(), zu.gui.CScrollWidget).SetValue(current - PLAYER_LINES + 1)
        end
    end
    Demo.deleting = nil
    SetLabel(window, "message", count == 0 and Text(17) or std.wstring(""))
end

ChoosePlayerDialog.OnKeyDown = DialogKeys("ok", "close")

function OpenChoosePlayer()
    local window = OpenDialog("choose_player", {
        labels = { title = 26 },
        buttons = { ok = 22, delete = 28, close = 27 },
    })
    FillPlayerList(window)
end

-- The marked player's name, or nil.
local function MarkedPlayer(window)
    local list = PlayerList(window)
    local line = list.GetSelectedLine()
    if line < 0 or line >= list.EnumLines() then
        return nil, line
    end
    return list.GetLine(line), line
end

local function DeletePlayer(window)
    local name = MarkedPlayer(window)
    if name == nil then
        return
    end
    -- The first press asks, the second deletes the same player.
    if Demo.deleting ~= Utf8(name) then
        Demo.deleting = Utf8(name)
        SetLabel(window, "message", Text(29) .. name .. std.wstring("?"))
        Log("delete asked for player " .. Utf8(name))
        return
    end
    Profiles().DeleteProfile(name)
    Log("deleted player " .. Utf8(name))
    SaveProfiles("deleted player")
    FillPlayerList(window)
    UpdatePlayerLabel()
end

function ChoosePlayerDialog.OnChildAction(window, action, widget)
    if action == "line_selected" then
        Demo.deleting = nil
        SetLabel(window, "message", std.wstring(""))
        return
    end
    if action ~= "pressed" then
        return
    end
    local id = WidgetId(widget)
    if id == "ok" then
        local name, line = MarkedPlayer(window)
        CloseDialog()
        if name ~= nil then
            SelectPlayer(line)
        end
    elseif id == "delete" then
        DeletePlayer(window)
    elseif id == "close" then
        CloseDialog()
    end
end

---------------------------------------------------------------- options

OptionsDialog = {}

OptionsDialog.OnKeyDown = DialogKeys("ok", "cancel")

function OpenOptions()
    local window = OpenDialog("options", {
        labels = { title = 30, sound_label = 31, music_label = 32, full_screen_label = 33 },
        buttons = { ok = 22, cancel = 23 },
    })
    local options = Options()
    Widget(window, "sound_slider", zu.gui.CSliderWidget).SetValue(options.GetSoundVolume() / 100, false)
    Widget(window, "music_slider", zu.gui.CSliderWidget).SetValue(options.GetMusicVolume() / 100, false)
    Widget(window, "full_screen", zu.gui.CCheckboxWidget).Check(options.GetFullScreenMode(), false)
end

function OptionsDialog.OnChildAction(window, action, widget)
    local id = WidgetId(widget)
    local options = Options()
    if action == "value_changed" then
        -- The player hears the new volume at once.
        local value = __cast(widget, zu.gui.CSliderWidget).GetValue() * 100
        if id == "sound_slider" then
            options.SetSoundVolume(value)
        elseif id == "music_slider" then
            options.SetMusicVolume(value)
        end
        options.ApplyMusicChanges()
        return
    end
    if action ~= "pressed" then
        return
    end
    if id == "ok" then
        options.SetSoundVolume(Widget(window, "sound_slider", zu.gui.CSliderWidget).GetValue() * 100)
        options.SetMusicVolume(Widget(window, "music_slider", zu.gui.CSliderWidget).GetValue() * 100)
        options.SetFullScreenMode(Widget(window, "full_screen", zu.gui.CCheckboxWidget).IsChecked())
        CloseDialog()
        options.ApplyOptionsChanges()
        options.ApplyMusicChanges()
        options.UpdateLocalSettings()
        if SaveOptions("options") then
            Log(string.format("options saved: sound %d music %d full screen %s", options.GetSoundVolume(),
                options.GetMusicVolume(), tostring(options.GetFullScreenMode())))
        end
    elseif id == "cancel" then
        CloseDialog()
        options.RestoreOptions()
        options.ApplyMusicChanges()
    end
end

---------------------------------------------------------------- records

RecordsDialog = {}

local RECORD_LINES = 6

-- The record table, with a line on top (the score just made) when given.
function OpenRecords(message)
    local window = OpenDialog("records", { labels = { title = 41 }, buttons = { close = 27 } })
    if message then
        SetLabel(window, "message", message)
    end
    local records = game.g_RecordTable.Instance().GetRecords()
    local line = 1
    while not records.IsEnd() and line <= RECORD_LINES do
        local record = records.Get()
        if record.Score > 0 then
            SetLabel(window, "record_" .. line, record.Name .. std.wstring("  " .. record.Score))
            line = line + 1
        end
        records.Next()
    end
    if line == 1 and not message then
        SetLabel(window, "message", Text(44))
    end
end

RecordsDialog.OnChildAction = OnPressed(CloseDialog)
RecordsDialog.OnKeyDown = DialogKeys("close", "close")

---------------------------------------------------------------- the level

function Play()
    local profile = CurrentProfile()
    if profile == nil then
        -- Told beside Play, where the player looks.
        SetLabel(Demo.menu, "play_hint", Text(42))
        Log("play refused: no player")
        return
    end
    Demo.quest = Demo.quest or game.CGameQuest()
    Demo.quest.Load()
    local level = Demo.quest.GetLevelById(LEVEL_ID)
    if level == nil then
        LogProblem("the quest has no level " .. LEVEL_ID)
        return
    end
    -- A level gets a fresh state each time; the last one goes first.
    Demo.levelState = nil
    collectgarbage("collect")
    local state = zu.lua.CLua("qe_level", false)
    zu.lua.BindZU(state)
    __QEBindGame(state)
    Demo.levelState = state

    local window, holder = LoadWindow("level")
    SetButton(window, "menu", Text(51))
    Demo.levelWindow = holder
    Demo.menu = nil
    Demo.menuHolder = nil
    Demo.dialog = nil
    App().SetMainWindow(holder)

    profile.SetStepType(game.CProfile.GameStepTypeLevel)
    profile.SetStep(LEVEL_ID)
    profile.SetLevelState(game.CProfile.LevelStateTypeInGame)
    SaveProfiles("level start")
    Log("level " .. LEVEL_ID .. " started for " .. DescribePlayer(profile))
    qe.StartLevel(state, window, level, LEVEL_ID, App().GetSettings(), "", profile.GetName(), std.wstring(""),
        false)
end

-- Called by the quest script when the level is over.
function OnLevelEnd(score)
    score = math.floor(tonumber(score) or 0)
    local profile = CurrentProfile()
    if profile then
        profile.SetLevelState(game.CProfile.LevelStateTypeFinished)
        profile.SetVariableValue("level1_done", 1)
        if score > profile.GetPointsCount() then
            profile.SetPointsCount(score)
        end
        local records = game.g_RecordTable.Instance()
        -- The table lives in memory only: each run starts it with its empty places.
        if records.GetRecords().IsEnd() then
            records.Clear()
        end
        local place = records.AddRecord(profile, score)
        SaveProfiles("level end")
        Log("level " .. LEVEL_ID .. " finished, score " .. score .. ", place " .. place)
    end
    Demo.levelWindow = nil
    ShowMenu()
    OpenRecords(Text(43) .. std.wstring(tostring(score)))
end

-- The level's window's own buttons (gui.xml): "menu" leaves the level.
LevelWindow = {}

LevelWindow.OnChildAction = OnPressed(function(window, id)
    if id == "menu" then
        LeaveLevel()
    end
end)

-- Escape takes away what covers the level (a mini-game, the video); the
-- level's own state knows what that is.
function LevelWindow.OnKeyDown(window, key, keys, platformWord, broadcast)
    if key == zu.gui.ZU_ESC then
        local state = zu.lua.CLua.GetLua("qe_level")
        if state ~= nil and Demo.levelWindow ~= nil then
            state.Run(std.string("quest.escape()"))
        end
        return true
    end
    return window.SuperOnKeyDown(key, keys, platformWord, broadcast)
end

-- Back to the menu before the level's end: the level's sounds stop and its
-- state is let go with the next Play; the player's progress stays as it was.
function LeaveLevel()
    if Demo.levelWindow == nil then
        return
    end
    local state = zu.lua.CLua.GetLua("qe_level")
    if state ~= nil then
        state.Run(std.string("quest.leave_level()"))
    end
    Log("level " .. LEVEL_ID .. " left")
    Demo.levelWindow = nil
    ShowMenu()
end

---------------------------------------------------------------- start and end

function Init(app)
    Log("init")
end

function Run()
    Log("run")
    TellOfADamagedPlayersFile()
    ShowMenu()
    local profile = CurrentProfile()
    if profile then
        Log("welcome back, " .. DescribePlayer(profile))
    end
end

function Quit()
    Log("quit")
    App().Stop()
end

-- The engine asks this when the game closes (the close box, Quit): the
-- profiles and options are saved once more.
quest = quest or {}
function quest.OnClose()
    NoteSave("players", Profiles().Save(), "players not saved on close")
    NoteSave("options", Options().Save(), "options not saved on close")
    local problem = NotSavedText()
    if problem then
        -- The window is going: a message box is the one way left to tell.
        zu.diag.message.ShowW(Text(1).c_str(), problem.c_str())
    else
        Log("saved on close")
    end
    return true
end
