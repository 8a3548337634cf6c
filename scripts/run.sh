#!/bin/bash
# Installs what is missing, builds, and starts the program with the given files.
set -euo pipefail
script="${BASH_SOURCE[0]}"
[[ "$script" == */* ]] || script="./$script"
here="$(cd "${script%/*}/.." && pwd)"
. "$here/scripts/prepare-build.sh"

# The build is skipped where nothing the program is built from changed since the last build that went through: no
# file or folder below is newer than that build's stamp. A folder's time changes when a file in it is added, removed
# or renamed, so a source file added or removed is seen as well as one edited. dpkg's database stands for the
# compiler, the libraries and their headers and the outside tools copied into Resources; the build folder's own
# files for a configure step, a build or a removal since. Anything else, and a find that fails (a folder missing),
# runs the build, which checks everything: ninja then reads the whole build graph and has CMake look at the source
# globs again, a few tenths of a second of CPU, which a loaded machine stretches to a second or more.
built="$build/quavero-built.stamp"
sources=("$here"/{src,resources,cmake,tools} "$here"/{,tests/,bench/}CMakeLists.txt /var/lib/dpkg/{status,updates})
[[ "$configured" != /* ]] || sources+=("$configured")
products=("$build"/{build.ninja,CMakeCache.txt,Resources,quavero})
if [ ! -f "$built" ] || ! newer="$(find "${sources[@]}" "${products[@]}" -newer "$built" -print -quit 2>/dev/null)" ||
  [ -n "$newer" ]; then
  echo "$EPOCHREALTIME" >"$built.began"
  # Ninja itself, which the folder is configured for: `cmake --build` would start one more program to start it.
  ninja -C "$build" quavero quavero_resources
  # The stamp is written after the build, so that what the build wrote is older than it; it counts only where no
  # source changed from the build's start until after the stamp was written. A source edited while the build ran
  # leaves the last stamp, older than that edit, so the next start builds again.
  echo "$EPOCHREALTIME" >"$built.new"
  if newer="$(find "${sources[@]}" -newer "$built.began" -print -quit 2>/dev/null)" && [ -z "$newer" ]; then
    mv -f "$built.new" "$built"
  fi
fi
exec "$build/quavero" "$@"
