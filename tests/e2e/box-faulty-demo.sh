# Sourced by the box roads (box-road.sh, box-program.sh): the demo with the
# faults their starts meet.
#
#   faulty_demo DEMO FOLDER    makes FOLDER a copy of the demo folder DEMO
#                              (its files linked; the level's and the main
#                              script copies with the faults after them)
#                              whose level fails on every frame once the
#                              star is found, and with another text while
#                              the cabinet is open, whose options' sound
#                              slider fails on every change to a value below
#                              a quarter, and whose menu fails once, on the
#                              frame after the first press on Records; the
#                              copy logs each move the menu gets ("box road:
#                              menu move X,Y", in the picture's pixels)
#   box_road_setup PROGRAM DEMO PROBE OUT
#                              reads a box road's four arguments into
#                              $program, $demo and $out (emptied, then
#                              absolute), exports the road settings
#                              (run-road.sh) and makes the faulty copy of
#                              the demo, $faulty, in $out

box_road_setup() {
    program=$1
    demo=$(cd "$2" && pwd)
    out=$4
    export ROAD_PROBE=$3 ROAD_DISPLAY_READY=1 ROAD_TRIES=${ROAD_TRIES:-600}
    rm -rf "$out"
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    faulty="$out/faulty-demo"
    faulty_demo "$demo" "$faulty"
}

faulty_demo() {
    local demo=$1 faulty=$2 level=scripts/level1/level.lua main=scripts/main.lua
    rm -rf "$faulty"
    cp -rs "$demo" "$faulty"
    rm "$faulty/$level" "$faulty/$main"
    cat "$demo/$level" - >"$faulty/$level" <<'LUA'

-- The faults of the box roads (tests/e2e/box-faulty-demo.sh): once the
-- star is found the frame's work fails on every frame, and with another
-- text while the cabinet is open.
local manage_threads = ManageThreads
function ManageThreads()
    manage_threads()
    if quest.is_scene_open("l1_cabinet") then
        error("box road: the cabinet fails on every frame", 0)
    elseif level1.found.star then
        error("box road: the level fails on every frame", 0)
    end
end
LUA
    cat "$demo/$main" - >"$faulty/$main" <<'LUA'

-- The options' fault of the box roads (tests/e2e/box-faulty-demo.sh): the
-- sound slider fails on every change to a value below a quarter.
local options_action = OptionsDialog.OnChildAction
function OptionsDialog.OnChildAction(window, action, widget)
    if action == "value_changed" and WidgetId(widget) == "sound_slider" and
        __cast(widget, zu.gui.CSliderWidget).GetValue() < 0.25 then
        error("box road: the sound slider fails below a quarter", 0)
    end
    return options_action(window, action, widget)
end

-- The menu's fault of the box roads: the first press on Records (at 384,
-- 556 and 256 x 48) fails on the next frame, while the button is held.
-- Each move the menu gets is logged, for the roads to see which reached it.
local records_fault = "not yet"
local menu_mouse_down = MainMenu.OnMouseDown
function MainMenu.OnMouseDown(window, position, button, keys, broadcast)
    if not broadcast and records_fault == "not yet" and position.X >= 384 and position.X < 640 and
        position.Y >= 556 and position.Y < 604 then
        records_fault = "armed"
    end
    if menu_mouse_down then
        return menu_mouse_down(window, position, button, keys, broadcast)
    end
    return window.SuperOnMouseDown(position, button, keys, broadcast)
end
local menu_mouse_move = MainMenu.OnMouseMove
function MainMenu.OnMouseMove(window, position, keys, broadcast)
    if not broadcast then
        zu.diag.LogA("demo", 1, "box road: menu move " .. position.X .. "," .. position.Y)
    end
    if menu_mouse_move then
        return menu_mouse_move(window, position, keys, broadcast)
    end
    return window.SuperOnMouseMove(position, keys, broadcast)
end
local menu_update = MainMenu.DoUpdate
function MainMenu.DoUpdate(window)
    if records_fault == "armed" then
        records_fault = "raised"
        error("box road: the menu fails while Records is held", 0)
    end
    if menu_update then
        return menu_update(window)
    end
end
LUA
}
