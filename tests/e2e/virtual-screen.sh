# Sourced by the road scripts, with their arguments: skips (77) when Xvfb or
# xdotool is missing, and runs the calling script again on a virtual screen
# of its own (1280 x 1024) unless ROAD_DISPLAY_READY=1 says the caller has
# made one.
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null ||
        { echo "$(basename "$0"): $tool is missing (tools/install-deps.sh installs it)" >&2; exit 77; }
done
if [ "${ROAD_DISPLAY_READY:-0}" != 1 ]; then
    ROAD_DISPLAY_READY=1 exec "$(dirname "${BASH_SOURCE[0]}")/../support/virtual-screen.sh" 1280x1024x24 "$0" "$@"
fi
