# Sourced by the scripts that play a program on a virtual screen under a
# window manager (openbox): it makes focus, minimizing, full screen and the
# close box real.
#
#   start_window_manager OUT NAME   starts openbox on $DISPLAY, its output in
#                                   OUT/openbox.txt, and sets $manager to its
#                                   process id; returns once openbox manages
#                                   the screen (within 30 s), or fails with
#                                   a line that NAME says it did not start
start_window_manager() {
    local out=$1 name=$2 state
    openbox --sm-disable >"$out/openbox.txt" 2>&1 &
    manager=$!
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$manager" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$manager" 2>/dev/null && state="is still starting" || state="ended"
    echo "$name: openbox did not start on $DISPLAY (it $state):" >&2
    cat "$out/openbox.txt" >&2
    return 1
}
