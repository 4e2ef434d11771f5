#!/usr/bin/env bash
# Scripts that run on when the game has to end, in starts of the engine
# program (run-road.sh, one virtual screen):
#   1. the README's game that asks "Save before leaving?" as it closes
#      ("A question on the way out", built from the README's blocks as
#      readme-game.sh builds it), its question asked again while nobody
#      answers: once the close is forced every question answers 0 at once,
#      so the close would ask for ever. Under a window manager the player
#      presses the close box, then again a second apart until the game
#      ends (the press after the one that waits insists); then the close
#      box once and SIGTERM in place of the presses that follow. The close
#      is stopped where it asks, at the forced end's bound, and the game
#      ends (ends-question.steps);
#   2. copies of the demo whose close asks first (as saves-road.sh's
#      demo-ask) with a script that never returns: a menu button's click
#      handler, the level's frame function, a script thread of the level,
#      the start script's Run(). SIGTERM once the loop runs: a second later
#      the loop is stopped, the close runs, its question answers 0, and the
#      game saves once and ends (ends-loop.steps);
#   3. the copy whose click handler loops, its close working on for more
#      than a second after its question: the close is not touched, and it
#      saves (ends-loop.steps);
#   4. a copy whose close loops after its question: SIGTERM, and the close
#      is stopped at the forced end's bound; SIGTERM and a second SIGTERM
#      a second and a half later, and the close is stopped at once
#      (ends-close-loop.steps);
#   5. signals the close must outlive, under a window manager
#      (ends-signals.steps): TERM and HUP back to back, as a desktop
#      session ends, or TERM then INT, while the close's question waits; a
#      SIGTERM while a close works two seconds; a SIGTERM while a dialog's
#      handler works three seconds; a SIGTERM before, and one during, a
#      store game's offer to rate it at its close. Every close runs whole
#      and saves;
#   6. scripts the stop cannot reach (ends-unreached.steps): a loop in an
#      error's message handler, in a finaliser, in the game's own hook, one
#      long pattern match, a blocking command. A SIGTERM, and the game ends
#      at once a few seconds later, saying why, its earlier saves whole;
#   7. a save the close makes on a slow disk (ends-slow-save.steps, the
#      program preloaded with slow-fsync.c), under a window manager: a
#      copy of the demo whose close asks, then makes the player Carol and
#      saves, and the sync of that save takes 12 seconds. SIGTERM while
#      the question waits, alone or with a second SIGTERM 2 s later: the
#      game waits for the save, then ends as a close that did not run to
#      its end; with a third SIGTERM 2 s after the second the user insists
#      again, and the game ends at once without the save. The next start
#      of each (ends-slow-save-again.steps, on the data it left, without
#      the slow disk) finds Carol and Bob, or Bob alone and the saves
#      whole;
#   8. the program's end, from the close's save to the exit, held by a
#      script's finaliser that never returns (ends-end.steps): a copy of
#      the demo whose main script begins with a global whose finaliser
#      loops, closed by Super+Q, SIGTERM or its Quit at the menu. The game
#      ends at once at the end's bound, saying why, and its next start
#      (ends-slow-save-again.steps) finds the player made before; a SIGTERM
#      once the window has gone ends it at once, before the bound; a second
#      start on the same data while it is in its end waits for it to go,
#      and plays;
#   9. the log on a standard error stream whose reader has gone
#      (ends-broken-pipe.steps): the demo without a data folder, its
#      standard error a pipe whose reader goes once the menu shows; the
#      game goes on as it would, its writes failing.
#
#   ends-road.sh <program> <README.md> <pixel probe> <output folder> [PART [SLOW FSYNC]]
#
# PART, when given, plays only that part: "unreached" (6), "saves" (7),
# "end" (8 and 9) or "others" (the rest), so that CTest can run them at once.
# SLOW FSYNC is the library of slow-fsync.c, which the plays of 7 preload
# (their next starts do not); without it 7 is not played. The demo is the
# one beside README.md. Exits 0 when every start behaved, 2 when "saves" is
# asked for without the library, 3 when openbox did not start, 77 when a
# tool is missing, or as run-road.sh does for the start that failed.
set -u

if [ $# -lt 4 ] || [ $# -gt 6 ]; then
    echo "usage: ends-road.sh <program> <README.md> <pixel probe> <output folder> [unreached|saves|end|others|all [slow fsync library]]" >&2
    exit 2
fi
part=${5:-all}
slow_fsync=${6:-}
if [ -z "$slow_fsync" ] && [ "$part" = saves ]; then
    echo "ends-road.sh: the part \"saves\" needs the library of slow-fsync.c" >&2
    exit 2
fi
plays() {
    [ "$part" = all ] || [ "$part" = "$1" ]
}
if [ -z "$slow_fsync" ] && [ "$part" = all ]; then
    echo "ends-road.sh: no library of slow-fsync.c given: the slow saves are not played" >&2
fi
for tool in openbox xprop xwininfo; do
    command -v "$tool" >/dev/null ||
        { echo "ends-road.sh: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done
# shellcheck source=virtual-screen.sh
source "$(dirname "$0")/virtual-screen.sh"
# shellcheck source=../support/window-manager.sh
source "$(dirname "$0")/../support/window-manager.sh"

here=$(cd "$(dirname "$0")" && pwd)
program=$1
readme=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
game=$(dirname "$readme")/demo
out=$4
export ROAD_PROBE=$3 ROAD_DISPLAY_READY=1 ROAD_TRIES=${ROAD_TRIES:-600}
manager=""
finish() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
}
trap finish EXIT
mkdir -p "$out"

# road NAME STEPS FOLDER [SOURCES]: one start on a fresh data folder, below
# <output folder>/NAME; the program is to end with the status $STATUS (0
# unless set), which the steps check too. A start that fails is told, and
# the others still run: the road exits with the first failure's status.
# ROAD_ONLY, when set, names the starts to play, as an extended regular
# expression of their whole names ("signals-pair|signals-term-int"), for
# playing some again and again. AGAIN, when set, names a start played
# before: this one is its next start, on a copy of the data it left
# (ROAD_KEEP_DATA), so that the data of both stay to be looked at. PROGRAM,
# when set, is run in the program's place.
failed=0
road() {
    local name=$1 steps=$2 folder=$3 sources=${4:-$3} status
    [ -z "${ROAD_ONLY:-}" ] || [[ $name =~ ^(${ROAD_ONLY})$ ]] || return 0
    rm -rf "${out:?}/$name"
    mkdir -p "$out/$name"
    if [ -n "${AGAIN:-}" ]; then
        if [ ! -d "$out/$AGAIN/data" ]; then
            echo "ends-road.sh: $name failed: no data of the start $AGAIN to start again on" >&2
            [ "$failed" -ne 0 ] || failed=1
            return 0
        fi
        cp -a "$out/$AGAIN/data" "$out/$name/data"
    fi
    ROAD_KEEP_DATA=$([ -n "${AGAIN:-}" ] && echo 1 || echo 0) ROAD_SOURCES="$sources" \
        "$here/run-road.sh" "${PROGRAM:-$program}" "$folder" "$here/$steps" "$out/$name"
    status=$?
    if [ "$status" -ne "${STATUS:-0}" ]; then
        [ "$status" -ne 0 ] || status=1
        echo "ends-road.sh: $name failed ($status); output: $out/$name" >&2
        [ "$failed" -ne 0 ] || failed=$status
    fi
}

# ---------------------------------------------------------------- the README's game

# The blocks of the README's "Making a game" up to and including "A question
# on the way out", in the text's order (readme-blocks.awk), as
# readme-game.sh takes them: set-up
# commands (after a line ending "from the top folder of this repository:")
# run in a scratch top folder whose demo/ is the repository's, and a block
# after a line `path`: is written to that path.
top="$out/top"
rm -rf "$top"
mkdir -p "$top"
ln -s "$game" "$top/demo"
blocks=$(awk -f "$here/readme-blocks.awk" "$readme")
grep -q '^file first-game/scripts/main.lua$' <<<"$blocks" ||
    { echo "ends-road.sh: no blocks of \"Making a game\" in $readme" >&2; exit 1; }
last="A question on the way out"
state=step
reached=0
while IFS= read -r line; do
    case "$state" in
        step)
            # readme-game.sh fails the README for a path that is not alone.
            [[ $line == "@@path not alone: "* ]] && continue
            subsection=${line#step }
            if [ "$subsection" = "$last" ]; then
                reached=1
            elif [ "$reached" = 1 ]; then
                break
            fi
            state=kind ;;
        kind)
            kind=$line
            text=""
            state=text ;;
        text)
            if [ "$line" != "@@end" ]; then
                text+="$line"$'\n'
                continue
            fi
            state=step
            case "$kind" in
                setup)
                    (cd "$top" && bash -euo pipefail -c "$text") ||
                        { echo "ends-road.sh: the README's set-up commands failed" >&2; exit 1; } ;;
                "file "*)
                    mkdir -p "$(dirname "$top/${kind#file }")"
                    printf '%s' "$text" >"$top/${kind#file }" ;;
            esac ;;
    esac
done <<<"$blocks"
[ "$reached" = 1 ] || { echo "ends-road.sh: no blocks of \"$last\" in $readme" >&2; exit 1; }

# Its close asks again while nobody answers: a 0 (nobody answered) says so
# once in the log, and the question comes again.
readme_main="$top/first-game/scripts/main.lua"
asked=$(grep -c '^    local answer = top.DoModal(question)$' "$readme_main")
[ "$asked" -eq 1 ] ||
    { echo "ends-road.sh: the README's quest.OnClose does not ask once with top.DoModal ($readme_main)" >&2; exit 1; }
awk '
    $0 == "    local answer = top.DoModal(question)" {
        print "    local answer"
        print "    local told = false"
        print "    repeat"
        print "        answer = top.DoModal(question)"
        print "        if answer == 0 and not told then"
        print "            told = true"
        print "            zu.diag.LogA(\"game\", zu.diag.LogInfo, \"nobody answered: asking again\")"
        print "        end"
        print "    until answer ~= 0"
        next
    }
    { print }
' "$readme_main" >"$readme_main.new" && mv "$readme_main.new" "$readme_main"

start_window_manager "$out" ends-road.sh || exit 3
if plays others; then
    FORCE=insist STATUS=70 road question-insist ends-question.steps "$top/first-game"
    FORCE=TERM STATUS=70 road question-signal ends-question.steps "$top/first-game"
fi

# ---------------------------------------------------------------- the demo

# shellcheck source=asking-copy.sh
source "$here/asking-copy.sh"

# loop_copy NAME MAIN-LUA [QUEST-LUA [WINDOWS-XML]]: a copy of the demo
# whose close asks "Save before leaving?" over the window on top before the
# demo's own close saves (asking-copy.sh), with MAIN-LUA after its main
# script (the same chunk: its locals `TopWindow` and `closeAndSave` are
# there), QUEST-LUA after its quest script and WINDOWS-XML in its gui.xml.
# What runs on says so first in an error line, which the log writes at
# once: `Looping(where)`, in either state.
loop_copy() {
    local copy="$out/$1"
    asking_copy "$1" ask '
AskDialog = {}
function AskDialog.OnChildAction(window, action, widget)
    if action == "pressed" then
        window.EndModal(WidgetId(widget) == "yes" and 1 or 2)
    end
end

function Looping(where)
    zu.diag.LogA("demo", LogError, "demo: looping in " .. where)
end
'"$2" "$(question_window ask AskDialog)${4:-}"
    if [ -n "${3:-}" ]; then
        rm "$copy/scripts/game_engine/quest.lua"
        { cat "$game/scripts/game_engine/quest.lua"; printf '\n%s\n' "$3"; } >"$copy/scripts/game_engine/quest.lua"
    fi
}

# Records, clicked on the menu, loops in its click handler.
CLICK_LOOP='
local menuAction = MainMenu.OnChildAction
function MainMenu.OnChildAction(window, action, widget)
    if action == "pressed" and WidgetId(widget) == "records" then
        Looping("a click handler")
        while true do end
    end
    return menuAction(window, action, widget)
end'
loop_copy demo-loop-click "$CLICK_LOOP"

# Half a second into the level, its frame function loops.
loop_copy demo-loop-frame '' '
local frame = quest.frame
function quest.frame()
    frame()
    if qe.g_LuaThreadManager.Instance().GetElapsedTime() >= 500 then
        zu.diag.LogA("quest", zu.diag.LogError, "demo: looping in the level'"'"'s frame function")
        while true do end
    end
end'

# Half a second into the level, a script thread of its own loops.
loop_copy demo-loop-thread '' '
local startLevel = quest.StartLevel
function quest.StartLevel(...)
    local started = startLevel(...)
    quest.after(500, function()
        zu.diag.LogA("quest", zu.diag.LogError, "demo: looping in a script thread")
        while true do end
    end)
    return started
end'

# Once the menu is shown, the start script loops.
loop_copy demo-loop-run '
local run = Run
function Run()
    run()
    Looping("the start script")
    while true do end
end'

# The click handler loops, and the close works on for more than a second
# (the time a signal leaves a script) after its question, then saves.
loop_copy demo-loop-click-work "$CLICK_LOOP"'

-- Busy until the wall clock has gone on by a second and more: os.time
-- counts seconds.
function CloseWork()
    Log("close work begins")
    local start = os.time()
    while os.time() < start + 2 do
    end
    Log("close work done")
end'

# The close loops after its question.
loop_copy demo-close-loop '
function CloseWork()
    Looping("the close")
    while true do end
end'

# The close asks, and nothing more.
loop_copy demo-ask ''

# The close works two seconds of the wall clock (os.time counts seconds:
# from a turn of its second), then saves.
loop_copy demo-close-work '
function quest.OnClose()
    local turn = os.time()
    while os.time() == turn do
    end
    Looping("the close'"'"'s work")
    local start = os.time()
    while os.time() < start + 2 do
    end
    Log("close work done")
    return closeAndSave()
end'

# Records, clicked on the menu, opens a dialog whose first frame works
# three seconds and more.
loop_copy demo-dialog-work '
WorkDialog = {}
function WorkDialog.DoUpdate(window)
    if dialogWorked then
        return
    end
    dialogWorked = true
    Looping("a dialog'"'"'s frame")
    local start = os.time()
    while os.time() < start + 4 do
    end
    Log("the dialog'"'"'s work done")
end

local menuAction = MainMenu.OnChildAction
function MainMenu.OnChildAction(window, action, widget)
    if action == "pressed" and WidgetId(widget) == "records" then
        local _, dialog = LoadWindow("work")
        Log("the dialog answered " .. TopWindow().DoModal(dialog))
        return
    end
    return menuAction(window, action, widget)
end' '' "$(question_window work WorkDialog)"

# The demo as a store game whose close offers to rate it, from the first
# close on: a bundle of its own, whose folder holds the log and saves, and
# the prompt's texts.
rate_copy() {
    local copy="$out/demo-rate"
    rm -rf "$copy"
    cp -rs "$game" "$copy"
    rm "$copy/game.xml" "$copy/properties/strings.xml"
    sed 's|<settings |<settings mac_app_store="true" |' "$game/game.xml" >"$copy/game.xml"
    { sed 's|^</strings>$||' "$game/properties/strings.xml"; cat <<'XML'; } >"$copy/properties/strings.xml"
  <string id="10001">Rate the demo?</string>
  <string id="10002">Tell others what you think of it.</string>
  <string id="10003">Never</string>
  <string id="10004">Rate</string>
  <string id="10011">Later</string>
</strings>
XML
    cat >"$copy/Info.plist" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
<key>CFBundleIdentifier</key><string>com.example.zu-demo</string>
<key>FirstRateSessionTime</key><integer>0</integer>
</dict>
</plist>
XML
}

if plays others; then
    rate_copy
    for signals in pair term-int close-work dialog-work rate-signal rate-up; do
        sources=$game
        case "$signals" in
            pair | term-int) copy=demo-ask ;;
            rate-*) copy=demo-rate sources=$out/demo-rate ;;
            *) copy=demo-$signals ;;
        esac
        SIGNALS=$signals road "signals-$signals" ends-signals.steps "$out/$copy" "$sources"
    done
fi

if plays saves && [ -n "$slow_fsync" ]; then
    # After its question the close makes the player Carol, then saves as
    # the demo's close does: only the close's save holds her.
    loop_copy demo-slow-save '
function CloseWork()
    local profile = Profiles().CreateProfile(std.wstring("Carol"), true)
    profile.SetGameGUID(game.misc.CreateGUIDString())
    Log("the close made the player Carol")
end'
    # The program on a disk that takes 12 s to sync that save, long past
    # the forced end's bound and the last resort's. A sanitized program
    # would refuse a library loaded before its runtime.
    slow_disk_program="$out/slow-disk-program"
    cat >"$slow_disk_program" <<EOF
#!/bin/sh
export ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0"
export LD_PRELOAD="$(cd "$(dirname "$slow_fsync")" && pwd)/$(basename "$slow_fsync")"
export ZU_SLOW_FSYNC_TEXT=Carol ZU_SLOW_FSYNC_SECONDS=12
exec "$program" "\$@"
EOF
    chmod +x "$slow_disk_program"
    # The SIGTERMs, the status the game ends with (game::kExitCloseCutShort,
    # kExitEndedAtOnce), the players the next start finds and the one whose
    # save was cut.
    for signals in signal two three; do
        case "$signals" in
            signal) count=1 ends=70 players="Bob Carol" cut="" ;;
            two) count=2 ends=70 players="Bob Carol" cut="" ;;
            three) count=3 ends=71 players=Bob cut=Carol ;;
        esac
        PROGRAM=$slow_disk_program SIGNALS=$count STATUS=$ends \
            road "slow-save-$signals" ends-slow-save.steps "$out/demo-slow-save" "$game"
        AGAIN=slow-save-$signals PLAYERS=$players CUT=$cut road "slow-save-$signals-again" ends-slow-save-again.steps "$game"
    done
fi
kill "$manager"
wait "$manager" 2>/dev/null
manager=""

if plays others; then
    for copy in click frame thread run click-work; do
        LOOP=$copy road "loop-$copy" ends-loop.steps "$out/demo-loop-$copy" "$game"
    done
    SIGNALS=1 STATUS=70 road close-loop-signal ends-close-loop.steps "$out/demo-close-loop" "$game"
    SIGNALS=2 STATUS=70 road close-loop-signals ends-close-loop.steps "$out/demo-close-loop" "$game"
fi

# Records, clicked on the menu, runs what no stop reaches.
unreached_copy() {
    loop_copy "demo-unreached-$1" '
local menuAction = MainMenu.OnChildAction
function MainMenu.OnChildAction(window, action, widget)
    if action == "pressed" and WidgetId(widget) == "records" then
        Looping("'"$1"'")
'"$2"'
    end
    return menuAction(window, action, widget)
end'
}
if plays unreached; then
    unreached_copy handler 'xpcall(function() while true do end end, function(e) while true do end end)'
    unreached_copy finaliser '
local held = newproxy(true)
getmetatable(held).__gc = function() while true do end end
held = nil
collectgarbage()'
    unreached_copy hook 'debug.sethook(function() while true do end end, "", 1)'
    unreached_copy pattern 'string.rep("a", 30000):find(".-.-.-b")'
    unreached_copy command 'os.execute("sleep 20")'
    for copy in handler finaliser hook pattern command; do
        UNREACHED=$copy STATUS=71 road "unreached-$copy" ends-unreached.steps "$out/demo-unreached-$copy" "$game"
    done
fi

if plays end; then
    # The demo whose main script begins with a global that lives through the
    # game, and whose finaliser, run as the script state closes in the
    # program's end, never returns.
    rm -rf "$out/demo-end-loop"
    cp -rs "$game" "$out/demo-end-loop"
    rm "$out/demo-end-loop/scripts/main.lua"
    { echo 'g_Loop = newproxy(true); getmetatable(g_Loop).__gc = function() while true do end end'
      cat "$game/scripts/main.lua"; } >"$out/demo-end-loop/scripts/main.lua"
    # Each way to close the game, and the next start of each on the demo.
    for close in keys term quit; do
        CLOSE=$close STATUS=71 road "end-$close" ends-end.steps "$out/demo-end-loop" "$game"
        AGAIN=end-$close PLAYERS=Bob road "end-$close-again" ends-slow-save-again.steps "$game"
    done
    CLOSE=quit DURING=term STATUS=71 road end-signal ends-end.steps "$out/demo-end-loop" "$game"
    CLOSE=quit DURING=start SECOND=$game PLAYERS=Bob road end-second ends-end.steps "$out/demo-end-loop" "$game"

    # The program without a data folder (XDG_DATA_HOME a regular file), its
    # log on the standard error stream: a pipe whose reader copies it to
    # the start's own standard error until the steps end the reader, whose
    # process id goes beside the data folder. SIGPIPE is at its default,
    # as a desktop starts a game, whatever the road inherited.
    broken_pipe_program="$out/broken-pipe-program"
    cat >"$broken_pipe_program" <<EOF
#!/usr/bin/env bash
folder=\$(dirname "\$XDG_DATA_HOME")
printf 'not a folder' >"\$XDG_DATA_HOME/not-a-folder"
export XDG_DATA_HOME="\$XDG_DATA_HOME/not-a-folder"
rm -f "\$folder/stderr.fifo"
mkfifo "\$folder/stderr.fifo"
cat "\$folder/stderr.fifo" >&2 &
echo \$! >"\$folder/reader.pid"
exec env --default-signal=PIPE "$program" "\$@" 2>"\$folder/stderr.fifo"
EOF
    chmod +x "$broken_pipe_program"
    PROGRAM=$broken_pipe_program ROAD_START_BOX=Error STATUS=74 road end-broken-pipe ends-broken-pipe.steps "$game"
fi
exit "$failed"
