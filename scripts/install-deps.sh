#!/usr/bin/env bash
# Installs what the program and its tests need on Debian 12. Safe to run twice: on a machine that has all of it,
# it asks dpkg once and calls no package manager (no apt-get, no sudo, no password prompt), so a start costs no more
# than that question.
#
# Every name below is a package of its own, never a name that only another package provides (a virtual package):
# dpkg never reports such a name installed, so every start would run apt-get again. Nor is any a transitional
# package that only pulls in others (libgl1-mesa-dev): the list names those others (libgl-dev, libglvnd-dev). After an install, each name
# must be reported installed; one that is not fails the set-up, naming it. `ctest -R setup_second_run` runs this
# script a second time with apt-get, apt and sudo replaced by stand-ins that fail when called. Where it is not root
# and there is no sudo, or sudo refuses, it fails with the command that installs what is missing, as root would type
# it (`ctest -R setup_without_root`).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins
  libgl-dev libglvnd-dev zlib1g-dev libtag1-dev libuchardet-dev
  libavformat-dev libavcodec-dev libavutil-dev
  libgtest-dev libgmock-dev googletest
  ffmpeg flac mplayer unzip eject cd-discid cdparanoia musepack-tools
  xvfb xauth openbox dbus-x11 dbus-daemon dbus-bin at-spi2-core fonts-dejavu-core
  clang-format
  desktop-file-utils libglib2.0-bin
)

say() { echo "install-deps: $*" >&2; }
. "$(dirname "${BASH_SOURCE[0]}")/packages.sh"

# With --versions, prints "<package> <version>" for each package of the list on stdout (the set-up configures the
# build again when one of them changed); everything else goes to stderr.
print_versions() { [ "${1:-}" != --versions ] || printf '%s' "$versions"; }

read_packages "${packages[@]}"
if [ ${#missing[@]} -eq 0 ]; then
  print_versions "$@"
  exit 0
fi

# The command that installs what is missing, as root would type it. The names are this script's own.
install_command="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
cannot() {
  say "$*. As root (e.g. after su -), run:"
  echo "    $install_command" >&2
  say "and start again."
  exit 1
}
apt=(apt-get)
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || cannot "the program needs ${missing[*]}, which are not installed; installing them" \
    "takes root, and there is no sudo here"
  apt=(sudo apt-get)
fi

say "installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${apt[@]}" update -qq >&2 && "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2 ||
  cannot "could not install ${missing[*]}"

read_packages "${packages[@]}"
if [ ${#missing[@]} -gt 0 ]; then
  say "dpkg does not report ${missing[*]} installed: each is a name that another package provides, or could not be" \
    "installed. Name the package that provides it in scripts/install-deps.sh (apt-cache showpkg <name> lists it" \
    "under Reverse Provides); until then every start runs apt-get again."
  exit 1
fi
print_versions "$@"
