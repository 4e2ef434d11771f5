# Sourced by the end-to-end scripts: the system's message boxes the program
# shows on the virtual screen. SDL's box is a top-level window titled with the
# box's caption that, unlike the game's window, has no WM_CLASS; its one
# button (OK) answers the Return key.
#
#   message_box TITLE          prints the X window id of a box titled TITLE
#                              shown now, or nothing
#   close_message_box WINDOW   presses Return on the box until it has gone
#                              (at most 30 s); fails when it stays

message_box() {
    xwininfo -root -tree 2>/dev/null |
        awk -v want="\"$1\": ()" 'index($0, want) { print $1; exit }'
}

close_message_box() {
    local box=$1
    for _ in $(seq 30); do
        xdotool key --window "$box" Return 2>/dev/null
        for _ in $(seq 10); do
            xwininfo -id "$box" >/dev/null 2>&1 || return 0
            sleep 0.1
        done
    done
    return 1
}
