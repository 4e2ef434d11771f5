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
  libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev libpugixml-dev  # only the XML reader benchmark links them, as its yardsticks
  xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0
  openbox x11-utils  # a window manager and xprop, for the tests that play a program on a virtual screen
  libx11-dev  # the pixel probe that reads back what the end-to-end tests see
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
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
