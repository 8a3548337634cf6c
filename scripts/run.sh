#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the given files.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
transcoder="$("$here/scripts/build-transcoder.sh" || true)" # empty: Debian's ffmpeg
build="${QUAVERO_BUILD_DIR:-$here/build}"
# Configured once, and again when the transcoder changed; the build itself runs CMake again when a CMakeLists.txt
# changed, so a second start costs no configure step.
configured="$(sed -n 's/^QUAVERO_TRANSCODER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
if [ ! -f "$build/build.ninja" ] || [ "$configured" != "$transcoder" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVERO_TRANSCODER="$transcoder"
fi
cmake --build "$build" --target quavero quavero_resources
exec "$build/quavero" "$@"
