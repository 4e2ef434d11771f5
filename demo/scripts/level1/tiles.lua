-- The door's lock: three tiles showing one, two and three dots, laid out of
-- order (two, three, one). Pressing them in the order of their dots opens
-- the lock; a wrong tile lets every pressed tile go again and says so. The
-- game ends with the result 1 by raising "end_game" to its parent; its close
-- box (or Escape, in the level's window) leaves it unsolved.
--
-- The mini-game widget is 480 × 260; the tiles are 120 × 120, their top
-- left corners at (30, 100), (180, 100) and (330, 100) in the widget; a
-- line of the string table above them tells the player what to do; the
-- close box (32 × 32) sits in the board's top band at (436, 8).

tiles = tiles or {}

local TILE_SIZE = 120
local INSTRUCTIONS = "$70"
local WRONG_TILE = "$71"
local CLOSE = { x = 436, y = 8, size = 32 }
tiles.LAYOUT = {
    { number = 2, x = 30, y = 100 },
    { number = 3, x = 180, y = 100 },
    { number = 1, x = 330, y = 100 },
}

-- The on-load function: the event names, and the board and tiles.
function tiles.Init(widget)
    tiles.widget = widget
    tiles.next = 1
    tiles.faces = {}
    widget.SetGroupScriptName("tiles.")
    widget.SetOnMouseDownScriptName("OnMouseDown")
    tiles.add_picture(widget, "l1_board", "board", 0, 0, 480, 260)
    for index, tile in ipairs(tiles.LAYOUT) do
        tiles.faces[index] = tiles.add_picture(widget, "l1_tile" .. tile.number, "tile" .. index, tile.x, tile.y,
                                               TILE_SIZE, TILE_SIZE)
    end
    tiles.add_close_box(widget)
    -- Two lines at most, between the board's top band and the tiles.
    tiles.instructions = quest.add_label(widget, "instructions", 24, 48, zu.misc.FloatVector(432, 48),
                                         zu.gui.JustifyCenterH)
    tiles.say(INSTRUCTIONS)
end

-- The line above the tiles shows the string table's text `id`.
function tiles.say(id)
    if tiles.instructions ~= nil then
        tiles.instructions.SetText(zu.misc.g_StringTable.Instance().FormatByStringsID(id))
    end
end

-- A button of its own: the press comes to it through the game's own
-- press handler (below), the "pressed" through OnChildAction.
function tiles.add_close_box(widget)
    local button = zu.gui.CButtonWidget(zu.graphics.CImage("l1_close"), nil, "close", 0, 0)
    widget.AddWidget(button)
    button.SetOffset(CLOSE.x, CLOSE.y)
    button.SetSize(CLOSE.size, CLOSE.size)
    widget.SetOnChildActionScriptName("OnChildAction")
end

function tiles.OnChildAction(widget, action, child)
    if action == "pressed" and quest.text(child.GetId()) == "close" then
        quest.close_minigame()
    end
end

local function on_close_box(x, y)
    return x >= CLOSE.x and x < CLOSE.x + CLOSE.size and y >= CLOSE.y and y < CLOSE.y + CLOSE.size
end

function tiles.add_picture(widget, texture, id, x, y, width, height)
    local picture = zu.gui.CImageWidget(texture, id, 0, 0)
    widget.AddWidget(picture)
    picture.SetOffset(x, y)
    picture.SetSize(width, height)
    return picture
end

-- The tile under a point of the widget, or nil.
function tiles.at(x, y)
    for index, tile in ipairs(tiles.LAYOUT) do
        if x >= tile.x and x < tile.x + TILE_SIZE and y >= tile.y and y < tile.y + TILE_SIZE then
            return index
        end
    end
    return nil
end

local function show(index, lit)
    tiles.faces[index].SetImage("l1_tile" .. tiles.LAYOUT[index].number .. (lit and "_lit" or ""))
end

-- A press on the close box goes on to it (false: not taken here).
function tiles.OnMouseDown(widget, pos, button, keys, broadcast)
    if on_close_box(pos.X, pos.Y) then
        return false
    end
    local index = tiles.at(pos.X, pos.Y)
    if index == nil then
        return true
    end
    local number = tiles.LAYOUT[index].number
    if number ~= tiles.next then
        quest.log("tiles: wrong tile " .. number)
        for other in ipairs(tiles.LAYOUT) do
            show(other, false)
        end
        tiles.next = 1
        quest.play_sound("l1_wrong")
        tiles.say(WRONG_TILE)
        return true
    end
    quest.log("tiles: pressed " .. number)
    tiles.say(INSTRUCTIONS)
    show(index, true)
    quest.play_sound("l1_tile")
    tiles.next = tiles.next + 1
    if tiles.next > #tiles.LAYOUT then
        widget.SetGameResult(1)
        widget.OnEndGame()
    end
    return true
end
