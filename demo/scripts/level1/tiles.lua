-- The door's lock: three tiles showing one, two and three dots, laid out of
-- order (two, three, one). Pressing them in the order of their dots opens
-- the lock; a wrong tile lets every pressed tile go again. The game ends
-- with the result 1 by raising "end_game" to its parent.
--
-- The mini-game widget is 480 × 260; the tiles are 120 × 120, their top
-- left corners at (30, 100), (180, 100) and (330, 100) in the widget; a
-- line of the string table above them tells the player what to do.

tiles = tiles or {}

local TILE_SIZE = 120
local INSTRUCTIONS = "$70"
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
    tiles.add_instructions(widget)
end

-- Two lines at most, between the board's top band and the tiles (left out
-- where no game application gives fonts).
function tiles.add_instructions(widget)
    local application = zu.core.g_Application
    local font = application and application.GetFontManager().GetItem("basefont")
    if font == nil then
        return
    end
    local text = zu.misc.g_StringTable.Instance().FormatByStringsID(INSTRUCTIONS)
    local label = zu.gui.CLabelWidget(font, text, "instructions", 0, 0)
    widget.AddWidget(label)
    label.SetWordBreak(true)
    label.SetJustifications(zu.gui.JustifyCenterH, zu.gui.JustifyTop)
    label.SetOffset(24, 48)
    label.SetSize(432, 48)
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

function tiles.OnMouseDown(widget, pos, button, keys, broadcast)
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
        return true
    end
    quest.log("tiles: pressed " .. number)
    show(index, true)
    quest.play_sound("l1_tile")
    tiles.next = tiles.next + 1
    if tiles.next > #tiles.LAYOUT then
        widget.SetGameResult(1)
        widget.OnEndGame()
    end
    return true
end
