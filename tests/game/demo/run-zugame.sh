#!/usr/bin/env bash
# The program zugame on a game folder, as `make run` starts it but offscreen:
# it must reach the log line given without a script error, then end cleanly (status 0, "shutdown
# complete") when asked to close: SIGTERM, which the program takes as the
# system's request to quit (a script's background job ignores SIGINT).
#   run-zugame.sh <zugame> <resources folder> <log line> <scratch folder>
set -u
game=$1 resources=$2 line=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
export XDG_DATA_HOME="$scratch" ZU_RESOURCES="$resources"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
log="$scratch/Zu/Demo/log.zulog"
"$game" >"$scratch/output.txt" 2>&1 &
pid=$!
# A line reaches the log file within half a second. "app init complete"
# follows the window layer's start; the request to quit is served by the
# main loop, so only after the whole Init (the scripts included) has run.
# The start is given a minute.
ready="app init complete"
for _ in $(seq 1 300); do
  grep -qF "$ready" "$log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if ! grep -qF "$ready" "$log" 2>/dev/null; then
  echo "zugame did not reach \"$ready\""
  kill -KILL "$pid" 2>/dev/null
  cat "$scratch/output.txt" "$log" 2>/dev/null
  exit 1
fi
kill -TERM "$pid"
wait "$pid"
status=$?
if ! grep -qF "$line" "$log"; then
  echo "zugame did not reach \"$line\""
  cat "$scratch/output.txt" "$log"
  exit 1
fi
if [ "$status" != 0 ] || ! grep -qF "shutdown complete" "$log"; then
  echo "zugame ended with status $status"
  cat "$scratch/output.txt" "$log"
  exit 1
fi
if grep -qF "[lua][3]" "$log"; then
  echo "zugame met script errors"
  cat "$log"
  exit 1
fi
# The audio library is built beside the program, where the sound layer looks.
if grep -qF "sound is off" "$log"; then
  echo "zugame ran without its audio library"
  cat "$log"
  exit 1
fi
echo "zugame reached \"$line\" and closed cleanly"
