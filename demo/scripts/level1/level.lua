-- Level "level1": a room with four things to find and a key, a cabinet that
-- opens in a close-up, a casket that the key opens (with a gem inside), and
-- a door whose lock is a tile puzzle. Opening the door plays the closing
-- video, and the level ends with the score in the record table.
--
-- The objects' scripts in properties/quest.xml call the functions below with
-- the object as `self`; each one that does something with the click says so
-- with quest.SetModifyFlag(true).

level1 = {}

-- The door's lock.
quest.load_level_script("scripts/level1/tiles.lua")

local Flags = qe.CBaseSceneObject
local ROOM, CABINET = "l1_room", "l1_cabinet"
-- What must be found before the door's lock can be tried, in the order of
-- the list on the screen, with the texts that name them.
local TO_FIND = {
    { id = "star", name = "$60" },
    { id = "apple", name = "$61" },
    { id = "bell", name = "$62" },
    { id = "gem", name = "$67" },
}
local POINTS_PER_FIND = 100
local POINTS_FOR_PUZZLE = 250
-- The door swings open over this time, and the closing video comes once
-- the player has seen it open.
local DOOR_OPENING_MS = 800
local VIDEO_AFTER_MS = 1600

level1.found = {}
level1.score = 0

local function id_of(object)
    return quest.text(object.GetId())
end

local function count(set)
    local n = 0
    for _ in pairs(set) do
        n = n + 1
    end
    return n
end

-- What is still to find, in the list's order.
local function left_to_find()
    local left = {}
    for _, thing in ipairs(TO_FIND) do
        if not level1.found[thing.id] then
            left[#left + 1] = thing
        end
    end
    return left
end

local function all_found()
    return #left_to_find() == 0
end

-- The list on the screen: what is left, or where to go once all is found.
local function show_goals()
    local strings = zu.misc.g_StringTable.Instance()
    local left = left_to_find()
    local ids = {}
    local text = strings.FormatByStringsID(#left == 0 and "$73" or "$72")
    for index, thing in ipairs(left) do
        text = text .. (index > 1 and ", " or "") .. strings.FormatByStringsID(thing.name)
        ids[#ids + 1] = thing.id
    end
    quest.set_goals(text)
    quest.log("to find: " .. (#ids == 0 and "nothing" or table.concat(ids, ", ")))
end

-- The level's start ("s2"): the main scene, music and ambience.
function level1.on_start()
    quest.on_level_changed = level1.on_level_changed
    quest.show_scene(ROOM)
    quest.play_music("level1_music")
    quest.add_ambience("l1_ambience", { [ROOM] = 1.0, [CABINET] = 0.4 })
    quest.hear_scene(ROOM)
    show_goals()
end

-- Each scene's script, run when it is shown.
function level1.on_show_scene(scene)
    quest.hear_scene(quest.text(scene.GetId()))
end

function level1.on_level_changed()
    quest.hear_scene(quest.is_scene_open(CABINET) and CABINET or ROOM)
end

-- A thing to find: a burst of sparks where it was, and it is gone.
function level1.find(self)
    quest.SetModifyFlag(true)
    local id = id_of(self)
    level1.found[id] = true
    level1.score = level1.score + POINTS_PER_FIND
    quest.play_found_effect(self)
    self.RaiseObjectFlag(Flags.ObjectFlagRemoved)
    quest.log(string.format("found: %s (%d of %d)", id, count(level1.found), #TO_FIND))
    show_goals()
end

-- The key goes into the inventory.
function level1.take(self)
    quest.SetModifyFlag(true)
    quest.play_found_effect(self)
    quest.take_item(self)
    quest.play_sound("l1_take")
end

function level1.open_cabinet(self)
    quest.SetModifyFlag(true)
    quest.open_scene(CABINET)
end

function level1.close_cabinet(self)
    quest.SetModifyFlag(true)
    quest.close_scene(CABINET)
end

-- The casket opens only with the key carried on the cursor.
function level1.use_on_casket(self)
    if quest.carried_item() ~= "l1_room/key" then
        quest.log("casket: locked")
        quest.play_sound("l1_wrong")
        quest.notice("$75")
        return
    end
    quest.SetModifyFlag(true)
    quest.use_item("l1_room/key")
    self.RaiseObjectFlag(Flags.ObjectFlagDisable)
    local scene = self.GetParentScene()
    local casket = quest.as_group(scene.FindObjectById("casket", false, false))
    casket.SetCurrent("casket_open", true, 600, nil)
    quest.play_sound("l1_open")
    quest.log("casket opened")
    wait(600)
    scene.FindObjectById("gem", false, false).ClearObjectFlag(Flags.ObjectFlagHidden)
end

-- The door: its lock is the tile puzzle, tried once everything is found.
function level1.click_door(self)
    quest.SetModifyFlag(true)
    if level1.door_open then
        return
    end
    if not all_found() then
        quest.log("door: find everything first")
        quest.play_sound("l1_wrong")
        quest.notice("$74")
        return
    end
    quest.start_minigame("tiles", zu.misc.FloatVector(480, 260), level1.on_puzzle_solved)
end

function level1.on_puzzle_solved(result)
    level1.door_open = true
    level1.score = level1.score + POINTS_FOR_PUZZLE * result
    local scene = quest.level.GetSceneById(ROOM)
    quest.as_group(scene.FindObjectById("door", false, false)).SetCurrent("door_open", true, DOOR_OPENING_MS, nil)
    quest.play_sound("l1_done")
    quest.log("door opened")
    quest.after(VIDEO_AFTER_MS, function()
        quest.play_video("video/level1_end.ogv", function()
            quest.finish_level(level1.score)
        end)
    end)
end
