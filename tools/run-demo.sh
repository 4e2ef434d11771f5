#!/usr/bin/env bash
# Runs the engine (zugame) on the demo game from a build folder; while the
# demo game does not exist yet, the engine's application on the small test
# layout (tools/layout) instead.
set -euo pipefail
build=${1:-build/release}
here=$(cd "$(dirname "$0")" && pwd)
demo="$here/../demo"
game=$(find "$build" -name zugame -type f -executable 2>/dev/null | head -n 1)
if [ -n "$game" ] && [ -f "$demo/game.xml" ]; then
  ZU_RESOURCES=$(cd "$demo" && pwd) exec "$game" "${@:2}"
fi
layout=$(find "$build" -name zulayout -type f -executable 2>/dev/null | head -n 1)
if [ -z "$layout" ]; then
  echo "Neither the engine (zugame) with the demo game nor the test layout (zulayout) is there in $build." >&2
  exit 1
fi
echo "The demo game does not exist yet: opening the test layout (f: full screen, Escape or the close box: quit)."
exec "$layout" "$here/layout/game" "${@:2}"
