#!/usr/bin/env bash
# Installs the Debian packages the engine builds, runs and tests with.
# Idempotent: returns in seconds when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config make git
  liblua5.1-0-dev lua-filesystem-dev
  zlib1g-dev libpng-dev libjpeg-dev liblzo2-dev
  libogg-dev libtheora-dev libvorbis-dev
  libboost-dev libloki-dev
  libsdl2-dev libgl-dev libegl-dev uuid-dev
  libxkbcommon-dev  # the characters of X's key symbols, for the layout group in use
  libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev libpugixml-dev  # only the XML reader benchmark links them, as its yardsticks
  xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0
  openbox x11-utils  # a window manager, xprop and xmessage, for the tests that play a program on a virtual screen
  libx11-dev  # the pixel probe that reads back what the end-to-end tests see
  libxtst-dev  # the keys road's keys pressed by their places
  x11-xkb-utils  # setxkbmap: the demo's road types a name on a keyboard layout that has its letter
)
# Only the fuzz targets need these; `make fuzz` asks for them.
if [ "${WITH_FUZZ:-0}" = 1 ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
# Another installation may hold the package manager's locks: a second make
# target started at the same time, or the system's own updates. Wait for it,
# up to LOCK_WAIT seconds, instead of failing at once.
LOCK_WAIT=${ZU_APT_LOCK_WAIT:-900}
APT=($SUDO apt-get -o "DPkg::Lock::Timeout=$LOCK_WAIT")
apt_waiting() {
  local waited=0 errors status
  errors=$(mktemp)
  while :; do
    status=0
    "${APT[@]}" "$@" 2>"$errors" || status=$?
    cat "$errors" >&2
    if [ "$status" -eq 0 ] || ! grep -qE 'Could not get lock|Unable to (acquire|lock)' "$errors" ||
       [ "$waited" -ge "$LOCK_WAIT" ]; then
      rm -f "$errors"
      return "$status"
    fi
    echo "install-deps: another installation holds the package manager; waiting (${waited} s of ${LOCK_WAIT} s)" >&2
    sleep 5
    waited=$((waited + 5))
  done
}
apt_waiting update -qq
apt_waiting install -y -qq --no-install-recommends "${missing[@]}"
