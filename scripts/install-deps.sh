#!/usr/bin/env bash
# Installs what the program and its tests need on Debian 12. Safe to run twice:
# packages that are already there are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev qt6-image-formats-plugins
  libgl1-mesa-dev zlib1g-dev libtag1-dev libuchardet-dev libicu-dev
  libavformat-dev libavcodec-dev libavutil-dev
  libgtest-dev libgmock-dev googletest
  ffmpeg flac mplayer unzip eject cd-discid cdparanoia musepack-tools
  xvfb xauth dbus-x11 dbus-daemon dbus-bin at-spi2-core fonts-dejavu-core
  clang-format
  desktop-file-utils libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
