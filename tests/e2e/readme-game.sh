#!/usr/bin/env bash
# Builds the game of the README's "Making a game" section exactly as its text
# describes it, step by step, and plays each step end to end. A step is a
# subsection ("### ...") with blocks, taken in the text's order: set-up
# commands (the block after a line ending "from the top folder of this
# repository:") run in a scratch top folder whose demo/ is the repository's,
# and every block after a line `path`: is written to that path, over what an
# earlier step wrote there. Then run-road.sh plays the game as it stands with
# the step's own steps file, or with each of its steps files in turn, each
# play a start of its own on a fresh data folder (the table STEPS below):
#
#   "A first game"        readme-game.steps       a click on the star hides it;
#                                                 its thread waits, then ends
#                                                 the game
#   "A text and a sound"  readme-game-text.steps  its label drawn and changed,
#                                                 a sound started on each find
#   "When a script fails" readme-game-fails.steps the failed thread reported
#                                                 in a box and the log; the
#                                                 game goes on
#   "The inventory"       readme-game-inventory.steps
#                                                 an item taken into the row
#                                                 of cells, and its s4 run by
#                                                 a click on its cell
#   "A dialog"            readme-game-dialog.steps
#                                                 a dialog shown over the
#                                                 level: its No answers 2 and
#                                                 the game goes on, its Yes
#                                                 answers 1 and ends it
#   "A question on the way out", a game that keeps saves and asks "Save before
#   leaving?" as it closes:
#                         readme-game-ask-click.steps
#                                                 Leave and Yes: the question
#                                                 over the level; a click on
#                                                 its Yes saves
#                         readme-game-ask-key.steps
#                                                 Super+Q over the Leave
#                                                 dialog: the question over
#                                                 it; Escape answers No
#                         readme-game-ask-waits.steps (window manager)
#                                                 the close box, then once
#                                                 more: the question waits,
#                                                 and a click on No answers
#                         readme-game-ask-insist.steps (window manager)
#                                                 the close box pressed a
#                                                 second apart: the question
#                                                 answers 0, the close saves
#   and last the finished game with the id of the window its Leave button
#   loads misspelt:       readme-game-misspelt.steps
#                                                 load_window's script error,
#                                                 at the line that called it;
#                                                 the game goes on
#
# The plays marked "window manager" press the close box that openbox draws
# (tests/support/window-manager.sh): openbox runs for them alone, so the
# others play the window as it is without one.
#
# A step missing from the section, or a subsection with blocks that no steps
# file plays, fails the run, so the section holds nothing untried.
#
#   readme-game.sh <program> <README.md> <pixel probe> <output folder>
#
# Each step's road writes below <output folder>/<steps file's name>.
set -u
if [ $# -ne 4 ]; then
    echo "usage: readme-game.sh <program> <README.md> <pixel probe> <output folder>" >&2
    exit 2
fi
for tool in openbox xprop xwininfo; do
    command -v "$tool" >/dev/null ||
        { echo "readme-game.sh: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"
# shellcheck source=../support/window-manager.sh
source "$(dirname "$0")/../support/window-manager.sh"

program=$1
readme=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
out=$4
here=$(cd "$(dirname "$0")" && pwd)
export ROAD_PROBE=$3 ROAD_DISPLAY_READY=1 ROAD_TRIES=${ROAD_TRIES:-600}
top="$out/top"
rm -rf "$top"
mkdir -p "$top"
ln -s "$(dirname "$readme")/demo" "$top/demo"

# The steps, in the section's order: subsection, then its steps file; a
# subsection played more than once comes on consecutive lines, one per
# steps file, and its blocks are written before the first.
STEPS=(
    "A first game" readme-game.steps
    "A text and a sound" readme-game-text.steps
    "When a script fails" readme-game-fails.steps
    "The inventory" readme-game-inventory.steps
    "A dialog" readme-game-dialog.steps
    "A question on the way out" readme-game-ask-click.steps
    "A question on the way out" readme-game-ask-key.steps
    "A question on the way out" readme-game-ask-waits.steps
    "A question on the way out" readme-game-ask-insist.steps
)
# The steps files that press the window's close box.
UNDER_WINDOW_MANAGER=(readme-game-ask-waits.steps readme-game-ask-insist.steps)

manager=""
finish() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
}
trap finish EXIT

# The section's blocks (readme-blocks.awk): "step <subsection>", then
# "file <path>" or "setup", then the block's lines, then a line "@@end".
blocks=$(awk -f "$here/readme-blocks.awk" "$readme")
[ -n "$blocks" ] || { echo "readme-game.sh: no \"Making a game\" section with blocks in $readme" >&2; exit 1; }

# A path that does not stand alone on its line names no file, and its block
# would be left out without a word.
if bad=$(grep -m 1 '^@@path not alone: ' <<<"$blocks"); then
    echo "readme-game.sh: a file's path must stand alone on the line before its block: ${bad#*: }" >&2
    exit 1
fi

# The blocks by number: the step, "file <path>" or "setup", the text.
block_step=()
block_kind=()
block_text=()
state=step
while IFS= read -r line; do
    case "$state" in
        step)
            block_step+=("${line#step }")
            state=kind ;;
        kind)
            block_kind+=("$line")
            block_text+=("")
            state=text ;;
        text)
            if [ "$line" = "@@end" ]; then
                state=step
            else
                block_text[-1]+="$line"$'\n'
            fi ;;
    esac
done <<<"$blocks"

# play <subsection> <steps file> [game folder]: one start of the game as it
# stands (first-game, or the folder given), under the window manager when
# the steps file presses the close box.
play() {
    local name=$1 steps_file=$2 folder=${3:-$top/first-game} wanted=0 listed status
    for listed in "${UNDER_WINDOW_MANAGER[@]}"; do
        [ "$listed" = "$steps_file" ] && wanted=1
    done
    if [ "$wanted" = 1 ] && [ -z "$manager" ]; then
        start_window_manager "$out" readme-game.sh || exit 3
    elif [ "$wanted" = 0 ] && [ -n "$manager" ]; then
        kill "$manager"
        wait "$manager" 2>/dev/null
        manager=""
    fi
    "$here/run-road.sh" "$program" "$folder" "$here/$steps_file" "$out/${steps_file%.steps}"
    status=$?
    [ "$status" -eq 0 ] ||
        { echo "readme-game.sh: \"$name\" failed ($status) in $steps_file; output: $out/${steps_file%.steps}" >&2
          exit "$status"; }
}

for name in "${block_step[@]}"; do
    known=0
    for ((s = 0; s < ${#STEPS[@]}; s += 2)); do
        [ "${STEPS[s]}" = "$name" ] && known=1
    done
    [ "$known" = 1 ] ||
        { echo "readme-game.sh: the subsection \"$name\" has blocks that no steps file plays" >&2; exit 1; }
done

played=()
for ((s = 0; s < ${#STEPS[@]}; s += 2)); do
    name=${STEPS[s]}
    steps_file=${STEPS[s + 1]}
    # A further play of the step just played: its blocks are written.
    if [ "$s" -gt 0 ] && [ "${STEPS[s - 2]}" = "$name" ]; then
        play "$name" "$steps_file"
        continue
    fi
    for done_name in "${played[@]}"; do
        [ "$done_name" != "$name" ] ||
            { echo "readme-game.sh: the plays of \"$name\" must follow each other in STEPS" >&2; exit 2; }
    done
    played+=("$name")
    # The blocks in the order the text gives them, as a reader follows it.
    blocks_run=0
    for i in "${!block_step[@]}"; do
        [ "${block_step[i]}" = "$name" ] || continue
        blocks_run=$((blocks_run + 1))
        case "${block_kind[i]}" in
            setup)
                (cd "$top" && bash -euo pipefail -c "${block_text[i]}") ||
                    { echo "readme-game.sh: the set-up commands of \"$name\" failed" >&2; exit 1; } ;;
            "file "*)
                target="$top/${block_kind[i]#file }"
                mkdir -p "$(dirname "$target")"
                printf '%s' "${block_text[i]}" >"$target" ;;
        esac
    done
    [ "$blocks_run" -gt 0 ] ||
        { echo "readme-game.sh: the section has no subsection \"$name\" with blocks" >&2; exit 1; }
    [ -f "$top/first-game/game.xml" ] ||
        { echo "readme-game.sh: no first-game/game.xml after \"$name\"" >&2; exit 1; }
    play "$name" "$steps_file"
done

# The finished game with a misspelt window id in the call of load_window
# that its Leave button makes: a copy whose main script names "leav".
misspelt="$top/first-game-misspelt"
rm -rf "$misspelt"
cp -r "$top/first-game" "$misspelt"
MISSPELT_LINE=$(grep -n '^    local _, dialog = load_window("leave")$' "$misspelt/scripts/main.lua" | cut -d: -f1)
[ "$(wc -w <<<"$MISSPELT_LINE")" -eq 1 ] ||
    { echo "readme-game.sh: the finished main.lua does not load the window \"leave\" once" >&2; exit 1; }
sed -i "${MISSPELT_LINE}s/\"leave\"/\"leav\"/" "$misspelt/scripts/main.lua"
export MISSPELT_LINE
play "A question on the way out" readme-game-misspelt.steps "$misspelt"
