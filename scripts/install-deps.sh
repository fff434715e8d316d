#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the game and the launcher.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libegl1-mesa-dev libgl1-mesa-dri libglx-mesa0
  libopenal-dev libopenal1 libvorbis-dev libogg-dev
  libstb-dev libtinyxml2-dev
  libcairo2-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core
  qt6-base-dev libxrandr-dev libx11-dev
  xvfb xauth x11-utils imagemagick xdotool wmctrl openbox
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-dev llvm
  desktop-file-utils appstream groff-base dpkg-dev file
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
