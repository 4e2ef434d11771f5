#!/usr/bin/env bash
# Builds the first game exactly as the README's "Making a game" section
# describes it and plays it end to end: the section's set-up commands (the
# block after a line ending "from the top folder of this repository:") run in
# a scratch top folder whose demo/ is the repository's, and every block after
# a line `path`: is written to that path. Then run-road.sh plays the game: a
# click on the star ends it, with "found: star" in its log and no error line.
#
#   readme-game.sh <program> <README.md> <output folder>
set -u
if [ $# -ne 3 ]; then
    echo "usage: readme-game.sh <program> <README.md> <output folder>" >&2
    exit 2
fi
program=$1
readme=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
out=$3
here=$(cd "$(dirname "$0")" && pwd)
top="$out/top"
rm -rf "$top"
mkdir -p "$top"
ln -s "$(dirname "$readme")/demo" "$top/demo"

# The section's blocks: "file <path>" or "setup", then the block's lines,
# then a line "@@end".
blocks=$(awk '
    /^## / { inside = ($0 == "## Making a game") }
    !inside { next }
    fence { if ($0 ~ /^```/) { fence = 0; print "@@end" } else print; next }
    /^```/ { if (kind != "") { print kind; fence = 1 } kind = ""; next }
    /^`[^`]+`:$/ { kind = "file " substr($0, 2, length($0) - 3); next }
    /from the top folder of this repository:$/ { kind = "setup"; next }
    /[^[:space:]]/ { kind = "" }
' "$readme")
[ -n "$blocks" ] || { echo "readme-game.sh: no \"Making a game\" section with blocks in $readme" >&2; exit 1; }

files=0
setup=""
current=""
while IFS= read -r line; do
    if [ -z "$current" ]; then
        current=$line
        case "$current" in
            "file "*) target="$top/${current#file }"; mkdir -p "$(dirname "$target")"; : >"$target"; files=$((files + 1)) ;;
        esac
        continue
    fi
    if [ "$line" = "@@end" ]; then
        current=""
        continue
    fi
    case "$current" in
        setup) setup+="$line"$'\n' ;;
        *) printf '%s\n' "$line" >>"$target" ;;
    esac
done <<<"$blocks"
[ -n "$setup" ] || { echo "readme-game.sh: the section has no set-up commands" >&2; exit 1; }
(cd "$top" && bash -euo pipefail -c "$setup") || { echo "readme-game.sh: the set-up commands failed" >&2; exit 1; }
[ -f "$top/first-game/game.xml" ] || { echo "readme-game.sh: no first-game/game.xml among the section's $files files" >&2; exit 1; }

exec "$here/run-road.sh" "$program" "$top/first-game" "$here/readme-game.steps" "$out/road"
