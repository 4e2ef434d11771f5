#!/usr/bin/env bash
# Runs the engine on the demo game from a build folder.
set -euo pipefail
build=${1:-build/release}
exe=$(find "$build" -name zugame -type f -executable 2>/dev/null | head -n 1)
if [ -z "$exe" ]; then
  echo "The application layer is not built yet: there is no engine executable to run." >&2
  echo "See README.md, 'What works so far'." >&2
  exit 1
fi
exec "$exe" "${@:2}"
