# Sourced by the end-to-end scripts: the system's message boxes the program
# shows on the virtual screen. SDL's box is a top-level window titled with the
# box's caption that, unlike the game's window, has no WM_CLASS; its one
# button (OK) answers the Return key.
#
#   message_box TITLE          prints the X window id of a box titled TITLE
#                              shown now, or nothing
#   close_message_box WINDOW   presses Return on the box until it has gone
#                              (at most 30 s); fails when it stays
#   click_message_box WINDOW   clicks the box's OK button, which lies in the
#                              middle of its lower part: tries there from the
#                              bottom up until the box has gone (a click
#                              beside the button does nothing); fails when
#                              it stays. The pointer stays where it clicked.

message_box() {
    xwininfo -root -tree 2>/dev/null |
        awk -v want="\"$1\": ()" 'index($0, want) { print $1; exit }'
}

# Whether the box has gone within $2 tenths of a second.
box_gone_within() {
    for _ in $(seq "$2"); do
        xwininfo -id "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

close_message_box() {
    local box=$1
    for _ in $(seq 30); do
        xdotool key --window "$box" Return 2>/dev/null
        box_gone_within "$box" 10 && return 0
    done
    return 1
}

click_message_box() {
    local box=$1 WIDTH=0 HEIGHT=0 y
    eval "$(xdotool getwindowgeometry --shell "$box" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=[0-9]+$')"
    for (( y = HEIGHT - 3; y > HEIGHT / 2; y -= 3 )); do
        xdotool mousemove --window "$box" $(( WIDTH / 2 )) "$y" click 1 2>/dev/null
        box_gone_within "$box" 20 && return 0
    done
    return 1
}
