#!/usr/bin/env bash
# Command-Q as a player presses it on keyboards of several layouts, and held
# down (run-road.sh, one virtual screen, no window manager): the engine
# program on a copy of the first road's game (tests/e2e/road) whose close
# logs "keys: closing" and asks a question that Escape answers with 2.
#   1. keys-layouts.steps, one start per layout (LAYOUT): on US Dvorak,
#      Super and the key in Q's place, which types an apostrophe there, do
#      not quit, and Super and the key that types q do; on Russian and
#      Greek, Super and the key in Q's place quit; on AZERTY, Super and its
#      own Q, in US A's place; on two layouts that their toggle (Caps
#      Lock) has switched to the second, the second decides: on Russian
#      then AZERTY, Super and the key in Q's place do not quit, and Super
#      and the key in A's place do; on AZERTY then Russian, Super and the
#      key in Q's place quit;
#   2. keys-held.steps: Super+Q held down while the X server repeats it is
#      one press: the close's question waits and hears the repeats, and the
#      log tells of no press after the first;
#   3. keys-close-burst.steps, under a window manager: a double click on the
#      close box, whose second click the game reads only after its close
#      has worked a second and a half, counts as one press, made when the
#      player made it: one more press leaves the question to the player;
#      the same with a triple click;
#   4. keys-close-hammer.steps, under a window manager: the close box
#      pressed about every 0.3 s from the first press on insists within
#      five presses, and the game ends.
#
#   keys-road.sh <program> <road game folder> <xkb-keys> <output folder>
#
# xkb-keys is the program of xkb-keys.c, which presses keys by their places.
#
# Exits 0 when every start passed, 77 when a tool is missing, or as
# run-road.sh does for the start that failed.
set -u

if [ $# -ne 4 ]; then
    echo "usage: keys-road.sh <program> <road game folder> <xkb-keys> <output folder>" >&2
    exit 2
fi
for tool in setxkbmap openbox xprop xwininfo; do
    command -v "$tool" >/dev/null ||
        { echo "keys-road.sh: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"

here=$(cd "$(dirname "$0")" && pwd)
program=$1
road=$(cd "$2" && pwd)
XKB_KEYS=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
export XKB_KEYS
out=$4
export ROAD_DISPLAY_READY=1 ROAD_TRIES=${ROAD_TRIES:-600}
game="$out/keys-game"

# The road's files linked into a folder of the copy's own, with a close
# that asks.
mkdir -p "$out"
rm -rf "$game"
cp -rs "$road" "$game"
rm "$game/scripts/main.lua" "$game/properties/gui.xml"
{
    cat "$road/scripts/main.lua" - <<'LUA'

-- The close logs, then asks a question over the road's window; Escape
-- answers it with 2. With KEYS_CLOSE_WORK in its environment, the close
-- works that many seconds before it asks, as a slow save would.
function quest.OnClose()
    zu.diag.LogA("road", zu.diag.LogInfo, "keys: closing")
    local work = os.getenv("KEYS_CLOSE_WORK")
    if work then
        os.execute("sleep " .. work)
    end
    zu.diag.LogA("road", zu.diag.LogInfo, "keys: asking")
    local app = zu.core.g_Application
    local settings = app.GetSettings()
    local question = zu.gui.CWindow()
    question.Load(settings.GetChildByAttribute("window", "id", "question", true),
        settings.GetChild("GUITemplates", false))
    local answer = app.GetMainWindow().get().DoModal(zu.gui.CBaseWindowPtrT(question))
    zu.diag.LogA("road", zu.diag.LogInfo, "keys: asked: " .. answer)
    return true
end

-- The question logs each character it hears.
question = {}
function question.OnKeyDown(window, key, keys, word, broadcast)
    if key == zu.gui.ZU_ESC then
        window.EndModal(2)
        return true
    end
    return window.SuperOnKeyDown(key, keys, word, broadcast)
end

function question.OnChar(window, character, keys, word, broadcast)
    zu.diag.LogA("road", zu.diag.LogInfo, "keys: the question heard " .. character)
    return true
end
LUA
} >"$game/scripts/main.lua"
{
    sed 's|^</gui>$||' "$road/properties/gui.xml"
    printf '%s\n' '  <window id="question" lua="main" lua_overload_table="question" width="512" height="416"/>' '</gui>'
} >"$game/properties/gui.xml"

# road NAME [LAYOUT]
road() {
    local status
    # The run's folder names the layouts with "+": the sanitizers' options
    # take a comma in a path for the end of it.
    LAYOUT=${2:-} "$here/run-road.sh" "$program" "$game" "$here/$1.steps" \
        "$out/$1${2:+-${2//,/+}}${CLICKS:+-$CLICKS}"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "keys-road.sh: $1 ${2:-} ${CLICKS:+$CLICKS clicks }failed ($status)" >&2
        exit "$status"
    fi
}

for layout in dvorak ru gr fr; do
    road keys-layouts "$layout"
done
# Two layouts and their toggle, set before the start: the game begins on
# the first. The virtual screen tells its programs of new layouts (a
# mapping notice, on which SDL reads its keymap anew, of the group in use
# then) only as the next key is pressed: a Shift pressed now, before the
# start, and not the player's first key, brings it. The group an earlier
# start switched to stays locked through new layouts: the toggle takes it
# back to the first.
for layouts in ru,fr fr,ru; do
    setxkbmap -layout "$layouts" -option grp:caps_toggle
    group=$("$XKB_KEYS" LFSH)
    [ "$group" != 1 ] || group=$("$XKB_KEYS" CAPS)
    if [ "$group" != 0 ]; then
        echo "keys-road.sh: the layouts $layouts are not on the first (group ${group:-unknown})" >&2
        exit 3
    fi
    road keys-layouts "$layouts"
done
road keys-held

# The close box is the window manager's.
manager=""
finish() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
}
trap finish EXIT
# shellcheck source=../support/window-manager.sh
source "$here/../support/window-manager.sh"
start_window_manager "$out" keys-road.sh || exit 3
KEYS_CLOSE_WORK=1.5 road keys-close-burst
KEYS_CLOSE_WORK=1.5 CLICKS=3 road keys-close-burst
road keys-close-hammer
exit 0
