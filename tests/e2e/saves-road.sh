#!/usr/bin/env bash
# The demo's saves as a player meets them, in starts of the engine program
# (run-road.sh, one virtual screen):
#   1. a second copy started on the data folder of a running one ends at
#      once (status 75) and loses none of the running copy's log or players
#      (saves-two-copies.steps);
#   2. a save cut off after saves.xml and before saves.xml.crc (the files as
#      the next start finds them, made from two real saves) loses no player
#      (saves-more.steps, then saves-cut-off.steps);
#   3. a save that cannot be written ends the program with status 74
#      (saves-unwritable.steps, "saves" being a regular file), also when
#      the window's close box closes the game, which then tells the player
#      as Quit does (saves-close-box.steps, under a window manager), and
#      when a termination signal (SIGTERM, SIGINT, SIGHUP) ends it, which
#      then ends at once and shows no box (saves-signal.steps, one start
#      per signal);
#   4. a close that asks the player in a dialog before it saves ("Save
#      before leaving?", over the dialog that is up), on a copy of the demo:
#      under the window manager the player presses the close box, and again
#      while the question is up, and Command-Q, which leave it waiting; the
#      player's answer comes back and the close runs once
#      (saves-close-twice.steps); ended by SIGTERM, the dialog answers 0 at
#      once and the game saves and ends (saves-signal-dialog.steps); a
#      question nobody can answer (no button, failing buttons, a window
#      gui.xml does not hold) lets the player out who presses the close box
#      again and again, and the game saves and ends (saves-way-out.steps);
#   5. a data folder that cannot be made (XDG_DATA_HOME a regular file)
#      fails every save as well, and nothing is written into the game's own
#      folder instead (saves-no-data-folder.steps, on a copy of the demo).
#
#   saves-road.sh <program> <demo folder> <pixel probe> <output folder>
#
# Exits 0 when every road passed, 3 when openbox did not start, 77 when a
# tool is missing, or as run-road.sh does for the one that failed.
set -u

if [ $# -ne 4 ]; then
    echo "usage: saves-road.sh <program> <demo folder> <pixel probe> <output folder>" >&2
    exit 2
fi
for tool in openbox xprop xwininfo; do
    command -v "$tool" >/dev/null ||
        { echo "saves-road.sh: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"

here=$(cd "$(dirname "$0")" && pwd)
program=$1
game=$(cd "$2" && pwd)
out=$4
export ROAD_PROBE=$3 ROAD_DISPLAY_READY=1 ROAD_TRIES=${ROAD_TRIES:-600}
saves="$out/data/Zu/Demo/saves"
manager=""
finish() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
}
trap finish EXIT

# road NAME KEEP EXPECTED [GAME FOLDER]
road() {
    local name=$1 keep=$2 expected=$3 folder=${4:-$game} status
    ROAD_KEEP_DATA=$keep ROAD_SOURCES="$game" "$here/run-road.sh" "$program" "$folder" "$here/$name.steps" "$out"
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "saves-road.sh: $name failed ($status); log: $out/data/Zu/Demo/log.zulog" >&2
        exit $(( status == 0 ? 1 : status ))
    fi
}

mkdir -p "$out"
road saves-two-copies 0 0

# The pair with Bob alone, then the pair with Bob and Cid; then the state a
# save of the second pair leaves when it dies between its two files.
cp "$saves/saves.xml.crc" "$out/bob.crc"
road saves-more 1 0
mv "$saves/saves.xml.crc" "$saves/saves.xml.crc.new"
cp "$out/bob.crc" "$saves/saves.xml.crc"
road saves-cut-off 1 0

rm -rf "$out/data"
mkdir -p "$(dirname "$saves")"
printf 'not a folder' >"$saves"
road saves-unwritable 1 74
for signal in TERM INT HUP; do
    ROAD_SIGNAL=$signal road saves-signal 1 74
done

# The demo's close asks first, over the window on top: copies of the demo
# (asking-copy.sh) whose question is the window of gui.xml WINDOW.
# shellcheck source=asking-copy.sh
source "$here/asking-copy.sh"

# A question the player answers: Yes or No, and the keys it hears.
asking_copy demo-ask ask '
AskDialog = {}
function AskDialog.OnChildAction(window, action, widget)
    if action == "pressed" then
        window.EndModal(WidgetId(widget) == "yes" and 1 or 2)
    end
end

function AskDialog.OnChar(window, character, keys, platformWord, broadcast)
    Log("the question heard " .. string.char(character))
    return true
end' "$(question_window ask AskDialog)"

# Questions nobody can answer: a dialog without a button, one whose buttons
# fail, a window gui.xml does not hold (an empty one, which shows nothing).
asking_copy demo-mute mute '' '  <window id="mute" window_template="dialog" x="0" y="0" width="512" height="416">
    <label_widget id="title" label_template="base_label" text="Save before leaving?" abs_pos="true"
                  x="0" y="22" width="512" height="28" justification="center"/>
  </window>'
asking_copy demo-faulty-question faulty '
FaultyQuestion = {}
function FaultyQuestion.OnChildAction(window, action, widget)
    if action == "pressed" then
        error("the question fails")
    end
end' "$(question_window faulty FaultyQuestion)"
asking_copy demo-no-question not_in_gui_xml '' ''

# The close box is the window manager's.
# shellcheck source=../support/window-manager.sh
source "$here/../support/window-manager.sh"
start_window_manager "$out" saves-road.sh || exit 3
road saves-close-box 1 74
rm -rf "$out/data"
road saves-close-twice 0 0 "$out/demo-ask"
for copy in demo-mute demo-faulty-question demo-no-question; do
    rm -rf "$out/data"
    QUESTION=$copy road saves-way-out 0 0 "$out/$copy"
done
kill "$manager"
wait "$manager" 2>/dev/null
manager=""

rm -rf "$out/data"
road saves-signal-dialog 0 0 "$out/demo-ask"

# The demo's files linked into folders of the copy's own.
rm -rf "$out/data" "$out/demo-copy"
cp -rs "$game" "$out/demo-copy"
printf 'not a folder' >"$out/data"
ROAD_START_BOX=Error road saves-no-data-folder 1 74 "$out/demo-copy"
exit 0
