#!/usr/bin/env bash
# Packs the demo game as a game maker ships one: a copy of demo/ gets the
# binary dumps the engine writes in its dump mode, then the copy is packed.
# A packed game needs them: the clips loader reads its XML only from loose
# files, and the other dumps make the start shorter.
#
#   pack-demo.sh <zugame> <zupack> <demo folder> <staging folder> <output pack>
#
# The string-table dumps are left out: they hold one language only and would
# hide the German overlay's strings.
set -euo pipefail
if [ $# -ne 5 ]; then
    echo "usage: pack-demo.sh <zugame> <zupack> <demo folder> <staging folder> <output pack>" >&2
    exit 2
fi
zugame=$1 zupack=$2 demo=$3 stage=$4 pack=$5

rm -rf "$stage"
mkdir -p "$stage" "$(dirname "$pack")"
cp -R "$demo/." "$stage/game"
data="$stage/data"
mkdir -p "$data"

# The dump mode opens the game's window: off screen, silent, and under the
# sanitizers of a test build without their leak report (the system's D-Bus
# library keeps a buffer to the end).
if ! (cd "$stage/game" &&
      ZU_RESOURCES="$stage/game" XDG_DATA_HOME="$data" LANGUAGE=en \
      SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:intercept_tls_get_addr=0" \
      "$zugame" --create-dumps >"$stage/dumps.txt" 2>&1); then
    echo "pack-demo.sh: the dump mode failed; its log:" >&2
    find "$data" -name log.zulog -exec grep -F '][3]: ' {} + >&2 || true
    tail -n 20 "$stage/dumps.txt" >&2
    exit 1
fi
rm -f "$stage/game/strings.xml.bin_utf32le" "$stage/game/strings.xml.bin_utf16le"
"$zupack" "$stage/game" "$pack"
