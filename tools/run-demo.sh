#!/usr/bin/env bash
# Runs the engine (zugame) on the demo game from a build folder: from the
# pack the build makes of demo/ (<build>/demo-pack/game.pack), or from the
# loose files of demo/ when ZU_DEMO_LOOSE=1 is set or there is no pack.
set -euo pipefail
build=${1:-build/release}
here=$(cd "$(dirname "$0")" && pwd)
resources=$(cd "$here/../demo" && pwd)
game=$(find "$build" -name zugame -type f -executable 2>/dev/null | head -n 1)
if [ -z "$game" ]; then
  echo "There is no engine program (zugame) in $build: build it first (make run does)." >&2
  exit 1
fi
if [ "${ZU_DEMO_LOOSE:-0}" != 1 ] && [ -f "$build/demo-pack/game.pack" ]; then
  resources=$(cd "$build/demo-pack" && pwd)
fi
echo "Playing the demo game from $resources (log and saves: \${XDG_DATA_HOME:-~/.local/share}/Zu/Demo)."
ZU_RESOURCES=$resources exec "$game" "${@:2}"
