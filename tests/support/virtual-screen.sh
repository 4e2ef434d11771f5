#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own and exits with its status:
#
#   virtual-screen.sh <width>x<height>x<depth> <command> [arguments...]
#
# Xvfb picks the display number itself (-displayfd) and takes it under its
# own lock, so tests started side by side never share one. (xvfb-run -a
# picks the number before its server holds it: two runs that start together
# can both take it, and one of them runs its command on a display it cannot
# open.) Only the command, through a cookie of this run, may connect. The
# server does not reset when its last client leaves (-noreset): a client
# that comes during a reset (a window manager started between two runs of
# a program) would find no display.
# Exits 77 when Xvfb or xauth is missing, 1 when the server did not start.
set -u
screen=$1
shift
for tool in Xvfb xauth mcookie; do
    command -v "$tool" >/dev/null ||
        { echo "virtual-screen.sh: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done

scratch=$(mktemp -d -t virtual-screen.XXXXXX)
server=""
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP

auth=$scratch/Xauthority
cookie=$(mcookie)
# The server takes every cookie of its file whatever display it names; the
# clients look for the display they connect to, which is known only once
# the server has started.
touch "$auth"
xauth -q -f "$auth" add :0 . "$cookie"
coproc XVFB { exec Xvfb -displayfd 1 -nolisten tcp -noreset -auth "$auth" -screen 0 "$screen" 2>"$scratch/server.txt"; }
server=$XVFB_PID
number=""
# Xvfb writes the number once it accepts connections; it ends when it cannot.
read -r number <&"${XVFB[0]}"
if [ -z "$number" ]; then
    echo "virtual-screen.sh: Xvfb did not start:" >&2
    cat "$scratch/server.txt" >&2
    exit 1
fi
xauth -q -f "$auth" add ":$number" . "$cookie"

DISPLAY=:$number XAUTHORITY=$auth "$@"
status=$?
exit $status
