#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only when missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache clang-tidy clang-format
  qt6-base-dev qt6-base-dev-tools libx11-dev libxi-dev libxcb1-dev libxcb-xkb-dev libglib2.0-dev dbus-daemon
  libgtest-dev libgmock-dev libbenchmark-dev
  libfuse3-dev fuse3
  xvfb xauth xdotool trayer imagemagick x11-xserver-utils
  xvfb xauth xdotool trayer imagemagick x11-xserver-utils openbox
  sway grim qt6-wayland libwayland-dev libwayland-bin
  fonts-wqy-microhei fonts-dejavu-core
  dpkg-dev file desktop-file-utils appstream
  at-spi2-core python3-pyatspi
  gjs
  g++-mingw-w64-x86-64-posix wine64 wine
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
