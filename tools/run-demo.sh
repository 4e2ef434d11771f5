#!/usr/bin/env bash
# Runs the engine on the demo game from a build folder; until the demo game
# exists, the engine's application on the small test layout (tools/layout).
set -euo pipefail
build=${1:-build/release}
here=$(cd "$(dirname "$0")" && pwd)
game=$(find "$build" -name zugame -type f -executable 2>/dev/null | head -n 1)
if [ -n "$game" ]; then
  exec "$game" "${@:2}"
fi
layout=$(find "$build" -name zulayout -type f -executable 2>/dev/null | head -n 1)
if [ -z "$layout" ]; then
  echo "Neither the engine (zugame) nor the test layout (zulayout) is built in $build." >&2
  exit 1
fi
echo "The demo game does not exist yet: opening the test layout (f: full screen, Escape or the close box: quit)."
exec "$layout" "$here/layout/game" "${@:2}"
