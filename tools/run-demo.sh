#!/usr/bin/env bash
# Runs the engine (zugame) on the demo game from a build folder: from the
# pack the build makes of demo/ (<build>/demo-pack/game.pack), or from the
# loose files of demo/ when ZU_DEMO_LOOSE=1 is set or there is no pack.
# While the demo game does not exist, the engine's application on the small
# test layout (tools/layout) instead.
set -euo pipefail
build=${1:-build/release}
here=$(cd "$(dirname "$0")" && pwd)
demo="$here/../demo"
game=$(find "$build" -name zugame -type f -executable 2>/dev/null | head -n 1)
if [ -n "$game" ] && [ -f "$demo/game.xml" ]; then
  resources=$(cd "$demo" && pwd)
  if [ "${ZU_DEMO_LOOSE:-0}" != 1 ] && [ -f "$build/demo-pack/game.pack" ]; then
    resources=$(cd "$build/demo-pack" && pwd)
  fi
  echo "Playing the demo game from $resources (log and saves: \${XDG_DATA_HOME:-~/.local/share}/Zu/Demo)."
  ZU_RESOURCES=$resources exec "$game" "${@:2}"
fi
layout=$(find "$build" -name zulayout -type f -executable 2>/dev/null | head -n 1)
if [ -z "$layout" ]; then
  echo "Neither the engine (zugame) with the demo game nor the test layout (zulayout) is there in $build." >&2
  exit 1
fi
echo "The demo game does not exist yet: opening the test layout (f: full screen, Escape or the close box: quit)."
exec "$layout" "$here/layout/game" "${@:2}"
